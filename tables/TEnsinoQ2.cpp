#include "tables/TEnsinoQ2.h"

#include "tables/Layouts.h"
#include "tables/LineBuilder.h"
#include "tables/SqlConditions.h"

#include <QStringList>

namespace tesmira {

namespace {

AggregateParts statement(const char* amount, const QString& filter) {
    return {QStringLiteral(
                "SELECT P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, "
                "R.NOMRE, "),
            QStringLiteral("CAST(%1 AS NUMERIC(14,2))").arg(QLatin1String(amount)),
            QStringLiteral(", T.CATEC FROM CONDIA_TCE P "
                           "LEFT JOIN FONGRUPO F ON F.FONGRUPO  = P.FONGRUPO "
                           "LEFT JOIN VINCODIGO V ON V.VINGRUPO = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
                           "LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') "
                           "LEFT JOIN DESDIS D       ON D.FICHA     = P.FICHA_DES "
                           "LEFT JOIN DESPES E       ON E.PKEMP     = P.PKEMP "
                           "LEFT JOIN TABCATEC T     ON T.CATEC     = COALESCE(P.CDCATEC, E.CATEC, D.CATEC, "
                           "E.CATEC_ANT) "),
            filter,
            QStringLiteral(
                " GROUP BY P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, "
                "R.NOMRE, T.CATEC "
                "ORDER BY P.FONGRUPO, F.FONGRUPODESC, P.VINGRUPO, P.VINCODIGO, V.VINCODIGONOME, P.CODRE, "
                "R.NOMRE, T.CATEC")};
}

// Account conditions by step.
const char* const FORECAST_INITIAL = "(P.BALCO LIKE '5211%')";
const char* const FORECAST_UPDATED = "(P.BALCO LIKE '521%')";
const char* const FORECAST_UPDATED_YIELDS = "((P.BALCO LIKE '521%') OR (P.BALCO LIKE '5212%'))";
const char* const REALISED = "(P.BALCO LIKE '621200000')";
const char* const DEDUCTION = "((P.BALCO LIKE '621320000') OR (P.BALCO LIKE '621390000'))";

const char* const SOURCES_TRANSFERS = "(P.FONGRUPO IN ('02','05'))";
const char* const SOURCES_YIELDS = "(P.FONGRUPO IN ('01','02','05'))";

const QStringList L_OUT{"171805%",  "17181021", "17281021", "17381021", "17480121", "17680121",
                        "17780121", "21180111", "21280111", "241805%",  "24181021", "24280511%",
                        "24281021", "24381021", "24480121", "24680121", "24780121"};

// Application groups of the earmarked revenues other than FUNDEB.
QString groupsOut() {
    const QStringList groups{"200%", "201%", "202%", "203%", "204%", "205%", "206%", "207%", "210%",
                             "212%", "213%", "220%", "230%", "240%", "242%", "243%", "280%", "281%",
                             "282%", "283%", "284%", "285%", "286%", "287%", "288%", "291%", "292%",
                             "293%", "294%", "295%", "296%", "297%", "298%", "299%"};
    QStringList parts;
    for (const QString& g : groups)
        parts << QStringLiteral("P.VINGRUPO LIKE '%1'").arg(g);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// " WHERE (P.DATAE <= …) AND <conditions> AND (P.IE <= 32) "
QString where(const PeriodBounds& period, const QStringList& conditions) {
    return QStringLiteral(" WHERE (P.DATAE <= ") + period.DataFim + QStringLiteral(") AND ") +
           conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" AND (P.IE <= 32) ");
}

const QStringList kValues{QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                          QStringLiteral("ACUMULADO")};

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = kValues;
    for (const char* k : {"FONGRUPO", "VINGRUPO", "VINCODIGO", "CODRE", "CATEC"})
        f.key.push_back({QLatin1String(k), QLatin1String(k), std::nullopt});
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("TITULO"), title);
        for (const char* c : {"FONGRUPO", "FONGRUPODESC", "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CODRE",
                              "CATEC", "NOMRE"})
            rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
    };
    return f;
}

} // namespace

void TEnsinoQ2::AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& title,
                              const QString& initialForecast, const QString& updatedForecast,
                              const QString& realised, const QString& deduction, RowSet& rows) {
    if (quadro != 1 && quadro != 2) return;
    if (initialForecast.isEmpty()) {
        const int row = rows.append();
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("TITULO"), title);
        return;
    }
    const auto step = [](const QString& filter, const char* amount, const char* column, const char* target,
                         bool subtract) {
        return combinableStep(
            filter, [amount](const QString& f) { return statement(amount, f); }, column, target, subtract);
    };
    addLineRows(context.ledger, rows, family(quadro, seq, title), quadro,
                {step(initialForecast, kDebitMinusCredit, "PREVISAO", "PREV_INICIAL", false),
                 step(updatedForecast, kDebitMinusCredit, "ATUALIZAD0", "PREV_ATUAL", false),
                 step(realised, kCreditMinusDebit, "ACUMULADO", "ACUMULADO", false),
                 step(deduction, kCreditMinusDebit, "ACUMULADO", "ACUMULADO", true)},
                context.period.Divisor);
}

