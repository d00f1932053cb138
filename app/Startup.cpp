#include "app/Startup.h"

#include "app/TFrmPrincipalEnsino.h"
#include "data/Conexao.h"
#include "data/Prompt.h"
#include "data/Tdm.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tesmira {

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine c;
    QStringList rest = arguments;
    while (rest.size() >= 2 && rest.front() == QLatin1String("--home")) {
        c.home = rest.at(1);
        rest.remove(0, 2);
    }
    c.positional = rest;
    return c;
}

QString userPanelText(const CommandLine& commandLine) {
    return QStringLiteral("Usuário: ") + commandLine.user();
}

QString fileDateText(const QDateTime& modified, const QLocale& locale) {
    QString text = locale.toString(modified.date(), QLocale::ShortFormat);
    const QTime time = modified.time();
    if (time.msecsSinceStartOfDay() != 0) {
        // The long time without the time zone that some locales add to it.
        QString format = locale.timeFormat(QLocale::LongFormat);
        format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
        text += QLatin1Char(' ') + locale.toString(time, format.trimmed());
    }
    return text;
}

QString mainWindowCaption(const QString& programFile, const QString& version, const QLocale& locale) {
    const QFileInfo info(programFile);
    if (programFile.isEmpty() || !info.isFile()) return QString::fromUtf8(kDesignCaption);
    return QString::fromUtf8(kDesignCaption) + QStringLiteral(" - Atualizado dia ") +
           fileDateText(info.lastModified(), locale) + QStringLiteral(" - Versão : ") + version;
}

std::unique_ptr<Tdm> openMainDataModule() {
    try {
        return std::make_unique<Tdm>();
    } catch (const LedgerNotFound& e) {
        prompt().message(Prompt::Icon::Error, QString::fromUtf8(kLedgerErrorCaption),
                         ledgerOpenFailure(e.database(), e.reason()));
        return nullptr;
    }
}

std::unique_ptr<TFrmPrincipalEnsino> startUp(const CommandLine& commandLine,
                                             const std::function<bool()>& openLedger,
                                             const DesktopServices& services) {
    if (!openLedger()) return nullptr;
    if (!commandLine.fromLauncher()) {
        prompt().message(Prompt::Icon::Error, QString::fromUtf8(kNotFromLauncherCaption),
                         QString::fromUtf8(kNotFromLauncher));
        return nullptr;
    }
    return std::make_unique<TFrmPrincipalEnsino>(commandLine, services);
}

} // namespace tesmira
