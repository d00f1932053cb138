/*
 * Builds the three parts of Table 6 from the output of other tables' engines. Part A sums Table 1
 * lines into tax revenues and leaves the forecast and realised totals in TableTotals. Part B takes
 * 25 % of those totals, and part C reads them as the base of every percentage, so part A must run
 * first. Part C sums Table 3 expenses, Table 1 FUNDEB retentions, Table 2 financial income and a
 * FUNDEB amount derived from Table 5, then subtracts them into net lines. When context.terms is
 * set, each figure is also recorded with its sources for a trace.
 */
#include "tables/TEnsinoQ6.h"

#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ5.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

namespace tesmira {

namespace {

// "(FIELD = 'a' OR FIELD = 'b' …)"; a value ending in * compares a prefix.
QString anyOf(const char* field, std::initializer_list<const char*> values) {
    // Quotes each value into an equality and joins the pieces with OR. For example,
    // anyOf("FONGRUPO", {"01", "03"}) gives "(FONGRUPO = '01' OR FONGRUPO = '03')". Values are
    // inserted exactly as given.
    QStringList parts;
    for (const char* v : values)
        parts << QStringLiteral("%1 = '%2'").arg(QLatin1String(field), QLatin1String(v));
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// "(NOT FIELD = 'a') AND (NOT FIELD = 'b') …"
QString noneOf(const char* field, std::initializer_list<const char*> values) {
    // Each value becomes a negated equality and the pieces are joined with AND, so a row passes
    // only if it equals none of the values.
    QStringList parts;
    for (const char* v : values)
        parts << QStringLiteral("(NOT %1 = '%2')").arg(QLatin1String(field), QLatin1String(v));
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// Wraps conditions that are already built, so anyOf and noneOf results can be nested inside larger
// filters.
QString allOf(std::initializer_list<QString> conditions) {
    return QLatin1Char('(') + QStringList(conditions).join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// The OR counterpart of allOf, used to offer alternative combinations of application group and
// subfunction.
QString eitherOf(std::initializer_list<QString> conditions) {
    return QLatin1Char('(') + QStringList(conditions).join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Conditions on Table 3 rows.
const QString O = anyOf("FONGRUPO", {"01", "03", "04"});
// Excludes two CATEC values by exact equality. It is used only in the appropriation filters EI_D
// and EF_D.
const QString R = noneOf("CATEC", {"3.1.90.01*", "3.1.90.03*"});
// In LIKE, _ matches one character and % matches any tail. The last clause drops CATEC codes
// matching the 91 pattern but keeps those under 3.1.91.13.
const QString X =
    QStringLiteral("((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND (NOT CATEC "
                   "LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%')))");
// Same as X, except that codes under 3.3.91.39.44 are also kept. It is used only in the execution
// filters.
const QString Y =
    QStringLiteral("((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND (NOT CATEC "
                   "LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%') "
                   "OR (CATEC LIKE '3.3.91.39.44%')))");
// Two exclusion lists joined with AND, so a row must avoid every listed CATEC value.
const QString N =
    allOf({noneOf("CATEC", {"3.1.90.01*", "3.1.90.03*", "3.1.90.05.02*"}),
           noneOf("CATEC", {"3.1.90.05.22", "3.1.90.05.25", "3.1.90.05.27", "3.1.90.91.09", "3.1.90.91.10",
                            "3.1.90.91.15", "3.1.90.91.16", "3.1.90.91.23", "3.1.90.91.28", "3.1.90.91.30",
                            "3.1.90.91.36", "3.1.90.91.45", "3.1.90.91.47", "3.1.90.91.53", "3.1.90.91.54",
                            "3.1.90.91.56", "3.1.90.91.57", "3.1.90.91.58", "3.1.90.91.59", "3.1.90.92.03",
                            "3.1.90.92.31", "3.1.90.92.59", "3.1.90.94.03", "3.1.90.94.13", "3.1.91.13.10",
                            "3.1.91.92.10", "3.1.91.92.18", "3.1.91.92.22", "3.3.90.47.12"})});
// Appropriation filter of ORDEM 2, summed over ATUALIZADO.
const QString EI_D = allOf({O, anyOf("SUBFUNCAO", {"365", "367", "122"}), R, X});
// Execution filter of ORDEM 2. A row qualifies either with application group 200 and subfunction
// 122 or 365, or with one of the listed 21x/24x groups and a wider subfunction list. It must then
// also pass N and Y.
const QString EI_E =
    allOf({O,
           eitherOf({allOf({QStringLiteral("VINGRUPO = '200'"), anyOf("SUBFUNCAO", {"122", "365"})}),
                     allOf({anyOf("VINGRUPO", {"210", "211", "212", "213", "240", "241"}),
                            anyOf("SUBFUNCAO", {"122", "365", "366", "367", "368"})})}),
           N, Y});
// Appropriation filter of ORDEM 1. It has the same shape as EI_D with a different subfunction set.
const QString EF_D = allOf({O, anyOf("SUBFUNCAO", {"361", "366", "368"}), R, X});
// Execution filter of ORDEM 1. It uses group 200 with its own subfunctions, or groups 220/221 with
// the wider list.
const QString EF_E =
    allOf({O,
           eitherOf({allOf({QStringLiteral("VINGRUPO = '200'"), anyOf("SUBFUNCAO", {"361", "366", "367"})}),
                     allOf({anyOf("VINGRUPO", {"220", "221"}),
                            anyOf("SUBFUNCAO", {"122", "361", "366", "367", "368"})})}),
           N, Y});
// Conditions on Table 2 rows: financial income of own resources.
const QString G_EI = QStringLiteral("SEQ = 2 AND FONGRUPO = '01' AND (VINGRUPO = '211' OR VINGRUPO = '241') "
                                    "AND CODRE LIKE '1321%'");
// G_EI keeps only groups 211/241 with a CODRE starting 1321. G_EF takes every group 221 row of
// source 01 on SEQ 2, with no revenue-code test.
const QString G_EF = QStringLiteral("SEQ = 2 AND FONGRUPO = '01' AND VINGRUPO = '221'");

// Index 0..2 of every Three follows this order. The same names are the column names in Table 3,
// Table 5 part C and part C here.
const char* const kExecution[] = {"EMPENHADO", "LIQUIDADO", "PAGO"};
using Three = std::array<double, 3>;

// Replaces whatever filter the RowSet had, and leaves it filtered afterwards. Callers can
// therefore reuse one RowSet for successive sums without resetting it.
double sumWhere(RowSet& rows, const QString& filter, const char* field) {
    rows.setFilter(filter);
    rows.setFiltered(true);
    return rows.sum(QLatin1String(field));
}

// A field of the first row whose ORDEM is `ordem`; a missing row or a null reads as 0.
double lineValue(const RowSet& rows, int ordem, const char* field) {
    // Only the first row with that ORDEM is read. Duplicates beyond it are ignored.
    const std::optional<int> row = rows.locate({QStringLiteral("ORDEM")}, {Value(qint32(ordem))});
    return row ? rows.asFloat(*row, QLatin1String(field)) : 0.0;
}

// A zero base yields a null Value, leaving the percentage cell empty instead of dividing.
// Otherwise the result is rounded to two places, for example 250 of 1000 gives 25.00.
Value percentOf(double amount, double base) {
    if (base == 0) return {};
    return Arredonda(2, amount / base * 100);
}

// Writes part C rows. DOTACAO's percentage uses the forecast tax revenue, while each execution
// stage's percentage uses the realised tax revenue.
class PartC {
  public:
    PartC(RowSet& rows, const TableTotals& totals) : rows_(rows), totals_(totals) {}

    // Appends a row with unrounded amounts; returns what it stored.
    Three append(int ordem, const char* grupo, const char* subgrupo, const char* titulo,
                 std::optional<double> dotacao, const Three& execution) {
        const int row = rows_.append();
        rows_.set(row, QStringLiteral("QUADRO"), qint32(6));
        rows_.set(row, QStringLiteral("ORDEM"), qint32(ordem));
        rows_.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
        rows_.set(row, QStringLiteral("SUBGRUPO"), QString::fromUtf8(subgrupo));
        rows_.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
        // Deduction and net lines pass no dotação, so DOTACAO and DOTACAO_PER are left unset on
        // them.
        if (dotacao) {
            rows_.set(row, QStringLiteral("DOTACAO"), Arredonda(2, *dotacao));
            rows_.set(row, QStringLiteral("DOTACAO_PER"), percentOf(*dotacao, totals_.ImpostosPrevistos));
        }
        // The rounded amounts are returned so that net lines subtract exactly what is shown. The
        // percentages, however, are taken from the unrounded amounts.
        Three stored{};
        for (size_t i = 0; i < 3; ++i) {
            stored[i] = Arredonda(2, execution[i]);
            rows_.set(row, QLatin1String(kExecution[i]), stored[i]);
            rows_.set(row, QLatin1String(kExecution[i]) + QStringLiteral("_PER"),
                      percentOf(execution[i], totals_.ImpostosArrecadados));
        }
        return stored;
    }

  private:
    // References only, so a PartC must not outlive the RowSet and totals given to it.
    RowSet& rows_;
    const TableTotals& totals_;
};

// Runs the same filter three times, once per execution column.
Three executionOf(RowSet& rows, const QString& condition) {
    Three out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = sumWhere(rows, condition, kExecution[i]);
    return out;
}

Three difference(const Three& a, const Three& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// FUNDEB retained and not applied in the return: what was lost (received) or gained (retained)
// beyond the FUNDEB expense, per execution stage.
// `terms`, when recording: per execution stage, the terms the amount is formed from (the
// retentions and transfers with their signs, as Table 5 part B read them, and the expense).
Three fundebNotReturned(const TableContext& context, std::array<std::vector<RecordedTerm>, 3>* terms) {
    RowSet result;
    TEnsinoQ5::GeraQuadroB(context, result);
    const double received = lineValue(result, 2, "VALOR1");
    const double retained = lineValue(result, 2, "VALOR2");
    const double diff = lineValue(result, 3, "VALOR2");

    // Only the amounts are read: the percentages' bases of a part A do not matter here.
    RowSet expenses;
    // Table 5 part C is built with empty totals. Its percentage bases are therefore zero, and only
    // its amounts are read.
    TEnsinoQ5::GeraQuadroC(context, expenses, TableTotals{});
    const std::optional<int> total = expenses.locate({QStringLiteral("QUADRO"), QStringLiteral("ORDEM")},
                                                     {Value(qint32(5)), Value(qint32(1))});
    Three out{};
    for (size_t i = 0; i < 3; ++i) {
        const double spent = total ? expenses.asFloat(*total, QLatin1String(kExecution[i])) : 0.0;
        const double base = diff > 0 ? retained : received;
        out[i] = base > spent ? base - spent : 0.0;
    }
    FigureTerms* recording = context.terms;
    // Terms are built only when the caller asks for them and the context is recording.
    if (terms && recording) {
        const std::optional<int> line2 = result.locate({QStringLiteral("ORDEM")}, {Value(qint32(2))});
        const auto read = [&](const char* field) {
            return line2 ? recording->find(TableId::Q5, result, *line2, QLatin1String(field)) : -1;
        };
        // The first two terms are the same for every stage. Only the expense term reads a
        // different execution column.
        for (size_t i = 0; i < 3; ++i) {
            (*terms)[i] = {
                {QStringLiteral("retenções ao FUNDEB (quadro 1, linha 61)"), {}},
                {QStringLiteral("transferências do FUNDEB recebidas (quadro 2, grupo 2, linha 3)"), {}},
                {QStringLiteral("despesa total do FUNDEB (quadro 5, parte C, ORDEM 1)"), {}}};
            // Part B keeps the magnitudes; the rule reads the signed sums behind them.
            if (read("VALOR2") >= 0) (*terms)[i][0].sources = {FigureTerms::of(read("VALOR2"))};
            if (read("VALOR1") >= 0) (*terms)[i][1].sources = {FigureTerms::of(read("VALOR1"))};
            if (total)
                (*terms)[i][2].sources =
                    recording->row(TableId::Q5, expenses, *total, QLatin1String(kExecution[i]));
        }
    }
    return out;
}

void appendAB(RowSet& rows, int ordem, const char* grupo, const char* second, const char* third,
              double valor1, double valor2, const char* secondField, const char* thirdField) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
    rows.set(row, QLatin1String(secondField), QString::fromUtf8(second));
    rows.set(row, QLatin1String(thirdField), QString::fromUtf8(third));
    rows.set(row, QStringLiteral("VALOR1"), Arredonda(2, valor1));
    rows.set(row, QStringLiteral("VALOR2"), Arredonda(2, valor2));
}

} // namespace

// Appends one row per Line, with VALOR1 from PREV_ATUAL and VALOR2 from ACUMULADO. It then stores
// the sums of the first three lines in totals.
void TEnsinoQ6::GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals) {
    prepareRowSet(rows, Layout::Q5A);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q6, QStringLiteral("A"));
    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);

    struct Line {
        int ordem;
        const char* subgrupo;
        const char* titulo;
        int seq;
        const char* lines; // the data lines the heading totals, for the trace
    };
    // Lines are processed in this order: three revenue lines, then the retentions, which are shown
    // but not summed. Two rows share ORDEM 2.
    const Line lines[] = {
        {1, "RECEITAS", "Próprios", 2, "4 + 11 + 21"},
        {2, "RECEITAS", "Transferências da União", 31, "32"},
        {2, "RECEITAS", "Transferências do Estado", 40, "41"},
        {2, "RETENÇÃO", "Retenções ao FUNDEB", 61, "63 + 71"},
    };
    double forecast = 0;
    double realised = 0;
    // Counts the lines processed so far. Inside the loop it decides which lines feed the totals.
    int count = 0;
    // The recorded tax revenues, forecast and realised.
    std::vector<TermSource> revenues[2];
    for (const Line& l : lines) {
        const QString seq = QStringLiteral("SEQ = %1").arg(l.seq);
        const double p = sumWhere(q1, seq, "PREV_ATUAL");
        const double a = sumWhere(q1, seq, "ACUMULADO");
        appendAB(rows, l.ordem, "RECEITAS DE IMPOSTOS", l.subgrupo, l.titulo, p, a, "SUBGRUPO", "TITULO");
        if (terms) {
            const QString rule =
                QStringLiteral("Quadro 1, linha %1 (= %2)").arg(l.seq).arg(QLatin1String(l.lines));
            const int row = rows.rowCount() - 1;
            const int forecastId =
                terms->sum(rows, row, QStringLiteral("VALOR1"), rule,
                           terms->rows(TableId::Q1, q1, seq, QStringLiteral("PREV_ATUAL")));
            const int realisedId = terms->sum(rows, row, QStringLiteral("VALOR2"), rule,
                                              terms->rows(TableId::Q1, q1, seq, QStringLiteral("ACUMULADO")));
            // count has not been incremented yet here, so values 0 to 2 select the three revenue
            // lines.
            if (count < 3) {
                revenues[0].push_back(FigureTerms::of(forecastId));
                revenues[1].push_back(FigureTerms::of(realisedId));
            }
        }
        // The retentions are not subtracted from the tax revenues.
        if (++count <= 3) {
            forecast += p;
            realised += a;
        }
        // Written once, after the third line. For example, forecasts of 100, 50 and 30 give
        // ImpostosPrevistos 180, and the retention line leaves it unchanged.
        if (count == 3) {
            totals.ImpostosPrevistos = forecast;
            totals.ImpostosArrecadados = realised;
        }
    }
    // Records each total as a term built from the three revenue ids, so parts B and C can cite it
    // through totals.recorded.
    if (terms) {
        totals.recorded.ImpostosPrevistos =
            terms->add({TableId::Q6, QStringLiteral("A"), {}, false, false, {{{}, revenues[0]}}, forecast});
        totals.recorded.ImpostosArrecadados =
            terms->add({TableId::Q6, QStringLiteral("A"), {}, false, false, {{{}, revenues[1]}}, realised});
    }
    finishRowSet(rows, Layout::Q5A);
}

void TEnsinoQ6::GeraQuadroB(const TableContext& context, RowSet& rows, const TableTotals& totals) {
    prepareRowSet(rows, Layout::Q5B);
    // Takes 25 % of the unrounded totals, and appendAB rounds the results. For example, realised
    // revenue of 1,000,000 gives VALOR2 250,000.00.
    appendAB(rows, 1, "APLICAÇÃO MÍNIMA CONSTITUCIONAL", "Prev. Atualizada (no Exer)", "Até Período (Arrec.)",
             totals.ImpostosPrevistos * 25 / 100, totals.ImpostosArrecadados * 25 / 100, "COLUNA1",
             "COLUNA2");
    if (FigureTerms* terms = context.terms) {
        terms->open(rows, TableId::Q6, QStringLiteral("B"));
        terms->share(rows, 0, QStringLiteral("VALOR1"), 25, QStringLiteral("receita de impostos prevista"),
                     taxRevenuesName("PREV_ATUAL"), totals.recorded.ImpostosPrevistos);
        terms->share(rows, 0, QStringLiteral("VALOR2"), 25, QStringLiteral("receita de impostos arrecadada"),
                     taxRevenuesName("ACUMULADO"), totals.recorded.ImpostosArrecadados);
    }
    finishRowSet(rows, Layout::Q5B);
}

// ORDEM 2 comes before 1. GeraQuadroC pairs this order with its titles array, so both must change
// together.
std::vector<ExpenseFilter> TEnsinoQ6::ExpenseFilters() {
    return {{2, EI_D, EI_E}, {1, EF_D, EF_E}};
}

// appropriation is empty because deductions have no dotação. Only the execution filter is summed,
// over ACUMULADO.
std::vector<ExpenseFilter> TEnsinoQ6::IncomeFilters() {
    return {{20, QString(), G_EI}, {10, QString(), G_EF}};
}

void TEnsinoQ6::GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& partA) {
    prepareRowSet(rows, Layout::Expense);
    PartC c(rows, partA);
    const char* totals = "DESPESAS TOTAIS";
    const char* deductions = "DEDUÇÕES";
    const char* net = "DESPESAS LÍQUIDAS";
    const char* infantil = "EDUCAÇÃO INFANTIL";
    const char* fundamental = "ENSINO FUNDAMENTAL";
    const char* retention = "RETENÇÃO AO FUNDEB";
    const char* income = "(-) Ganhos de Aplicações Financeiras";
    const char* notReturned = "FUNDEB RETIDO E NÃO APLICADO NO RETORNO";
    // Rounded stage amounts keyed by ORDEM. Net lines read their operands from here.
    std::map<int, Three> stored;

    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q6, QStringLiteral("C"));
    // Where each ORDEM was appended, and, when recording, each amount with its percentage of
    // the tax revenues.
    std::map<int, int> rowOf;
    // Must be called right after each append, since it takes the last row as that ORDEM's row.
    const auto appended = [&rows, &rowOf](int ordem) { return rowOf[ordem] = rows.rowCount() - 1; };
    // Dereferences terms, so it is only reached when recording. DOTACAO is measured against
    // forecast revenue and the other fields against realised revenue.
    const auto percent = [&](int row, const char* field, int amount) {
        const bool forecast = qstrcmp(field, "DOTACAO") == 0;
        terms->percentage(rows, row, QLatin1String(field) + QStringLiteral("_PER"), amount,
                          taxRevenuesName(forecast ? "PREV_ATUAL" : "ACUMULADO"),
                          forecast ? partA.recorded.ImpostosPrevistos : partA.recorded.ImpostosArrecadados);
    };
    const auto sum = [&](int row, const char* field, const QString& rule, std::vector<TermSource> sources,
                         bool magnitude = false) {
        percent(row, field, terms->sum(rows, row, QLatin1String(field), rule, std::move(sources), magnitude));
    };

