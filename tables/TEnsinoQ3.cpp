#include "tables/TEnsinoQ3.h"

#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <QStringList>

namespace tesmira {

namespace {

// Ends the committed, liquidated and paid filters. Table 3's own report leaves out category
// 3.3.90.47.12 and budget modalities 71, 73 and 74 from the execution columns; a posting without
// a budget allocation fails the modality test.
QString extraCommitmentCondition(Table3Kind kind) {
    return kind == Table3Kind::Report
               ? QStringLiteral("  AND (COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT) not like "
                                "'3.3.90.47.12%')   AND ((D.MODALIDADE <> 71) AND (D.MODALIDADE <> 73) "
                                "AND (D.MODALIDADE <> 74)) ")
               : QString();
}

const char* const FUNCTION_EXPR = "COALESCE(P.CDFUNCAO,    D.FUNCAO,    SUBSTRING(E.CFPRO_ANT FROM 1 FOR 2))";
const char* const SUBFUNCTION_EXPR =
    "COALESCE(P.CDSUBFUNCAO, D.SUBFUNCAO, SUBSTRING(E.CFPRO_ANT FROM 4 FOR 3))";
const char* const CATEGORY_EXPR = "COALESCE(P.CDCATEC, E.CATEC, D.CATEC, E.CATEC_ANT)";

AggregateParts statement(const char* amount, const QString& filter) {
    return {
        QStringLiteral(
            "SELECT %1 AS \"FUNCAO\", %2 AS \"SUBFUNCAO\", S.NOME AS \"FUNCAONOME\", P.FONGRUPO, "
            "F.FONGRUPODESC, COALESCE(P.VINGRUPO,'000') AS \"VINGRUPO\", "
            "COALESCE(P.VINCODIGO,'000') AS \"VINCODIGO\", V.VINCODIGONOME, %3 AS \"CATEC\", T.NOME, ")
            .arg(QLatin1String(FUNCTION_EXPR), QLatin1String(SUBFUNCTION_EXPR), QLatin1String(CATEGORY_EXPR)),
        QStringLiteral("CAST(COALESCE(%1,0) AS NUMERIC(14,2))").arg(QLatin1String(amount)),
        QStringLiteral(" FROM CONDIA_TCE P "
                       "LEFT JOIN FONGRUPO F     ON F.FONGRUPO  = P.FONGRUPO "
                       "LEFT JOIN VINCODIGO V    ON V.VINGRUPO  = P.VINGRUPO AND V.VINCODIGO = P.VINCODIGO "
                       "LEFT JOIN DESDIS D       ON D.FICHA     = P.FICHA_DES "
                       "LEFT JOIN DESPES E       ON E.PKEMP     = P.PKEMP "
                       "LEFT JOIN TABCATEC T     ON T.CATEC     = %1 "
                       "LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = %2 ")
            .arg(QLatin1String(CATEGORY_EXPR), QLatin1String(SUBFUNCTION_EXPR)),
        filter, QStringLiteral(" GROUP BY 1,2,3,4,5,6,7,8,9,10 ORDER BY 1,2,3,5,6,8"),
        // Each expense line would otherwise look up its allocation and commitment; summed by
        // commitment first, the lookups are made once per commitment.
        true};
}

// Account conditions by step.
const char* const INITIAL = "(P.BALCO LIKE '522110100')";
const char* const UPDATED = "(P.BALCO LIKE '5221%') AND (P.BALCO NOT LIKE '52213%')";
const char* const COMMITTED =
    "((P.BALCO LIKE '62213%') or (P.BALCO LIKE '853210000') or (P.BALCO LIKE '853220000') "
    "or (P.BALCO LIKE '853230000') or (P.BALCO LIKE '853240000'))";
const char* const LIQUIDATED = "((P.BALCO LIKE '622130300') OR (P.BALCO LIKE '622130400') OR "
                               "(P.BALCO LIKE '853230000') OR (P.BALCO LIKE '853240000'))";
const char* const PAID = "((P.BALCO LIKE '622130400') OR (P.BALCO LIKE '853240000'))";

// The subfunction is compared as a number: the database converts the expression's text.
QString typicalSubfunctions() {
    return QStringLiteral("  AND ((%1 >= 361)   AND (%1 <= 368))").arg(QLatin1String(SUBFUNCTION_EXPR));
}

QString atypicalSubfunctions() {
    return QStringLiteral("  AND ((%1 = 122) OR (%1 = 128) OR (%1 = 306))")
        .arg(QLatin1String(SUBFUNCTION_EXPR));
}

QString where(const PeriodBounds& period, const char* account, const QString& subfunctions, bool execution,
              const QString& extra) {
    QString w = QStringLiteral(" WHERE ") + QLatin1String(account) + QStringLiteral("   AND (P.DATAE <= ") +
                period.DataFim + QStringLiteral(") ") +
                QStringLiteral("  AND (%1 = 12)").arg(QLatin1String(FUNCTION_EXPR)) + subfunctions;
    if (execution)
        return w + QStringLiteral(" AND (P.VINGRUPO LIKE '2%') AND (P.IE <> 34)") + extra + QLatin1Char(' ');
    return w + QStringLiteral(" AND (P.IE <> 34) ");
}

const char* const kDescriptive[] = {"FUNCAO",   "SUBFUNCAO", "FUNCAONOME",    "FONGRUPO", "FONGRUPODESC",
                                    "VINGRUPO", "VINCODIGO", "VINCODIGONOME", "CATEC",    "NOME"};

LineFamily family(int quadro, int seq, const QString& title) {
    LineFamily f;
    f.valueFields = {QStringLiteral("INICIAL"), QStringLiteral("ATUALIZADO"), QStringLiteral("EMPENHADO"),
                     QStringLiteral("LIQUIDADO"), QStringLiteral("PAGO")};
    for (const char* k : {"FUNCAO", "SUBFUNCAO", "FONGRUPO", "VINGRUPO", "VINCODIGO", "CATEC"})
        f.key.push_back({QLatin1String(k), QLatin1String(k), std::nullopt});
    f.describe = [quadro, seq, title](RowSet& rows, int row, const QueryResult& r, int rec) {
        rows.set(row, QStringLiteral("QUADRO"), qint32(quadro));
        rows.set(row, QStringLiteral("SEQ"), qint32(seq));
        rows.set(row, QStringLiteral("TITULO"), title);
        for (const char* c : kDescriptive)
            rows.set(row, QLatin1String(c), r.text(rec, QLatin1String(c)));
    };
    return f;
}

} // namespace

void TEnsinoQ3::AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& title,
                              const QString& initial, const QString& updated, const QString& committed,
                              const QString& liquidated, const QString& paid, RowSet& rows) {
    if (quadro < 1 || quadro > 4) return;
    const auto step = [](const QString& filter, const char* amount, const char* column) {
        return combinableStep(
            filter, [amount](const QString& f) { return statement(amount, f); }, column, column);
    };
    addLineRows(context.ledger, rows, family(quadro, seq, title), quadro,
                {step(initial, kDebitMinusCredit, "INICIAL"), step(updated, kDebitMinusCredit, "ATUALIZADO"),
                 step(committed, kCreditMinusDebit, "EMPENHADO"),
                 step(liquidated, kCreditMinusDebit, "LIQUIDADO"), step(paid, kCreditMinusDebit, "PAGO")},
                context.period.Divisor);
}

