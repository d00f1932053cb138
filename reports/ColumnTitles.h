#pragma once

#include "reports/ReportModel.h"
#include "tables/RowSet.h"

#include <QString>
#include <vector>

// The columns of a table's row sets as its printed report titles them, for the windows and
// files that show the rows to a reader (the origins window, the desktop's spreadsheet and CSV).
namespace tesmira::report {

struct ReportColumn {
    int field = -1; // index in the row set
    QString title;  // the report's heading ("Arrecadação até o Período")
};

// The columns of a row set's printed table, with where they print; empty for a row set no
// report knows. The reports lay their rows out over these, and the titles below come from them.
const ColumnTable& columnTable(const QString& rowSetName);

// The row set's columns in the report's order, internal ones (QUADRO, SEQ, ORDEM, keys the
// report does not print) left out. A row set the reports do not know keeps every field under
// its own name.
std::vector<ReportColumn> reportColumns(const QString& rowSetName, const RowSet& rows);
// The report's title of `field` in the row set `rowSetName`; the field's own name where the
// report has none.
QString columnTitle(const QString& rowSetName, const QString& field);
// Every field under its own name, as the headless tool's files keep them.
std::vector<ReportColumn> fieldColumns(const RowSet& rows);

} // namespace tesmira::report
