#include "tables/TEnsinoQ5.h"

#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"

#include <QStringList>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>

namespace tesmira {

namespace {

// "(FIELD = 'a' OR FIELD = 'b' …)"; a value ending in * compares a prefix.
QString anyOf(const char* field, std::initializer_list<const char*> values) {
    QStringList parts;
    for (const char* v : values)
        parts << QStringLiteral("%1 = '%2'").arg(QLatin1String(field), QLatin1String(v));
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString allOf(std::initializer_list<QString> conditions) {
    return QStringList(conditions).join(QStringLiteral(" AND "));
}

QString notOf(const QString& condition) {
    return QStringLiteral("(NOT ") + condition + QLatin1Char(')');
}

// Conditions on Table 3 rows.
const QString F = anyOf("FONGRUPO", {"02", "05"});
const QString S = anyOf("SUBFUNCAO", {"361", "365", "366", "367", "368"});
const QString M = anyOf("CATEC", {"3.1.90.11*", "3.1.90.13*", "3.1.90.92*", "3.1.90.96*", "3.1.91.13*",
                                  "3.1.90.04*", "3.1.90.16*"});
const QString X =
    QStringLiteral("((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND (NOT CATEC "
                   "LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%')))");
const QString P = QStringLiteral("((CATEC LIKE '_.1.%') AND (NOT CATEC LIKE '_._.__.91%'))");
const QString I = anyOf(
    "CATEC", {"3.1.90.05.22", "3.1.90.05.25", "3.1.90.05.27", "3.1.90.91.09", "3.1.90.91.10", "3.1.90.91.15",
              "3.1.90.91.16", "3.1.90.91.23", "3.1.90.91.28", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.45",
              "3.1.90.91.47", "3.1.90.91.53", "3.1.90.91.54", "3.1.90.91.56", "3.1.90.91.57", "3.1.90.91.58",
              "3.1.90.91.59", "3.1.90.92.03", "3.1.90.92.31", "3.1.90.92.59", "3.1.90.94.03", "3.1.90.94.13",
              "3.1.91.13.10", "3.1.91.13.12", "3.1.91.13.21", "3.1.91.13.23", "3.1.91.92.06", "3.1.91.92.10",
              "3.1.91.92.18", "3.1.91.92.22"});
const QString Retirement = QStringLiteral("(CATEC = '3.1.90.01*')");
const QString Pension = QStringLiteral("(CATEC = '3.1.90.03*')");
const QString TeachersApps = anyOf("VINGRUPO", {"261", "271", "272", "275", "276"});
const QString TeachersDeductionApps = anyOf("VINGRUPO", {"261", "271", "272", "275", "276", "277"});
const QString OtherApps = anyOf("VINGRUPO", {"260", "262", "263", "273", "274"});
const QString OtherDeductionApps = anyOf("VINGRUPO", {"260", "262", "273", "274"});
const QString TotalExpense =
    allOf({F, S, X,
           QStringLiteral("((") + anyOf("VINGRUPO", {"261", "271", "272"}) + QStringLiteral(" AND ") + P +
               QStringLiteral(") OR ") + OtherApps + QLatin1Char(')')});

const char* const kExecution[] = {"EMPENHADO", "LIQUIDADO", "PAGO"};

double sumWhere(RowSet& rows, const QString& filter, const char* field) {
    rows.setFilter(filter);
    rows.setFiltered(true);
    return rows.sum(QLatin1String(field));
}

// Stored as a magnitude: a negative sum shows its rounded value negated.
double magnitude(double sum) {
    const double rounded = Arredonda(2, sum);
    return sum < 0 ? rounded * -1 : rounded;
}

Value percentOf(double amount, double base) {
    if (base == 0) return {};
    return Arredonda(2, amount / base * 100);
}

void appendA(RowSet& rows, int ordem, const char* grupo, const char* subgrupo, const char* titulo,
             double valor1, double valor2) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
    rows.set(row, QStringLiteral("SUBGRUPO"), QString::fromUtf8(subgrupo));
    rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
    rows.set(row, QStringLiteral("VALOR1"), Arredonda(2, valor1));
    rows.set(row, QStringLiteral("VALOR2"), Arredonda(2, valor2));
}

void appendB(RowSet& rows, int ordem, const char* grupo, const Value& coluna1, const char* coluna2,
             const Value& valor1, double valor2) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
    rows.set(row, QStringLiteral("COLUNA1"), coluna1);
    rows.set(row, QStringLiteral("COLUNA2"), QString::fromUtf8(coluna2));
    rows.set(row, QStringLiteral("VALOR1"), valor1);
    rows.set(row, QStringLiteral("VALOR2"), valor2);
}

} // namespace

