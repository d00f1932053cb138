/*
 * Reads and writes the period part of an address. periodParams checks trimestre, de/ate and
 * unidade into a WebPeriod, refusing with WebError 400 and showing at most 40 characters of a bad
 * value, and WebPeriod::query writes a period back as parameters for links.
 */
#include "web/WebPeriod.h"

#include "reports/PrintFlow.h"

namespace tesmira::web {

namespace {

QDate dateParam(const QString& text, const char* what) {
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw WebError{400, QStringLiteral("A data %1 \"%2\" não é uma data válida (use DD/MM/AAAA).")
                                .arg(QLatin1String(what), text.left(40))};
    return d;
}

} // namespace

// Quarter 2 with unit 1000 gives "trimestre=2&unidade=1000"; dates are percent-encoded, so each
// "/" becomes "%2F".
QString WebPeriod::query() const {
    QString q = quarter != 0 ? QStringLiteral("trimestre=%1").arg(quarter)
                             : QStringLiteral("de=%1&ate=%2")
                                   .arg(queryValue(from.toString(QStringLiteral("dd/MM/yyyy"))),
                                        queryValue(to.toString(QStringLiteral("dd/MM/yyyy"))));
    return q + QStringLiteral("&unidade=%1").arg(unit);
}

WebPeriod periodParams(const Params& params, bool required) {
    WebPeriod p;
    const bool hasQuarter = params.contains(QStringLiteral("trimestre"));
    const bool hasFrom = params.contains(QStringLiteral("de"));
    const bool hasTo = params.contains(QStringLiteral("ate"));
    // Only an optional period falls back to the first quarter when none is given.
    if (!hasQuarter && !hasFrom && !hasTo && !required) {
        p.quarter = 1;
    } else if (hasQuarter == (hasFrom || hasTo)) {
        throw WebError{400,
                       QStringLiteral("Informe o trimestre (1 a 4) ou as datas inicial e final (de e ate), "
                                      "não os dois.")};
    } else if (hasQuarter) {
        bool ok = false;
        p.quarter = params.value(QStringLiteral("trimestre")).toInt(&ok);
        if (!ok || p.quarter < 1 || p.quarter > 4)
            throw WebError{400, QStringLiteral("O trimestre \"%1\" não existe: use 1, 2, 3 ou 4.")
                                    .arg(params.value(QStringLiteral("trimestre")).left(40))};
    } else {
        // Exactly one of de and ate is still refused here.
        if (!hasFrom || !hasTo) throw WebError{400, QStringLiteral("Informe a data inicial e a data final.")};
        p.from = dateParam(params.value(QStringLiteral("de")), "inicial");
        p.to = dateParam(params.value(QStringLiteral("ate")), "final");
        // Equal dates pass, giving a one-day period.
        if (p.from > p.to) throw WebError{400, QString::fromUtf8(kPeriodReversed)};
    }
    // Compared as exact text, so "01" or "1000.0" is refused, and toInt then gets only "1" or
    // "1000".
    const QString unit = params.value(QStringLiteral("unidade"), QStringLiteral("1"));
    if (unit != QLatin1String("1") && unit != QLatin1String("1000"))
        throw WebError{400,
                       QStringLiteral("A unidade \"%1\" não existe: use 1 (R$ 1,00) ou 1000 (R$ 1.000,00).")
                           .arg(unit.left(40))};
    p.unit = unit.toInt();
    return p;
}

} // namespace tesmira::web
