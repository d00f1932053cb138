/*
 * Normalizes a dotted version text into four dot-joined decimal numbers, and builds the program's
 * version text from the build's TESMIRA_VERSION.
 */
#include "data/Version.h"

#include <QStringList>

namespace tesmira {

QString formatVersion(const QString& dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        const QString part = i < parts.size() ? parts.at(i).trimmed() : QString();
        numbers << QString::number(part.toULongLong()); // non-digits and blanks read as 0
    }
    return numbers.join(QLatin1Char('.'));
}

QString VersaoSistema() {
    return formatVersion(QStringLiteral(TESMIRA_VERSION));
}

} // namespace tesmira
