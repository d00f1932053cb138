/*
 * Builds Table 9 in two row sets by computing Tables 1, 5, 5.1, 6 and 7 into local row sets under
 * the same context, then copying or summing chosen lines of them. Part A appends rows with QUADRO
 * 0, a SEQ and VALOR as printed text; part B appends rows with QUADRO 2, an ORDEM and six rounded
 * numbers. When the context carries a FigureTerms, each amount is also recorded there against the
 * source figures it came from, addressed by row index in append order. Each part owns a local
 * TableTotals, and each source table's part A runs before its later parts so that those can take
 * their percentages from it.
 */
#include "tables/TEnsinoQ9.h"

#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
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

// Part A rows carry QUADRO 0 and a SEQ. When amount is nullopt, VALOR is left unset, giving a
// caption-only row such as the second half of a split title. Otherwise the amount goes through
// Arredonda(2, …) and is then formatted with the grouped two-decimal pattern.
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

// These are the three amounts of part B, each followed by its _PER column. appendB sums all six
// alike, so a summed row's percentage is the sum of its lines' percentages, e.g. 40 + 25 + 5 = 70
// for three lines.
const char* const kValues[] = {"EMPENHADO",     "EMPENHADO_PER", "LIQUIDADO",
                               "LIQUIDADO_PER", "PAGO",          "PAGO_PER"};

// Appends a part B row whose six values are the sums over the source rows of the given lines.
int appendB(RowSet& rows, int ordem, const char* grupo, const char* titulo, const RowSet& source,
            std::initializer_list<int> lines) {
    // Source lines are located by their ORDEM, and a line absent from the source adds 0. Arredonda
    // is applied once to the finished sum, not to each line.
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
    return row;
}

// The recorded figure of a field of the first row whose line number (`key`) is `line`; -1 when
// none.
int figureAt(const FigureTerms& terms, TableId table, const RowSet& rows, const char* key, int line,
             const QString& field) {
    // The row is found the same way as in lineValue, so the recorded figure and the copied value
    // come from the same source row.
    const std::optional<int> row = rows.locate({QLatin1String(key)}, {Value(qint32(line))});
    return row ? terms.find(table, rows, *row, field) : -1;
}

// A part B row read from one net line of an expense part (`table`'s part `part`): its amounts,
// and their percentages of the base the source divided them by.
void recordNet(FigureTerms& terms, const RowSet& rows, int row, TableId table, const char* part,
               const RowSet& source, int ordem, const QString& baseName, int base) {
    const QString where = QStringLiteral("quadro %1, parte %2, ORDEM %3: ")
                              .arg(tableName(table), QLatin1String(part))
                              .arg(ordem);
    // Only the three amounts are read; each _PER column is recorded as a percentage of the given
    // base, not read from the source.
    for (const char* f : {"EMPENHADO", "LIQUIDADO", "PAGO"}) {
        const QString field = QLatin1String(f);
        const int read = figureAt(terms, table, source, "ORDEM", ordem, field);
        // A source field with no recorded figure leaves both the amount and its percentage
        // unrecorded.
        if (read < 0) continue;
        // sum returns the index of the recorded amount, which percentage then takes as its
        // numerator.
        const int amount =
            terms.sum(rows, row, field, where + terms.figure(read).rule, {FigureTerms::of(read)});
        terms.percentage(rows, row, field + QStringLiteral("_PER"), amount, baseName, base);
    }
}

} // namespace

