/*
 * Builds a fixed catalogue of derived report figures and traces any one of them back to the source
 * rows it is computed from. Each figure is a DerivedFigure: a cell of Tables 5, 5.1, 6, 8 or 9
 * given by table, part, row and columns, plus the Table 1–4 rows or journal lines that feed it. A
 * figure is either a plain signed sum of its sources or a list of terms merged by a `combine`
 * function. build() fills the catalogue once, and order matters there: each percentage pass reads
 * only the amounts already pushed. derivedFigureAt adds figures for Table 7 and Table 9 part A
 * rows 16 to 18, whose rows depend on the period's data. traceDerived recomputes the needed source
 * tables, selects rows by filter or by picked row numbers, sums each term in cents, and applies
 * the figure's rule.
 */
#include "tables/DerivedSources.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/FigureTrace.h"
#include "tables/RowSet.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ51.h"
#include "tables/TEnsinoQ6.h"
#include "tables/TEnsinoQ7.h"
#include "tables/TEnsinoQ8.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace tesmira {

namespace {

// Table 1 data lines under its headings: 2 = 4 + 11 + 21 (own taxes), 31 = 32 (federal),
// 40 = 41 (state), 30 = 31 + 40, 50 = 2 + 30, 61 = 63 + 71 (FUNDEB retentions). The derived
// engines read the headings; the mapping names the data rows the headings total.
const char* const kOwnTaxes = "(SEQ = 4 OR SEQ = 11 OR SEQ = 21)";
const char* const kFederal = "(SEQ = 32)";
const char* const kState = "(SEQ = 41)";
const char* const kTransfers = "(SEQ = 32 OR SEQ = 41)";
const char* const kTotal = "(SEQ = 4 OR SEQ = 11 OR SEQ = 21 OR SEQ = 32 OR SEQ = 41)";
const char* const kRetentions = "(SEQ = 63 OR SEQ = 71)";
const char* const kFundebTransfers = "QUADRO = 2 AND SEQ = 0003";
const char* const kFundebYields = "QUADRO = 2 AND SEQ = 0004";

// An empty `column` is allowed: traceDerived then reads the figure's source column for the traced
// column. For example, q2(kFundebTransfers, "") traced in VALOR1 of Table 5 part B row 2 reads
// ACUMULADO.
SourceRows q1(const char* filter, const char* column, int sign = 1) {
    return {TableId::Q1, QLatin1String(filter), QLatin1String(column), sign};
}
SourceRows q2(const char* filter, const char* column, int sign = 1) {
    return {TableId::Q2, QLatin1String(filter), QLatin1String(column), sign};
}

// Order is kept because `columns` and `sourceColumns` are paired by index in traceDerived and
// percentage.
QStringList list(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names)
        l << QLatin1String(n);
    return l;
}

// A figure whose every column sums the same rows, each from its own source column.
DerivedFigure same(TableId table, const char* part, int row, std::initializer_list<const char*> columns,
                   std::initializer_list<const char*> sourceColumns, TableId sourceTable, const char* filter,
                   bool magnitude, const char* rule) {
    // The source carries no column of its own, so each traced column reads the source column at
    // its own index. For example, Table 5 part A row 1 traced in VALOR2 (index 1) sums ACUMULADO,
    // while VALOR1 sums PREV_ATUAL.
    DerivedFigure f{table,     QLatin1String(part),    row, list(columns), list(sourceColumns), {},
                    magnitude, QString::fromUtf8(rule)};
    f.sources.push_back({sourceTable, QLatin1String(filter), QString(), 1});
    return f;
}

// The Table 3 source columns have the same names as these execution columns, so list(kExecution)
// serves both as figure columns and as source columns.
const auto kExecution = {"EMPENHADO", "LIQUIDADO", "PAGO"};

// An empty column and no picked rows: the rows come from `filter`, and their column is the traced
// column's source column.
SourceRows q3(const QString& filter, int sign = 1) {
    return {TableId::Q3, filter, QString(), sign, {}};
}

// The Table 3 rows of every expense line carrying `ordem`, with `sign`.
std::vector<SourceRows> linesOf(const std::vector<ExpenseFilter>& filters, int ordem, int sign) {
    std::vector<SourceRows> out;
    for (const ExpenseFilter& f : filters)
        if (f.ordem == ordem) out.push_back(q3(f.execution, sign));
    return out;
}

// A net line: the minuend's rows less every subtrahend's.
std::vector<SourceRows> netSources(const std::vector<ExpenseFilter>& filters, const NetExpense& n) {
    // The minuend's rows are added with sign +1 and each subtrahend's rows with sign -1, all in
    // one list. Minuend 1 with subtrahends {2, 3} therefore sums ORDEM 1 − ORDEM 2 − ORDEM 3 row
    // by row, before the term total is rounded.
    std::vector<SourceRows> out = linesOf(filters, n.minuend, 1);
    for (int s : n.subtrahends)
        for (SourceRows& r : linesOf(filters, s, -1))
            out.push_back(std::move(r));
    return out;
}

// Builds only the text shown in the trace, in the same order as netSources. For example, minuend
// 30 with subtrahends {10, 20} gives "ORDEM 30 - ORDEM 10 - ORDEM 20 (…)".
QString netRule(const NetExpense& n, const QString& where) {
    QString rule = QStringLiteral("ORDEM %1").arg(n.minuend);
    for (int s : n.subtrahends)
        rule += QStringLiteral(" - ORDEM %1").arg(s);
    return rule + QStringLiteral(" (linhas do quadro 3 com os filtros %1)").arg(where);
}

// Rows are numbered by position in `filters` (1-based), not by ORDEM. A filter with an
// appropriation filter gives two figures on the same row with disjoint columns (DOTACAO, and the
// three execution columns). findDerivedFigure tells them apart by column. The net lines continue
// the numbering: with 3 filters, 2 nets and repeats = 2, the nets take rows 4, 5, 6 and 7, with
// the same sources repeated.
void expenseLines(std::vector<DerivedFigure>& all, TableId table, const char* part,
                  const std::vector<ExpenseFilter>& filters, const std::vector<NetExpense>& nets,
                  int repeats) {
    const QString where =
        QStringLiteral("da parte %1 do quadro %2").arg(QLatin1String(part), tableName(table));
    // This counter is shared by the filter loop and the net loop, so the net rows follow directly
    // after the last expense row.
    int position = 0;
    for (const ExpenseFilter& f : filters) {
        ++position;
        const QString line = QStringLiteral("Quadro 3, linhas %1, ORDEM %2").arg(where).arg(f.ordem);
        // A filter with no appropriation filter gets no DOTACAO figure, so that column is not
        // derived for its row.
        if (!f.appropriation.isEmpty())
            all.push_back({table,
                           QLatin1String(part),
                           position,
                           list({"DOTACAO"}),
                           list({"ATUALIZADO"}),
                           {q3(f.appropriation)},
                           false,
                           line + QStringLiteral(" (dotação)")});
        all.push_back({table,
                       QLatin1String(part),
                       position,
                       list(kExecution),
                       list(kExecution),
                       {q3(f.execution)},
                       false,
                       line});
    }
    // Each repetition appends the whole `nets` list again at new rows with identical sources. The
    // repeated lines trace to the same amounts as the first ones.
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (const NetExpense& n : nets)
            all.push_back({table, QLatin1String(part), ++position, list(kExecution), list(kExecution),
                           netSources(filters, n), false, netRule(n, where)});
}

