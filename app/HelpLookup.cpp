#include "app/HelpLookup.h"

#include "app/UserGuide.h"
#include "data/Prompt.h"
#include "data/Settings.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tesmira {

QString helpFilePath() {
    return programDirectory() + QLatin1String(kHelpFileName);
}

bool openHelpWithDesktop(const QString& helpFile, const QString&) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile))) return true;
    prompt().message(
        Prompt::Icon::Warning, QString::fromUtf8(kHelpMissingCaption),
        QStringLiteral("Não há programa neste computador para abrir o Arquivo de Ajuda (%1).").arg(helpFile));
    return false;
}

bool openGuideWithDesktop(const QUrl& page) {
    if (QDesktopServices::openUrl(page)) return true;
    prompt().message(Prompt::Icon::Warning, QString::fromUtf8(kHelpMissingCaption),
                     QStringLiteral("Não há programa neste computador para abrir o Guia do Usuário (%1).")
                         .arg(page.toLocalFile()));
    return false;
}

bool MostraAjuda(const QString& topic, const HelpViewer& viewer, const QString& guideDir,
                 const GuideOpener& openGuide) {
    const QString file = helpFilePath();
    if (!QFileInfo(file).isFile()) {
        // No installation on this platform has the suite's help file; the guide stands in.
        if (!guideDir.isEmpty() && openGuide) return openGuide(userGuidePage(guideDir, topic));
        prompt().message(Prompt::Icon::Warning, QString::fromUtf8(kHelpMissingCaption),
                         QString::fromUtf8(kHelpMissing));
        return false;
    }
    return viewer && viewer(file, topic);
}

} // namespace tesmira
