#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tesmira {

// The court's tables. Everything that differs per table is looked up by this key: the engine's
// facts here, the layout and titles with the reports, the parameter window with the windows.
enum class TableId { Q1, Q2, Q3, Q4, Q5, Q51, Q6, Q7, Q8, Q9 };

// Every table, in the court's order.
const std::vector<TableId>& allTables();

// The court's number of the table as the tool, the files and the user see it: "1" … "5.1" … "9".
QString tableName(TableId table);
// The table a court number names; nothing for any other text.
std::optional<TableId> parseTable(const QString& name);
// Every court number, in the court's order.
QStringList tableNames();

// The prefix of the table's row-set names: "Q" and the number without its dot ("Q51").
QString rowSetPrefix(TableId table);
// Tables 1 to 4, whose rows the engines sum straight from the journal's postings.
bool isDataTable(TableId table);
// Whether the table's figures read the exercise year itself (the FUNDEF balance of earlier
// years), not only the period's dates.
bool readsExerciseYear(TableId table);

} // namespace tesmira
