/*
 * Resolves the period of an audit from a quarter or two dates, runs the legal-minimum check on it,
 * and renders check results and figure traces as text or JSON. runComplianceCheck calls
 * resolveAuditPeriod inside one ledger snapshot and computes only when that returns no refusal;
 * auditContext builds the engine context from auditBounds. The text renderers share amountText,
 * percentText and centsText with a QLocale, so amounts follow the workstation's separators, while
 * complianceJson writes raw numbers and the locale-free keys of verdictKey. traceText lists the
 * journal postings behind one table figure; derivedTraceText lists the rows of other tables, or
 * postings, that a derived figure sums.
 */
#include "reports/AuditReport.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "data/TdmBase.h"
#include "reports/PrintFlow.h"
#include "tables/NumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tesmira {

namespace {

// Fixed day/month/year pattern, independent of the locale, so the text matches the dates the
// parameter windows use.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Two decimals and a percent sign through the shared FormatFloat pattern, with the given locale's
// separators.
QString percentText(double percent, const QLocale& locale) {
    return FormatFloat(QStringLiteral("0.00 %"), percent, locale);
}

// Locale-free keys for the JSON "verdict" field, kept apart from the Portuguese display text of
// verdictText; a value outside the three cases yields an empty string.
QString verdictKey(ComplianceVerdict verdict) {
    switch (verdict) {
    case ComplianceVerdict::Met:
        return QStringLiteral("met");
    case ComplianceVerdict::Unmet:
        return QStringLiteral("unmet");
    case ComplianceVerdict::BelowSoFar:
        return QStringLiteral("below-so-far");
    }
    return {};
}

} // namespace

// The client record's exercise year decides the quarter's dates and bounds both ends of the
// period. Refusals are checked in order (reversed dates, then dates outside the exercise, then the
// last journal date) and only the first one found is returned.
QString resolveAuditPeriod(int quarter, const QDate& from, const QDate& to, AuditPeriod& period) {
    // Trimmed so that surrounding blanks in the stored year do not make it unparsable.
    const QString mexer = dm->cliente().MEXER.trimmed();
    const std::optional<int> year = exerciseYearOf(mexer);
    // Only a quarter needs the year to exist; two explicit dates still work when the record's year
    // cannot be read.
    if (quarter != 0) {
        if (!year)
            throw DbError(
                QStringLiteral("Ano do exercício inválido no cadastro do cliente (CADCLI.MEXER = '%1').")
                    .arg(mexer));
        std::tie(period.from, period.to) = quarterDates(quarter, *year);
    } else {
        period.from = from;
        period.to = to;
    }
    // Without a readable exercise year, the end date's year stands in, and the exercise-range
    // check below is skipped.
    period.year = year.value_or(period.to.year());
    // Tested before the exercise range so that a reversed pair gets its own message and not an
    // out-of-exercise one.
    if (period.from > period.to) return QString::fromUtf8(kPeriodReversed);
    if (year && (period.from.year() != *year || period.to.year() != *year))
        return periodOutsideExercise(period.from, period.to, *year);
    // Collects the message that checkLastJournalDate leaves on failure; carriage returns are
    // stripped so the refusal uses plain newlines.
    TdmBase msgs;
    if (!checkLastJournalDate(period.to, msgs)) return QString(msgs.MsgErro()).remove(QLatin1Char('\r'));
    return {};
}

// Returns the refusal from resolveAuditPeriod; `result` is only written when that is empty, so
// callers must test the returned string before reading it.
QString runComplianceCheck(Tdm& db, int quarter, const QDate& from, const QDate& to, int divisor,
                           AuditPeriod& period, ComplianceResult& result) {
    // Tables 5, 5.1 and 6 each compute Tables 1 to 3: all of them, and the period's check, read
    // one ledger state, or a posting committed meanwhile would count in some of them only.
    const Tdm::Snapshot snapshot(db);
    const QString refusal = resolveAuditPeriod(quarter, from, to, period);
    if (refusal.isEmpty()) result = checkCompliance(auditContext(db, period, divisor), period.year);
    return refusal;
}