// Table 2 rows of a Table 6 income deduction, realised whatever the column.
SourceRows income(const ExpenseFilter& f, int sign = 1) {
    // The column is fixed to ACUMULADO, so the figure's `sourceColumns` never reach these rows,
    // whichever execution column is traced.
    return {TableId::Q2, f.execution, QStringLiteral("ACUMULADO"), sign, {}};
}

// Returns the first filter with that ORDEM. The throw happens while the catalogue is being built,
// so it would escape from the first derivedFigures() call.
const ExpenseFilter& byOrdem(const std::vector<ExpenseFilter>& filters, int ordem) {
    for (const ExpenseFilter& f : filters)
        if (f.ordem == ordem) return f;
    throw std::logic_error("no expense line with that ORDEM");
}

// Terms of the FUNDEB retained and not applied in the return, in this order: the retentions
// (Table 1 line 61, signed), the FUNDEB transfers received (Table 2 group 2 line 3, signed) and
// the FUNDEB total expense (Table 5 part C ORDEM 1) in the traced column.
std::vector<DerivedTerm> fundebTerms() {
    // The combine functions read these terms by position: retentions, then transfers, then
    // expense. Callers that place them after other terms pass the offset of the first one (see
    // retentionNet).
    return {{QStringLiteral("retenções ao FUNDEB (quadro 1, linha 61)"),
             {{TableId::Q1, QLatin1String(kRetentions), QStringLiteral("ACUMULADO"), 1, {}}}},
            {QStringLiteral("transferências do FUNDEB recebidas (quadro 2, grupo 2, linha 3)"),
             {{TableId::Q2, QLatin1String(kFundebTransfers), QStringLiteral("ACUMULADO"), 1, {}}}},
            {QStringLiteral("despesa total do FUNDEB (quadro 5, parte C, ORDEM 1)"),
             linesOf(TEnsinoQ5::ExpenseFilters(), 1, 1)}};
}

// The rule of the terms above, numbered from `first` (1-based) as the trace lists them.
QString notReturnedRule(int first) {
    // QString::arg fills the lowest-numbered marker first, whatever its place in the text. So %1
    // is `first`, %2 is `first`+1 and %3 is `first`+2. With first = 3 the text names terms 3, 4
    // and 5.
    return QStringLiteral(
               "não aplicado = base - termo %3, se positivo, senão 0; base = termo %1 sem sinal se "
               "termo %2 + termo %1 > 0 (ganho), senão termo %2 sem sinal")
        .arg(first)
        .arg(first + 1)
        .arg(first + 2);
}

// The terms above as the engine reads them from Table 5: the magnitudes of the retentions and
// transfers and the result's sign decide the base; what exceeds the expense was not returned.
double notReturned(double retentions, double transfers, double spent) {
    // The rounded sign of transfers + retentions picks which magnitude is the base. Retentions
    // −100 with transfers 150 sum to 50 > 0, so the base is 100; spent 120 then gives 0.
    // Retentions −100 with transfers 80 sum to −20, so the base is 80; spent 50 gives 30.00.
    const double base =
        Arredonda(2, transfers + retentions) > 0 ? std::fabs(retentions) : std::fabs(transfers);
    return base > spent ? Arredonda(2, base - spent) : 0.0;
}

// Table 6 part C row 9: the retentions shown without sign less what was not returned.
double retentionNet(const std::vector<double>& t, size_t at) {
    // Reads three consecutive terms starting at `at`, so `t` needs at least at + 3 entries. With t
    // = {−100, 80, 50} and at = 0, the result is 100 − 30 = 70.00.
    return Arredonda(2, std::fabs(t[at]) - notReturned(t[at], t[at + 1], t[at + 2]));
}

// Rows 1 and 2 come from the expense filters and rows 4 and 5 from the income filters. Rows 7 and
// on index both lists by the same i, so `incomes` needs at least as many entries as `expenses`.
void tableSixExpenses(std::vector<DerivedFigure>& all) {
    const std::vector<ExpenseFilter> expenses = TEnsinoQ6::ExpenseFilters();
    const std::vector<ExpenseFilter> incomes = TEnsinoQ6::IncomeFilters();
    // Rows 1 and 2: total expenses by the engine's Table 3 filters.
    for (size_t i = 0; i < expenses.size(); ++i) {
        const ExpenseFilter& f = expenses[i];
        const QString line = QStringLiteral("Quadro 3, linhas da parte C do quadro 6, ORDEM %1").arg(f.ordem);
        const int row = int(i) + 1;
        all.push_back({TableId::Q6,
                       QStringLiteral("C"),
                       row,
                       list({"DOTACAO"}),
                       list({"ATUALIZADO"}),
                       {q3(f.appropriation)},
                       false,
                       line + QStringLiteral(" (dotação)")});
        all.push_back({TableId::Q6,
                       QStringLiteral("C"),
                       row,
                       list(kExecution),
                       list(kExecution),
                       {q3(f.execution)},
                       false,
                       line});
    }
    // `magnitude` drops the sign of the retentions. The DOTACAO column reads the updated forecast
    // (PREV_ATUAL), while the execution columns all read the realised amount.
    all.push_back(same(TableId::Q6, "C", 3, {"DOTACAO", "EMPENHADO", "LIQUIDADO", "PAGO"},
                       {"PREV_ATUAL", "ACUMULADO", "ACUMULADO", "ACUMULADO"}, TableId::Q1, kRetentions, true,
                       "Quadro 1, linha 61 (= 63 + 71), sem sinal"));
    // Rows 4 and 5: the financial income of own resources by the engine's Table 2 filters.
    for (size_t i = 0; i < incomes.size(); ++i)
        all.push_back({TableId::Q6,
                       QStringLiteral("C"),
                       int(i) + 4,
                       list(kExecution),
                       list({"ACUMULADO", "ACUMULADO", "ACUMULADO"}),
                       {income(incomes[i])},
                       false,
                       QStringLiteral("Quadro 2, linhas da dedução ORDEM %1 do quadro 6 (arrecadado)")
                           .arg(incomes[i].ordem)});
    {
        // The row has no direct sources. Its three FUNDEB terms go through notReturned, so every
        // execution column shows the same not-returned amount computed from the realised figures.
        DerivedFigure f{TableId::Q6,
                        QStringLiteral("C"),
                        6,
                        list(kExecution),
                        list(kExecution),
                        {},
                        false,
                        QStringLiteral("FUNDEB retido e não aplicado no retorno: ") + notReturnedRule(1)};
        f.terms = fundebTerms();
        f.combine = [](const std::vector<double>& t) { return notReturned(t[0], t[1], t[2]); };
        all.push_back(f);
    }
    // Rows 7 and 8: each level's expenses less its income, in the engine's order (infantile, fundamental).
    for (size_t i = 0; i < expenses.size(); ++i)
        all.push_back({TableId::Q6,
                       QStringLiteral("C"),
                       int(i) + 7,
                       list(kExecution),
                       list(kExecution),
                       {q3(expenses[i].execution), income(incomes[i], -1)},
                       false,
                       QStringLiteral("ORDEM %1 - ORDEM %2 (linhas dos quadros 3 e 2)")
                           .arg(expenses[i].ordem)
                           .arg(incomes[i].ordem)});
    {
        // Uses the same three terms as row 6, but yields the retentions' magnitude less the
        // not-returned part instead of the not-returned part itself.
        DerivedFigure f{TableId::Q6,
                        QStringLiteral("C"),
                        9,
                        list(kExecution),
                        list(kExecution),
                        {},
                        false,
                        QStringLiteral("termo 1 sem sinal - não aplicado; ") + notReturnedRule(1)};
        f.terms = fundebTerms();
        f.combine = [](const std::vector<double>& t) { return retentionNet(t, 0); };
        all.push_back(f);
    }
}

