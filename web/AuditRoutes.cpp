/*
 * Serves two read-only pages from the ledger: the check of the legal minimums for a quarter or a
 * period, and the account of where one table figure comes from. Both routes first copy the shared
 * Table 2 forecast parameter into the ledger, so their figures use the same forecast basis as the
 * tables. A refusal from the period or the check becomes a 400 page, and a refusal from the
 * explanation becomes a 404. The origin route validates the table, line, column and key before it
 * reads anything. It then holds a ledger snapshot while the period is resolved and the figure is
 * explained.
 */
#include "web/ChangeRoutes.h"
#include "web/Routes.h"

#include "data/Tdm.h"
#include "reports/AuditReport.h"
#include "reports/FigureExplanation.h"
#include "reports/TableModules.h"
#include "web/WebPeriod.h"

namespace tesmira::web {

namespace {

// The period resolved as the check and the explain command resolve it, or its refusal.
AuditPeriod auditPeriod(const WebPeriod& p, Tdm& ledger) {
    // The parameter is read again on each request, so a value saved on the configuration page
    // applies to the next page without a restart.
    ledger.forecastSetting = currentForecastSetting();
    AuditPeriod period;
    const QString refusal = resolveAuditPeriod(p.quarter, p.from, p.to, period);
    // Carriage returns are removed from the refusal text before it becomes the 400 page's message.
    if (!refusal.isEmpty()) throw WebError{400, QString(refusal).remove(QLatin1Char('\r'))};
    return period;
}

// A missing percentage prints "-". Otherwise the value is formatted by brazilianAmount and
// followed by " %".
QString percentText(const std::optional<double>& percent) {
    return percent ? brazilianAmount(*percent) + QStringLiteral(" %") : QStringLiteral("-");
}

// The desktop's colours: green met, red unmet, amber below the minimum so far in the year.
QString verdictClass(ComplianceVerdict verdict) {
    // Maps each verdict to the CSS class of its cell. The return after the switch gives an empty
    // class for any value outside the three enumerators.
    switch (verdict) {
    case ComplianceVerdict::Met:
        return QStringLiteral("cumprido");
    case ComplianceVerdict::Unmet:
        return QStringLiteral("descumprido");
    case ComplianceVerdict::BelowSoFar:
        return QStringLiteral("abaixo");
    }
    return {};
}

} // namespace

Reply complianceRoute(const Params& params, const RouteContext& context) {
    // The period comes from the request parameters, and the unit travels on in a hidden field of
    // the form.
    const WebPeriod p = periodParams(params, false);
    Tdm& ledger = context.ledger();
    ledger.forecastSetting = currentForecastSetting();
    // The progress callback is optional. The message is set before the check and cleared with an
    // empty string as soon as the check returns.
    if (context.progress) context.progress(QStringLiteral("Verificando os mínimos legais..."));
    // The period's check and every engine of the check read one ledger state.
    AuditPeriod period;
    ComplianceResult result;
    // runComplianceCheck fills both period and result. A non-empty refusal means neither is shown.
    const QString refusal = runComplianceCheck(ledger, p.quarter, p.from, p.to, p.unit, period, result);
    if (context.progress) context.progress(QString());
    if (!refusal.isEmpty()) throw WebError{400, QString(refusal).remove(QLatin1Char('\r'))};

    QString rows;
    // The multi-argument arg() fills placeholders by number, not by position. The tenth value, the
    // class, therefore lands in %10, even though %10 comes before %8 in the text.
    for (const ComplianceRow& row : result.rows)
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"n\">%3</td><td class=\"n\">%4</td>"
                               "<td>%5</td><td class=\"n\">%6</td><td class=\"n\">%7</td><td "
                               "class=\"%10\"><strong>%8</strong></td>"
                               "<td>%9</td></tr>")
                    .arg(esc(QString::fromUtf8(row.rule.caption)), esc(row.baseCaption),
                         brazilianAmount(row.base), brazilianAmount(row.required), esc(row.appliedCaption),
                         brazilianAmount(row.applied), percentText(row.appliedPercent),
                         esc(verdictText(row.verdict)), esc(QString::fromUtf8(row.rule.law)),
                         verdictClass(row.verdict));
    // Day, month and year format for the period's first and last dates.
    const QString date = QStringLiteral("dd/MM/yyyy");
    Reply r;
    r.body = htmlPage(
        QStringLiteral("Mínimos legais"),
        QStringLiteral(
            "<h1>Mínimos legais</h1><p><a href=\"/ajuda/minimos-legais.html\">Ajuda</a></p><form "
            "class=\"longo\" method=\"get\" action=\"/minimos\">"
            "<label>Trimestre <select name=\"trimestre\">%1</select></label>"
            "<input type=\"hidden\" name=\"unidade\" value=\"%2\"><button type=\"submit\">Verificar</button>"
            "</form><p>Exercício %3, período de %4 a %5.</p><p><strong>%6</strong></p>"
            "<div class=\"rolagem\"><table><tr><th>Mínimo</th><th>Base</th><th>Valor da base</th>"
            "<th>Exigido</th><th>Aplicação</th><th>Aplicado</th><th>%</th><th>Situação</th><th>Lei</th>"
            "</tr>%7</table></div>%8")
            .arg([&] {
                // Offers quarters 1 to 4 and marks the requested one as selected. When no quarter
                // was asked for, none is marked.
                QString options;
                for (int q = 1; q <= 4; ++q)
                    options += QStringLiteral("<option value=\"%1\"%2>%1º</option>")
                                   .arg(q)
                                   .arg(p.quarter == q ? QStringLiteral(" selected") : QString());
                return options;
            }())
            .arg(p.unit)
            .arg(result.year)
            .arg(period.from.toString(date), period.to.toString(date),
                 (complianceConclusion(result) + QLatin1Char(' ') + readingText(result.reading)).trimmed(),
                 rows, progressScript()),
        context.user);
    return r;
}

