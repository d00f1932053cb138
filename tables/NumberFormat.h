#pragma once

#include <QLocale>
#include <QString>

namespace tesmira {

// Formats an amount for a printed text column the way the workstation shows numbers: the value
// first becomes a four-decimal fixed-point currency value, then follows `pattern`, one of the
// simple forms "#,##0.00" (grouped) or "0.00 %" (any literal text after the last digit is kept,
// the number is not scaled). Separators come from `locale`; the last kept place rounds half
// away from zero. Throws DbError when the value does not fit the fixed-point range.
QString FormatFloat(const QString& pattern, double value, const QLocale& locale = QLocale::system());

} // namespace tesmira