// A percentage an engine shows beside an amount: rounded to the cent of a percent; where the base
// is 0 the engine leaves it empty, which sums as 0.
double percent(double amount, double base) {
    // Rounds to two decimals. For example, amount 1 over base 300 gives 0.33. A zero base yields 0
    // rather than a division by zero.
    return base == 0 ? 0.0 : Arredonda(2, amount / base * 100);
}

std::vector<DerivedTerm> termsOf(const DerivedFigure& f) {
    // Mirrors traceDerived: a plain figure becomes a single term made of its rule and sources.
    // Wrappers such as percentage can then treat every figure as a list of terms.
    return f.terms.empty() ? std::vector<DerivedTerm>{{f.rule, f.sources}} : f.terms;
}

// The figure's amount from its terms' sums, as traceDerived forms it.
std::function<double(const std::vector<double>&)> amountOf(const DerivedFigure& f) {
    // A figure with terms reuses its own combine. Otherwise only the first term is read, made
    // unsigned when `magnitude` is set, as in traceDerived's plain-sum branch.
    if (!f.terms.empty()) return f.combine;
    const bool magnitude = f.magnitude;
    return [magnitude](const std::vector<double>& t) { return magnitude ? std::fabs(t[0]) : t[0]; };
}

// The percentage column beside `column` of `amount`: the amount's terms, then the base's.
DerivedFigure percentage(const DerivedFigure& amount, const QString& column, const DerivedTerm& base) {
    // The new figure has a single column, `column` + "_PER". If `column` is not in the amount's
    // columns, `value` returns an empty source column, and the amount's sources then need columns
    // of their own.
    const qsizetype at = amount.columns.indexOf(column);
    DerivedFigure f{amount.table,
                    amount.part,
                    amount.row,
                    {column + QStringLiteral("_PER")},
                    {amount.sourceColumns.value(at)},
                    {},
                    false,
                    QString()};
    // The amount's terms keep their indices, and the base is appended as term n+1 (index n). For a
    // plain amount, n = 1 and the rule reads "(termo 1) / termo 2 × 100".
    f.terms = termsOf(amount);
    const size_t n = f.terms.size();
    f.rule =
        QStringLiteral("(%1) / termo %2 × 100; vazio (0) quando o termo %2 é 0")
            .arg(amount.terms.empty() ? QStringLiteral("termo 1%1")
                                            .arg(amount.magnitude ? QStringLiteral(" sem sinal") : QString())
                                      : amount.rule)
            .arg(n + 1);
    f.terms.push_back(base);
    // The captured amount function reads only indices below n, so the appended base at t[n] does
    // not disturb it. The inputs are the rounded term totals unless exactTerms is set.
    f.combine = [value = amountOf(amount), n](const std::vector<double>& t) {
        return percent(value(t), t[n]);
    };
    return f;
}

// Bases of the percentages: tax revenues (Table 1 line 50) and FUNDEB receipts (Table 2 group 2
// lines 3 and 4), realised or, for the appropriation, forecast as updated.
DerivedTerm taxRevenues(const char* column) {
    return {QStringLiteral("receita de impostos (quadro 1, linha 50, %1)").arg(QLatin1String(column)),
            {q1(kTotal, column)}};
}
// Both FUNDEB lines sit in one filter, so the base is one term whose total is rounded once.
DerivedTerm fundebReceipts(const char* column = "ACUMULADO") {
    return {
        QStringLiteral("receitas do FUNDEB (quadro 2, grupo 2, linhas 3 e 4, %1)").arg(QLatin1String(column)),
        {q2("QUADRO = 2 AND (SEQ = 3 OR SEQ = 4)", column)}};
}

// Table 5 part C's percentages: of the FUNDEB forecast for the appropriation, of its receipts
// for the execution (lines 40 to 42 over the unrounded receipts, the same cents).
void tableFivePercentages(std::vector<DerivedFigure>& all) {
    // The new figures are gathered apart and appended at the end because pushing into `all` inside
    // the loop would invalidate its iterators. This pass covers only the Table 5 part C figures
    // that exist at the time of the call.
    std::vector<DerivedFigure> added;
    for (const DerivedFigure& f : all)
        if (f.table == TableId::Q5 && f.part == QLatin1String("C"))
            for (const QString& column : f.columns)
                added.push_back(percentage(
                    f, column,
                    fundebReceipts(column == QLatin1String("DOTACAO") ? "PREV_ATUAL" : "ACUMULADO")));
    all.insert(all.end(), added.begin(), added.end());
}

// Every Table 6 part C figure gets its percentages of the tax revenues.
void tableSixPercentages(std::vector<DerivedFigure>& all) {
    // Called after tableSixExpenses. The percentages it creates sit in `added`, so they are not
    // themselves given percentages.
    std::vector<DerivedFigure> added;
    for (const DerivedFigure& f : all)
        if (f.table == TableId::Q6 && f.part == QLatin1String("C"))
            for (const QString& column : f.columns)
                added.push_back(percentage(
                    f, column, taxRevenues(column == QLatin1String("DOTACAO") ? "PREV_ATUAL" : "ACUMULADO")));
    all.insert(all.end(), added.begin(), added.end());
}

