/*
 * Builds the user guide's file names from table names, and lists the index plus one page per table
 * as the pages the program may open.
 */
#include "reports/GuidePages.h"

#include "tables/TableId.h"

namespace tesmira {

QString guidePageForTable(TableId table) {
    return QStringLiteral("quadro-") + tableName(table).replace(QLatin1Char('.'), QLatin1Char('-')) +
           QStringLiteral(".html");
}

QStringList guidePagesOpened() {
    QStringList pages{QString::fromLatin1(kGuideIndexPage)};
    for (const TableId table : allTables())
        pages << guidePageForTable(table);
    return pages;
}

} // namespace tesmira