// Copies the period and unit into the engine's field names; the period's year becomes the exercise
// year the tables compute for.
PeriodBounds auditBounds(const AuditPeriod& period, int divisor) {
    PeriodBounds b;
    b.AnoExercicio = period.year;
    b.DataIni = period.from;
    b.DataFim = period.to;
    b.Divisor = divisor;
    return b;
}

// The ledger session and the forecast setting both come from `db`, so tracing and the check read
// the same module.
TableContext auditContext(Tdm& db, const AuditPeriod& period, int divisor) {
    return TableContext{auditBounds(period, divisor), LedgerSession(db), TableSettings{db.forecastSetting}};
}

// Display text of a verdict; the printed report's SITUACAO column and complianceText both use it.
QString verdictText(ComplianceVerdict verdict) {
    switch (verdict) {
    case ComplianceVerdict::Met:
        return QStringLiteral("Atendido");
    case ComplianceVerdict::Unmet:
        return QStringLiteral("Não atendido");
    case ComplianceVerdict::BelowSoFar:
        return QStringLiteral("Abaixo do mínimo anual até o período");
    }
    return {};
}

// Empty for an annual reading, so callers can test isEmpty() to decide whether to print the
// sentence at all.
QString readingText(ComplianceReading reading) {
    if (reading == ComplianceReading::Annual) return {};
    return QStringLiteral("Leitura parcial: o período não termina em 31/12; os mínimos são anuais e o "
                          "aplicado até o período ainda pode ser completado no exercício.");
}

// A partial reading gets its own wording because a minimum below the required value may still be
// reached before the exercise ends.
QString complianceConclusion(const ComplianceResult& result) {
    if (result.allMet()) return QStringLiteral("Todos os mínimos legais foram atendidos.");
    return result.reading == ComplianceReading::Partial
               ? QStringLiteral("Há mínimo anual abaixo do exigido até o período.")
               : QStringLiteral("Há mínimo legal não atendido.");
}

// Grouped thousands and two decimals, in the given locale's separators.
QString amountText(double amount, const QLocale& locale) {
    return FormatFloat(QStringLiteral("#,##0.00"), amount, locale);
}