// Table 5.1's money to apply: the balance left from earlier years, straight from the journal by
// the engine's own filter, and the yields of Table 2.
SourceRows earlierBalance() {
    // No source table: traceDerived checks `journal` first and asks it for a filter for the
    // period's bounds. The table is never dereferenced for this source.
    SourceRows s{std::nullopt, QString(), QString()};
    s.journal = [](const PeriodBounds& b) { return TEnsinoQ51::EarlierBalanceFilter(b); };
    return s;
}
// The engine supplies the row filter, and the column is fixed, so any traced column sums
// ACUMULADO.
SourceRows fundefYields() {
    return {TableId::Q2, TEnsinoQ51::YieldsFilter(), QStringLiteral("ACUMULADO")};
}
// One term with two sources, so the balance and the yields are added before a single rounding.
DerivedTerm fundefToApply() {
    return {QStringLiteral("receitas do FUNDEF a aplicar (saldo de exercícios anteriores + aplicações "
                           "financeiras)"),
            {earlierBalance(), fundefYields()}};
}
// Table 8's transfers: what entered the education bank accounts, straight from the journal by the
// engine's own filter.
SourceRows transfers() {
    // Like earlierBalance, a journal source with no table. traceDerived reads the period's lines
    // through the filter that TEnsinoQ8 builds.
    SourceRows s{std::nullopt, QString(), QString()};
    s.journal = [](const PeriodBounds& b) { return TEnsinoQ8::TransfersFilter(b); };
    return s;
}
// Used only as the rule text shown in Table 8 traces. The selection itself comes from
// TEnsinoQ8::TransfersFilter.
const char* const kTransfersRule =
    "diário: débitos das contas bancárias 111110200, 1111106, 111111900 e 111113000, movimento do "
    "exercício (IE 4 a 32) até o fim do período, aplicação da conta (senão do lançamento) iniciada por 2";

const char* const kEarlierBalance =
    "diário: saldo de exercícios anteriores (contas 89211, função 12, até 31/01 do exercício, aplicações "
    "250 a 253), débito - crédito";

// The order of steps is required. Part A comes first, then part B's lines, then the percentages
// over part B, and only then part C. The percentage loop therefore sees only part B's amounts, not
// percentages of percentages.
void tableFivePointOne(std::vector<DerivedFigure>& all) {
    all.push_back({TableId::Q51,
                   QStringLiteral("A"),
                   1,
                   list({"VALOR"}),
                   list({"ACUMULADO"}),
                   {earlierBalance()},
                   false,
                   QString::fromUtf8(kEarlierBalance)});
    all.push_back({TableId::Q51,
                   QStringLiteral("A"),
                   2,
                   list({"VALOR"}),
                   list({"ACUMULADO"}),
                   {fundefYields()},
                   false,
                   QStringLiteral("Quadro 2, grupo 1, linha 2, aplicação 253")});
    all.push_back({TableId::Q51,
                   QStringLiteral("A"),
                   3,
                   list({"VALOR"}),
                   list({"ACUMULADO"}),
                   {earlierBalance(), fundefYields()},
                   false,
                   QString::fromUtf8(kEarlierBalance) +
                       QStringLiteral(" + quadro 2, grupo 1, linha 2, aplicação 253")});
    expenseLines(all, TableId::Q51, "B", TEnsinoQ51::ExpenseFilters(), TEnsinoQ51::NetExpenses(), 1);
    // Part B's percentages are of the money to apply.
    std::vector<DerivedFigure> added;
    for (const DerivedFigure& f : all)
        if (f.table == TableId::Q51 && f.part == QLatin1String("B"))
            for (const QString& column : f.columns)
                added.push_back(percentage(f, column, fundefToApply()));
    all.insert(all.end(), added.begin(), added.end());
    // Part C: what is left to apply, the money to apply less the net committed total (ORDEM 30).
    for (const NetExpense& n : TEnsinoQ51::NetExpenses())
        if (n.ordem == 30) {
            // Part C row 1 is added once for each net line with ORDEM 30. If there is none, the
            // row is not derived.
            DerivedFigure f{TableId::Q51,
                            QStringLiteral("C"),
                            1,
                            list({"VALOR"}),
                            list({"EMPENHADO"}),
                            {},
                            false,
                            QStringLiteral("termo 1 - termo 2")};
            f.terms = {fundefToApply(),
                       {QStringLiteral("despesa líquida empenhada, parte B, ") +
                            netRule(n, QStringLiteral("da parte B do quadro 5.1")),
                        netSources(TEnsinoQ51::ExpenseFilters(), n)}};
            // Not rounded here: traceDerived rounds the combined result to two decimals.
            f.combine = [](const std::vector<double>& t) { return t[0] - t[1]; };
            all.push_back(f);
        }
}

// A share of a figure the engine applies to a stored amount: `percent` of term 1, rounded.
DerivedFigure shareOf(TableId table, const char* part, int row, const DerivedTerm& base, int percent,
                      const QString& what, const char* column = "VALOR") {
    // The share is applied to the rounded term total and then rounded again by traceDerived. For
    // example, a 25% share of 1234.50 gives 308.625, shown as 308.63 (or as Arredonda rounds the
    // half).
    DerivedFigure f{table,
                    QLatin1String(part),
                    row,
                    list({column}),
                    list({"ACUMULADO"}),
                    {},
                    false,
                    QStringLiteral("%1% de termo 1 (%2)").arg(percent).arg(what)};
    f.terms = {base};
    f.combine = [percent](const std::vector<double>& t) { return t[0] * percent / 100; };
    return f;
}

// Table 9 part A beyond the tax revenues: the minimums over Tables 1, 5 and 5.1. Rows are
// positions in SEQ order: 4 (SEQ 4), 6 to 10 (SEQ 10 to 21), 11 to 15 (SEQ 30 to 41).
void tableNinePartA(std::vector<DerivedFigure>& all) {
    // Captures `all` by reference and fixes the source column to ACUMULADO, so each row traces the
    // realised amount.
    const auto valor = [&all](int row, std::vector<SourceRows> sources, const QString& rule) {
        all.push_back({TableId::Q9, QStringLiteral("A"), row, list({"VALOR"}), list({"ACUMULADO"}),
                       std::move(sources), false, rule});
    };
    all.push_back(
        shareOf(TableId::Q9, "A", 4, taxRevenues("ACUMULADO"), 25, QStringLiteral("quadro 1, linha 50")));
    const SourceRows transfers = q2(kFundebTransfers, "ACUMULADO");
    const SourceRows yields = q2(kFundebYields, "ACUMULADO");
    valor(6, {transfers}, QStringLiteral("Quadro 2, grupo 2, linha 3 (transferências do FUNDEB)"));
    valor(7, {yields}, QStringLiteral("Quadro 2, grupo 2, linha 4 (aplicações financeiras do FUNDEB)"));
    valor(8, {transfers, yields}, QStringLiteral("Quadro 2, grupo 2, linhas 3 e 4"));
    const DerivedTerm fundeb{QStringLiteral("total do FUNDEB (quadro 2, grupo 2, linhas 3 e 4)"),
                             {transfers, yields}};
    // Rows 9 and 10 share the FUNDEB total term and differ only in percentage. With a total of
    // 1000.00 they show 600.00 and 950.00.
    all.push_back(shareOf(TableId::Q9, "A", 9, fundeb, 60, QStringLiteral("total do FUNDEB")));
    all.push_back(shareOf(TableId::Q9, "A", 10, fundeb, 95, QStringLiteral("total do FUNDEB")));
    valor(11, {earlierBalance()}, QString::fromUtf8(kEarlierBalance));
    valor(12, {fundefYields()}, QStringLiteral("Quadro 2, grupo 1, linha 2, aplicação 253"));
    const QString total =
        QString::fromUtf8(kEarlierBalance) + QStringLiteral(" + quadro 2, grupo 1, linha 2, aplicação 253");
    valor(13, {earlierBalance(), fundefYields()}, total);
    all.push_back(shareOf(TableId::Q9, "A", 14, fundefToApply(), 60, QStringLiteral("total do FUNDEF")));
    // Row 15 has the same sources and rule text as row 13, so both trace to the same amount.
    valor(15, {earlierBalance(), fundefYields()}, total);
}