void TEnsinoQ5::GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals) {
    prepareRowSet(rows, Layout::Q5A);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q5, QStringLiteral("A"));
    RowSet q2;
    TEnsinoQ2::GeraQuadro(context, q2);
    const QString transfers = QStringLiteral("QUADRO = 2 AND SEQ = 0003");
    const QString yields = QStringLiteral("QUADRO = 2 AND SEQ = 0004");
    const double p3 = sumWhere(q2, transfers, "PREV_ATUAL");
    const double a3 = sumWhere(q2, transfers, "ACUMULADO");
    const double p4 = sumWhere(q2, yields, "PREV_ATUAL");
    const double a4 = sumWhere(q2, yields, "ACUMULADO");
    const double p = p3 + p4;
    const double a = a3 + a4;

    appendA(rows, 1, "RECEITAS DO FUNDEB", "RECEITAS", "Receitas de Transferências", p3, a3);
    appendA(rows, 2, "RECEITAS DO FUNDEB", "RECEITAS", "Receitas de Aplic. Financeiras", p4, a4);
    totals.FundebArrecadadoBruto = a;
    appendA(rows, 4, "APLICAÇÕES MÍNIMAS OBRIGATÓRIAS", "APLICAÇÕES", "TOTAL", p, a);
    appendA(rows, 5, "APLICAÇÕES MÍNIMAS OBRIGATÓRIAS", "APLICAÇÕES", "MAGISTÉRIO (60%)", p * 60 / 100,
            a * 60 / 100);
    totals.FundebPrevisto = Arredonda(2, p);
    totals.FundebArrecadado = Arredonda(2, a);
    if (terms) {
        const QStringList values{QStringLiteral("VALOR1"), QStringLiteral("VALOR2")};
        const QStringList read{QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")};
        int total[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<TermSource> t = terms->rows(TableId::Q2, q2, transfers, read[i]);
            std::vector<TermSource> y = terms->rows(TableId::Q2, q2, yields, read[i]);
            terms->sum(rows, 0, values[i],
                       QStringLiteral("Quadro 2, grupo 2, linha 3 (transferências do FUNDEB)"), t);
            terms->sum(rows, 1, values[i],
                       QStringLiteral("Quadro 2, grupo 2, linha 4 (aplicações financeiras do FUNDEB)"), y);
            t.insert(t.end(), y.begin(), y.end());
            total[i] = terms->sum(rows, 2, values[i], QStringLiteral("Quadro 2, grupo 2, linhas 3 e 4"), t);
            terms->share(rows, 3, values[i], 60,
                         i == 0 ? QStringLiteral("total do FUNDEB previsto")
                                : QStringLiteral("total do FUNDEB arrecadado"),
                         fundebReceiptsName(i == 0 ? "PREV_ATUAL" : "ACUMULADO"), total[i]);
        }
        totals.recorded.FundebPrevisto = total[0];
        totals.recorded.FundebArrecadado = total[1];
        totals.recorded.FundebArrecadadoBruto = total[1];
    }
    finishRowSet(rows, Layout::Q5A);
}

