#include "tables/TEnsinoQ9.h"

#include "tables/Arredonda.h"
#include "tables/Layouts.h"
#include "tables/NumberFormat.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ51.h"
#include "tables/TEnsinoQ6.h"
#include "tables/TEnsinoQ7.h"

#include <initializer_list>
#include <optional>

namespace tesmira {

namespace {

// A field of the first row whose line number (`key`) is `line`; a missing row or a null reads 0.
double lineValue(const RowSet& rows, const char* key, int line, const char* field) {
    const std::optional<int> row = rows.locate({QLatin1String(key)}, {Value(qint32(line))});
    return row ? rows.asFloat(*row, QLatin1String(field)) : 0.0;
}

// A negative sum is shown as its magnitude.
double magnitude(double sum) {
    return sum < 0 ? -sum : sum;
}

void appendA(RowSet& rows, int seq, const char* grupo, const char* titulo, std::optional<double> amount) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(0));
    rows.set(row, QStringLiteral("SEQ"), qint32(seq));
    rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
    rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
    if (amount)
        rows.set(row, QStringLiteral("VALOR"),
                 FormatFloat(QStringLiteral("#,##0.00"), Arredonda(2, *amount)));
}

const char* const kValues[] = {"EMPENHADO",     "EMPENHADO_PER", "LIQUIDADO",
                               "LIQUIDADO_PER", "PAGO",          "PAGO_PER"};

// Appends a part B row whose six values are the sums over the source rows of the given lines.
void appendB(RowSet& rows, int ordem, const char* grupo, const char* titulo, const RowSet& source,
             std::initializer_list<int> lines) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(2));
    rows.set(row, QStringLiteral("ORDEM"), qint32(ordem));
    rows.set(row, QStringLiteral("GRUPO"), QString::fromUtf8(grupo));
    rows.set(row, QStringLiteral("TITULO"), QString::fromUtf8(titulo));
    for (const char* f : kValues) {
        double sum = 0;
        for (int line : lines)
            sum += lineValue(source, "ORDEM", line, f);
        rows.set(row, QLatin1String(f), Arredonda(2, sum));
    }
}

} // namespace

void TEnsinoQ9::GeraQuadroA(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q9A);
    // The totals the parts A below leave are not read here.
    TableTotals totals;

    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);
    const auto realised = [&q1](int seq) { return lineValue(q1, "SEQ", seq, "ACUMULADO"); };
    const char* revenues = "RECEITAS DE IMPOSTOS";
    const char* constitution = "CONSTITUIÇÃO FEDERAL";
    appendA(rows, 1, revenues, "Impostos Próprios", realised(2));
    appendA(rows, 2, revenues, "Transferências Constitucionais", realised(30));
    appendA(rows, 3, revenues, "Total da Receita de Impostos", realised(50));
    appendA(rows, 4, constitution, "Aplicação mímima de 25% das Receitas de", realised(50) * 25 / 100);
    appendA(rows, 5, constitution, "Impostos, conforme atigo 212", std::nullopt);

    RowSet q5;
    TEnsinoQ5::GeraQuadroA(context, q5, totals);
    const double transfers = lineValue(q5, "ORDEM", 1, "VALOR2");
    const double income = lineValue(q5, "ORDEM", 2, "VALOR2");
    const double fundeb = transfers + income;
    const char* law11494 = "LEI Nº 11.494, DE 20/06/07";
    appendA(rows, 10, "FUNDEB", "Transferências do Exercício", transfers);
    appendA(rows, 11, "FUNDEB", "Aplicações Financeiras", income);
    appendA(rows, 12, "FUNDEB", "Total do FUNDEB", fundeb);
    appendA(rows, 20, law11494, "Magistério - art.22 - mínimo 60%", fundeb * 60 / 100);
    appendA(rows, 21, law11494, "Aplicação total - art.21, §2º - mínima de 95%", fundeb * 95 / 100);

    RowSet q51;
    TEnsinoQ51::GeraQuadroA(context, q51, totals);
    const double fundef = lineValue(q51, "ORDEM", 3, "VALOR");
    const char* law9424 = "LEI Nº 9424, de 24/12/96";
    appendA(rows, 30, "FUNDEF", "Saldo de Exer.Anteriores", lineValue(q51, "ORDEM", 1, "VALOR"));
    appendA(rows, 31, "FUNDEF", "Aplicações Financeiras", lineValue(q51, "ORDEM", 2, "VALOR"));
    appendA(rows, 32, "FUNDEF", "Total do FUNDEF", fundef);
    appendA(rows, 40, law9424, "Magistério - mínimo de 60%", fundef * 60 / 100);
    appendA(rows, 41, law9424, "Total - 100% dos recursos", fundef);

    RowSet q7;
    TEnsinoQ7::GeraQuadro(context, q7);
    const double received = magnitude(q7.sum(QStringLiteral("ARRECADADO")));
    const double balance = magnitude(q7.sum(QStringLiteral("SALDO_ANT")));
    const char* earmarked = "RECURSOS VINCULADOS";
    appendA(rows, 50, earmarked, "Recebidos no Exercício", received);
    appendA(rows, 51, earmarked, "Saldo de Exer.Anteriores", balance);
    appendA(rows, 52, earmarked, "Total de Rec.Vinculados", received + balance);
    appendA(rows, 53, earmarked, "APLICAÇÃO TOTAL DE 100% Eventual saldo não aplicado", std::nullopt);
    appendA(rows, 54, earmarked, "deverá ser aplicado no exercício seguinte", std::nullopt);
    finishRowSet(rows, Layout::Q9A);
}

void TEnsinoQ9::GeraQuadroB(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q9B);
    // Each table's part A runs first, so its later parts take their percentages from it.
    TableTotals totals;

    RowSet q6a, q6b, q6c;
    TEnsinoQ6::GeraQuadroA(context, q6a, totals);
    TEnsinoQ6::GeraQuadroB(q6b, totals);
    TEnsinoQ6::GeraQuadroC(context, q6c, totals);
    const char* own = "Recursos Próprios - Ed. Básica";
    appendB(rows, 1, own, own, q6c, {30, 31, 32});

    RowSet q5a, q5b, q5c;
    TEnsinoQ5::GeraQuadroA(context, q5a, totals);
    TEnsinoQ5::GeraQuadroB(context, q5b);
    TEnsinoQ5::GeraQuadroC(context, q5c, totals);
    appendB(rows, 2, "FUNDEB", "Magistério", q5c, {31});
    appendB(rows, 3, "FUNDEB", "Outras", q5c, {32});
    appendB(rows, 3, "FUNDEB", "Total", q5c, {30});

    // FUNDEF of earlier exercises: Table 5.1's net application, its part A first so that the
    // percentages are over this period's total to apply.
    RowSet q51a, q51b;
    TEnsinoQ51::GeraQuadroA(context, q51a, totals);
    TEnsinoQ51::GeraQuadroB(context, q51b, totals);
    const char* fundef = "FUNDEF EXERC.ANTERIORES";
    appendB(rows, 4, fundef, "Magistério", q51b, {31});
    appendB(rows, 5, fundef, "Total", q51b, {30});
    finishRowSet(rows, Layout::Q9B);
}

} // namespace tesmira
