/*
 * Records, while the engines compute derived tables, what each figure adds up. A row set must be
 * opened with its table and part before figures are recorded in it, or recording throws. The sum,
 * formula, percentage and share calls store a RecordedFigure whose id is its index in figures_,
 * keyed by row set, row and upper-cased field. The row and rows calls build source lists, turning
 * a cell that already holds a recorded figure into a reference to it so that tracing recurses.
 * Helper functions at the end build the term names and rule texts shown in traces.
 */
#include "tables/FigureTerms.h"

#include "tables/Arredonda.h"
#include "tables/ExpenseFilter.h"
#include "tables/FigureTrace.h"

#include <QStringList>
#include <stdexcept>

namespace tesmira {

namespace {

// The row's key after QUADRO and SEQ, as the explain command takes it.
QString rowKey(const RowSet& rows, int row, TableId table, int seq) {
    // Empty key fields at the end are dropped, so fields reading "X", "Y" and "" give the key
    // "X/Y".
    QStringList parts;
    for (const QString& f : traceKeyFields(table, seq))
        parts << rows.asString(row, f);
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

} // namespace

double recordedValue(const RowSet& rows, int row, const QString& field) {
    // Stored values are rounded to the cent so they match what the table shows.
    return Arredonda(2, rows.asFloat(row, field));
}

void FigureTerms::open(const RowSet& rows, TableId table, const QString& part) {
    // Reopening the same row set replaces its place and forgets the figures mapped in it; they
    // remain in figures_.
    places_[&rows] = Place{table, part, {}};
}

int FigureTerms::add(RecordedFigure figure) {
    figures_.push_back(std::move(figure));
    return int(figures_.size()) - 1;
}

// Places are keyed by the row set's address, so a figure can only be found through that same
// object.
int FigureTerms::add(const RowSet& rows, int row, const QString& field, RecordedFigure figure) {
    const auto place = places_.find(&rows);
    if (place == places_.end()) throw std::logic_error("a figure recorded in a row set not opened");
    figure.table = place->second.table;
    figure.part = place->second.part;
    const int id = add(std::move(figure));
    // Recording again at the same row and field remaps the cell to the newer figure.
    place->second.fields[{row, field.toUpper()}] = id;
    return id;
}

int FigureTerms::sum(const RowSet& rows, int row, const QString& field, const QString& rule,
                     std::vector<TermSource> sources, bool magnitude, std::optional<double> value) {
    RecordedFigure f;
    f.rule = rule;
    f.magnitude = magnitude;
    f.terms = {{rule, std::move(sources)}};
    // A value passed by the engine is preferred over the one read back from the row.
    f.value = value ? Arredonda(2, *value) : recordedValue(rows, row, field);
    return add(rows, row, field, std::move(f));
}

int FigureTerms::formula(const RowSet& rows, int row, const QString& field, const QString& rule,
                         std::vector<RecordedTerm> terms, std::optional<double> value) {
    RecordedFigure f;
    f.rule = rule;
    f.formula = true;
    f.terms = std::move(terms);
    f.value = value ? Arredonda(2, *value) : recordedValue(rows, row, field);
    return add(rows, row, field, std::move(f));
}

int FigureTerms::find(TableId table, const RowSet& rows, int row, const QString& field) const {
    const auto place = places_.find(&rows);
    // Gives -1 when the row set was never opened, belongs to another table, or has no figure in
    // that cell.
    if (place == places_.end() || place->second.table != table) return -1;
    const auto found = place->second.fields.find({row, field.toUpper()});
    return found == place->second.fields.end() ? -1 : found->second;
}

std::vector<TermSource> FigureTerms::row(TableId table, const RowSet& rows, int row, const QString& field,
                                         int sign) const {
    const int id = find(table, rows, row, field);
    // A recorded cell becomes a reference, so its own sources are listed instead of the cell.
    if (id >= 0) return {of(id, sign)};
    // Table 1's headings carry their lines' totals; only data rows are sources of their own.
    if (table == TableId::Q1 && rows.asString(row, QStringLiteral("RECEITA")).isEmpty()) return {};
    TermSource s;
    s.sign = sign;
    s.table = table;
    s.seq = rows.asInteger(row, QStringLiteral("SEQ"));
    s.key = rowKey(rows, row, table, s.seq);
    s.column = field;
    // The value is kept unrounded; it is rounded only as part of a term's sum.
    s.value = rows.asFloat(row, field);
    return {s};
}

std::vector<TermSource> FigureTerms::rows(TableId table, RowSet& rows, const QString& filter,
                                          const QString& field, int sign) const {
    // The previous filter and its on/off state are saved and restored afterwards, so the caller's
    // view of `rows` is unchanged.
    const QString before = rows.filter();
    const bool filtered = rows.filtered();
    rows.setFilter(filter);
    rows.setFiltered(true);
    std::vector<TermSource> out;
    for (int r : rows.visibleRows())
        for (TermSource& s : row(table, rows, r, field, sign))
            out.push_back(std::move(s));
    rows.setFilter(before);
    rows.setFiltered(filtered);
    return out;
}

TermSource FigureTerms::of(int figure, int sign) {
    TermSource s;
    s.sign = sign;
    s.figure = figure;
    return s;
}

RecordedTerm FigureTerms::term(const QString& name, int figure) {
    return {name, {of(figure)}};
}

std::vector<RecordedTerm> FigureTerms::termsOf(int id) const {
    const RecordedFigure& f = figure(id);
    // A plain sum is wrapped as one term that refers to the figure itself.
    if (f.formula) return f.terms;
    return {{f.rule, {of(id)}}};
}

int FigureTerms::percentage(const RowSet& rows, int row, const QString& field, int amount,
                            const QString& baseName, int base) {
    // With no base figure nothing is recorded, and -1 is passed on to the caller.
    if (base < 0) return -1;
    const RecordedFigure& a = figure(amount);
    std::vector<RecordedTerm> terms = termsOf(amount);
    const size_t n = terms.size();
    // The amount's rule describes the numerator. For a plain sum with magnitude, with its one
    // term, the rule becomes "(termo 1 sem sinal) / termo 2 × 100; …".
    const QString over =
        a.formula ? a.rule
                  : QStringLiteral("termo 1%1").arg(a.magnitude ? QStringLiteral(" sem sinal") : QString());
    terms.push_back(term(baseName, base));
    return formula(
        rows, row, field,
        QStringLiteral("(%1) / termo %2 × 100; vazio (0) quando o termo %2 é 0").arg(over).arg(n + 1),
        std::move(terms));
}

int FigureTerms::share(const RowSet& rows, int row, const QString& field, int percent, const QString& what,
                       const QString& baseName, int base, std::optional<double> value) {
    // For example, percent 25 gives a one-term formula whose rule reads "25% de termo 1 (…)".
    if (base < 0) return -1;
    return formula(rows, row, field, QStringLiteral("%1% de termo 1 (%2)").arg(percent).arg(what),
                   {term(baseName, base)}, value);
}

QString taxRevenuesName(const char* column) {
    return QStringLiteral("receita de impostos (quadro 1, linha 50, %1)").arg(QLatin1String(column));
}

QString fundebReceiptsName(const char* column) {
    return QStringLiteral("receitas do FUNDEB (quadro 2, grupo 2, linhas 3 e 4, %1)")
        .arg(QLatin1String(column));
}

QString fundefToApplyName() {
    return QStringLiteral(
        "receitas do FUNDEF a aplicar (saldo de exercícios anteriores + aplicações financeiras)");
}

QString netRule(const NetExpense& n, const QString& where) {
    // For example, minuend 10 with subtrahends {11, 12} gives "ORDEM 10 - ORDEM 11 - ORDEM 12
    // (…)".
    QString rule = QStringLiteral("ORDEM %1").arg(n.minuend);
    for (int s : n.subtrahends)
        rule += QStringLiteral(" - ORDEM %1").arg(s);
    return rule + QStringLiteral(" (linhas do quadro 3 com os filtros %1)").arg(where);
}

QString notReturnedRule(int first) {
    // The rule numbers three consecutive terms: %1 is `first`, %2 is first + 1, and %3 is first +
    // 2.
    return QStringLiteral(
               "não aplicado = base - termo %3, se positivo, senão 0; base = termo %1 sem sinal se "
               "termo %2 + termo %1 > 0 (ganho), senão termo %2 sem sinal")
        .arg(first)
        .arg(first + 1)
        .arg(first + 2);
}

} // namespace tesmira