// Table 9 part B: amounts of the net lines of Tables 6 (part C), 5 (part C) and 5.1 (part B).
void tableNinePartB(std::vector<DerivedFigure>& all) {
    // Row 1 has five terms, in order: the two net Table 6 lines, then the three FUNDEB terms.
    // retentionNet(t, 2) therefore reads t[2..4], and notReturnedRule(3) numbers those terms 3 to
    // 5.
    const std::vector<ExpenseFilter> expenses = TEnsinoQ6::ExpenseFilters();
    const std::vector<ExpenseFilter> incomes = TEnsinoQ6::IncomeFilters();
    {
        // Row 1: Table 6 part C ORDEM 30 + 31 + 32.
        DerivedFigure f{
            TableId::Q9,
            QStringLiteral("B"),
            1,
            list(kExecution),
            list(kExecution),
            {},
            false,
            QStringLiteral("quadro 6, parte C, ORDEM 30 + ORDEM 31 + ORDEM 32: termo 1 + termo 2 + (termo 3 "
                           "sem sinal - não aplicado); ") +
                notReturnedRule(3)};
        f.terms = {{QStringLiteral("quadro 6, parte C, ORDEM 30 (ORDEM 1 - ORDEM 10)"),
                    {q3(byOrdem(expenses, 1).execution), income(byOrdem(incomes, 10), -1)}},
                   {QStringLiteral("quadro 6, parte C, ORDEM 31 (ORDEM 2 - ORDEM 20)"),
                    {q3(byOrdem(expenses, 2).execution), income(byOrdem(incomes, 20), -1)}}};
        for (DerivedTerm& t : fundebTerms())
            f.terms.push_back(std::move(t));
        f.combine = [](const std::vector<double>& t) {
            return Arredonda(2, t[0] + t[1] + retentionNet(t, 2));
        };
        all.push_back(f);
        // Its percentages add the three lines' percentages of the tax revenues, each rounded.
        for (const QString& column : f.columns) {
            // percentage appends the tax revenues as a sixth term (index 5). The replaced combine
            // below reads that term as t[5].
            DerivedFigure p = percentage(f, column, taxRevenues("ACUMULADO"));
            p.rule = QStringLiteral("percentuais das três linhas, cada um arredondado: termo 1, termo 2 e "
                                    "(termo 3 sem sinal - não aplicado), cada um / termo 6 × 100 (0 quando o "
                                    "termo 6 é 0); ") +
                     notReturnedRule(3);
            // Each line's percentage is rounded before they are summed, as the engine does. With a
            // base of 300 and three amounts of 1, this gives 0.33 × 3 = 0.99, where the percentage
            // of the sum would be 1.00.
            p.combine = [](const std::vector<double>& t) {
                return Arredonda(2, percent(t[0], t[5]) + percent(t[1], t[5]) +
                                        percent(retentionNet(t, 2), t[5]));
            };
            all.push_back(p);
        }
    }
    // Adds one figure for each net line carrying `ordem`, so a missing ORDEM adds nothing and a
    // repeated one adds several.
    const auto net = [&all](int row, TableId table, const char* part,
                            const std::vector<ExpenseFilter>& filters, const std::vector<NetExpense>& nets,
                            int ordem) {
        for (const NetExpense& n : nets)
            if (n.ordem == ordem)
                all.push_back({TableId::Q9, QStringLiteral("B"), row, list(kExecution), list(kExecution),
                               netSources(filters, n), false,
                               QStringLiteral("quadro %1, parte %2, ORDEM %3: ")
                                       .arg(tableName(table), QLatin1String(part))
                                       .arg(ordem) +
                                   netRule(n, QStringLiteral("da parte %1 do quadro %2")
                                                  .arg(QLatin1String(part), tableName(table)))});
    };
    net(2, TableId::Q5, "C", TEnsinoQ5::ExpenseFilters(), TEnsinoQ5::NetExpenses(), 31);
    net(3, TableId::Q5, "C", TEnsinoQ5::ExpenseFilters(), TEnsinoQ5::NetExpenses(), 32);
    net(4, TableId::Q5, "C", TEnsinoQ5::ExpenseFilters(), TEnsinoQ5::NetExpenses(), 30);
    // Table 5's percentages are of the FUNDEB receipts.
    const std::vector<DerivedFigure> fundeb(all.end() - 3, all.end());
    for (const DerivedFigure& amount : fundeb)
        for (const QString& column : amount.columns)
            all.push_back(percentage(amount, column, fundebReceipts()));
    net(5, TableId::Q51, "B", TEnsinoQ51::ExpenseFilters(), TEnsinoQ51::NetExpenses(), 31);
    net(6, TableId::Q51, "B", TEnsinoQ51::ExpenseFilters(), TEnsinoQ51::NetExpenses(), 30);
    // The same rule applies here: the two Table 5.1 calls must each add one figure for this slice
    // to take them.
    const std::vector<DerivedFigure> fundef(all.end() - 2, all.end());
    for (const DerivedFigure& amount : fundef)
        for (const QString& column : amount.columns)
            all.push_back(percentage(amount, column, fundefToApply()));
}

