/*
 * Writes a date as a quoted dd.MM.yyyy literal.
 */
#include "tables/PeriodBounds.h"

namespace tesmira {

QString dateLiteral(const QDate& date) {
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

} // namespace tesmira
