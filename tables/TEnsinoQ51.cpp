#include "tables/TEnsinoQ51.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"

#include <QDate>
#include <QStringList>

namespace tesmira {

namespace {

const QString kExclusions = QStringLiteral("((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND "
                                           "(NOT CATEC LIKE '_._.74%') AND ((NOT CATEC "
                                           "LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%')))");

const QString D1 = QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361')");
const QString E1 =
    QStringLiteral(" (VINGRUPO = '251*' OR VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*') ");
const QString D2 =
    QStringLiteral(
        " (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361') AND (CATEC = '3.1.90.11*' OR "
        "CATEC = '3.1.90.13*' OR CATEC = '3.1.90.96*' OR CATEC = '3.1.90.92*' OR CATEC = '3.1.91.13*' "
        "OR CATEC = '3.1.90.04*' OR CATEC = '3.1.90.16*') AND ") +
    kExclusions + QStringLiteral(" ");
const QString E2 =
    QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (SUBFUNCAO = '361')  AND (VINGRUPO = "
                   "'251*')  AND (CATEC LIKE '_.1.%')  AND (NOT CATEC LIKE '_._.__.91%')  AND ") +
    kExclusions + QStringLiteral(" ");
const QString D3 =
    QStringLiteral(
        " (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361*') AND (NOT CATEC = '3.1.90.11*') "
        "AND (NOT CATEC = '3.1.90.13*') AND (NOT CATEC = '3.1.90.96*') AND (NOT CATEC = '3.1.90.92*') "
        "AND (NOT CATEC = '3.1.91.13*') AND (NOT CATEC = '3.1.90.04*') AND (NOT CATEC = '3.1.90.16*')  "
        "AND ") +
    kExclusions + QStringLiteral(" ");
const QString E3 = QStringLiteral(" (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*') ");

// Categories of the other expenses with retirees and pensioners, each an exact value.
QString inactiveCategories() {
    const QStringList list{"3.1.90.05.21", "3.1.90.05.22", "3.1.90.05.23", "3.1.90.05.25", "3.1.90.05.27",
                           "3.1.90.91.10", "3.1.90.91.16", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.47",
                           "3.1.90.91.54", "3.1.90.91.57", "3.1.90.91.59", "3.1.90.94.13", "3.1.91.13.10",
                           "3.1.91.13.12", "3.1.91.13.21", "3.1.91.13.23", "3.1.91.92.06", "3.1.91.92.10",
                           "3.1.91.92.18", "3.1.91.92.22"};
    QStringList parts;
    for (const QString& c : list)
        parts << QStringLiteral("(CATEC = '%1')").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

const QString K10 =
    QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND ((CATEC = "
                   "'3.1.90.01*') OR (CATEC = '3.1.90.92.31*'))");
const QString K11 =
    QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND (CATEC = "
                   "'3.1.90.03*')");
const QString K11b = QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND ") +
                     inactiveCategories();
const QString K20 =
    QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '252*' OR VINGRUPO = "
                   "'250*' OR VINGRUPO = '253*')  AND (CATEC = '3.1.90.01*')");
// The pensions of the other applications carry no source condition.
const QString K21 =
    QStringLiteral(" (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*')  AND (CATEC = "
                   "'3.1.90.03*')");
const QString K21b =
    QStringLiteral(" (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '252*' OR VINGRUPO = "
                   "'250*' OR VINGRUPO = '253*')  AND ") +
    inactiveCategories();

const char* const kExecution[] = {"EMPENHADO", "LIQUIDADO", "PAGO"};

// A share of the total to apply, null when there is nothing to apply.
Value percentOf(double amount, double totalAplicar) {
    if (totalAplicar == 0) return {};
    return Arredonda(2, amount / totalAplicar * 100);
}

double sumWhere(RowSet& rows, const QString& filter, const char* field) {
    rows.setFilter(filter);
    rows.setFiltered(true);
    return rows.sum(QLatin1String(field));
}

int appendExpense(RowSet& rows, int ordem, const QString& grupo, const QString& subgrupo,
                  const QString& titulo) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(5));
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("GRUPO"), grupo);
    rows.set(row, QStringLiteral("SUBGRUPO"), subgrupo);
    rows.set(row, QStringLiteral("TITULO"), titulo);
    return row;
}

void setAmount(RowSet& rows, int row, const char* field, double sum, double totalAplicar) {
    rows.set(row, QLatin1String(field), Arredonda(2, sum));
    rows.set(row, QLatin1String(field) + QStringLiteral("_PER"), percentOf(sum, totalAplicar));
}

