#include "reports/GuidePages.h"

#include "reports/TableModules.h"

namespace tesmira {

QString guidePageForTable(const QString& table) {
    return QStringLiteral("quadro-") + QString(table).replace(QLatin1Char('.'), QLatin1Char('-')) +
           QStringLiteral(".html");
}

QStringList guidePagesOpened() {
    QStringList pages{QString::fromLatin1(kGuideIndexPage)};
    for (const QString& table : tableNames())
        pages << guidePageForTable(table);
    return pages;
}

} // namespace tesmira
