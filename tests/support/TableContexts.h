#pragma once

#include "data/Tdm.h"
#include "tables/TableContext.h"

#include <QDate>
#include <QString>

namespace tesmira::testing {

// The context a test computes a table in: the period from `from` to `to` in the unit
// (1 or 1000), on `db`, with the exercise year of `from`.
inline TableContext tableContext(Tdm& db, const QDate& from, const QDate& to, int divisor = 1,
                                 const QString& forecastSetting = QStringLiteral("O")) {
    return TableContext{PeriodBounds{from.year(), from, to, divisor}, LedgerSession(db),
                        TableSettings{forecastSetting}};
}

} // namespace tesmira::testing