void TEnsinoQ5::GeraQuadroB(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q5B);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q5, QStringLiteral("B"));
    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);
    const QString retentions = QStringLiteral("SEQ = 61");
    const double p = sumWhere(q1, retentions, "PREV_ATUAL");
    const double r = sumWhere(q1, retentions, "ACUMULADO");
    appendB(rows, 1, "RETENÇÕES AO FUNDEB", QStringLiteral("Prev. Atualizada"), "Retido até Período",
            magnitude(p), magnitude(r));

    RowSet q2;
    TEnsinoQ2::GeraQuadro(context, q2);
    const double t = sumWhere(q2, QStringLiteral("QUADRO = 2 AND SEQ = 0003"), "ACUMULADO");
    appendB(rows, 2, "APURAÇÃO DO RESULTADO DO FUNDEB ATÉ O PERÍODO",
            QString::fromUtf8("Transferências Recebidas"), "Retenções", magnitude(t), magnitude(r));

    // The verdict follows the shown cent: sums of two-decimal amounts in binary leave residues
    // such as 5.6e-17 that would call a shown 0.00 a gain.
    const double result = Arredonda(2, t + r);
    appendB(rows, 3, "Diferenças", Value(),
            result > 0 ? "Recebido - Retido: (GANHO)" : "Recebido - Retido: (PERDA)", Value(), result);
    if (terms) {
        const QString retained = QStringLiteral("Quadro 1, linha 61 (= 63 + 71)");
        const auto q1Rows = [&](const char* field) {
            return terms->rows(TableId::Q1, q1, retentions, QLatin1String(field));
        };
        std::vector<TermSource> received = terms->rows(
            TableId::Q2, q2, QStringLiteral("QUADRO = 2 AND SEQ = 0003"), QStringLiteral("ACUMULADO"));
        terms->sum(rows, 0, QStringLiteral("VALOR1"), retained + QStringLiteral(", sem sinal"),
                   q1Rows("PREV_ATUAL"), true);
        terms->sum(rows, 0, QStringLiteral("VALOR2"), retained + QStringLiteral(", sem sinal"),
                   q1Rows("ACUMULADO"), true);
        terms->sum(rows, 1, QStringLiteral("VALOR1"),
                   QStringLiteral("Quadro 2, grupo 2, linha 3, arrecadado, sem sinal"), received, true);
        terms->sum(rows, 1, QStringLiteral("VALOR2"), retained + QStringLiteral(", arrecadado, sem sinal"),
                   q1Rows("ACUMULADO"), true);
        std::vector<TermSource> both = received;
        for (TermSource& r : q1Rows("ACUMULADO"))
            both.push_back(std::move(r));
        terms->sum(rows, 2, QStringLiteral("VALOR2"),
                   QStringLiteral("transferências do FUNDEB + retenções com o sinal do quadro 1"), both);
    }
    finishRowSet(rows, Layout::Q5B);
}

std::vector<TEnsinoQ5::ExpenseFilter> TEnsinoQ5::ExpenseFilters() {
    return {
        {1, allOf({F, S, X}), TotalExpense},
        {2, allOf({F, S, M, X}), allOf({F, S, X, P, TeachersApps})},
        {3, allOf({F, S, notOf(M), X}), allOf({F, S, X, OtherApps})},
        {10, QString(), allOf({F, S, TeachersDeductionApps, Retirement})},
        {11, QString(), allOf({F, S, TeachersDeductionApps, Pension})},
        {12, QString(), allOf({F, S, TeachersDeductionApps, I})},
        {20, QString(), allOf({F, S, OtherDeductionApps, Retirement})},
        // Pensions of the other applications whatever their subfunction.
        {21, QString(), allOf({F, OtherDeductionApps, Pension})},
        {22, QString(), allOf({F, S, OtherDeductionApps, I})},
    };
}

std::vector<NetExpense> TEnsinoQ5::NetExpenses() {
    return {
        {30, "TOTAL", 1, {10, 11, 20, 21}},
        {31, "MAGISTÉRIO", 2, {10, 11}},
        {32, "OUTRAS", 3, {20, 21}},
    };
}

