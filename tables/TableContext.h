#pragma once

#include "tables/PeriodBounds.h"

#include <QString>

namespace tesmira {

class Tdm;
class FigureTerms;
class PartCache;

// The ledger an engine reads: one connection with its snapshot, its statement memo and its
// query mode. A connection serves one thread; two tables computed at once use two sessions.
struct LedgerSession {
    explicit LedgerSession(Tdm& connection) : db(connection) {}
    Tdm& db;
};

// The programme settings the engines read.
struct TableSettings {
    // Table 2's revenue forecast: "O" by budget, "C" by collection schedule.
    QString forecastSetting = QStringLiteral("O");
};

// Everything an engine computes from: the period, the ledger and the settings. Engines that
// compute other tables hand the same context down.
struct TableContext {
    PeriodBounds period;
    LedgerSession ledger;
    TableSettings settings;
    // When set, the engines record there what they add up for each figure (the figure trace).
    FigureTerms* terms = nullptr;
    // When set, Tables 1 to 4 are computed once for the print and read from there again (while
    // the ledger's snapshot lasts; a recording computes them anew, to record their figures).
    PartCache* parts = nullptr;
};

} // namespace tesmira
