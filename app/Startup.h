#pragma once

#include "data/Prompt.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tesmira {

class Tdm;
class TFrmPrincipalEnsino;
struct DesktopServices;

inline constexpr const char* kDesignCaption = "Módulo de Ensino - {PCASP}";
inline constexpr const char* kLedgerErrorCaption = "Erro na Base de Dados";
inline constexpr const char* kNotFromLauncherCaption = "Atenção";
inline constexpr const char* kNotFromLauncher = "Este programa só pode ser executado pelo Módulo Principal !";

// The launcher's command line: leading "--home DIR" (the installation folder, for running
// outside the suite's folder) and then the launcher's positional arguments.
struct CommandLine {
    QString home;
    QStringList positional; // argument 1 is positional[0]

    // `arguments` without the program's name.
    static CommandLine parse(const QStringList& arguments);
    // Argument 1 is exactly "ok": the launcher started the program.
    bool fromLauncher() const { return positional.value(0) == QLatin1String("ok"); }
    // Argument 3: the user logged into the launcher, empty when absent.
    QString user() const { return positional.value(2); }
};

// "Usuário: " and the launcher's user.
QString userPanelText(const CommandLine& commandLine);

// The main window's caption: with the program file's date and the version when the file
// exists, the design caption otherwise. The date is the locale's short date, then a blank and
// the long time unless the time is exactly midnight.
QString mainWindowCaption(const QString& programFile, const QString& version,
                          const QLocale& locale = QLocale());
QString fileDateText(const QDateTime& modified, const QLocale& locale);

// Opens the main data module; when the ledger cannot be reached, explains it and returns null.
std::unique_ptr<Tdm> openMainDataModule();

// The start-up order: the ledger first (`openLedger` explains its own failure), then the
// launcher's argument. Returns the main window, not yet shown, or null when the program ends.
std::unique_ptr<TFrmPrincipalEnsino> startUp(const CommandLine& commandLine,
                                             const std::function<bool()>& openLedger,
                                             const DesktopServices& services);

} // namespace tesmira