// The order below matters. Each percentage pass scans the figures already in `all`, so it must
// follow the amounts it covers and precede figures it must not cover.
std::vector<DerivedFigure> build() {
    std::vector<DerivedFigure> all;
    const auto forecastAndRealised = {"VALOR1", "VALOR2"};
    const auto updatedAndRealised = {"PREV_ATUAL", "ACUMULADO"};
    // Table 5 part A: FUNDEB receipts from Table 2's group 2.
    all.push_back(same(TableId::Q5, "A", 1, forecastAndRealised, updatedAndRealised, TableId::Q2,
                       kFundebTransfers, false, "Quadro 2, grupo 2, linha 3 (transferências do FUNDEB)"));
    all.push_back(same(TableId::Q5, "A", 2, forecastAndRealised, updatedAndRealised, TableId::Q2,
                       kFundebYields, false,
                       "Quadro 2, grupo 2, linha 4 (aplicações financeiras do FUNDEB)"));
    all.push_back(same(TableId::Q5, "A", 3, forecastAndRealised, updatedAndRealised, TableId::Q2,
                       "QUADRO = 2 AND (SEQ = 3 OR SEQ = 4)", false, "Quadro 2, grupo 2, linhas 3 e 4"));
    // Table 5 part B: retentions (Table 1 line 61) and the FUNDEB transfers, as magnitudes;
    // line 3 adds the signed sums.
    all.push_back(same(TableId::Q5, "B", 1, forecastAndRealised, updatedAndRealised, TableId::Q1, kRetentions,
                       true, "Quadro 1, linha 61 (= 63 + 71), sem sinal"));
    {
        // An empty column, so the source reads the figure's only source column, ACUMULADO.
        // `magnitude` makes the total unsigned.
        DerivedFigure f{TableId::Q5,
                        QStringLiteral("B"),
                        2,
                        list({"VALOR1"}),
                        list({"ACUMULADO"}),
                        {q2(kFundebTransfers, "")},
                        true,
                        QStringLiteral("Quadro 2, grupo 2, linha 3, arrecadado, sem sinal")};
        // push_back copies `f`, so changing `f` afterwards to make the VALOR2 figure for the same
        // row leaves the VALOR1 figure intact.
        all.push_back(f);
        f.columns = list({"VALOR2"});
        f.sources = {q1(kRetentions, "")};
        f.rule = QStringLiteral("Quadro 1, linha 61 (= 63 + 71), arrecadado, sem sinal");
        all.push_back(f);
        // Row 3 is not unsigned, so the transfers and retentions offset each other with their
        // Table 1 and Table 2 signs.
        all.push_back({TableId::Q5,
                       QStringLiteral("B"),
                       3,
                       list({"VALOR2"}),
                       list({"ACUMULADO"}),
                       {q2(kFundebTransfers, ""), q1(kRetentions, "")},
                       false,
                       QStringLiteral("transferências do FUNDEB + retenções com o sinal do quadro 1")});
    }
    // Table 5 part C: sums of Table 3 rows (as the other engines read Table 3) over the engine's
    // own filters; the net lines subtract the deductions their ORDEM names, as the engine does.
    // Lines 40 to 42 repeat the amounts of 30 to 32.
    expenseLines(all, TableId::Q5, "C", TEnsinoQ5::ExpenseFilters(), TEnsinoQ5::NetExpenses(), 2);
    // Runs right after part C's lines, so the part A and B figures and the later shares get no
    // percentages.
    tableFivePercentages(all);
    // Table 5 part A's last line and Table 6 part B: legal shares of stored totals.
    all.push_back(shareOf(TableId::Q5, "A", 4, fundebReceipts("PREV_ATUAL"), 60,
                          QStringLiteral("total do FUNDEB previsto"), "VALOR1"));
    all.push_back(shareOf(TableId::Q5, "A", 4, fundebReceipts(), 60,
                          QStringLiteral("total do FUNDEB arrecadado"), "VALOR2"));
    all.push_back(shareOf(TableId::Q6, "B", 1, taxRevenues("PREV_ATUAL"), 25,
                          QStringLiteral("receita de impostos prevista"), "VALOR1"));
    all.push_back(shareOf(TableId::Q6, "B", 1, taxRevenues("ACUMULADO"), 25,
                          QStringLiteral("receita de impostos arrecadada"), "VALOR2"));
    tableFivePointOne(all);
    // Table 6 part A: tax revenues by Table 1 lines; part C.
    all.push_back(same(TableId::Q6, "A", 1, forecastAndRealised, updatedAndRealised, TableId::Q1, kOwnTaxes,
                       false, "Quadro 1, linha 2 (= 4 + 11 + 21)"));
    all.push_back(same(TableId::Q6, "A", 2, forecastAndRealised, updatedAndRealised, TableId::Q1, kFederal,
                       false, "Quadro 1, linha 31 (= 32)"));
    all.push_back(same(TableId::Q6, "A", 3, forecastAndRealised, updatedAndRealised, TableId::Q1, kState,
                       false, "Quadro 1, linha 40 (= 41)"));
    all.push_back(same(TableId::Q6, "A", 4, forecastAndRealised, updatedAndRealised, TableId::Q1, kRetentions,
                       false, "Quadro 1, linha 61 (= 63 + 71)"));
    tableSixExpenses(all);
    tableSixPercentages(all);
    // Table 8 row 1 and Table 9 part A rows 1 to 3: realised tax revenues of Table 1.
    all.push_back(
        same(TableId::Q8, "", 1, {"VALOR"}, {"ACUMULADO"}, TableId::Q1, kTotal, false, "Quadro 1, linha 50"));
    // The journal source carries its own columns. "DEBIT" here only labels the source column for
    // the figure.
    all.push_back({TableId::Q8,
                   QString(),
                   2,
                   list({"VALOR"}),
                   list({"DEBIT"}),
                   {transfers()},
                   false,
                   QString::fromUtf8(kTransfersRule)});
    {
        // The share the engine prints: the unrounded transfers over the revenue total.
        DerivedFigure share{TableId::Q8,
                            QString(),
                            3,
                            list({"VALOR"}),
                            list({"ACUMULADO"}),
                            {},
                            false,
                            QStringLiteral("termo 1 / termo 2 × 100; 0 quando um dos termos é 0")};
        // exactTerms sends the unrounded journal sum into combine. For example, transfers of
        // 1234.567 over revenues of 10000.00 give 12.34567, which traceDerived rounds to 12.35.
        share.terms = {
            {QStringLiteral("repasses (linha 2): ") + QString::fromUtf8(kTransfersRule), {transfers()}},
            taxRevenues("ACUMULADO")};
        share.combine = [](const std::vector<double>& t) {
            return t[0] != 0 && t[1] != 0 ? t[0] / t[1] * 100 : 0.0;
        };
        share.exactTerms = true;
        all.push_back(share);
    }
    all.push_back(same(TableId::Q9, "A", 1, {"VALOR"}, {"ACUMULADO"}, TableId::Q1, kOwnTaxes, false,
                       "Quadro 1, linha 2"));
    all.push_back(same(TableId::Q9, "A", 2, {"VALOR"}, {"ACUMULADO"}, TableId::Q1, kTransfers, false,
                       "Quadro 1, linha 30"));
    all.push_back(same(TableId::Q9, "A", 3, {"VALOR"}, {"ACUMULADO"}, TableId::Q1, kTotal, false,
                       "Quadro 1, linha 50"));
    tableNinePartA(all);
    tableNinePartB(all);
    return all;
}