void appendOrdemValor(RowSet& rows, int ordem, const char* titulo, double valor) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
    rows.set(row, QStringLiteral("VALOR"), valor);
}

} // namespace

LineStep TEnsinoQ51::EarlierBalanceStep(const PeriodBounds& period) {
    const Column group = Column::line("VINGRUPO");
    LineStep s;
    s.caption = QStringLiteral("Saldo de exercícios anteriores");
    s.accounts = accountsLike({QStringLiteral("89211%")});
    s.conditions = {term(Column::line("CDFUNCAO"), Op::Eq, 12),
                    term(Column::line("DATAE"), Op::Le, QDate(period.AnoExercicio, 1, 31)),
                    term(Column::line("IE"), Op::Le, 3),
                    anyOf({term(group, Op::Like, text(QStringLiteral("250%"))),
                           term(group, Op::Like, text(QStringLiteral("251%"))),
                           term(group, Op::Like, text(QStringLiteral("252%"))),
                           term(group, Op::Like, text(QStringLiteral("253%")))})};
    s.amount = Amount::DebitMinusCredit;
    s.column = QStringLiteral("SALDO");
    s.target = QStringLiteral("VALOR");
    return s;
}

QString TEnsinoQ51::YieldsFilter() {
    return QStringLiteral("QUADRO = 1 AND SEQ = 0002 AND VINGRUPO = '253*'");
}

void TEnsinoQ51::GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals) {
    prepareRowSet(rows, Layout::Q51A);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q51, QStringLiteral("A"));
    const LineStep earlier = EarlierBalanceStep(context.period);
    const QueryResult r = selectStep(context.ledger, earlier);
    const double saldo = r.isEmpty() ? 0.0 : ledgerAmount(r, 0, earlier.column, context.period.Divisor);
    appendOrdemValor(rows, 1, "SALDO REMANESCENTE DE EXERCÍCIOS ANTERIORES", saldo);

    RowSet q2;
    TEnsinoQ2::GeraQuadro(context, q2);
    const double yields = sumWhere(q2, YieldsFilter(), "ACUMULADO");
    appendOrdemValor(rows, 2, "RECEITA DE APLICAÇÕES FINANCEIRAS NO EXERCÍCIO", Arredonda(2, yields));
    appendOrdemValor(rows, 3, "TOTAL DAS RECEITAS A APLICAR NO EXERCÍCIO", Arredonda(2, yields + saldo));
    totals.TotalAplicar = yields + saldo;
    if (terms) {
        const QString balance = QStringLiteral("diário: saldo de exercícios anteriores (contas 89211, função "
                                               "12, até 31/01 do exercício, aplicações "
                                               "250 a 253), débito - crédito");
        const QString yieldRows = QStringLiteral("quadro 2, grupo 1, linha 2, aplicação 253");
        const QString valor = QStringLiteral("VALOR");
        TermSource journal;
        journal.step = earlier;
        journal.divisor = context.period.Divisor;
        std::vector<TermSource> both{journal};
        for (TermSource& y : terms->rows(TableId::Q2, q2, YieldsFilter(), QStringLiteral("ACUMULADO")))
            both.push_back(std::move(y));
        terms->sum(rows, 0, valor, balance, {journal});
        terms->sum(rows, 1, valor, QStringLiteral("Quadro 2, grupo 1, linha 2, aplicação 253"),
                   std::vector<TermSource>(both.begin() + 1, both.end()));
        const int total = terms->sum(rows, 2, valor, balance + QStringLiteral(" + ") + yieldRows, both);
        totals.recorded.TotalAplicar = total;
    }
    finishRowSet(rows, Layout::Q51A);
}

std::vector<ExpenseFilter> TEnsinoQ51::ExpenseFilters() {
    return {
        {1, D1, E1},          {2, D2, E2},          {3, D3, E3},
        {10, QString(), K10}, {11, QString(), K11}, {11, QString(), K11b},
        {20, QString(), K20}, {21, QString(), K21}, {21, QString(), K21b},
    };
}

std::vector<NetExpense> TEnsinoQ51::NetExpenses() {
    return {
        {30, "TOTAL", 1, {10, 11, 20, 21}},
        {31, "MAGISTÉRIO", 2, {10, 11}},
        {32, "OUTRAS", 3, {20, 21}},
    };
}