std::vector<LineFilters> TEnsinoQ2::DataLines(const PeriodBounds& period) {
    std::vector<LineFilters> lines;
    const auto where = [&period](const QStringList& conditions) {
        return tesmira::where(period, conditions);
    };
    const auto line = [&](int quadro, int seq, const char* title, const QStringList& f1,
                          const QStringList& f2, const QStringList& f3, const QStringList& f4) {
        lines.push_back(
            {quadro, seq, QString(), QString::fromUtf8(title), {where(f1), where(f2), where(f3), where(f4)}});
    };
    const QString outCodes = revenueCodes(L_OUT);
    const QString yieldCodes = QStringLiteral("(P.CODRE LIKE '1321%')");
    const QString fundebCodes = QStringLiteral("(P.CODRE LIKE '17580111%' OR P.CODRE LIKE '17180911%')");
    const QString fundebYieldCodes = QStringLiteral(
        "((P.CODRE LIKE '13210011%') OR (P.CODRE LIKE '13210021%') OR (P.CODRE LIKE '13210031%'))");
    const QString fundebGroups = QStringLiteral("(P.VINGRUPO LIKE '26%' OR P.VINGRUPO LIKE '27%')");

    // Forecasts select by revenue code; the realised revenue and its deductions of line 1 by
    // application group, leaving out the yields and application code 000.
    const QStringList outApplied{groupsOut(), QStringLiteral("(P.VINCODIGO NOT LIKE '000%')"),
                                 QStringLiteral("(P.CODRE NOT LIKE '1321%')")};
    line(1, 1, "TRANSFERÊNCIAS", {FORECAST_INITIAL, SOURCES_TRANSFERS, outCodes},
         {FORECAST_UPDATED, SOURCES_TRANSFERS, outCodes},
         QStringList{REALISED, SOURCES_TRANSFERS} + outApplied,
         QStringList{DEDUCTION, SOURCES_TRANSFERS} + outApplied);

    const QString yieldGroups = QStringLiteral(
        "(((P.VINGRUPO NOT LIKE '26%') AND (P.VINGRUPO NOT LIKE '27%')) AND (P.VINGRUPO LIKE '2%'))");
    line(1, 2, "APLICAÇÕES FINANCEIRAS", {FORECAST_INITIAL, SOURCES_YIELDS, yieldCodes},
         {FORECAST_UPDATED_YIELDS, SOURCES_YIELDS, yieldCodes},
         {REALISED, SOURCES_YIELDS, yieldCodes, yieldGroups},
         {DEDUCTION, SOURCES_YIELDS, yieldCodes, yieldGroups});

    // VINGRUPO holds three characters: NOT LIKE '263' leaves out exactly group 263.
    const QString fundebApplied =
        QStringLiteral("((P.VINGRUPO LIKE '26%' OR P.VINGRUPO LIKE '27%') AND P.VINGRUPO NOT LIKE '263')");
    line(2, 3, "TRANSFERÊNCIAS", {FORECAST_INITIAL, SOURCES_TRANSFERS, fundebCodes},
         {FORECAST_UPDATED, SOURCES_TRANSFERS, fundebCodes},
         {REALISED, SOURCES_TRANSFERS, fundebCodes, fundebApplied},
         {DEDUCTION, SOURCES_TRANSFERS, fundebCodes, fundebApplied});

    line(2, 4, "APLICAÇÕES FINANCEIRAS", {FORECAST_INITIAL, SOURCES_TRANSFERS, fundebYieldCodes},
         {FORECAST_UPDATED, SOURCES_TRANSFERS, fundebYieldCodes},
         {REALISED, SOURCES_TRANSFERS, yieldCodes, fundebGroups},
         {DEDUCTION, SOURCES_TRANSFERS, yieldCodes, fundebGroups});
    return lines;
}

void TEnsinoQ2::GeraQuadro(const TableContext& context, RowSet& rows) {
    generateLines(context, rows, generate);
}

void TEnsinoQ2::generate(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q2);
    for (const LineFilters& l : DataLines(context.period))
        AdicionaLinha(context, l.quadro, l.seq, l.title, l.filters.at(0), l.filters.at(1), l.filters.at(2),
                      l.filters.at(3), rows);
    finishRowSet(rows, Layout::Q2);
}

} // namespace tesmira
