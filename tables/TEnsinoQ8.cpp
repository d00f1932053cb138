/*
 * Builds Table 8 in four rows. The first is Table 1's total revenue, the second the debits of
 * listed bank accounts read from the journal, and the third their percentage. The fourth is a text
 * line saying whether the percentage reaches 25. Amounts are stored as formatted text. When
 * recording, the first two rows become sums and the percentage a formula over their ids.
 */
#include "tables/TEnsinoQ8.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/FigureTerms.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"
#include "tables/NumberFormat.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ1.h"

namespace tesmira {

namespace {

const QString kAmount = QStringLiteral("#,##0.00");
const QString kPercent = QStringLiteral("0.00 %");

void addRow(RowSet& rows, int seq, const QString& titulo, const QString& valor) {
    const int row = rows.append();
    rows.set(row, QStringLiteral("QUADRO"), qint32(0));
    rows.set(row, QStringLiteral("SEQ"), qint32(seq));
    rows.set(row, QStringLiteral("TITULO"), titulo);
    rows.set(row, QStringLiteral("VALOR"), valor);
}

// Table 1's "TOTAL DE RECEITAS", already in the chosen unit, and, when recording, where it comes
// from.
double revenueTotal(const TableContext& context, std::vector<TermSource>& sources) {
    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);
    // SEQ 0050 compares as the number 50. Only the first visible row is read, and none gives 0.
    q1.setFilter(QStringLiteral(" (SEQ = 0050) "));
    q1.setFiltered(true);
    const std::vector<int> visible = q1.visibleRows();
    if (!visible.empty() && context.terms)
        sources = context.terms->row(TableId::Q1, q1, visible.front(), QStringLiteral("ACUMULADO"));
    return visible.empty() ? 0.0 : q1.asFloat(visible.front(), QStringLiteral("ACUMULADO"));
}

double transfers(const TableContext& context) {
    const LineStep step = TEnsinoQ8::TransfersStep(context.period);
    const QueryResult r = selectStep(context.ledger, step);
    // Divides by the period's Divisor to match Table 1's unit. An empty result gives 0.
    return r.isEmpty() ? 0.0 : r.number(0, step.column) / context.period.Divisor;
}

} // namespace

// Debits of the listed bank accounts where IE is strictly between 3 and 33, dated up to DataFim,
// and whose application group starts with 2.
LineStep TEnsinoQ8::TransfersStep(const PeriodBounds& period) {
    using L = Lookup;
    LineStep s;
    s.caption = QStringLiteral("Entradas");
    // The account's application group first, else the posting's. Summed by bank account first,
    // the account lookups are made once per account.
    s.shape = {{}, {}, {L::BankAccount, L::SourceGroup, L::ApplicationCodeAccountFirst, L::Entity}, {}, true};
    s.accounts = accountsLike({QStringLiteral("111110200"), QStringLiteral("1111106%"),
                               QStringLiteral("111111900"), QStringLiteral("111113000")});
    s.conditions = {allOf({term(Column::line("IE"), Op::Gt, 3), term(Column::line("IE"), Op::Lt, 33)}),
                    term(Column::line("DATAE"), Op::Le, period.DataFim),
                    term(Column::of(Expr::GroupAccountFirst), Op::Like, text(QStringLiteral("2%")))};
    s.amount = Amount::Debit;
    s.column = QStringLiteral("ENTRADAS");
    s.target = s.column;
    return s;
}

void TEnsinoQ8::GeraQuadro(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q8);
    FigureTerms* terms = context.terms;
    if (terms) terms->open(rows, TableId::Q8);
    std::vector<TermSource> revenueSources;
    const double revenue = revenueTotal(context, revenueSources);
    addRow(rows, 1, QStringLiteral("Valor da Receita Arrecadada"),
           FormatFloat(kAmount, Arredonda(2, revenue)));
    const double entered = transfers(context);
    addRow(rows, 2, QStringLiteral("VALOR DOS REPASSES"), FormatFloat(kAmount, Arredonda(2, entered)));

    // Both must be nonzero. Otherwise the percentage is 0 and the 25 % test below fails. For
    // example, 300 against 1000 gives 30.00.
    const bool computable = entered != 0 && revenue != 0;
    const double percent = computable ? Arredonda(2, entered / revenue * 100) : 0.0;
    addRow(rows, 3, QStringLiteral("PERCENTUAL DE REPASSE"), FormatFloat(kPercent, percent));
    if (terms) {
        const QString valor = QStringLiteral("VALOR");
        const QString transfersRule = QStringLiteral(
            "diário: débitos das contas bancárias 111110200, 1111106, 111111900 e 111113000, movimento do "
            "exercício (IE 4 a 32) até o fim do período, aplicação da conta (senão do lançamento) iniciada "
            "por 2");
        TermSource journal;
        journal.step = TransfersStep(context.period);
        journal.divisor = context.period.Divisor;
        // Row indices 0, 1 and 2 are the first three rows appended above.
        const int total =
            terms->sum(rows, 0, valor, QStringLiteral("Quadro 1, linha 50"), revenueSources, false, revenue);
        const int entries = terms->sum(rows, 1, valor, transfersRule, {journal}, false, entered);
        terms->formula(rows, 2, valor, QStringLiteral("termo 1 / termo 2 × 100; 0 quando um dos termos é 0"),
                       {FigureTerms::term(QStringLiteral("repasses (linha 2): ") + transfersRule, entries),
                        FigureTerms::term(taxRevenuesName("ACUMULADO"), total)},
                       percent);
    }
    // The verdict row repeats SEQ 3 and leaves VALOR empty. It tests the rounded percentage, so
    // 24.996 rounds to 25.00 and passes.
    addRow(rows, 3,
           computable && percent >= 25 ? QStringLiteral("REPASSE ATENDEU O INDICE DE 25%")
                                       : QString::fromUtf8("REPASSE NÃO ATENDEU O INDICE DE 25%"),
           QString());
    finishRowSet(rows, Layout::Q8);
}

} // namespace tesmira