Reply originRoute(const Params& params, const RouteContext& context) {
    const QString table = params.value(QStringLiteral("quadro"));
    const std::optional<TableId> id = parseTable(table);
    // An unknown table name gives a 404. Only the first 40 characters of the name are echoed back.
    if (!id) throw WebError{404, QStringLiteral("O quadro \"%1\" não existe.").arg(table.left(40))};
    bool ok = false;
    const int seq = params.value(QStringLiteral("linha")).toInt(&ok);
    // The line must parse as an integer between 0 and 1,000,000. Otherwise the request gets a 400.
    if (!ok || seq < 0 || seq > 1'000'000)
        throw WebError{400, QStringLiteral("A linha \"%1\" não é um número de linha.")
                                .arg(params.value(QStringLiteral("linha")).left(40))};
    // The column is upper-cased, so the request may give it in any case.
    const QString column = params.value(QStringLiteral("coluna")).toUpper();
    if (column.isEmpty()) throw WebError{400, QStringLiteral("Informe a coluna do valor.")};
    // A missing or empty "chave" splits into a list holding one empty string, not an empty list.
    const QStringList key = params.value(QStringLiteral("chave")).split(QLatin1Char('/'));
    const WebPeriod p = periodParams(params);

    Tdm& ledger = context.ledger();
    // The period's check and every filter's postings come from one ledger state.
    const Tdm::Snapshot snapshot(ledger);
    // Throws a 400 when the period is refused, while the snapshot is still held.
    const AuditPeriod period = auditPeriod(p, ledger);
    const FigureExplanation explanation = explainFigure(ledger, period, p.unit, *id, seq, key, column);
    if (!explanation.refusal.isEmpty()) throw WebError{404, explanation.refusal};
    Reply r;
    // The back link rebuilds the table page's address from the table name and the same period
    // query.
    r.body = htmlPage(
        QStringLiteral("Origem do valor"),
        QStringLiteral(
            "<h1>Origem do valor</h1><p><a href=\"/ajuda/origem-dos-valores.html\">Ajuda</a></p><p>Quadro "
            "%1, linha %2, chave %3, coluna %4.</p>"
            "<pre>%5</pre><p><a href=\"/quadros/%6?%7\">Voltar ao quadro</a></p>")
            .arg(esc(table), QString::number(seq), esc(key.join(QLatin1Char('/'))), esc(column),
                 esc(explanation.text), queryValue(table), p.query()),
        context.user);
    return r;
}

} // namespace tesmira::web