// A source table as the derived engines compute it; Table 3 without its own report's exclusions.
void computeSource(const TableContext& context, TableId table, RowSet& rows) {
    // Every TableId other than Q1, Q2 and Q3 is computed by TEnsinoQ4. Table 3 is computed as a
    // source, through Table3Kind::Source.
    switch (table) {
    case TableId::Q1:
        return TEnsinoQ1::GeraQuadro(context, rows);
    case TableId::Q2:
        return TEnsinoQ2::GeraQuadro(context, rows);
    case TableId::Q3:
        return TEnsinoQ3::GeraQuadro(context, rows, Table3Kind::Source);
    default:
        return TEnsinoQ4::GeraQuadro(context, rows);
    }
}

// Lists the journal lines of `s` (in R$1, debit less credit, or debits only when the engine sums
// those) and returns their signed sum in the unit: rounded as the engine reads its SUM, and as it is
// before rounding (`exact`).
double journalLines(const TableContext& context, const SourceRows& s, int term,
                    std::vector<SourceRowValue>& out, double& exact) {
    // Each line is turned into whole cents before it is added, so the total is an exact sum of
    // cents. Each listed line keeps its value in reais, with SEQ 0 and a key made of the date and
    // BALCO.
    const PeriodBounds& bounds = context.period;
    const JournalFilter filter = s.journal(bounds);
    const QueryResult r = context.ledger.db.select(
        QStringLiteral("SELECT P.DATAE, P.BALCO, P.DEBIT, P.CREDI FROM CONDIA_TCE P ") + filter.joins +
            QStringLiteral("WHERE ") + filter.condition + QStringLiteral(" ORDER BY P.DATAE, P.BALCO"),
        filter.params);
    qint64 cents = 0;
    for (int rec = 0; rec < r.size(); ++rec) {
        qint64 line = std::llround(r.number(rec, QStringLiteral("DEBIT")) * 100);
        if (!filter.debitsOnly) line -= std::llround(r.number(rec, QStringLiteral("CREDI")) * 100);
        cents += line;
        out.push_back({s.table, 0,
                       r.value(rec, QStringLiteral("DATAE")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                           QLatin1Char('/') + r.text(rec, QStringLiteral("BALCO")),
                       filter.debitsOnly ? QStringLiteral("DEBIT") : QStringLiteral("DEBIT-CREDI"),
                       double(line) / 100.0, s.sign, term});
    }
    // The unit divisor applies only to the total. For example, 123456 cents with Divisor 1000
    // gives exact 1.23456 and returned 1.23, both carrying the source's sign.
    exact = s.sign * (double(cents) / 100.0 / bounds.Divisor);
    return s.sign * Arredonda(2, double(cents) / 100.0 / bounds.Divisor);
}

// The row's key after QUADRO and SEQ, as the explain command takes it.
QString rowKey(const RowSet& rows, int row, TableId table, int seq) {
    // Trailing empty parts are dropped, but inner ones are kept. Fields "A", "", "" give "A",
    // while "A", "", "B" give "A//B".
    QStringList parts;
    for (const QString& f : traceKeyFields(table, seq))
        parts << rows.asString(row, f);
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

} // namespace

// A source without a table is a journal source, so it is named after the journal.
QString sourceName(const std::optional<TableId>& table) {
    return table ? tableName(*table) : QStringLiteral("diário");
}

const std::vector<DerivedFigure>& derivedFigures() {
    // Built on the first call only; later calls return the same vector. The pointers from
    // findDerivedFigure therefore stay valid for the life of the program.
    static const std::vector<DerivedFigure> all = build();
    return all;
}

// A linear scan that returns the first match. Table and row must match exactly; part and column
// ignore case. Two figures on one row are told apart by column.
const DerivedFigure* findDerivedFigure(TableId table, const QString& part, int row, const QString& column) {
    for (const DerivedFigure& f : derivedFigures())
        if (f.table == table && f.part.compare(part, Qt::CaseInsensitive) == 0 && f.row == row &&
            f.columns.contains(column, Qt::CaseInsensitive))
            return &f;
    return nullptr;
}

namespace {

// Table 7's applications, whose rows follow the ledger.
bool isApplicationFigure(TableId table, const QString& part, int row, const QString& upper) {
    // Any row from 1 up is accepted. Whether the period really has that many applications is
    // checked only in derivedFigureAt.
    return table == TableId::Q7 && part.isEmpty() && row >= 1 &&
           (upper == QLatin1String("ARRECADADO") || upper == QLatin1String("SALDO_ANT"));
}

// Table 9 part A SEQ 50 to 52 (positions 16 to 18) total Table 7.
bool isEarmarkedTotal(TableId table, const QString& part, int row, const QString& upper) {
    return table == TableId::Q9 && part.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 && row >= 16 &&
           row <= 18 && upper == QLatin1String("VALOR");
}

} // namespace

// Needs no data, so for Table 7 it reports true for rows beyond the period's applications.
// derivedFigureAt returns nullopt for those rows.
bool isDerivedFigure(TableId table, const QString& part, int row, const QString& column) {
    const QString upper = column.toUpper();
    return findDerivedFigure(table, part, row, column) || isApplicationFigure(table, part, row, upper) ||
           isEarmarkedTotal(table, part, row, upper);
}

std::optional<DerivedFigure> derivedFigureAt(const TableContext& context, TableId table, const QString& part,
                                             int row, const QString& column) {
    // The catalogue figure is checked first, so a catalogue entry wins over the data-driven
    // figures below.
    if (const DerivedFigure* f = findDerivedFigure(table, part, row, column)) return *f;
    const QString upper = column.toUpper();
    const bool applications = isApplicationFigure(table, part, row, upper);
    const bool earmarkedTotals = isEarmarkedTotal(table, part, row, upper);
    if (!applications && !earmarkedTotals) return std::nullopt;
    // Table 7's rows follow the applications of the period: the engine says where each comes from.
    RowSet q2, q4;
    computeSource(context, TableId::Q2, q2);
    computeSource(context, TableId::Q4, q4);
    const std::vector<TEnsinoQ7::Origin> origins = TEnsinoQ7::Origins(q2, q4);
    if (earmarkedTotals) {
        std::vector<int> revenues, balances;
        // A revenueRow below 0 means the application has no revenue row. Balance rows from every
        // origin are collected into one list.
        for (const TEnsinoQ7::Origin& o : origins) {
            if (o.revenueRow >= 0) revenues.push_back(o.revenueRow);
            balances.insert(balances.end(), o.balanceRows.begin(), o.balanceRows.end());
        }
        // An empty pick would read as "no filter": a term without rows has no source.
        const auto picked = [](TableId source, const std::vector<int>& rows, const char* column) {
            std::vector<SourceRows> out;
            if (!rows.empty()) out.push_back({source, QString(), QLatin1String(column), 1, rows});
            return out;
        };
        const DerivedTerm received{
            QStringLiteral(
                "recebidos no exercício: quadro 7, coluna ARRECADADO (quadro 2, grupo 1, linha 1)"),
            picked(TableId::Q2, revenues, "ACUMULADO")};
        const DerivedTerm balance{
            QStringLiteral(
                "saldo de exercícios anteriores: quadro 7, coluna SALDO_ANT (quadro 4, grupo 2, linha 7)"),
            picked(TableId::Q4, balances, "SALDO_ANT")};
        // The sources from `picked` name their own columns, so `sourceColumns` here serves only as
        // the fallback for sources without one.
        DerivedFigure f{
            TableId::Q9, QStringLiteral("A"), row, {upper}, {QStringLiteral("ACUMULADO")}, {}, false,
            QString()};
        // Rows 16 and 17 are unsigned single sums. Row 18 adds the two magnitudes: received −500
        // with balance 200 gives 700.
        if (row == 16) {
            f.sources = received.sources;
            f.magnitude = true;
            f.rule = received.name + QStringLiteral(", sem sinal");
        } else if (row == 17) {
            f.sources = balance.sources;
            f.magnitude = true;
            f.rule = balance.name + QStringLiteral(", sem sinal");
        } else {
            f.terms = {received, balance};
            f.combine = [](const std::vector<double>& t) { return std::fabs(t[0]) + std::fabs(t[1]); };
            f.rule = QStringLiteral("termo 1 sem sinal + termo 2 sem sinal");
        }
        return f;
    }
    // Rows are 1-based positions in `origins`, and isApplicationFigure has already ensured row ≥
    // 1. A row past the period's last application is not derived.
    if (row > int(origins.size())) return std::nullopt;
    const TEnsinoQ7::Origin& o = origins[size_t(row - 1)];
    const RowSet& from = o.revenueRow >= 0 ? q2 : q4;
    // An origin without a revenue row must have at least one balance row here, since front() is
    // read from it.
    const int first = o.revenueRow >= 0 ? o.revenueRow : o.balanceRows.front();
    const QString application = QStringList{from.asString(first, QStringLiteral("FONGRUPO")),
                                            from.asString(first, QStringLiteral("VINGRUPO")),
                                            from.asString(first, QStringLiteral("VINCODIGO"))}
                                    .join(QLatin1Char('/'));
    DerivedFigure f{TableId::Q7, QString(), row, {upper}, {}, {}, false, {}};
    if (upper == QLatin1String("ARRECADADO")) {
        f.sourceColumns = QStringList{QStringLiteral("ACUMULADO")};
        // With no revenue row the figure has no sources, so its single term traces to 0 and only
        // the rule text names the application.
        if (o.revenueRow >= 0) f.sources.push_back({TableId::Q2, QString(), QString(), 1, {o.revenueRow}});
        f.rule = QStringLiteral("Quadro 2, grupo 1, linha 1, a linha de receita desta linha (aplicação %1)")
                     .arg(application);
    } else {
        f.sourceColumns = QStringList{QStringLiteral("SALDO_ANT")};
        if (!o.balanceRows.empty())
            f.sources.push_back({TableId::Q4, QString(), QString(), 1, o.balanceRows});
        f.rule = QStringLiteral("Quadro 4, grupo 2, linha 7, saldos anteriores da aplicação %1 (somados na "
                                "primeira linha da aplicação)")
                     .arg(application);
    }
    return f;
}

// The column is upper-cased before lookup. If it is not among the figure's columns, the first
// source column is used: for columns {VALOR1, VALOR2} with sources {PREV_ATUAL, ACUMULADO}, an
// unknown column reads PREV_ATUAL.
DerivedTrace traceDerived(const TableContext& context, const DerivedFigure& figure, const QString& column) {
    DerivedTrace trace;
    trace.figure = figure;
    trace.column = column.toUpper();
    const qsizetype at = figure.columns.indexOf(trace.column);
    const QString sourceColumn = figure.sourceColumns.value(at < 0 ? 0 : at);
    // A plain sum is a figure of one term.
    const std::vector<DerivedTerm> terms =
        figure.terms.empty() ? std::vector<DerivedTerm>{{figure.rule, figure.sources}} : figure.terms;
    // The map computes each source table at most once per trace, even when several terms or
    // sources read it. Journal sources are skipped here.
    std::map<TableId, RowSet> sets;
    for (const DerivedTerm& term : terms)
        for (const SourceRows& s : term.sources)
            if (!s.journal && !sets.count(*s.table)) computeSource(context, *s.table, sets[*s.table]);
    std::vector<double> exactTotals;
    for (size_t t = 0; t < terms.size(); ++t) {
        double total = 0;
        double exactTotal = 0;
        bool fromJournal = false;
        for (const SourceRows& s : terms[t].sources) {
            if (s.journal) {
                double exact = 0;
                total += journalLines(context, s, int(t), trace.rows, exact);
                exactTotal += exact;
                fromJournal = true;
                continue;
            }
            const TableId table = *s.table;
            RowSet& rows = sets[table];
            // Picked row numbers bypass the filter. Otherwise the filter is applied only long
            // enough to collect the visible rows, and is then switched off so the next source
            // reading this RowSet starts unfiltered.
            std::vector<int> selected = s.picked;
            if (selected.empty()) {
                rows.setFilter(s.filter);
                rows.setFiltered(true);
                selected = rows.visibleRows();
                rows.setFiltered(false);
            }
            // A source's own column wins; otherwise the traced column's source column is used.
            const QString col = s.column.isEmpty() ? sourceColumn : s.column;
            for (int row : selected) {
                // Table 1's headings carry their lines' totals; only data rows are listed.
                if (table == TableId::Q1 && rows.asString(row, QStringLiteral("RECEITA")).isEmpty()) continue;
                const int seq = rows.asInteger(row, QStringLiteral("SEQ"));
                // The row value is stored unsigned, with its sign beside it, while the totals add
                // it signed. So a −1 source listing 50.00 reduces its term by 50.00.
                SourceRowValue v{s.table, seq,   rowKey(rows, row, table, seq), col, rows.asFloat(row, col),
                                 s.sign,  int(t)};
                total += s.sign * v.value;
                exactTotal += s.sign * v.value;
                trace.rows.push_back(v);
            }
        }
        // Term totals are rounded to cents. These rounded values feed combine unless the figure
        // asks for exact terms.
        trace.termTotals.push_back(Arredonda(2, total));
        // Rows of a table are already rounded: only a journal sum has more to it.
        exactTotals.push_back(fromJournal ? exactTotal : Arredonda(2, total));
    }
    // A plain figure, or one with terms but no combine, takes only the first term's total, made
    // unsigned when `magnitude` is set.
    if (figure.terms.empty() || !figure.combine)
        trace.total =
            Arredonda(2, figure.magnitude ? std::fabs(trace.termTotals.front()) : trace.termTotals.front());
    else
        trace.total = Arredonda(2, figure.combine(figure.exactTerms ? exactTotals : trace.termTotals));
    // A plain sum shows only its rows and total, so its single term total is not listed.
    if (figure.terms.empty()) trace.termTotals.clear();
    return trace;
}

} // namespace tesmira