void TEnsinoQ5::GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& totals) {
    prepareRowSet(rows, Layout::Expense);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q5, QStringLiteral("C"));
    const QString where = QStringLiteral("da parte C do quadro 5");
    // Each amount with its percentage of the base the engine divides it by.
    const auto record = [&](int row, const char* field, const QString& rule, std::vector<TermSource> sources,
                            int base) {
        const int amount = terms->sum(rows, row, QLatin1String(field), rule, std::move(sources));
        terms->percentage(rows, row, QLatin1String(field) + QStringLiteral("_PER"), amount,
                          fundebReceiptsName(qstrcmp(field, "DOTACAO") == 0 ? "PREV_ATUAL" : "ACUMULADO"),
                          base);
    };
    std::map<int, int> rowOf;
    RowSet t;
    TEnsinoQ3::GeraQuadro(context, t, Table3Kind::Source);

    const std::vector<ExpenseLine> lines = expenseLines("DESPESAS TOTAIS");
    const std::vector<ExpenseFilter> filters = ExpenseFilters();
    // Stored (rounded) execution amounts by ORDEM, for the net lines.
    std::map<int, std::array<double, 3>> stored;
    const auto appendRow = [&rows](int ordem, const char* grupo, const char* subgrupo, const char* titulo) {
        const int row = rows.append();
        rows.set(row, QStringLiteral("QUADRO"), qint32(5));
        rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
        rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
        rows.set(row, QStringLiteral("SUBGRUPO"), QString::fromUtf8(subgrupo));
        rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
        return row;
    };
    const auto setAmount = [&rows](int row, const char* field, double value, double base) {
        rows.set(row, QLatin1String(field), Arredonda(2, value));
        rows.set(row, QLatin1String(field) + QStringLiteral("_PER"), percentOf(value, base));
    };
    for (size_t n = 0; n < filters.size(); ++n) {
        const ExpenseLine& l = lines[n];
        const ExpenseFilter& f = filters[n];
        const int row = appendRow(f.ordem, l.grupo, l.subgrupo, l.titulo);
        rowOf[f.ordem] = row;
        const QString line = QStringLiteral("Quadro 3, linhas %1, ORDEM %2").arg(where).arg(f.ordem);
        if (!f.appropriation.isEmpty()) {
            setAmount(row, "DOTACAO", sumWhere(t, f.appropriation, "ATUALIZADO"), totals.FundebPrevisto);
            if (terms)
                record(row, "DOTACAO", line + QStringLiteral(" (dotação)"),
                       terms->rows(TableId::Q3, t, f.appropriation, QStringLiteral("ATUALIZADO")),
                       totals.recorded.FundebPrevisto);
        }
        for (int i = 0; i < 3; ++i) {
            const double sum = sumWhere(t, f.execution, kExecution[i]);
            setAmount(row, kExecution[i], sum, totals.FundebArrecadado);
            stored[f.ordem][size_t(i)] = Arredonda(2, sum);
            if (terms)
                record(row, kExecution[i], line,
                       terms->rows(TableId::Q3, t, f.execution, QLatin1String(kExecution[i])),
                       totals.recorded.FundebArrecadado);
        }
    }

    const std::vector<NetExpense> nets = NetExpenses();
    for (const NetExpense& n : nets) {
        const int row = appendRow(n.ordem, "DESPESAS LÍQUIDAS", "", n.titulo);
        rowOf[n.ordem] = row;
        for (int i = 0; i < 3; ++i) {
            double net = stored[n.minuend][size_t(i)];
            for (int s : n.subtrahends)
                net -= stored[s][size_t(i)];
            setAmount(row, kExecution[i], net, totals.FundebArrecadado);
            stored[n.ordem][size_t(i)] = Arredonda(2, net);
            if (terms) {
                const QString field = QLatin1String(kExecution[i]);
                std::vector<TermSource> sources = terms->row(TableId::Q5, rows, rowOf[n.minuend], field);
                for (int s : n.subtrahends)
                    for (TermSource& r : terms->row(TableId::Q5, rows, rowOf[s], field, -1))
                        sources.push_back(std::move(r));
                record(row, kExecution[i], netRule(n, where), std::move(sources),
                       totals.recorded.FundebArrecadado);
            }
        }
    }
    for (const NetExpense& n : nets) {
        const int row = appendRow(n.ordem + 10,
                                  "DESPESAS LÍQUIDAS - PERCENTUAL DE APLICAÇÃO CONSIDERADAS SOMENTE AS "
                                  "RECEITAS DO EXERCÍCIO",
                                  "", n.titulo);
        for (int i = 0; i < 3; ++i) {
            setAmount(row, kExecution[i], stored[n.ordem][size_t(i)], totals.FundebArrecadadoBruto);
            if (terms)
                record(row, kExecution[i], netRule(n, where),
                       terms->row(TableId::Q5, rows, rowOf[n.ordem], QLatin1String(kExecution[i])),
                       totals.recorded.FundebArrecadadoBruto);
        }
    }
    finishRowSet(rows, Layout::Expense);
}

} // namespace tesmira
