#pragma once

#include "app/HelpLookup.h"
#include "app/Startup.h"
#include "app/UserGuide.h"
#include "reports/ui/ReportHooks.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class TEvFocusColor;

namespace tesmira {

class TFrmImprime;

// What the main window's commands reach outside it. main.cpp wires them; an unset window
// command leaves its menu item disabled.
struct DesktopServices {
    // Journal lines still waiting for their bank-account code.
    std::function<int()> bankAccountCount;
    // Fills in the waiting bank-account codes; run before the table list when the count is positive.
    std::function<void(QWidget* parent)> reconcileBankAccounts;
    // "Configuração para o Quadro 2": the Table 2 configuration window, modal.
    std::function<void(QWidget* parent)> openTable2Configuration;
    // "Configurar Assinaturas": the signature configuration window, modal.
    std::function<void(QWidget* parent)> defineSignatures;
    // "Consulta": the account consultation window, modal.
    std::function<void(QWidget* parent)> consultAccounts;
    // Shows the help file at a topic.
    HelpViewer helpViewer = openHelpWithDesktop;
    // The user guide's folder, opened where the help file is missing; empty: no guide.
    std::function<QString()> guideDirectory = installedGuideDirectory;
    // Shows a page of the user guide.
    GuideOpener openGuide = openGuideWithDesktop;
    // Shows a computed table's report (see ReportHooks); the print preview when unset.
    std::function<void(TdmTable&, QWidget*)> showReport;
    // The program file whose date the caption shows; the running executable when empty.
    QString programFile;
};

// The main window: an MDI frame with the "&Demonstrativos" command, the configuration and
// consultation menu, the close button and the five-panel status bar.
class TFrmPrincipalEnsino : public QMainWindow {
    Q_OBJECT
  public:
    TFrmPrincipalEnsino(CommandLine commandLine, DesktopServices services, QWidget* parent = nullptr);
    ~TFrmPrincipalEnsino() override;

    // Caption, client record, status bar and footer version suffix; showing runs it once.
    void FormShow();

    // The status bar's panel text (0-4).
    QString panelText(int panel) const;
    // The table list in front, or null.
    TFrmImprime* activeTableList() const;
    QMdiArea* mdiArea() const { return mdiArea_; }
    ReportHooks reportHooks() const;

    QAction* ConfiguraoparaoQuadro21() const { return ConfiguraoparaoQuadro21_; }
    QAction* AcDefineAssina() const { return AcDefineAssina_; }
    QAction* ConsultaparaConferencia1() const { return ConsultaparaConferencia1_; }
    QToolButton* SpeedButton9() const { return SpeedButton9_; }
    QToolButton* SpeedButton1() const { return SpeedButton1_; }
    TEvFocusColor* EvFocusColor1() const { return EvFocusColor1_; }

  public slots:
    // "&Demonstrativos": bank-account count (and fill-in), then a new table list.
    void SpeedButton9Click();
    // Close button: closes the table list in front, or the program when there is none.
    void SpeedButton1Click();
    // Hook points of the configuration and consultation windows.
    void ConfiguraoparaoQuadro21Click();
    void AcDefineAssinaExecute();
    void ConsultaparaConferencia1Click();
    // The help lookup for a topic of the help file.
    void MostraAjuda(const QString& topic);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildMenu();
    QWidget* buildTopBand();
    QWidget* buildCommandPanel();
    void buildStatusBar();
    void runModal(const std::function<void(QWidget*)>& open);
    // Opens a menu of the menu bar for the keyboard, or runs a plain item.
    void openMenu(QAction* item);

    CommandLine commandLine_;
    DesktopServices services_;
    bool shown_ = false;
    QMdiArea* mdiArea_;
    QToolButton* SpeedButton1_ = nullptr;
    QToolButton* SpeedButton9_ = nullptr;
    QAction* ConfiguraoparaoQuadro21_ = nullptr;
    QAction* AcDefineAssina_ = nullptr;
    QAction* menuDefineAssina_ = nullptr;
    QAction* ConsultaparaConferencia1_ = nullptr;
    QLabel* panels_[5] = {};
    TEvFocusColor* EvFocusColor1_;
};

} // namespace tesmira
