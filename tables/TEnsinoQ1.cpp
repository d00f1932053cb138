#include "tables/TEnsinoQ1.h"

#include "tables/Layouts.h"
#include "tables/LineBuilder.h"
#include "tables/SqlConditions.h"

#include <QStringList>

namespace tesmira {

namespace {

const QStringList kValues{QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"),
                          QStringLiteral("ACUMULADO")};

AggregateParts statement(const char* amount, const QString& filter) {
    return {QStringLiteral("SELECT P.CODRE, R.NOMRE, "),
            QStringLiteral("CAST(%1 AS NUMERIC(14,2))").arg(QLatin1String(amount)),
            QStringLiteral(" FROM CONDIA_TCE P LEFT JOIN RECTAB R ON R.CODRENUMERO = (P.CODRE||'0000') "),
            filter, QStringLiteral(" GROUP BY P.CODRE, R.NOMRE ")};
}

// Account conditions by group and step.
const char* const A_PI = "((P.BALCO like '5211%') AND (P.BALCO not like '521120101'))";
const char* const A_PA =
    "((P.BALCO like '521%') AND (P.BALCO not like '521120101') AND (P.BALCO not like '521210301'))";
const char* const A_RE = "(P.BALCO like '621200000')";
const char* const A_DE = "((P.BALCO like '621320000') OR (P.BALCO like '621390000'))";
const char* const B_PI = "(P.BALCO LIKE '521120101')";
const char* const B_PA = "((P.BALCO LIKE '521120101') OR (P.BALCO LIKE '521210301'))";
const char* const B_RE = "(P.BALCO LIKE '621310100')";

// Revenue code lists: a pattern ending in % is a prefix, any other an exact code.
const QStringList C_IMP{"11130311%", "11130341%", "11180111%", "11180141%", "11180231%"};
const QStringList C_DAT{"11130313", "11130319",  "11130343",  "11130349",  "11180113",
                        "11180119", "11180143%", "11180149%", "11180233%", "11180239%"};
const QStringList C_JUR{"11130312%", "11130314%", "11130315%", "11130316%", "11130317%", "11130318%",
                        "11130342%", "11130344%", "11130345%", "11130346%", "11130347%", "11130348%",
                        "11180112%", "11180114%", "11180115%", "11180116%", "11180117%", "11180118%",
                        "11180142%", "11180144%", "11180145%", "11180146%", "11180147%", "11180148%",
                        "11180232%", "11180234%", "11180235%", "11180236%", "11180237%", "11180238%"};
const QStringList C_FED{"171801%", "171806%"};
const QStringList C_EST{"17280111%", "17280121%", "17280131%"};
const QStringList C_EST_EXACT{"17280111", "17280121", "17280131"};

QString where(const PeriodBounds& period, const char* account, const QStringList& codeList) {
    return QStringLiteral(" WHERE ") + QLatin1String(account) + QStringLiteral(" AND ") +
           revenueCodes(codeList) + QStringLiteral(" AND (P.DATAE <= ") + period.DataFim +
           QStringLiteral(") AND (P.IE <= 32) ");
}

const QString kData = QString(11, QLatin1Char(' '));

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = kValues;
    f.key = {{QStringLiteral("RECEITA"), QStringLiteral("CODRE"), std::nullopt}};
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        const QString code = r.text(rec, QStringLiteral("CODRE"));
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("RECEITA"), code);
        rows.set(row, QStringLiteral("TITULO"),
                 title + code + QStringLiteral(" - ") + r.text(rec, QStringLiteral("NOMRE")));
    };
    return f;
}

} // namespace

void TEnsinoQ1::AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& title,
                              const QString& initialForecast, const QString& updatedForecast,
                              const QString& realised, const QString& deduction, RowSet& rows) {
    if (quadro != 1 && quadro != 2) return;
    if (initialForecast.isEmpty()) {
        const int row = rows.append();
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("RECEITA"), QString(QLatin1String("")));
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

void TEnsinoQ1::SomaLinhas(const QString& keyField, int target, const QString& formula, RowSet& rows) {
    tesmira::SomaLinhas(rows, keyField, target, formula, kValues);
}

std::vector<LineFilters> TEnsinoQ1::DataLines(const PeriodBounds& period) {
    const auto where = [&period](const char* account, const QStringList& codeList) {
        return tesmira::where(period, account, codeList);
    };
    const auto group1 = [&where](int seq, const QStringList& forecast, const QStringList& realisedCodes) {
        return LineFilters{1,
                           seq,
                           QString(),
                           kData,
                           {where(A_PI, forecast), where(A_PA, forecast), where(A_RE, realisedCodes),
                            where(A_DE, forecast)}};
    };
    const auto group2 = [&where](int seq, const QStringList& list) {
        return LineFilters{
            2, seq, QString(), kData, {where(B_PI, list), where(B_PA, list), where(B_RE, list), QString()}};
    };
    return {group1(4, C_IMP, C_IMP),  group1(11, C_DAT, C_DAT),       group1(21, C_JUR, C_JUR),
            group1(32, C_FED, C_FED), group1(41, C_EST, C_EST_EXACT), group2(63, C_FED),
            group2(71, C_EST_EXACT)};
}

void TEnsinoQ1::GeraQuadro(const TableContext& context, RowSet& rows) {
    generateLines(context, rows, generate);
}

void TEnsinoQ1::generate(const TableContext& context, RowSet& rows) {
    prepareRowSet(rows, Layout::Q1);
    const QString none;
    const auto H = [&](int q, int seq, const char* title) {
        AdicionaLinha(context, q, seq, QString::fromUtf8(title), none, none, none, none, rows);
    };
    const std::vector<LineFilters> lines = DataLines(context.period);
    const auto D = [&](int seq) {
        for (const LineFilters& l : lines)
            if (l.seq == seq)
                AdicionaLinha(context, l.quadro, l.seq, l.title, l.filters.at(0), l.filters.at(1),
                              l.filters.at(2), l.filters.at(3), rows);
    };
    const auto F = [&](int seq, const char* formula) {
        SomaLinhas(QStringLiteral("SEQ"), seq, QLatin1String(formula), rows);
    };

    H(1, 1, "A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS");
    H(1, 2, "    PROPRIOS");
    H(1, 3, "       IMPOSTOS");
    D(4);
    F(3, "4+");
    H(1, 10, "       DÍVIDA ATIVA DE IMPOSTOS");
    D(11);
    F(10, "11+");
    H(1, 20, "       JUROS E MULTAS DE IMPOSTOS E DE DÍVIDA ATIVA DE IMPOSTOS");
    D(21);
    F(20, "21+");
    F(2, "3+10+20+");
    H(1, 30, "    TRANSFERÊNCIAS");
    H(1, 31, "       FEDERAIS");
    D(32);
    F(31, "32+");
    H(1, 40, "       ESTADUAIS");
    D(41);
    F(40, "41+");
    F(30, "31+40+");
    H(1, 50, "TOTAL DE RECEITAS");
    F(50, "2+30+");
    H(2, 60, "B) DEDUÇÕES PARA FORMAÇÃO DO FUNDEB");
    H(2, 61, "    REDUÇÕES DE TRANSFERÊNCIAS");
    H(2, 62, "       FEDERAIS");
    D(63);
    F(62, "63+");
    H(2, 70, "       ESTADUAIS");
    D(71);
    F(70, "71+");
    F(61, "62+70+");
    finishRowSet(rows, Layout::Q1);
}

} // namespace tesmira
