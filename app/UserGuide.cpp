#include "app/UserGuide.h"

#include "reports/GuidePages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tesmira {

namespace {
const char* const kGuideFolders[] = {"guia", "../share/tesmira/guia"};

bool isPlainPageName(const QString& page) {
    return page.endsWith(QLatin1String(".html")) && !page.contains(QLatin1Char('/')) &&
           !page.contains(QLatin1Char('\\')) && !page.startsWith(QLatin1Char('.'));
}
} // namespace

QString userGuideDirectory(const QString& programDir) {
    if (programDir.isEmpty()) return {};
    const QDir program(programDir);
    for (const char* folder : kGuideFolders) {
        const QString dir = QDir::cleanPath(program.absoluteFilePath(QString::fromLatin1(folder)));
        if (QFileInfo(dir + QLatin1Char('/') + QLatin1String(kGuideIndexPage)).isFile())
            return dir + QLatin1Char('/');
    }
    return {};
}

QString installedGuideDirectory() {
    return QCoreApplication::instance() ? userGuideDirectory(QCoreApplication::applicationDirPath())
                                        : QString();
}

QUrl userGuidePage(const QString& dir, const QString& page) {
    const QString chosen =
        isPlainPageName(page) && QFileInfo(dir + page).isFile() ? page : QString::fromLatin1(kGuideIndexPage);
    return QUrl::fromLocalFile(dir + chosen);
}

} // namespace tesmira