std::vector<LineFilters> TEnsinoQ3::DataLines(const PeriodBounds& period, Table3Kind kind) {
    const QString extra = extraCommitmentCondition(kind);
    const auto where = [&period](const char* account, const QString& subfunctions, bool execution,
                                 const QString& extraCondition) {
        return tesmira::where(period, account, subfunctions, execution, extraCondition);
    };
    const auto line = [&](int quadro, int seq, const char* title, const QString& subfunctions) {
        return LineFilters{
            quadro,
            seq,
            QString(),
            QString::fromUtf8(title),
            {where(INITIAL, subfunctions, false, extra), where(UPDATED, subfunctions, false, extra),
             where(COMMITTED, subfunctions, true, extra), where(LIQUIDATED, subfunctions, true, extra),
             where(PAID, subfunctions, true, extra)}};
    };
    return {line(1, 1, "FUNÇÃO: 12 - EDUCAÇÃO / SUBFUNÇÕES TÍPICAS DE EDUCAÇÃO", typicalSubfunctions()),
            line(2, 3, "FUNÇÃO: 12 - EDUCAÇÃO / SUBFUNÇÕES ATÍPICAS DE EDUCAÇÃO", atypicalSubfunctions())};
}

void TEnsinoQ3::GeraQuadro(const TableContext& context, RowSet& rows, Table3Kind kind) {
    generateLines(context, rows, [kind](const TableContext& c, RowSet& r) { generate(c, r, kind); });
}

void TEnsinoQ3::generate(const TableContext& context, RowSet& rows, Table3Kind kind) {
    prepareRowSet(rows, Layout::Q3);
    for (const LineFilters& l : DataLines(context.period, kind))
        AdicionaLinha(context, l.quadro, l.seq, l.title, l.filters.at(0), l.filters.at(1), l.filters.at(2),
                      l.filters.at(3), l.filters.at(4), rows);
    finishRowSet(rows, Layout::Q3);
}

} // namespace tesmira
