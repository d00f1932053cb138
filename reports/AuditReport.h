#pragma once

#include "tables/ComplianceCheck.h"
#include "tables/DerivedTrace.h"
#include "tables/FigureTrace.h"
#include "tables/PeriodBounds.h"
#include "tables/TableContext.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>

namespace tesmira {

// The period of a compliance check or a figure listing, resolved as the parameter windows do:
// a quarter of the exercise year of the client record, or two dates.
struct AuditPeriod {
    QDate from;
    QDate to;
    int year = 0; // the exercise year (client record), else the end date's year
};

// Resolves the period (quarter 1-4, or 0 for `from`/`to`) and applies the last-journal-date
// check through the main data module. Returns the refusal message, empty when the period is
// accepted. Throws DbError when a quarter is asked and the client record has no valid year.
QString resolveAuditPeriod(int quarter, const QDate& from, const QDate& to, AuditPeriod& period);

// The check as the tool and the window run it: the period resolved (with the last-posting check)
// and every minimum computed in one snapshot of `db`, the main data module. Returns the refusal,
// empty when `result` holds the minimums. Throws DbError.
QString runComplianceCheck(Tdm& db, int quarter, const QDate& from, const QDate& to, int divisor,
                           AuditPeriod& period, ComplianceResult& result);

// Engine bounds for the period and unit (1 or 1000).
PeriodBounds auditBounds(const AuditPeriod& period, int divisor);
// The context the check and the tracing compute in: that period on `db`, with its settings.
TableContext auditContext(Tdm& db, const AuditPeriod& period, int divisor);

// "Atendido", "Não atendido", or for a period before the year's end "Abaixo do mínimo anual até
// o período".
QString verdictText(ComplianceVerdict verdict);
// What the reading of the period means, one sentence; empty for a whole exercise.
QString readingText(ComplianceReading reading);
// The check's conclusion in one sentence.
QString complianceConclusion(const ComplianceResult& result);

// The compliance result as text (amounts in the workstation's number format) and as JSON.
QString complianceText(const ComplianceResult& result, const QLocale& locale = QLocale::system());
QByteArray complianceJson(const ComplianceResult& result);

// The postings behind a figure as text (each line, then the sum, the steps and the figure).
QString traceText(const FigureTrace& trace, const AuditPeriod& period,
                  const QLocale& locale = QLocale::system());
// The rows of Tables 1 to 4 behind a figure of Tables 5 to 9, and their sum.
QString derivedTraceText(const DerivedTrace& trace, const AuditPeriod& period, int divisor,
                         const QLocale& locale = QLocale::system());
// An amount in cents of R$1, in the workstation's number format.
QString centsText(qint64 cents, const QLocale& locale = QLocale::system());
QString amountText(double amount, const QLocale& locale = QLocale::system());

} // namespace tesmira
