#pragma once

#include "data/QueryResult.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tesmira {

// A line statement in parts: head + amount + " AS \"column\"" + rest + filter + tail. Steps
// whose head, rest and tail are the same can be answered by one statement with a conditional
// sum per step.
struct AggregateParts {
    QString head;   // "SELECT " and the columns before the amount, ending in ", "
    QString amount; // the amount expression; its sums are written SUM(P.DEBIT) and SUM(P.CREDI)
    QString rest;   // what follows the amount's name: further columns, FROM and the joins
    QString filter; // " WHERE " and the step's condition
    QString tail;   // GROUP BY / ORDER BY; a position names a column before the amount
    // The journal may be summed by its own columns before the joins (worth it when the joins
    // are lookups that every line would otherwise make).
    bool preAggregate = false;
    QString sql(const QString& column) const;
};

// One aggregate statement of a table line and where its amount goes.
struct LineStep {
    QString sql;           // the complete statement; empty when the line has no such step
    QString column;        // result column holding the amount
    QString target;        // row field the rounded amount fills
    bool subtract = false; // on a row already there: subtract instead of replacing
    // Value fields set to 0 on a row this step appends, when they differ from the family's
    // (a field left out stays null until a later step fills it).
    std::optional<QStringList> zeroed = std::nullopt;
    // The statement in parts, when it may be sent together with others of its shape.
    std::optional<AggregateParts> parts = std::nullopt;
};

// A line step whose statement may be combined with the others of its shape; no step when the
// line has no filter for it.
LineStep combinableStep(const QString& filter, const std::function<AggregateParts(const QString&)>& statement,
                        const char* column, const char* target, bool subtract = false);

// Amount expressions of the lines. A side left null on every line of a group counts as zero,
// so the other side is not lost.
inline constexpr const char* kDebitMinusCredit = "COALESCE(SUM(P.DEBIT),0)-COALESCE(SUM(P.CREDI),0)";
inline constexpr const char* kCreditMinusDebit = "COALESCE(SUM(P.CREDI),0)-COALESCE(SUM(P.DEBIT),0)";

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

// The filters of one data line as its engine hands them to its line builder, in the builder's
// step order (an empty text: that step is absent). Tracing a figure back to its postings reads
// these, so it selects exactly what the engine sums.
struct LineFilters {
    int quadro = 0;
    int seq = 0;
    QString grupo; // Table 4's group caption; empty elsewhere
    QString title;
    QStringList filters;
};

// Runs the steps of one line: the first step appends a row per record; each later step
// merges its amount into the row with the same key (the first such row, as `locate` finds
// it), appending one when there is none.
// Every amount is divided by `divisor` and rounded to two decimals. A step whose statement is
// empty is skipped.
void addLineRows(const LedgerSession& ledger, RowSet& rows, const LineFamily& family, int quadro,
                 const std::vector<LineStep>& steps, int divisor);

// Runs an engine's generation `generate` into `rows` inside one snapshot of the context's
// ledger. When the connection combines statements it first runs `generate` on a scratch row
// set, with a context that collects the line steps, only to learn the line statements it sends
// (none is sent then), answers those of one shape with one combined statement, and then runs
// it for real, every line statement answered from memory.
using Generation = std::function<void(const TableContext&, RowSet&)>;
void generateLines(const TableContext& context, RowSet& rows, const Generation& generate);

// One aggregate statement outside a line, with its amount under `column`: as it stands when the
// connection sends statements one by one, else in the faster form its parts allow (a group
// without lines of the statement may then be left out).
QueryResult selectAggregate(const LedgerSession& ledger, const AggregateParts& parts, const QString& column);

// Writes a formula line: the three value fields of the first row whose `keyField` equals
// `target` get the terms' totals ("4+", "3+10+20+"). Terms select every row with that line
// number. "+", "-", "*" combine; "/" divides, or zeroes all three totals when the divisor's
// first field sums to 0.
void SomaLinhas(RowSet& rows, const QString& keyField, int target, const QString& formula,
                const QStringList& valueFields);

// Ledger amount of one result field in the engine's unit, rounded to two decimals.
double ledgerAmount(const QueryResult& r, int rec, const QString& column, int divisor);

} // namespace tesmira
