#include "app/CloseOnSignal.h"
#include "app/MessageBoxPrompt.h"
#include "app/ProgramIcon.h"
#include "app/QtTranslations.h"
#include "app/Startup.h"
#include "app/TFrmPrincipalEnsino.h"
#include "data/Interruption.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/ui/DefineAssina.h"
#include "reports/ui/TfrmAguardeVista.h"
#include "tools/BankReconciliation.h"
#include "tools/ui/TFrmConsultaContas.h"
#include "tools/ui/TfrmParamentros.h"

#include <QApplication>

int main(int argc, char** argv) {
    tesmira::interruption::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesmira"));
    QApplication::setWindowIcon(tesmira::programIcon());
    tesmira::installQtTranslations(app);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const tesmira::CommandLine commandLine = tesmira::CommandLine::parse(arguments);
    if (!commandLine.home.isEmpty()) tesmira::setProgramDirectory(commandLine.home);

    tesmira::MessageBoxPrompt messageBoxes;
    const tesmira::ScopedPrompt promptInForce(messageBoxes);

    // Every command below runs after the main data module is open: the main window exists
    // only then.
    tesmira::DesktopServices services;
    services.bankAccountCount = [] { return int(tesmira::pendingBankAccountLines(*tesmira::dm)); };
    services.reconcileBankAccounts = [](QWidget*) {
        tesmira::TfrmAguardeVista wait;
        tesmira::ACERTA_CONTAS_BANCARIA(*tesmira::dm, &wait);
    };
    services.openTable2Configuration = [](QWidget* parent) {
        tesmira::TfrmParamentros window(parent);
        window.exec();
    };
    services.defineSignatures = [](QWidget* parent) { tesmira::openSignatureWindow(parent); };
    services.consultAccounts = [](QWidget* parent) {
        tesmira::TfrmAguardeVista wait;
        tesmira::TFrmConsultaContas window(*tesmira::dm, &wait, parent);
        window.exec();
    };

    std::unique_ptr<tesmira::Tdm> module;
    std::unique_ptr<tesmira::TFrmPrincipalEnsino> window = tesmira::startUp(
        commandLine,
        [&] {
            module = tesmira::openMainDataModule();
            return module != nullptr;
        },
        services);
    if (!window) return 1;
    // From now on a print with no signatures for the entity offers to define them.
    tesmira::installSignatureWindow(window.get());
    window->showMaximized();
    // A stop signalled during the start-up is acted on as soon as the event loop runs.
    tesmira::closeWindowsOnStopSignal(&app);
    const int status = app.exec();
    window.reset();
    return status;
}
