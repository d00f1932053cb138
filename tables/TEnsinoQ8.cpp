#include "tables/TEnsinoQ8.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"
#include "tables/NumberFormat.h"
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

// Table 1's "TOTAL DE RECEITAS", already in the chosen unit.
double revenueTotal(const TableContext& context) {
    RowSet q1;
    TEnsinoQ1::GeraQuadro(context, q1);
    q1.setFilter(QStringLiteral(" (SEQ = 0050) "));
    q1.setFiltered(true);
    const std::vector<int> visible = q1.visibleRows();
    return visible.empty() ? 0.0 : q1.asFloat(visible.front(), QStringLiteral("ACUMULADO"));
}

double transfers(const TableContext& context) {
    const JournalFilter f = TEnsinoQ8::TransfersFilter(context.period);
    const QString column = QStringLiteral("ENTRADAS");
    // Summed by bank account first, the account lookups are made once per account.
    const AggregateParts parts{QStringLiteral("SELECT     "),
                               QStringLiteral("CAST(COALESCE(SUM(P.DEBIT),0) AS NUMERIC(14,2))"),
                               QStringLiteral(" FROM CONDIA_TCE P ") + f.joins,
                               QStringLiteral("WHERE ") + f.condition,
                               QString(),
                               true};
    const QueryResult r = f.params.isEmpty() ? selectAggregate(context.ledger, parts, column)
                                             : context.ledger.db.select(parts.sql(column), f.params);
    return r.isEmpty() ? 0.0 : r.number(0, column) / context.period.Divisor;
}

} // namespace

JournalFilter TEnsinoQ8::TransfersFilter(const PeriodBounds& period) {
    JournalFilter f;
    // The account's application group first, else the posting's.
    f.joins =
        QStringLiteral("    LEFT JOIN DESCON C       ON C.CONTA     = P.CONTA "
                       "    LEFT JOIN FONGRUPO F     ON F.FONGRUPO  = P.FONGRUPO "
                       "    LEFT JOIN VINCODIGO V    ON V.VINGRUPO  = COALESCE(C.VINGRUPO, P.VINGRUPO,'000') "
                       "AND V.VINCODIGO = COALESCE(C.VINCODIGO, P.VINCODIGO,'000') "
                       "    LEFT JOIN TABEMPRESA E   ON E.EMPRESA   = P.UG ");
    f.condition =
        QStringLiteral("((P.BALCO LIKE '111110200') OR (P.BALCO LIKE '1111106%') OR (P.BALCO LIKE "
                       "'111111900') OR (P.BALCO LIKE '111113000'))  AND (P.IE > 3 AND P.IE < 33) AND "
                       "(P.DATAE <= ") +
        period.DataFim +
        QStringLiteral(") "
                       " AND (COALESCE(C.VINGRUPO, P.VINGRUPO) LIKE '2%') ");
    f.debitsOnly = true;
    return f;
}

void TEnsinoQ8::GeraQuadro(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q8);
    const double revenue = revenueTotal(context);
    addRow(rows, 1, QStringLiteral("Valor da Receita Arrecadada"),
           FormatFloat(kAmount, Arredonda(2, revenue)));
    const double entered = transfers(context);
    addRow(rows, 2, QStringLiteral("VALOR DOS REPASSES"), FormatFloat(kAmount, Arredonda(2, entered)));

    const bool computable = entered != 0 && revenue != 0;
    const double percent = computable ? Arredonda(2, entered / revenue * 100) : 0.0;
    addRow(rows, 3, QStringLiteral("PERCENTUAL DE REPASSE"), FormatFloat(kPercent, percent));
    addRow(rows, 3,
           computable && percent >= 25 ? QStringLiteral("REPASSE ATENDEU O INDICE DE 25%")
                                       : QString::fromUtf8("REPASSE NÃO ATENDEU O INDICE DE 25%"),
           QString());
    finishRowSet(rows, Layout::Q8);
}

} // namespace tesmira
