#pragma once

#include "tables/LineStep.h"
#include "tables/RowSet.h"
#include "tables/TableId.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tesmira {

struct NetExpense;

// One addend of a term as the engine read it: a row of Tables 1 to 4 (the row as it stood then),
// a figure recorded before (read through: its own addends, this sign applied), or the journal
// lines of a step (listed when the figure is traced).
struct TermSource {
    int sign = 1;
    // A row of Tables 1 to 4: its table, line, key (as the explain command takes it), column and
    // value.
    std::optional<TableId> table;
    int seq = 0;
    QString key;
    QString column;
    double value = 0;
    // A figure recorded before; -1 when the source is a row or a step.
    int figure = -1;
    // Journal lines: the step the engine summed, in the unit `divisor`.
    std::optional<LineStep> step;
    int divisor = 1;
};

// A term of a figure: what it is, in words, and what it adds up.
struct RecordedTerm {
    QString name;
    std::vector<TermSource> sources;
};

// A figure an engine formed from other figures: a plain sum of one term (shown without its sign
// when `magnitude`), or, when `formula`, the engine's rule (in words) over several terms.
struct RecordedFigure {
    TableId table = TableId::Q5;
    QString part;
    QString rule;
    bool magnitude = false;
    bool formula = false;
    std::vector<RecordedTerm> terms;
    double value = 0; // what the engine stores, rounded to the cent (0 for an empty field)
};

// What the engines add up while they compute, by row set, row and field. The trace of a derived
// figure reads it instead of a description of its own. An engine records only when its context
// carries one; one recording belongs to one computation (one thread).
class FigureTerms {
  public:
    // An engine starts filling `rows` as a part of `table`: what an earlier row set at the same
    // place recorded is forgotten.
    void open(const RowSet& rows, TableId table, const QString& part = QString());

    // Records a figure shown in a field of a row of the row set the engine opened, or, without a
    // place, a total a later part reads. Returns its number.
    int add(RecordedFigure figure);
    int add(const RowSet& rows, int row, const QString& field, RecordedFigure figure);
    // A plain sum, and a formula, of the opened `rows`; their value is the field's unless given
    // (a field holding a text formatted for print).
    int sum(const RowSet& rows, int row, const QString& field, const QString& rule,
            std::vector<TermSource> sources, bool magnitude = false, std::optional<double> value = {});
    int formula(const RowSet& rows, int row, const QString& field, const QString& rule,
                std::vector<RecordedTerm> terms, std::optional<double> value = {});

    // The figure recorded for a field of a row of `table`, -1 when none.
    int find(TableId table, const RowSet& rows, int row, const QString& field) const;
    const RecordedFigure& figure(int id) const { return figures_.at(size_t(id)); }

    // A field of a row the engine read: the figure recorded for it, else the row itself. A
    // heading of Table 1 with no figure adds nothing.
    std::vector<TermSource> row(TableId table, const RowSet& rows, int row, const QString& field,
                                int sign = 1) const;
    // The field of every row `filter` selects, in the set's order (the set's filter is restored).
    std::vector<TermSource> rows(TableId table, RowSet& rows, const QString& filter, const QString& field,
                                 int sign = 1) const;
    // A recorded figure as an addend, and as a named term.
    static TermSource of(int figure, int sign = 1);
    static RecordedTerm term(const QString& name, int figure);
    // The terms another figure reads of `figure`: a formula's terms, else its one term.
    std::vector<RecordedTerm> termsOf(int figure) const;

    // The percentage of the amount `figure` over `base`, as the engines show it beside an amount
    // (rounded; empty, read as 0, when the base is 0). Nothing is recorded without a base.
    int percentage(const RowSet& rows, int row, const QString& field, int figure, const QString& baseName,
                   int base);
    // `percent`% of `base`, a legal share of a total.
    int share(const RowSet& rows, int row, const QString& field, int percent, const QString& what,
              const QString& baseName, int base, std::optional<double> value = {});

  private:
    std::vector<RecordedFigure> figures_;
    struct Place {
        TableId table;
        QString part;
        std::map<std::pair<int, QString>, int> fields; // (row, field) -> figure
    };
    std::map<const RowSet*, Place> places_;
};

// Numbers a row's stored value: rounded to the cent, an empty field as 0.
double recordedValue(const RowSet& rows, int row, const QString& field);

// The bases the engines divide or share, in words: the tax revenues (Table 1 line 50), the FUNDEB
// receipts (Table 2 group 2 lines 3 and 4), each in the column read, and the FUNDEF to apply.
QString taxRevenuesName(const char* column);
QString fundebReceiptsName(const char* column);
QString fundefToApplyName();
// How a net line of an expense part is formed, in words.
QString netRule(const NetExpense& net, const QString& where);
// The rule of the FUNDEB retained and not returned over three terms numbered from `first`: the
// retentions, the transfers received and the FUNDEB expense.
QString notReturnedRule(int first);

} // namespace tesmira
