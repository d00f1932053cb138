#pragma once

#include "tables/RowSet.h"
#include "tables/RowSetCells.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace tesmira {

// A JSON string literal, escaped.
QByteArray jsonString(const QString& text);
// A cell: integers as integers, amounts with two decimals, texts as stored, null.
QByteArray jsonCell(const Cell& cell);
// The rows of a row set in its current order, one object per row keyed by field name.
QByteArray jsonRows(const RowSet& rows);

// The tool's output document for one table.
QByteArray tableJson(const QString& table, const QString& from, const QString& to, int unit,
                     const std::vector<std::pair<QString, const RowSet*>>& rowSets);

// The tool's output document for several tables: one object keyed by table number whose
// values are each table's own document (tableJson) as written, in the given order.
QByteArray packageJson(const std::vector<std::pair<QString, QByteArray>>& tables);

} // namespace tesmira
