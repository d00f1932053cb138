#pragma once

#include "tables/RowSet.h"
#include "tables/TableContext.h"
#include "tables/TableId.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tesmira {

// One source line of a derived figure as traced: a row of Tables 1 to 4 (its line, key as the
// explain command takes it, column and value) or a journal line (key date/account, in R$1).
struct SourceRowValue {
    std::optional<TableId> table; // none for a journal line
    int seq = 0;
    QString key;
    QString column;
    double value = 0;
    int sign = 1;
    int term = 0; // the term it counts in (0 for a plain sum)
};

// What the trace lists as a source's table: its court number, or "diário" for journal lines.
QString sourceName(const std::optional<TableId>& table);

// A figure of Tables 5 to 9 taken apart into the rows of Tables 1 to 4 and the journal lines its
// engine added up, as it recorded them while computing: a plain sum (shown without its sign when
// `magnitude`) or, when `formula`, the engine's rule over its terms.
struct DerivedTrace {
    TableId table = TableId::Q5;
    QString part;
    int row = 0; // the row's position in the part (1-based, the part's order)
    QString column;
    QString rule;
    bool magnitude = false;
    bool formula = false;
    QStringList termNames;
    std::vector<SourceRowValue> rows;
    std::vector<double> termTotals; // each term's rounded signed sum (of a formula figure)
    double total = 0; // a plain sum: its rounded sum (or magnitude); a formula: the engine's value
};

// Computes the part of a derived table in `context` as its window does (its earlier parts first)
// into `rows`. Throws DbError.
void computeDerivedPart(const TableContext& context, TableId table, const QString& part, RowSet& rows);

class FigureTerms;

// Takes a figure of a recording apart, listing the journal lines of its steps from the context's
// ledger. Throws DbError.
DerivedTrace traceRecorded(const TableContext& context, const FigureTerms& terms, int figure);

// Computes the part recording what its engine adds up and traces the figure in `column` of the
// row at `row` (1-based position). Empty when the part has no such figure. Table 3 is listed as
// the other engines read it (no exclusions of its own report). Throws DbError.
std::optional<DerivedTrace> traceDerived(const TableContext& context, TableId table, const QString& part,
                                         int row, const QString& column);

// Whether a text field of a derived table holds figures: its engines print their amounts as
// texts in VALOR, and every amount they show is recorded (a line's title is none).
bool isPrintedFigureField(const QString& field);

} // namespace tesmira
