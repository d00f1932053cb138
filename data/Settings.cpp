#include "data/Settings.h"

#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tesmira {

namespace {
QString g_programDir;

QString withTrailingSeparator(QString dir) {
    dir = QDir::toNativeSeparators(dir);
    if (!dir.endsWith(localSeparator())) dir += localSeparator();
    return dir;
}

// The connection's user and password: the suite's defaults, unless the installation or the
// environment names others.
const char* const kDefaultUser = "CSCHASM9";
const char* const kDefaultPassword = "tvbq";
} // namespace

QChar localSeparator() {
    return QDir::separator();
}

Environment Environment::current() {
    Environment env;
    env.programDir = programDirectory();
    env.appData = qEnvironmentVariable("APPDATA");
    if (env.appData.trimmed().isEmpty())
        env.appData = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    env.userDomain = qEnvironmentVariable("USERDOMAIN");
    return env;
}

void setProgramDirectory(const QString& dir) {
    g_programDir = dir.isEmpty() ? QString() : withTrailingSeparator(QFileInfo(dir).absoluteFilePath());
}

QString programDirectory() {
    if (!g_programDir.isEmpty()) return g_programDir;
    const QString home = qEnvironmentVariable("TESMIRA_HOME");
    if (!home.isEmpty()) return withTrailingSeparator(QFileInfo(home).absoluteFilePath());
    if (QCoreApplication::instance()) return withTrailingSeparator(QCoreApplication::applicationDirPath());
    return withTrailingSeparator(QDir::currentPath());
}

QString findFileNoCase(const QString& dir, const QString& name) {
    const QString exact = dir + name;
    if (QFileInfo::exists(exact)) return exact;
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir + entry;
    return exact;
}

QString LocalizaIni(const QString& fileName, const Environment& env) {
    const QString programDir = env.programDir;

    QString perUser = env.appData;
    if (!env.appData.trimmed().isEmpty()) {
        const QString s = env.appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
        perUser = env.appData + s + QStringLiteral("Marvex") + s;
        if (env.userDomain.trimmed().toUpper() == QLatin1String(kMakerDomain)) {
            // The maker's own machines keep one copy per installation folder: the name of the
            // folder that holds the program's folder.
            QString path = programDir;
            path.replace(QLatin1Char(' '), QLatin1Char('_'));
            path = path.trimmed();
            path.replace(QLatin1Char('/'), QLatin1Char('\\'));
            const QStringList pieces = path.split(QLatin1Char('\\'));
            if (pieces.size() > 2) {
                const QString piece = pieces.at(pieces.size() - 3).trimmed();
                if (!piece.isEmpty()) perUser += piece + s;
            }
        }
        perUser += QStringLiteral("KORA_8") + s;
    }

    const IniFile programIni = IniFile::load(findFileNoCase(programDir, QLatin1String(kIniName)));
    const bool terminalServices =
        programIni.value(QStringLiteral("KORA"), QStringLiteral("TERMINAL_SERVICES")).trimmed() ==
        QLatin1String("S");
    if (!terminalServices || perUser.trimmed().isEmpty()) return programDir;

    if (!QFileInfo::exists(findFileNoCase(perUser, fileName))) {
        if (!QDir().mkpath(perUser)) return programDir;
        // QFile::copy never overwrites an existing file.
        if (!QFile::copy(findFileNoCase(programDir, fileName), perUser + fileName)) return programDir;
    }
    return QFileInfo::exists(findFileNoCase(perUser, fileName)) ? perUser : programDir;
}

QString LocalizaIni(const QString& fileName) {
    return LocalizaIni(fileName, Environment::current());
}

QChar InstallSettings::serverSeparator() const {
    return soServidor == QLatin1String("LINUX") ? QLatin1Char('/') : QLatin1Char('\\');
}

InstallSettings InstallSettings::fromFile(const QString& iniPath) {
    const IniFile ini = IniFile::load(iniPath);
    const QString k = QStringLiteral("KORA");
    const QString t = QStringLiteral("TESMIRA");
    InstallSettings s;
    s.ano = ini.value(k, QStringLiteral("ano"));
    s.dll = ini.value(k, QStringLiteral("DLL"));
    if (s.dll.isEmpty()) s.dll = QStringLiteral("fbclient.dll");
    s.servidor = ini.value(k, QStringLiteral("Servidor"));
    s.soServidor = ini.value(k, QStringLiteral("SO_Servidor"));
    if (s.soServidor.isEmpty()) s.soServidor = QStringLiteral("WINDOWS");
    s.caminhoBaseDados = ini.value(k, QStringLiteral("Caminho_Base_Dados"));
    s.diretorioServidor = ini.value(k, QStringLiteral("Diretorio_Servidor"));
    s.terminalServices = ini.value(k, QStringLiteral("TERMINAL_SERVICES"));
    if (s.terminalServices.isEmpty()) s.terminalServices = QStringLiteral("N");
    s.quadro2 = ini.value(t, QStringLiteral("QUADRO2"));

    // An empty variable counts as unset, as a blank key does.
    const auto environmentOr = [](const char* name, const QString& fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? fallback : v;
    };
    s.dbUser = environmentOr("TESMIRA_DB_USER", ini.value(t, QStringLiteral("DB_User")));
    if (s.dbUser.isEmpty()) s.dbUser = QLatin1String(kDefaultUser);
    s.dbPassword = environmentOr("TESMIRA_DB_PASSWORD", ini.value(t, QStringLiteral("DB_Password")));
    if (s.dbPassword.isEmpty()) s.dbPassword = QLatin1String(kDefaultPassword);
    return s;
}

InstallSettings InstallSettings::read() {
    return fromFile(findFileNoCase(LocalizaIni(QLatin1String(kIniName)), QLatin1String(kIniName)));
}

QString CaminhoDados(const QString& kind, const InstallSettings& s, QChar localSep) {
    const QString k = kind.toUpper();
    const QString yearFolder = QStringLiteral("ARQ") + s.ano;
    const bool server = !s.servidor.isEmpty();
    if (k == QLatin1String("B")) {
        if (server)
            return s.servidor + QLatin1Char(':') + s.caminhoBaseDados + yearFolder + s.serverSeparator();
        return s.caminhoBaseDados + yearFolder + localSep;
    }
    if (k == QLatin1String("D"))
        return (server ? s.diretorioServidor : s.caminhoBaseDados) + yearFolder + localSep;
    return {};
}

QString CaminhoDados(const QString& kind) {
    return CaminhoDados(kind, InstallSettings::read(), localSeparator());
}

QString forecastSetting(const InstallSettings& s) {
    return s.quadro2.isEmpty() ? QStringLiteral("O") : s.quadro2;
}

} // namespace tesmira