// Example in a Brazilian locale: -123456 cents gives magnitude 123456, whole part "1.234",
// remainder 56, so "-1.234,56".
QString centsText(qint64 cents, const QLocale& locale) {
    // Through the decimal text, so that large sums keep every cent.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QString whole = locale.toString(magnitude / 100);
    // Honors a locale configured to omit grouping by stripping its separator from the whole part.
    if (locale.numberOptions() & QLocale::OmitGroupSeparator) whole.remove(locale.groupSeparator());
    // The sign is added by hand because only the magnitude was formatted: -5 cents gives whole "0"
    // and remainder "05", so "-0,05", which a signed whole part of 0 could not carry.
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + locale.decimalPoint() +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString complianceText(const ComplianceResult& result, const QLocale& locale) {
    // The second arg() call fills %3 after the two dates fill %1 and %2; the dates come from the
    // result's own bounds.
    QString out = QStringLiteral("Verificação dos mínimos legais - exercício %1\n").arg(result.year);
    out += QStringLiteral("Período: %1 até %2 - Unidade: R$%3\n")
               .arg(result.bounds.DataIni.toString(QStringLiteral("dd/MM/yyyy")),
                    result.bounds.DataFim.toString(QStringLiteral("dd/MM/yyyy")))
               .arg(result.bounds.Divisor);
    // A partial reading gets its explanatory sentence right under the heading, before any minimum.
    if (result.reading == ComplianceReading::Partial) out += readingText(result.reading) + QLatin1Char('\n');
    for (const ComplianceRow& r : result.rows) {
        out += QStringLiteral("\n%1 (%2)\n")
                   .arg(QString::fromUtf8(r.rule.caption), QString::fromUtf8(r.rule.law));
        out += QStringLiteral("  Base - %1: %2\n").arg(r.baseCaption, amountText(r.base, locale));
        out += QStringLiteral("  Mínimo exigido (%1): %2\n")
                   .arg(percentText(r.rule.percent, locale), amountText(r.required, locale));
        out +=
            QStringLiteral("  Aplicado - %1: %2 (%3)\n")
                .arg(r.appliedCaption, amountText(r.applied, locale),
                     r.appliedPercent ? percentText(*r.appliedPercent, locale) : QStringLiteral("sem base"));
        out += QStringLiteral("  Situação: %1\n").arg(verdictText(r.verdict));
        // The note is a C string; an empty one, first character zero, leaves out the line.
        if (*r.rule.note) out += QStringLiteral("  Observação: %1\n").arg(QString::fromUtf8(r.rule.note));
        out += QStringLiteral("  Origem: %1\n").arg(r.sources);
    }
    out += QStringLiteral("\nResultado: %1\n").arg(complianceConclusion(result));
    return out;
}

// Amounts go out as unformatted doubles, so scripts need no locale; a missing applied percentage
// becomes JSON null.
QByteArray complianceJson(const ComplianceResult& result) {
    QJsonArray rows;
    for (const ComplianceRow& r : result.rows) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), QString::fromUtf8(r.rule.id));
        o.insert(QStringLiteral("caption"), QString::fromUtf8(r.rule.caption));
        o.insert(QStringLiteral("law"), QString::fromUtf8(r.rule.law));
        o.insert(QStringLiteral("percent"), r.rule.percent);
        o.insert(QStringLiteral("base"), r.base);
        o.insert(QStringLiteral("required"), r.required);
        o.insert(QStringLiteral("applied"), r.applied);
        o.insert(QStringLiteral("appliedPercent"),
                 r.appliedPercent ? QJsonValue(*r.appliedPercent) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("met"), r.met);
        o.insert(QStringLiteral("verdict"), verdictKey(r.verdict));
        o.insert(QStringLiteral("note"), QString::fromUtf8(r.rule.note));
        o.insert(QStringLiteral("sources"), r.sources);
        rows.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("year"), result.year);
    root.insert(QStringLiteral("from"), result.bounds.DataIni.toString(QStringLiteral("dd/MM/yyyy")));
    root.insert(QStringLiteral("to"), result.bounds.DataFim.toString(QStringLiteral("dd/MM/yyyy")));
    root.insert(QStringLiteral("unit"), result.bounds.Divisor);
    root.insert(QStringLiteral("allMet"), result.allMet());
    // Scripts read "met" and "allMet" as before; this says whether a false one is final.
    root.insert(QStringLiteral("reading"), result.reading == ComplianceReading::Annual
                                               ? QStringLiteral("annual")
                                               : QStringLiteral("partial"));
    root.insert(QStringLiteral("minimums"), rows);
    // Indented output, one key per line, for files a reader may open.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The header names the figure; then either one line saying no row exists, or a tab-separated
// listing of postings, their count and sum in cents, the signed steps, and the figure as the table
// shows it.
QString traceText(const FigureTrace& t, const AuditPeriod& period, const QLocale& locale) {
    QString out =
        QStringLiteral("Quadro %1, linha %2, chave %3, coluna %4\n")
            .arg(tableName(t.table), QString::number(t.seq), t.key.join(QLatin1Char('/')), t.column);
    out += QStringLiteral("Período: %1 até %2 - Unidade: R$%3\n")
               .arg(dateText(period.from), dateText(period.to))
               .arg(t.divisor);
    // A figure with no row has no postings, so the listing and its sums are left out.
    if (!t.rowExists) {
        out += QStringLiteral("A linha não existe no quadro para este período: nenhum lançamento.\n");
        return out;
    }
    // Twelve columns, in the same order as the cells joined for each posting below.
    out += QStringLiteral("Data\tConta\tDébito\tCrédito\tValor\tPasso\tReceita\tFonte\tAplicação\tConta "
                          "bancária\tUG\tIE\n");
    for (const TracedPosting& p : t.postings) {
        // "Aplicação" joins the two code parts with a dot into one cell.
        out += QStringList{dateText(p.date),
                           p.account,
                           centsText(p.debitCents, locale),
                           centsText(p.creditCents, locale),
                           centsText(p.cents, locale),
                           p.step,
                           p.codre,
                           p.fongrupo,
                           p.vingrupo + QLatin1Char('.') + p.vincodigo,
                           p.conta,
                           p.ug,
                           p.ie}
                   .join(QLatin1Char('\t')) +
               QLatin1Char('\n');
    }
    // The sum is in cents of R$1, while the steps and the figure below are in the report's unit.
    out += QStringLiteral("Lançamentos: %1 - Soma (R$1): %2\n")
               .arg(t.postings.size())
               .arg(centsText(t.postingCents(), locale));
    // Each step shows its sign as "(+)" or "(-)" with its posting count and its amount in the
    // unit.
    for (const TracedStep& s : t.steps)
        out += QStringLiteral("  %1 %2: %3 lançamento(s), %4 na unidade\n")
                   .arg(s.sign < 0 ? QStringLiteral("(-)") : QStringLiteral("(+)"), s.caption)
                   .arg(s.postings)
                   .arg(amountText(s.amount, locale));
    out += QStringLiteral("Valor no quadro: %1\n").arg(amountText(t.figure, locale));
    return out;
}

