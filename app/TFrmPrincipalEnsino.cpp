#include "app/TFrmPrincipalEnsino.h"

#include "data/DbError.h"
#include "data/Prompt.h"
#include "data/Tdm.h"
#include "data/Version.h"
#include "reports/ReportFrame.h"
#include "reports/ui/TFrmImprime.h"
#include "widgets/TEvFocusColor.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tesmira {

namespace {
const QColor kTeal(0x00, 0x80, 0x80);
const int kPanelWidths[5] = {127, 300, 150, 120, 50};
const char* const kMakerPanel = "MARVEX";

void reportError(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    prompt().message(Prompt::Icon::Error, QString::fromUtf8(kApplicationTitle),
                     db ? db->text() : QString::fromLocal8Bit(e.what()));
}
} // namespace

TFrmPrincipalEnsino::TFrmPrincipalEnsino(CommandLine commandLine, DesktopServices services, QWidget* parent)
    : QMainWindow(parent), commandLine_(std::move(commandLine)), services_(std::move(services)),
      mdiArea_(new QMdiArea(this)), EvFocusColor1_(new TEvFocusColor(this)) {
    EvFocusColor1_->setColor(TEvFocusColor::moneyGreen());
    EvFocusColor1_->setChangeFont(false);
    setObjectName(QStringLiteral("FrmPrincipalEnsino"));
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    buildMenu();

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBand());
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(buildCommandPanel());
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    row->addWidget(mdiArea_, 1);
    outer->addLayout(row, 1);
    setCentralWidget(central);
    buildStatusBar();
}

TFrmPrincipalEnsino::~TFrmPrincipalEnsino() = default;

void TFrmPrincipalEnsino::buildMenu() {
    QMenu* config = menuBar()->addMenu(QStringLiteral("     Configurações e Parâmetros    "));
    ConfiguraoparaoQuadro21_ = config->addAction(QStringLiteral("     Configuração para o Quadro 2    "));
    ConfiguraoparaoQuadro21_->setObjectName(QStringLiteral("ConfiguraoparaoQuadro21"));
    connect(ConfiguraoparaoQuadro21_, &QAction::triggered, this,
            &TFrmPrincipalEnsino::ConfiguraoparaoQuadro21Click);

    // The action has its own caption; the menu item shows it with the menu's blanks.
    AcDefineAssina_ = new QAction(QStringLiteral("Configurar Assinaturas"), this);
    AcDefineAssina_->setObjectName(QStringLiteral("AcDefineAssina"));
    connect(AcDefineAssina_, &QAction::triggered, this, &TFrmPrincipalEnsino::AcDefineAssinaExecute);
    menuDefineAssina_ = config->addAction(QStringLiteral("     Configurar Assinaturas"));
    connect(menuDefineAssina_, &QAction::triggered, AcDefineAssina_, &QAction::trigger);
    connect(AcDefineAssina_, &QAction::enabledChanged, menuDefineAssina_, &QAction::setEnabled);

    ConsultaparaConferencia1_ = menuBar()->addAction(QStringLiteral("  Consulta   "));
    ConsultaparaConferencia1_->setObjectName(QStringLiteral("ConsultaparaConferencia1"));
    connect(ConsultaparaConferencia1_, &QAction::triggered, this,
            &TFrmPrincipalEnsino::ConsultaparaConferencia1Click);

    // The captions keep their blanks and carry no mnemonic: F10 and Alt with the first letter
    // reach the menus from the keyboard.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this, config] { openMenu(config->menuAction()); });
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this), &QShortcut::activated, this,
            [this, config] { openMenu(config->menuAction()); });
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_O), this), &QShortcut::activated, this,
            [this] { openMenu(ConsultaparaConferencia1_); });
    // F1 anywhere in the main window: the table list's topic.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { MostraAjuda(QStringLiteral("::/kora8.htm")); });

    ConfiguraoparaoQuadro21_->setEnabled(bool(services_.openTable2Configuration));
    AcDefineAssina_->setEnabled(bool(services_.defineSignatures));
    menuDefineAssina_->setEnabled(AcDefineAssina_->isEnabled());
    ConsultaparaConferencia1_->setEnabled(bool(services_.consultAccounts));
}

void TFrmPrincipalEnsino::openMenu(QAction* item) {
    if (!item || !item->isEnabled()) return;
    if (QMenu* menu = item->menu()) {
        const QRect at = menuBar()->actionGeometry(item);
        menu->popup(menuBar()->mapToGlobal(at.bottomLeft()));
    } else {
        item->trigger();
    }
}

QWidget* TFrmPrincipalEnsino::buildTopBand() {
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("TopBand"));
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, kTeal);
    p.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(p);
    band->setFixedHeight(52);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(12, 4, 8, 4);
    auto* banner = new QLabel(QStringLiteral("KORA  ·  Módulo de Ensino"), band);
    QFont f = banner->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    banner->setFont(f);
    layout->addWidget(banner);
    layout->addStretch();
    SpeedButton1_ = new QToolButton(band);
    SpeedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    SpeedButton1_->setIconSize(QSize(28, 28));
    SpeedButton1_->setAutoRaise(true);
    SpeedButton1_->setToolTip(QStringLiteral("Fechar"));
    connect(SpeedButton1_, &QToolButton::clicked, this, &TFrmPrincipalEnsino::SpeedButton1Click);
    layout->addWidget(SpeedButton1_);
    return band;
}