// The FigureTerms calls address rows by index in append order: rows 0 to 4 are SEQ 1 to 5, rows 5
// to 9 are SEQ 10 to 21, rows 10 to 14 are SEQ 30 to 41 and rows 15 to 17 are SEQ 50 to 52. Adding
// or moving an appendA shifts every later index.
void TEnsinoQ9::GeraQuadroA(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q9A);
    FigureTerms* terms = context.terms;
    // The recording is opened after prepareRowSet and before any row is appended.
    if (terms) terms->open(rows, TableId::Q9, QStringLiteral("A"));
    // Each amount as the figure it reads, or as a share of one; row numbers in append order.
    const QString valor = QStringLiteral("VALOR");
    const auto reads = [&](int row, const QString& rule, std::vector<TermSource> sources, double value,
                           bool magnitude = false) {
        // Records the row's VALOR as the sum of the given source figures (as magnitudes when
        // asked), with value as the computed amount, and returns the recorded index.
        return terms->sum(rows, row, valor, rule, std::move(sources), magnitude, value);
    };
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
    // This is 25% of total tax revenue, e.g. 1,000,000.00 gives 250,000.00. The SEQ 5 row that
    // follows only continues the caption, so it has no amount and no recording.
    appendA(rows, 4, constitution, "Aplicação mímima de 25% das Receitas de", realised(50) * 25 / 100);
    appendA(rows, 5, constitution, "Impostos, conforme atigo 212", std::nullopt);
    if (terms) {
        const auto q1Figure = [&](int seq) {
            return figureAt(*terms, TableId::Q1, q1, "SEQ", seq, QStringLiteral("ACUMULADO"));
        };
        reads(0, QStringLiteral("Quadro 1, linha 2"), {FigureTerms::of(q1Figure(2))}, realised(2));
        reads(1, QStringLiteral("Quadro 1, linha 30"), {FigureTerms::of(q1Figure(30))}, realised(30));
        // This is the recorded index of the revenue total, which serves as the base of the 25%
        // share below.
        const int revenues =
            reads(2, QStringLiteral("Quadro 1, linha 50"), {FigureTerms::of(q1Figure(50))}, realised(50));
        terms->share(rows, 3, valor, 25, QStringLiteral("quadro 1, linha 50"), taxRevenuesName("ACUMULADO"),
                     revenues, realised(50) * 25 / 100);
    }

    RowSet q5;
    TEnsinoQ5::GeraQuadroA(context, q5, totals);
    // Transfers and financial income are VALOR2 of Table 5's ORDEM 1 and 2.
    const double transfers = lineValue(q5, "ORDEM", 1, "VALOR2");
    const double income = lineValue(q5, "ORDEM", 2, "VALOR2");
    const double fundeb = transfers + income;
    const char* law11494 = "LEI Nº 11.494, DE 20/06/07";
    appendA(rows, 10, "FUNDEB", "Transferências do Exercício", transfers);
    appendA(rows, 11, "FUNDEB", "Aplicações Financeiras", income);
    appendA(rows, 12, "FUNDEB", "Total do FUNDEB", fundeb);
    // The minimums are taken over the FUNDEB total, e.g. 2,000.00 gives 1,200.00 at 60% and
    // 1,900.00 at 95%.
    appendA(rows, 20, law11494, "Magistério - art.22 - mínimo 60%", fundeb * 60 / 100);
    appendA(rows, 21, law11494, "Aplicação total - art.21, §2º - mínima de 95%", fundeb * 95 / 100);
    if (terms) {
        const auto q5Figure = [&](int ordem) {
            return FigureTerms::of(
                figureAt(*terms, TableId::Q5, q5, "ORDEM", ordem, QStringLiteral("VALOR2")));
        };
        reads(5, QStringLiteral("Quadro 2, grupo 2, linha 3 (transferências do FUNDEB)"), {q5Figure(1)},
              transfers);
        reads(6, QStringLiteral("Quadro 2, grupo 2, linha 4 (aplicações financeiras do FUNDEB)"),
              {q5Figure(2)}, income);
        // The total is recorded as the sum of both source figures, and its index is the base of
        // the two shares.
        const int total =
            reads(7, QStringLiteral("Quadro 2, grupo 2, linhas 3 e 4"), {q5Figure(1), q5Figure(2)}, fundeb);
        const QString name = QStringLiteral("total do FUNDEB (quadro 2, grupo 2, linhas 3 e 4)");
        terms->share(rows, 8, valor, 60, QStringLiteral("total do FUNDEB"), name, total, fundeb * 60 / 100);
        terms->share(rows, 9, valor, 95, QStringLiteral("total do FUNDEB"), name, total, fundeb * 95 / 100);
    }

    RowSet q51;
    TEnsinoQ51::GeraQuadroA(context, q51, totals);
    // Table 5.1's ORDEM 3 is the FUNDEF total; its ORDEM 1 and 2 supply the two rows above it.
    const double fundef = lineValue(q51, "ORDEM", 3, "VALOR");
    const char* law9424 = "LEI Nº 9424, de 24/12/96";
    appendA(rows, 30, "FUNDEF", "Saldo de Exer.Anteriores", lineValue(q51, "ORDEM", 1, "VALOR"));
    appendA(rows, 31, "FUNDEF", "Aplicações Financeiras", lineValue(q51, "ORDEM", 2, "VALOR"));
    appendA(rows, 32, "FUNDEF", "Total do FUNDEF", fundef);
    appendA(rows, 40, law9424, "Magistério - mínimo de 60%", fundef * 60 / 100);
    // The 100% row repeats the total itself.
    appendA(rows, 41, law9424, "Total - 100% dos recursos", fundef);
    if (terms) {
        const auto q51Figure = [&](int ordem) {
            return figureAt(*terms, TableId::Q51, q51, "ORDEM", ordem, valor);
        };
        // Rows 10 to 12 reuse the rule recorded with each Table 5.1 figure instead of a caption.
        for (int ordem = 1; ordem <= 3; ++ordem)
            reads(9 + ordem, terms->figure(q51Figure(ordem)).rule, {FigureTerms::of(q51Figure(ordem))},
                  lineValue(q51, "ORDEM", ordem, "VALOR"));
        // The 60% share is based directly on Table 5.1's recorded total figure, not on row 12's
        // recording.
        terms->share(rows, 13, valor, 60, QStringLiteral("total do FUNDEF"), fundefToApplyName(),
                     q51Figure(3), fundef * 60 / 100);
        reads(14, terms->figure(q51Figure(3)).rule, {FigureTerms::of(q51Figure(3))}, fundef);
    }

    RowSet q7;
    TEnsinoQ7::GeraQuadro(context, q7);
    // Each column is summed over every Table 7 row and then loses its sign, e.g. an ARRECADADO sum
    // of -3,500.00 shows as 3,500.00. The total row adds the two magnitudes.
    const double received = magnitude(q7.sum(QStringLiteral("ARRECADADO")));
    const double balance = magnitude(q7.sum(QStringLiteral("SALDO_ANT")));
    const char* earmarked = "RECURSOS VINCULADOS";
    appendA(rows, 50, earmarked, "Recebidos no Exercício", received);
    appendA(rows, 51, earmarked, "Saldo de Exer.Anteriores", balance);
    appendA(rows, 52, earmarked, "Total de Rec.Vinculados", received + balance);
    if (terms) {
        std::vector<TermSource> revenues, balances;
        // Each column gets one term per Table 7 row, so the recorded sum covers every row the
        // displayed sum added.
        for (int r = 0; r < q7.rowCount(); ++r) {
            revenues.push_back(
                FigureTerms::of(terms->find(TableId::Q7, q7, r, QStringLiteral("ARRECADADO"))));
            balances.push_back(FigureTerms::of(terms->find(TableId::Q7, q7, r, QStringLiteral("SALDO_ANT"))));
        }
        const QString receivedName = QStringLiteral(
            "recebidos no exercício: quadro 7, coluna ARRECADADO (quadro 2, grupo 1, linha 1)");
        const QString balanceName = QStringLiteral(
            "saldo de exercícios anteriores: quadro 7, coluna SALDO_ANT (quadro 4, grupo 2, linha 7)");
        // Passing true records these sums unsigned, matching magnitude above.
        const int r = reads(15, receivedName + QStringLiteral(", sem sinal"), revenues, received, true);
        const int b = reads(16, balanceName + QStringLiteral(", sem sinal"), balances, balance, true);
        // The total row is recorded as a formula over the two recorded indices, not over the Table
        // 7 figures again.
        terms->formula(rows, 17, valor, QStringLiteral("termo 1 sem sinal + termo 2 sem sinal"),
                       {FigureTerms::term(receivedName, r), FigureTerms::term(balanceName, b)},
                       received + balance);
    }
    // These closing caption rows carry no amount and no recording.
    appendA(rows, 53, earmarked, "APLICAÇÃO TOTAL DE 100% Eventual saldo não aplicado", std::nullopt);
    appendA(rows, 54, earmarked, "deverá ser aplicado no exercício seguinte", std::nullopt);
    finishRowSet(rows, Layout::Q9A);
}

