#include "app/HelpLookup.h"

#include "app/UserGuide.h"
#include "data/Prompt.h"
#include "data/Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tesmira {

QString helpFilePath() {
    return programDirectory() + QLatin1String(kHelpFileName);
}

bool openExternally(const QUrl& url, const std::function<void()>& failed) {
#if defined(Q_OS_LINUX)
    // The desktop's opener (xdg-open) is started and left running: its exit status, when it
    // comes, says whether a program took the file. Started detached, as the toolkit starts it,
    // a missing browser went unsaid.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QCoreApplication::instance()) {
        auto* process = new QProcess(QCoreApplication::instance());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(
            process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
                // Ended by the program's own exit: nothing to tell.
                if (!QCoreApplication::closingDown() && (status != QProcess::NormalExit || code != 0))
                    failed();
                process->deleteLater();
            });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, failed](QProcess::ProcessError e) {
                             if (e != QProcess::FailedToStart) return;
                             failed();
                             process->deleteLater();
                         });
        process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
        return true;
    }
#endif
    if (QDesktopServices::openUrl(url)) return true;
    failed();
    return false;
}

bool openHelpWithDesktop(const QString& helpFile, const QString&) {
    return openExternally(QUrl::fromLocalFile(helpFile), [helpFile] {
        prompt().message(Prompt::Icon::Warning, QString::fromUtf8(kHelpMissingCaption),
                         QStringLiteral("Não há programa neste computador que abra o Arquivo de Ajuda (%1).")
                             .arg(helpFile));
    });
}

bool openGuideWithDesktop(const QUrl& page) {
    return openExternally(page, [page] {
        prompt().message(Prompt::Icon::Warning, QString::fromUtf8(kHelpMissingCaption),
                         QStringLiteral("O Guia do Usuário (%1) não pôde ser aberto: não há navegador neste "
                                        "computador que o abra.")
                             .arg(page.toLocalFile()));
    });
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
