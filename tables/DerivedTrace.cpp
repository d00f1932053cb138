/*
 * Traces a figure of a derived table back to what its engine added up. computeDerivedPart runs the
 * engine for one part, and traceDerived runs it with a FigureTerms recorder in a copy of the
 * context. It then looks up the figure recorded at the visible row and column, and traceRecorded
 * expands that figure into a DerivedTrace. Expansion walks each term's sources recursively: nested
 * figures are flattened into their own sources, table rows are listed as they were recorded, and
 * journal steps are queried from the ledger. Each term's sum is rounded to the cent.
 */
#include "tables/DerivedTrace.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ51.h"
#include "tables/TEnsinoQ6.h"
#include "tables/TEnsinoQ7.h"
#include "tables/TEnsinoQ8.h"
#include "tables/TEnsinoQ9.h"
#include "tables/TableTotals.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace tesmira {

namespace {

class Expansion {
  public:
    // Holds references only, so the context, the recording and the trace must outlive the
    // expansion; every row it lists is appended to trace_.rows.
    Expansion(const TableContext& context, const FigureTerms& terms, DerivedTrace& trace)
        : context_(context), terms_(terms), trace_(trace) {}

    // Lists the lines of `sources` in term `term`; returns their signed sum in the unit, a journal
    // sum rounded as the engine reads its SUM.
    double add(const std::vector<TermSource>& sources, int sign, int term) {
        double total = 0;
        for (const TermSource& s : sources) {
            if (s.figure >= 0) {
                // A source that is itself a recorded figure contributes all its terms' sources,
                // with the outer and inner signs multiplied, so its rows land under the same term.
                for (const RecordedTerm& t : terms_.figure(s.figure).terms)
                    total += add(t.sources, sign * s.sign, term);
            } else if (s.step) {
                total += journal(*s.step, s.divisor, sign * s.sign, term);
            } else if (s.table) {
                // The listed sign is the combined one, so a row reached through two negated
                // references shows as +1.
                trace_.rows.push_back({s.table, s.seq, s.key, s.column, s.value, sign * s.sign, term});
                total += sign * s.sign * s.value;
            }
        }
        return total;
    }

  private:
    // The step's journal lines in R$1 (debit less credit, or debits alone when the step sums
    // those).
    double journal(const LineStep& step, int divisor, int sign, int term) {
        // For a step that sums debits, credits are ignored; otherwise each line is debit less
        // credit.
        const bool debits = step.amount == Amount::Debit;
        const QueryResult r = context_.ledger.db.select(sql::postingsStatement(step, {}, {}));
        qint64 cents = 0;
        struct Line {
            QDate date;
            QString account;
            qint64 cents;
        };
        std::vector<Line> lines;
        for (int rec = 0; rec < r.size(); ++rec) {
            // Amounts become integer cents before summing, so the total does not pick up
            // floating-point drift over many lines.
            qint64 line = std::llround(r.number(rec, QStringLiteral("DEBIT")) * 100);
            if (!debits) line -= std::llround(r.number(rec, QStringLiteral("CREDI")) * 100);
            cents += line;
            lines.push_back(
                {r.value(rec, QStringLiteral("DATAE")).toDate(), r.text(rec, QStringLiteral("BALCO")), line});
        }
        // The server orders by date and account; lines alike in both come in no set order.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::tie(a.date, a.account, a.cents) < std::tie(b.date, b.account, b.cents);
        });
        for (const Line& l : lines)
            trace_.rows.push_back(
                {std::nullopt, 0,
                 l.date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('/') + l.account,
                 debits ? QStringLiteral("DEBIT") : QStringLiteral("DEBIT-CREDI"), double(l.cents) / 100.0,
                 sign, term});
        // Only the total is divided and rounded; lines stay in R$1. For example, 123456 cents with
        // divisor 1000 gives 1.23456, rounded to 1.23, and then the sign is applied.
        return sign * Arredonda(2, double(cents) / 100.0 / divisor);
    }

    const TableContext& context_;
    const FigureTerms& terms_;
    DerivedTrace& trace_;
};

} // namespace

bool isPrintedFigureField(const QString& field) {
    return field.compare(QLatin1String("VALOR"), Qt::CaseInsensitive) == 0;
}

QString sourceName(const std::optional<TableId>& table) {
    return table ? tableName(*table) : QStringLiteral("diário");
}