// ORDEM 1 comes from Table 6 part C, ORDEM 2 and 3 from Table 5 part C, and ORDEM 4 and 5 from
// Table 5.1 part B, each as a line sum made by appendB.
void TEnsinoQ9::GeraQuadroB(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q9B);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q9, QStringLiteral("B"));
    // Each table's part A runs first, so its later parts take their percentages from it.
    TableTotals totals;

    // Parts A, B and C share one totals object in this order, because part C's percentages depend
    // on what part A left there.
    RowSet q6a, q6b, q6c;
    TEnsinoQ6::GeraQuadroA(context, q6a, totals);
    TEnsinoQ6::GeraQuadroB(context, q6b, totals);
    TEnsinoQ6::GeraQuadroC(context, q6c, totals);
    const char* own = "Recursos Próprios - Ed. Básica";
    // Own resources are the sum of part C's ORDEM 30, 31 and 32.
    const int ownRow = appendB(rows, 1, own, own, q6c, {30, 31, 32});
    if (terms) {
        const QString rule =
            QStringLiteral("quadro 6, parte C, ORDEM 30 + ORDEM 31 + ORDEM 32: termo 1 + termo 2 + (termo 3 "
                           "sem sinal - não aplicado); ") +
            notReturnedRule(3);
        const QString percents =
            QStringLiteral(
                "percentuais das três linhas, cada um arredondado: termo 1, termo 2 e (termo 3 sem sinal - "
                "não aplicado), cada um / termo 6 × 100 (0 quando o termo 6 é 0); ") +
            notReturnedRule(3);
        // For each amount, ORDEM 30 and 31 enter as single terms, while ORDEM 32 enters as the
        // terms recorded for it, so that the rule can refer to them separately.
        for (const char* f : {"EMPENHADO", "LIQUIDADO", "PAGO"}) {
            const QString field = QLatin1String(f);
            const auto at = [&](int ordem) {
                return figureAt(*terms, TableId::Q6, q6c, "ORDEM", ordem, field);
            };
            // The retention's net line is the rule over the FUNDEB terms: they are read as they are.
            std::vector<RecordedTerm> parts{
                FigureTerms::term(QStringLiteral("quadro 6, parte C, ORDEM 30 (ORDEM 1 - ORDEM 10)"), at(30)),
                FigureTerms::term(QStringLiteral("quadro 6, parte C, ORDEM 31 (ORDEM 2 - ORDEM 20)"),
                                  at(31))};
            for (RecordedTerm& t : terms->termsOf(at(32)))
                parts.push_back(std::move(t));
            // The amount's formula is recorded before the tax revenue term is appended, so only
            // the percentage formula sees that base, as its last term.
            terms->formula(rows, ownRow, field, rule, parts);
            parts.push_back(
                FigureTerms::term(taxRevenuesName("ACUMULADO"), totals.recorded.ImpostosArrecadados));
            // parts is moved here and is rebuilt on the next field's pass.
            terms->formula(rows, ownRow, field + QStringLiteral("_PER"), percents, std::move(parts));
        }
    }

    RowSet q5a, q5b, q5c;
    // Table 5's part B takes no totals, but part A must still run before part C.
    TEnsinoQ5::GeraQuadroA(context, q5a, totals);
    TEnsinoQ5::GeraQuadroB(context, q5b);
    TEnsinoQ5::GeraQuadroC(context, q5c, totals);
    const QString receipts = fundebReceiptsName("ACUMULADO");
    struct Net {
        int ordem;
        const char* titulo;
        int line;
    };
    for (const Net& n : {Net{2, "Magistério", 31}, Net{3, "Outras", 32}, Net{3, "Total", 30}}) {
        const int row = appendB(rows, n.ordem, "FUNDEB", n.titulo, q5c, {n.line});
        // Percentages are taken over the FUNDEB receipts index that part A left in totals, which
        // stays -1 when part A recorded none.
        if (terms)
            recordNet(*terms, rows, row, TableId::Q5, "C", q5c, n.line, receipts,
                      totals.recorded.FundebArrecadado);
    }

    // FUNDEF of earlier exercises: Table 5.1's net application, its part A first so that the
    // percentages are over this period's total to apply.
    RowSet q51a, q51b;
    TEnsinoQ51::GeraQuadroA(context, q51a, totals);
    TEnsinoQ51::GeraQuadroB(context, q51b, totals);
    const char* fundef = "FUNDEF EXERC.ANTERIORES";
    const QString toApply = fundefToApplyName();
    for (const Net& n : {Net{4, "Magistério", 31}, Net{5, "Total", 30}}) {
        const int row = appendB(rows, n.ordem, fundef, n.titulo, q51b, {n.line});
        // Percentages here are over the total to apply that Table 5.1's part A recorded.
        if (terms)
            recordNet(*terms, rows, row, TableId::Q51, "B", q51b, n.line, toApply,
                      totals.recorded.TotalAplicar);
    }
    finishRowSet(rows, Layout::Q9B);
}

} // namespace tesmira
