#pragma once

#include "reports/ReportTable.h"
#include "tables/TableId.h"
#include "web/WebPeriod.h"

#include <QString>
#include <utility>
#include <vector>

namespace tesmira::web {

using NamedRowSets = std::vector<std::pair<QString, const RowSet*>>;

// A table's report as the page shows it: each part a table of the report's columns, its lines
// as printed (headings, group titles and totals, rows, texts), every printed figure of a row
// linked to the lines it comes from, the signatures at the end. `rowSets` names the row sets
// the figures come from, as the links address them.
QString reportTableHtml(TableId table, const report::ReportTable& report, const NamedRowSets& rowSets,
                        const WebPeriod& period);

// A table without a report (Table 7): its rows under the titles the report columns give them.
QString rowSetsHtml(TableId table, const NamedRowSets& rowSets, const WebPeriod& period);

} // namespace tesmira::web