// Returns without touching `rows` for a data table or for a part the table lacks.
void computeDerivedPart(const TableContext& context, TableId table, const QString& part, RowSet& rows) {
    const QString p = part.toUpper();
    TableTotals totals;
    RowSet earlier;
    switch (table) {
    case TableId::Q5:
        // Part A is computed into `rows` only when asked for; otherwise it goes into a scratch
        // set, because later parts read the totals it accumulates.
        TEnsinoQ5::GeraQuadroA(context, p == QLatin1String("A") ? rows : earlier, totals);
        if (p == QLatin1String("B")) TEnsinoQ5::GeraQuadroB(context, rows);
        if (p == QLatin1String("C")) TEnsinoQ5::GeraQuadroC(context, rows, totals);
        return;
    case TableId::Q51: {
        TEnsinoQ51::GeraQuadroA(context, p == QLatin1String("A") ? rows : earlier, totals);
        if (p == QLatin1String("A")) return;
        RowSet partB;
        // Part C needs part B's totals, so B is computed into scratch when C is asked for.
        TEnsinoQ51::GeraQuadroB(context, p == QLatin1String("B") ? rows : partB, totals);
        if (p == QLatin1String("C")) TEnsinoQ51::GeraQuadroC(context, rows, totals);
        return;
    }
    case TableId::Q6:
        TEnsinoQ6::GeraQuadroA(context, p == QLatin1String("A") ? rows : earlier, totals);
        if (p == QLatin1String("B")) TEnsinoQ6::GeraQuadroB(context, rows, totals);
        if (p == QLatin1String("C")) TEnsinoQ6::GeraQuadroC(context, rows, totals);
        return;
    case TableId::Q7:
        return TEnsinoQ7::GeraQuadro(context, rows);
    case TableId::Q8:
        return TEnsinoQ8::GeraQuadro(context, rows);
    case TableId::Q9:
        // Table 9's parts are independent, so only the requested one is computed.
        if (p == QLatin1String("A")) TEnsinoQ9::GeraQuadroA(context, rows);
        if (p == QLatin1String("B")) TEnsinoQ9::GeraQuadroB(context, rows);
        return;
    default:
        return;
    }
}

std::optional<DerivedTrace> traceDerived(const TableContext& context, TableId table, const QString& part,
                                         int row, const QString& column) {
    // Tables 1 to 4 hold source rows and record no figures.
    if (isDataTable(table)) return std::nullopt;
    FigureTerms terms;
    // The engines record only when the context carries a recorder, so a copy gets one and the
    // caller's context is left as it was.
    TableContext recording = context;
    recording.terms = &terms;
    RowSet rows;
    computeDerivedPart(recording, table, part, rows);
    const std::vector<int> visible = rows.visibleRows();
    // `row` counts visible rows from 1; a row out of that range gives no trace.
    if (row < 1 || row > int(visible.size())) return std::nullopt;
    // The position is mapped to the physical row, because figures are keyed by the row the engine
    // wrote.
    const int id = terms.find(table, rows, visible[size_t(row - 1)], column);
    if (id < 0) return std::nullopt;
    DerivedTrace trace = traceRecorded(recording, terms, id);
    trace.row = row;
    trace.column = column.toUpper();
    return trace;
}

DerivedTrace traceRecorded(const TableContext& context, const FigureTerms& terms, int figure) {
    const RecordedFigure& f = terms.figure(figure);
    DerivedTrace trace;
    trace.table = f.table;
    trace.part = f.part;
    trace.rule = f.rule;
    trace.magnitude = f.magnitude;
    trace.formula = f.formula;
    Expansion expansion(context, terms, trace);
    for (size_t t = 0; t < f.terms.size(); ++t) {
        trace.termNames << f.terms[t].name;
        trace.termTotals.push_back(Arredonda(2, expansion.add(f.terms[t].sources, 1, int(t))));
    }
    // A formula's total is the engine's own recorded value, not something recomputed from the term
    // totals.
    if (f.formula) {
        trace.total = f.value;
    } else {
        // A plain sum recorded through FigureTerms::sum has a single term, whose rounded sum is
        // the figure.
        const double sum = trace.termTotals.empty() ? 0.0 : trace.termTotals.front();
        trace.total = Arredonda(2, f.magnitude ? std::fabs(sum) : sum);
        // Term totals are listed only for formula figures.
        trace.termTotals.clear();
    }
    return trace;
}

} // namespace tesmira
