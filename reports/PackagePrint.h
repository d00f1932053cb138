#pragma once

#include "data/TdmBase.h"
#include "reports/ReportLayout.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TablePrint.h"
#include "tables/TableId.h"

#include <QDate>
#include <QString>
#include <vector>

namespace tesmira {

class Tdm;
class WaitScreen;

// The quarter's package: several tables of one period and unit printed together.
struct PackageRequest {
    std::vector<TableId> tables; // in the court's order, each once
    int quarter = 0;             // 1-4, or 0 for the dates
    QDate from, to;
    int unit = 1;
    bool rewriteRevenueCodes = true; // as TableRequest's
    QString forecastSetting = {};    // as TableRequest's; empty: as the connection holds it
};

// The package computed in one snapshot of the ledger.
struct PackagePrint {
    QDate from, to;
    QString fromText, toText; // DD/MM/YYYY
    // The period refusal in the program's own words; empty when every table was computed.
    QString refusal;
    InputField refusedField = InputField::None; // the control a window focuses after it
    // One print per table of the request, in its order; each as its own print would be.
    std::vector<TablePrint> prints;
};

// The tables that have a report, in the court's order: every table but Table 7.
std::vector<TableId> printableTables();

// The tables named by a comma list of court numbers ("1,5.1,9") or "all" (the printable
// tables), in the court's order; the refusal (an unknown table, one named twice, an empty
// name) in `error`, with nothing returned.
std::vector<TableId> parseTableList(const QString& text, QString* error);

// Computes every table of the request from one ledger state: the period is resolved and
// checked once for the whole package (a refusal comes back before any table is computed),
// then each table's rows are what printTable gives for the same period and unit. `wait`
// names the table being computed. Throws DbError as printTable does.
PackagePrint printPackage(Tdm& ledger, const PackageRequest& request, WaitScreen* wait);

// "Demonstrativos do Ensino – 01/01/2020 até 31/03/2020".
QString packageTitle(const PackagePrint& package);
// The name a saved package is proposed under, without extension.
QString packageFileBaseName(const QDate& from, const QDate& to);

// The package as one document: a contents page naming each table's title and the number of
// its first page in the document, then each table's report on its own pages, in its own
// orientation and with its own page numbers. Throws DbError when a table has no report.
report::LaidOutReport packageReport(Tdm& ledger, const PackagePrint& package);

// The spreadsheet views of the package's tables, in its order.
std::vector<report::SpreadsheetTable> packageSheets(const PackagePrint& package);

} // namespace tesmira
