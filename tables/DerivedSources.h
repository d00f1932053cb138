#pragma once

#include "tables/ExpenseFilter.h"
#include "tables/TableContext.h"
#include "tables/TableId.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tesmira {

// Rows of Tables 1 to 4 that a derived figure sums: the rows of `table` that `filter` (a
// row-set filter expression) selects, field `column`, added with `sign`.
struct SourceRows {
    SourceRows() = default;
    SourceRows(std::optional<TableId> table, QString filter, QString column, int sign = 1,
               std::vector<int> picked = {})
        : table(table), filter(std::move(filter)), column(std::move(column)), sign(sign),
          picked(std::move(picked)) {}

    std::optional<TableId> table; // none for journal lines
    QString filter;
    QString column;
    int sign = 1;
    // When not empty, exactly these physical rows of the computed table, `filter` unused: for
    // tables whose rows are placed by the engine's own logic rather than by a filter.
    std::vector<int> picked;
    // When set, journal lines instead of rows of a table: the engine's own
    // filter for the bounds. Lines are listed in R$1, debit less credit; their sum is divided by
    // the unit and rounded, as the engine reads it.
    std::function<JournalFilter(const PeriodBounds&)> journal;
};

// One term of a figure the engine forms from several sums: what it is, in words, and its rows.
struct DerivedTerm {
    QString name;
    std::vector<SourceRows> sources;
};

// One figure of Tables 5 to 9 traced to rows of Tables 1 to 4: a plain sum of rows or, when it has
// terms, the engine's formula over the terms' sums. A row is named by
// its part ("A", "B", "C"; empty for a single-part table) and its position in the part's append
// order (1-based), since several rows of a part may share an ORDEM.
struct DerivedFigure {
    DerivedFigure() = default;
    DerivedFigure(TableId table, QString part, int row, QStringList columns, QStringList sourceColumns,
                  std::vector<SourceRows> sources, bool magnitude, QString rule)
        : table(table), part(std::move(part)), row(row), columns(std::move(columns)),
          sourceColumns(std::move(sourceColumns)), sources(std::move(sources)), magnitude(magnitude),
          rule(std::move(rule)) {}

    TableId table = TableId::Q5;
    QString part;
    int row = 0;
    QStringList columns;       // the derived columns this mapping makes
    QStringList sourceColumns; // the source column of each, in the same order
    std::vector<SourceRows> sources;
    bool magnitude = false; // the sum is shown without its sign
    QString rule;           // how the engine forms the figure, in words
    // A figure that is not one sum: each term's rows are summed (signed, rounded to the cent)
    // and `combine` forms the figure from those sums in the terms' order, as the engine does.
    std::vector<DerivedTerm> terms;
    std::function<double(const std::vector<double>&)> combine;
    // `combine` receives the terms' sums before rounding: the engine divides a journal sum by the
    // unit and uses it unrounded.
    bool exactTerms = false;
};

// Every derived figure the program can trace to rows of Tables 1 to 4 whose rows do not depend
// on the ledger.
const std::vector<DerivedFigure>& derivedFigures();
const DerivedFigure* findDerivedFigure(TableId table, const QString& part, int row, const QString& column);
// The figure at `row` of the part, also for Table 7, whose rows follow the ledger's applications
// (its sources are computed in `context`; throws DbError). Empty when the figure is not traceable.
std::optional<DerivedFigure> derivedFigureAt(const TableContext& context, TableId table, const QString& part,
                                             int row, const QString& column);
// Whether derivedFigureAt names a figure there, told without computing anything.
bool isDerivedFigure(TableId table, const QString& part, int row, const QString& column);

// One source row as traced: its table, line, key (as the explain command takes it) and value.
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

struct DerivedTrace {
    DerivedFigure figure;
    QString column;
    std::vector<SourceRowValue> rows;
    std::vector<double> termTotals; // each term's rounded signed sum (of a formula figure)
    double total = 0; // the figure: rounded sum (its magnitude when shown so) or the formula's value
};

// Computes the source tables in `context` and lists the rows that make the figure. Table 3 is
// computed as the other engines read it (no exclusions of its own report). Throws DbError.
DerivedTrace traceDerived(const TableContext& context, const DerivedFigure& figure, const QString& column);

} // namespace tesmira