QWidget* TFrmPrincipalEnsino::buildCommandPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("GroupBar"));
    panel->setFixedWidth(150);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, TEvFocusColor::moneyGreen());
    panel->setPalette(p);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* group = new QLabel(QStringLiteral("Ensino"), panel);
    group->setAlignment(Qt::AlignCenter);
    group->setAutoFillBackground(true);
    QPalette gp = group->palette();
    gp.setColor(QPalette::Window, kTeal);
    gp.setColor(QPalette::WindowText, Qt::white);
    group->setPalette(gp);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    group->setMinimumHeight(24);
    layout->addWidget(group);
    SpeedButton9_ = new QToolButton(panel);
    SpeedButton9_->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9_->setText(QStringLiteral("&Demonstrativos"));
    SpeedButton9_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton9_->setIconSize(QSize(40, 40));
    SpeedButton9_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton9_->setAutoRaise(true);
    SpeedButton9_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(SpeedButton9_, &QToolButton::clicked, this, &TFrmPrincipalEnsino::SpeedButton9Click);
    layout->addWidget(SpeedButton9_);
    layout->addStretch();
    return panel;
}

void TFrmPrincipalEnsino::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        // The designed widths, widened where this platform's font needs more room.
        panels_[i]->setMinimumWidth(kPanelWidths[i]);
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panels_[i]);
    }
    panels_[0]->setAlignment(Qt::AlignCenter);
    panels_[3]->setAlignment(Qt::AlignCenter);
    panels_[4]->setText(QString::fromLatin1(kMakerPanel));
}

void TFrmPrincipalEnsino::FormShow() {
    setWindowTitle(mainWindowCaption(services_.programFile.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                     : services_.programFile,
                                     VersaoSistema()));
    ClientRecord client;
    if (dm) client = dm->cliente();
    panels_[1]->setText(client.CLNT1.trimmed());
    panels_[2]->setText(userPanelText(commandLine_));
    panels_[3]->setText(QStringLiteral("Versão: ") + VersaoSistema());
    if (dm) dm->footerVersionSuffix = report::footerVersionSuffix(client.MEXER);
}

void TFrmPrincipalEnsino::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

QString TFrmPrincipalEnsino::panelText(int panel) const {
    return panel >= 0 && panel < 5 ? panels_[panel]->text() : QString();
}

TFrmImprime* TFrmPrincipalEnsino::activeTableList() const {
    QMdiSubWindow* sub = mdiArea_->currentSubWindow();
    return sub && sub->isVisible() ? qobject_cast<TFrmImprime*>(sub->widget()) : nullptr;
}

ReportHooks TFrmPrincipalEnsino::reportHooks() const {
    ReportHooks hooks;
    // The list outlives no main window: it is one of its children.
    auto* self = const_cast<TFrmPrincipalEnsino*>(this);
    hooks.showHelp = [self](const QString& topic) { self->MostraAjuda(topic); };
    hooks.showReport = services_.showReport;
    return hooks;
}

void TFrmPrincipalEnsino::SpeedButton9Click() {
    try {
        if (services_.bankAccountCount && services_.bankAccountCount() > 0 && services_.reconcileBankAccounts)
            services_.reconcileBankAccounts(this);
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    if (QMdiSubWindow* sub = mdiArea_->currentSubWindow(); sub && sub->isVisible()) sub->close();
    // The switch to a maximised child would flicker through its normal size.
    setUpdatesEnabled(false);
    auto* list = new TFrmImprime(reportHooks());
    QMdiSubWindow* sub = mdiArea_->addSubWindow(list);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    setUpdatesEnabled(true);
    mdiArea_->setActiveSubWindow(sub);
    // The keys go to the list at once: arrows, Enter, Delete.
    list->focusList();
}

void TFrmPrincipalEnsino::SpeedButton1Click() {
    if (QMdiSubWindow* sub = mdiArea_->currentSubWindow(); sub && sub->isVisible()) {
        sub->close();
        return;
    }
    close();
}

void TFrmPrincipalEnsino::runModal(const std::function<void(QWidget*)>& open) {
    if (!open) return;
    try {
        open(this);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TFrmPrincipalEnsino::ConfiguraoparaoQuadro21Click() {
    runModal(services_.openTable2Configuration);
}

void TFrmPrincipalEnsino::AcDefineAssinaExecute() {
    runModal(services_.defineSignatures);
}

void TFrmPrincipalEnsino::ConsultaparaConferencia1Click() {
    runModal(services_.consultAccounts);
}

void TFrmPrincipalEnsino::MostraAjuda(const QString& topic) {
    tesmira::MostraAjuda(topic, services_.helpViewer,
                         services_.guideDirectory ? services_.guideDirectory() : QString(),
                         services_.openGuide);
}

} // namespace tesmira