    RowSet q3;
    TEnsinoQ3::GeraQuadro(context, q3, Table3Kind::Source);
    const std::vector<ExpenseFilter> expenses = ExpenseFilters();
    // Parallel to ExpenseFilters: index 0 is ORDEM 2, index 1 is ORDEM 1.
    const char* const titles[] = {infantil, fundamental};
    for (size_t i = 0; i < expenses.size(); ++i) {
        const ExpenseFilter& f = expenses[i];
        stored[f.ordem] = c.append(f.ordem, totals, "TOTAL", titles[i],
                                   sumWhere(q3, f.appropriation, "ATUALIZADO"), executionOf(q3, f.execution));
        const int row = appended(f.ordem);
        if (!terms) continue;
        const QString line = QStringLiteral("Quadro 3, linhas da parte C do quadro 6, ORDEM %1").arg(f.ordem);
        sum(row, "DOTACAO", line + QStringLiteral(" (dotação)"),
            terms->rows(TableId::Q3, q3, f.appropriation, QStringLiteral("ATUALIZADO")));
        for (const char* field : kExecution)
            sum(row, field, line, terms->rows(TableId::Q3, q3, f.execution, QLatin1String(field)));
    }

    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);
    // Shown as magnitudes, negated before rounding.
    const double d = std::abs(sumWhere(q1, QStringLiteral("SEQ = 61"), "PREV_ATUAL"));
    const double a = std::abs(sumWhere(q1, QStringLiteral("SEQ = 61"), "ACUMULADO"));
    // The single realised retention amount fills all three execution stages, while the dotação
    // comes from PREV_ATUAL.
    stored[3] = c.append(3, totals, "TOTAL", retention, d, {a, a, a});
    const int retentionRow = appended(3);
    if (terms) {
        const QString rule = QStringLiteral("Quadro 1, linha 61 (= 63 + 71), sem sinal");
        sum(retentionRow, "DOTACAO", rule,
            terms->rows(TableId::Q1, q1, QStringLiteral("SEQ = 61"), QStringLiteral("PREV_ATUAL")), true);
        for (const char* field : kExecution)
            sum(retentionRow, field, rule,
                terms->rows(TableId::Q1, q1, QStringLiteral("SEQ = 61"), QStringLiteral("ACUMULADO")), true);
    }

    RowSet q2;
    TEnsinoQ2::GeraQuadro(context, q2);
    const std::vector<ExpenseFilter> incomes = IncomeFilters();
    // Parallel to IncomeFilters: ORDEM 20 then 10.
    const char* const levels[] = {"ENSINO INFANTIL", "ENSINO FUNDAMENTAL"};
    for (size_t i = 0; i < incomes.size(); ++i) {
        const ExpenseFilter& f = incomes[i];
        const double g = sumWhere(q2, f.execution, "ACUMULADO");
        // Realised income is the same in every execution stage, and no dotação is set.
        stored[f.ordem] = c.append(f.ordem, deductions, levels[i], income, std::nullopt, {g, g, g});
        const int row = appended(f.ordem);
        if (!terms) continue;
        for (const char* field : kExecution)
            sum(row, field,
                QStringLiteral("Quadro 2, linhas da dedução ORDEM %1 do quadro 6 (arrecadado)").arg(f.ordem),
                terms->rows(TableId::Q2, q2, f.execution, QStringLiteral("ACUMULADO")));
    }

    std::array<std::vector<RecordedTerm>, 3> notReturnedTerms;
    // Terms are collected per stage and reused both by this row and by the retention net line
    // ORDEM 32.
    stored[25] = c.append(25, deductions, notReturned, notReturned, std::nullopt,
                          fundebNotReturned(context, &notReturnedTerms));
    const int notReturnedRow = appended(25);
    if (terms)
        for (size_t i = 0; i < 3; ++i)
            percent(notReturnedRow, kExecution[i],
                    terms->formula(rows, notReturnedRow, QLatin1String(kExecution[i]),
                                   QStringLiteral("FUNDEB retido e não aplicado no retorno: ") +
                                       notReturnedRule(1),
                                   notReturnedTerms[i]));

    // A net line: the first ORDEM's amounts less the second's.
    const auto netLine = [&](int ordem, const char* titulo, int from, int less) {
        // Subtracts the stored rounded amounts. For example, stored[2] = {500, 400, 300} and
        // stored[20] = {50, 50, 50} give ORDEM 31 {450, 350, 250}.
        c.append(ordem, net, "TOTAL", titulo, std::nullopt, difference(stored[from], stored[less]));
        const int row = appended(ordem);
        if (!terms) return;
        for (size_t i = 0; i < 3; ++i) {
            const QString field = QLatin1String(kExecution[i]);
            // For the retention net line, the trace is expressed as a formula over the FUNDEB
            // terms rather than as a row difference.
            if (from == 3) {
                percent(
                    row, kExecution[i],
                    terms->formula(rows, row, field,
                                   QStringLiteral("termo 1 sem sinal - não aplicado; ") + notReturnedRule(1),
                                   notReturnedTerms[i]));
                continue;
            }
            // The minuend's sources are added as they are, and the subtrahend's are added with
            // factor -1.
            std::vector<TermSource> sources = terms->row(TableId::Q6, rows, rowOf[from], field);
            for (TermSource& s : terms->row(TableId::Q6, rows, rowOf[less], field, -1))
                sources.push_back(std::move(s));
            sum(row, kExecution[i],
                QStringLiteral("ORDEM %1 - ORDEM %2 (linhas dos quadros 3 e 2)").arg(from).arg(less),
                std::move(sources));
        }
    };
    // Appended in the order 31, 30, 32, not sorted by ORDEM.
    netLine(31, infantil, 2, 20);
    netLine(30, fundamental, 1, 10);
    netLine(32, retention, 3, 25);
    finishRowSet(rows, Layout::Expense);
}

} // namespace tesmira
