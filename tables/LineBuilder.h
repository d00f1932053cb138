#pragma once

#include "data/QueryResult.h"
#include "tables/LineStep.h"
#include "tables/PartCache.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tesmira {

// The part of a row key that a line compares: a row field against a result column, or
// against a value fixed for the whole line.
struct KeyField {
    QString field;
    QString column;               // result column read as text (null reads as empty text)
    std::optional<QString> fixed; // used instead of the column when set
};

// What one table's line builder does differently from the others; the merging itself is
// shared. Every table line is a few aggregate queries merged by key into the row set.
struct LineFamily {
    QStringList valueFields;   // set to 0 on an appended row, apart from the step's own field
    std::vector<KeyField> key; // QUADRO is always part of the key
    // Fills QUADRO, SEQ and the descriptive fields of an appended row from result record `rec`.
    std::function<void(RowSet&, int row, const QueryResult&, int rec)> describe;
    // Table-specific fields of an appended row, after its values are set (step index given).
    std::function<void(RowSet&, int row, const QueryResult&, int rec, int step)> appended;
    // Table-specific fields of a row that a step found, after its value is set.
    std::function<void(RowSet&, int row, const QueryResult&, int rec, int step)> merged;
};

// Runs the steps of one line: the first step appends a row per record; each later step
// merges its amount into the row with the same key (the first such row, as `locate` finds
// it), appending one when there is none.
// Every amount is divided by `divisor` and rounded to two decimals. An absent step is skipped.
void addLineRows(const LedgerSession& ledger, RowSet& rows, const LineFamily& family, int quadro,
                 const std::vector<LineStep>& steps, int divisor);

// Runs an engine's generation `generate` into `rows` inside one snapshot of the context's
// ledger, once the steps of its data lines `lines` are answered: when the connection combines
// statements, the steps of one shape by one combined statement each, so that every line
// statement the generation sends is answered from memory. With the context's part cache, rows
// that part `part` already has in this print are copied into an empty `rows` instead.
using Generation = std::function<void(const TableContext&, RowSet&)>;
void generateLines(const TableContext& context, RowSet& rows, const PartCache::Key& part,
                   const std::vector<LineSteps>& lines, const Generation& generate);

// One aggregate step outside a line: as it stands when the connection sends statements one by
// one, else in the faster form its shape allows (a group without lines of the step may then be
// left out).
QueryResult selectStep(const LedgerSession& ledger, const LineStep& step);

// Writes a formula line: the three value fields of the first row whose `keyField` equals
// `target` get the terms' totals ("4+", "3+10+20+"). Terms select every row with that line
// number. "+", "-", "*" combine; "/" divides, or zeroes all three totals when the divisor's
// first field sums to 0. Returns the row written (none when no row has the target), and in
// `added`, when given and the formula only adds and subtracts, each row a term selected with
// its sign.
std::optional<int> SomaLinhas(RowSet& rows, const QString& keyField, int target, const QString& formula,
                              const QStringList& valueFields,
                              std::vector<std::pair<int, int>>* added = nullptr);

// Ledger amount of one result field in the engine's unit, rounded to two decimals.
double ledgerAmount(const QueryResult& r, int rec, const QString& column, int divisor);

} // namespace tesmira