void TEnsinoQ51::GeraQuadroB(const TableContext& context, RowSet& rows, TableTotals& totals) {
    prepareRowSet(rows, Layout::Expense);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q51, QStringLiteral("B"));
    const QString where = QStringLiteral("da parte B do quadro 5.1");
    // Each amount with its percentage of the total to apply.
    const auto record = [&](int row, const char* field, const QString& rule,
                            std::vector<TermSource> sources) {
        const int amount = terms->sum(rows, row, QLatin1String(field), rule, std::move(sources));
        terms->percentage(rows, row, QLatin1String(field) + QStringLiteral("_PER"), amount,
                          fundefToApplyName(), totals.recorded.TotalAplicar);
        return amount;
    };
    RowSet t;
    TEnsinoQ3::GeraQuadro(context, t, Table3Kind::Source);

    const std::vector<ExpenseLine> lines = expenseLines("APLICAÇÃO NO EXERCÍCIO");
    const std::vector<ExpenseFilter> filters = ExpenseFilters();
    for (size_t n = 0; n < filters.size(); ++n) {
        const ExpenseLine& l = lines[n];
        const ExpenseFilter& f = filters[n];
        const int row = appendExpense(rows, f.ordem, QString::fromUtf8(l.grupo),
                                      QString::fromUtf8(l.subgrupo), QString::fromUtf8(l.titulo));
        const QString line = QStringLiteral("Quadro 3, linhas %1, ORDEM %2").arg(where).arg(f.ordem);
        // A line without appropriation leaves DOTACAO and its percentage null.
        if (!f.appropriation.isEmpty()) {
            setAmount(rows, row, "DOTACAO", sumWhere(t, f.appropriation, "ATUALIZADO"), totals.TotalAplicar);
            if (terms)
                record(row, "DOTACAO", line + QStringLiteral(" (dotação)"),
                       terms->rows(TableId::Q3, t, f.appropriation, QStringLiteral("ATUALIZADO")));
        }
        for (const char* field : kExecution) {
            setAmount(rows, row, field, sumWhere(t, f.execution, field), totals.TotalAplicar);
            if (terms)
                record(row, field, line, terms->rows(TableId::Q3, t, f.execution, QLatin1String(field)));
        }
    }

    // Each ORDEM a net line names counts every stored row carrying it.
    const auto ordemFilter = [](const std::vector<int>& ordems) {
        QStringList parts;
        for (int o : ordems)
            parts << QStringLiteral("ORDEM = %1").arg(o);
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    };
    RowSet stored(rows);
    for (const NetExpense& n : NetExpenses()) {
        const int row = appendExpense(rows, n.ordem, QString::fromUtf8("DESPESAS LÍQUIDAS"), QString(),
                                      QString::fromUtf8(n.titulo));
        for (const char* f : kExecution) {
            const double net = sumWhere(stored, ordemFilter({n.minuend}), f) -
                               sumWhere(stored, ordemFilter(n.subtrahends), f);
            setAmount(rows, row, f, net, totals.TotalAplicar);
            if (n.ordem == 30 && qstrcmp(f, "EMPENHADO") == 0) totals.TotalAplicado = net;
            if (!terms) continue;
            std::vector<TermSource> sources;
            const auto add = [&](const std::vector<int>& ordems, int sign) {
                stored.setFilter(ordemFilter(ordems));
                stored.setFiltered(true);
                for (int r : stored.visibleRows())
                    for (TermSource& s : terms->row(TableId::Q51, rows, r, QLatin1String(f), sign))
                        sources.push_back(std::move(s));
            };
            add({n.minuend}, 1);
            for (int s : n.subtrahends)
                add({s}, -1);
            const int amount = record(row, f, netRule(n, where), std::move(sources));
            if (n.ordem == 30 && qstrcmp(f, "EMPENHADO") == 0) totals.recorded.TotalAplicado = amount;
        }
    }
    finishRowSet(rows, Layout::Expense);
}

void TEnsinoQ51::GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& totals) {
    prepareRowSet(rows, Layout::Q51C);
    appendOrdemValor(rows, 1, "SALDO PENDENTE DE APLICAÇÃO",
                     Arredonda(2, totals.TotalAplicar - totals.TotalAplicado));
    FigureTerms* terms = context.terms;
    if (terms && totals.recorded.TotalAplicar >= 0 && totals.recorded.TotalAplicado >= 0) {
        terms->open(rows, TableId::Q51, QStringLiteral("C"));
        for (const NetExpense& n : NetExpenses())
            if (n.ordem == 30)
                terms->formula(rows, 0, QStringLiteral("VALOR"), QStringLiteral("termo 1 - termo 2"),
                               {FigureTerms::term(fundefToApplyName(), totals.recorded.TotalAplicar),
                                FigureTerms::term(QStringLiteral("despesa líquida empenhada, parte B, ") +
                                                      netRule(n, QStringLiteral("da parte B do quadro 5.1")),
                                                  totals.recorded.TotalAplicado)});
    }
    finishRowSet(rows, Layout::Q51C);
}

} // namespace tesmira
