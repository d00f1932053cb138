#pragma once

#include <QChar>
#include <QString>

namespace tesmira {

// What the settings code needs from the process environment, so that tests can set it.
struct Environment {
    QString programDir; // the program's own directory, ending in a separator
    QString appData;    // APPDATA, or the user's configuration folder where APPDATA is unset
    QString userDomain; // USERDOMAIN
    static Environment current();
};

// The program's own directory: --home, else TESMIRA_HOME, else the executable's directory.
void setProgramDirectory(const QString& dir);
QString programDirectory(); // ends in the platform's separator

inline constexpr const char* kIniName = "KORA.INI";
// The name the maker's machines report in USERDOMAIN, which adds the installation folder
// to the per-user settings path.
inline constexpr const char* kMakerDomain = "MARVEX";

// Directory (ending in a separator) that holds the settings file to use.
QString LocalizaIni(const QString& fileName, const Environment& env);
QString LocalizaIni(const QString& fileName);

// Full path of a file in `dir`, matching the name without regard to case; `dir + name` when
// no such file exists.
QString findFileNoCase(const QString& dir, const QString& name);

// The installation settings this program reads, each with its default already applied
// where the settings file gives none.
struct InstallSettings {
    QString ano; // as stored; may be empty
    QString dll; // client library
    QString servidor;
    QString soServidor;
    QString caminhoBaseDados;
    QString diretorioServidor;
    QString terminalServices;
    QString quadro2; // "TESMIRA"/"QUADRO2" as stored
    QString dbUser;  // connection credentials: never log or show them
    QString dbPassword;

    QString yearForFileName() const { return ano.isEmpty() ? QStringLiteral("2005") : ano; }
    QString databaseFileName() const {
        return QStringLiteral("KORA") + yearForFileName() + QStringLiteral(".FDB");
    }
    QChar serverSeparator() const;

    static InstallSettings read(); // located through LocalizaIni
    static InstallSettings fromFile(const QString& iniPath);
};

// Path kinds "B" (the ledger's folder as the connection string needs it) and "D" (the
// year's data directory as this workstation reaches it). `localSep` is the separator of
// this platform's local paths.
QString CaminhoDados(const QString& kind, const InstallSettings& s, QChar localSep);
QString CaminhoDados(const QString& kind);

QChar localSeparator();

// Table 2 forecast setting: "O" unless the file gives a value.
QString forecastSetting(const InstallSettings& s);

} // namespace tesmira
