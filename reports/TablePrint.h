#pragma once

#include "reports/ReportLayout.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TdmTable.h"
#include "tables/TableId.h"

#include <QDate>
#include <QString>
#include <memory>
#include <utility>

namespace tesmira {

class Tdm;
class WaitScreen;

// What a print is asked for: a table, a quarter of the exercise year (1-4) or two dates (quarter 0), and the
// unit (1 or 1000).
struct TableRequest {
    TableId table = TableId::Q1;
    int quarter = 0;
    QDate from, to;
    int unit = 1;
    // Table 1's print writes RECTAB's revenue codes first (a reader's print does not).
    bool rewriteRevenueCodes = true;
    // Table 2's forecast setting ("O" or "C"); empty: as the connection's settings read it.
    QString forecastSetting = {};
};

// A table computed on one ledger connection, as the tool and the web program print it.
struct TablePrint {
    std::unique_ptr<TdmTable> module;
    QDate from, to;
    QString fromText, toText; // DD/MM/YYYY
    // The period refusal in the program's own words; empty when the table was computed.
    QString refusal;
    QString municipality;
};

// The first and last day a print is asked for: the dates, or the quarter (1-4) in the client
// record's exercise year `exerciseYear`. Throws DbError when that is not a year.
std::pair<QDate, QDate> printPeriod(const QString& exerciseYear, int quarter, const QDate& from,
                                    const QDate& to);

// Computes the table on `ledger` (the calling thread's main data module): the quarter resolved in the
// client record's exercise year, the print check, the rows. Throws DbError when the ledger
// fails or its exercise year is not a year; a refused period comes back in `refusal`.
// Every caller reaches the tables through this one function.
TablePrint printTable(Tdm& ledger, const TableRequest& request, WaitScreen* wait);

// The spreadsheet view of a computed table (JSON, CSV and XLSX share it).
report::SpreadsheetTable printedSheet(const TablePrint& print);

// The report of a computed table laid out for PDF and PNG. Throws DbError when the table has
// no report layout in this version (Table 7 has none at all).
report::LaidOutReport printedReport(Tdm& ledger, const TablePrint& print);

} // namespace tesmira