// Lists the source rows of a derived figure; a formula trace adds a term column and a total per
// term, other traces end with one plain sum.
QString derivedTraceText(const DerivedTrace& t, const AuditPeriod& period, int divisor,
                         const QLocale& locale) {
    const bool formula = t.formula;
    QString out =
        QStringLiteral("Quadro %1%2, linha %3 da parte, coluna %4\n")
            .arg(tableName(t.table), t.part.isEmpty() ? QString() : QStringLiteral(" parte ") + t.part)
            .arg(t.row)
            .arg(t.column);
    out += QStringLiteral("Período: %1 até %2 - Unidade: R$%3\n")
               .arg(dateText(period.from), dateText(period.to))
               .arg(divisor);
    out += QStringLiteral("Origem: %1\n").arg(t.rule);
    // Printed once, however many Table 3 rows the listing holds.
    for (const SourceRowValue& r : t.rows)
        if (r.table == TableId::Q3) {
            out += QStringLiteral(
                "Quadro 3 como os demais quadros o leem, sem as exclusões do seu relatório.\n");
            break;
        }
    // A row with no table id is a journal posting, not a row of another table; the note is printed
    // once.
    for (const SourceRowValue& r : t.rows)
        if (!r.table) {
            out += QStringLiteral("Lançamentos do diário em R$1 (chave: data/conta); a soma deles é dividida "
                                  "pela unidade.\n");
            break;
        }
    out += QStringLiteral("Quadro\tLinha\tChave\tColuna\tValor") +
           (formula ? QStringLiteral("\tTermo\n") : QStringLiteral("\n"));
    for (const SourceRowValue& r : t.rows) {
        QStringList cells{sourceName(r.table), QString::number(r.seq), r.key, r.column,
                          amountText(r.sign * r.value, locale)};
        // Terms are indexed from zero and printed from one.
        if (formula) cells << QString::number(r.term + 1);
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    // A plain sum; when `magnitude` is set the label says the total is taken without sign.
    if (!formula) {
        out +=
            QStringLiteral("Linhas: %1 - Soma%2: %3\n")
                .arg(t.rows.size())
                .arg(t.magnitude ? QStringLiteral(" (sem sinal)") : QString(), amountText(t.total, locale));
        return out;
    }
    out += QStringLiteral("Linhas: %1\n").arg(t.rows.size());
    // Bounded by both sizes, so term totals and names of different lengths print only the pairs
    // they share.
    for (size_t i = 0; i < t.termTotals.size() && i < size_t(t.termNames.size()); ++i)
        out += QStringLiteral("Termo %1 - %2: %3\n")
                   .arg(i + 1)
                   .arg(t.termNames[qsizetype(i)], amountText(t.termTotals[i], locale));
    out += QStringLiteral("Valor pela regra: %1\n").arg(amountText(t.total, locale));
    return out;
}

} // namespace tesmira
