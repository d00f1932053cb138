#include "tables/SqlConditions.h"

namespace tesmira {

QString revenueCodes(const QStringList& patterns) {
    QStringList parts;
    for (const QString& p : patterns)
        parts << QStringLiteral("(P.CODRE LIKE '%1')").arg(p);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace tesmira
