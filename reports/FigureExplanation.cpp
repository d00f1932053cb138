/*
 * Answers the explain request for one figure. A figure outside the data tables is taken apart by
 * traceDerived over the period's audit context, and a data-table figure by traceFigure. Either way
 * the result holds the printed text or a refusal that says why nothing could be traced.
 */
#include "reports/FigureExplanation.h"

namespace tesmira {

FigureExplanation explainFigure(Tdm& ledger, const AuditPeriod& period, int unit, TableId table, int seq,
                                const QStringList& key, const QString& column) {
    FigureExplanation result;
    // Tables that are not data tables hold derived figures. Their key is joined into one
    // upper-case part name, so a key of {"c"} becomes "C".
    if (!isDataTable(table)) {
        const QString part = key.join(QLatin1Char('/')).toUpper();
        const TableContext context = auditContext(ledger, period, unit);
        const std::optional<DerivedTrace> trace = traceDerived(context, table, part, seq, column);
        if (!trace) {
            result.refusal =
                QStringLiteral("O valor do quadro %1, parte '%2', linha %3, coluna %4 não é um valor que o "
                               "programa saiba rastrear até as linhas dos quadros 1 a 4.")
                    .arg(tableName(table), part, QString::number(seq), column);
            return result;
        }
        result.text = derivedTraceText(*trace, period, unit);
        return result;
    }
    // Only a TraceRequestError becomes a refusal here; any other exception passes to the caller.
    try {
        const FigureTrace trace = traceFigure(auditContext(ledger, period, unit), table, seq, key, column);
        if (!trace.rowExists) {
            result.refusal = QStringLiteral("O quadro %1 não tem a linha %2 com a chave %3 neste período.")
                                 .arg(tableName(table), QString::number(seq), key.join(QLatin1Char('/')));
            return result;
        }
        result.text = traceText(trace, period);
    } catch (const TraceRequestError& e) {
        result.refusal = e.message();
    }
    return result;
}

} // namespace tesmira
