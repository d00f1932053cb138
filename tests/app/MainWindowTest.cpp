/*
 * Tests the education module's main window through injected DesktopServices callbacks, a
 * LedgerFixture ledger and a ScriptedPrompt that records every message shown. Each test builds the
 * window from command-line arguments and checks the status panels, menu captions, the table-list
 * button, the close button or the help lookup. The fixture declares the prompt recorder before the
 * ScopedPrompt that installs it, so the recorder is installed for the whole test and uninstalled
 * before it is destroyed.
 */
#include "app/HelpLookup.h"
#include "app/TFrmPrincipalEnsino.h"
#include "data/Settings.h"
#include "data/Version.h"
#include "reports/ui/TFrmImprime.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

class MainWindowTest : public ::testing::Test {
  protected:
    // Services default to an empty set; each test fills only the callbacks it observes.
    std::unique_ptr<TFrmPrincipalEnsino> window(const QStringList& arguments, DesktopServices services = {}) {
        return std::make_unique<TFrmPrincipalEnsino>(CommandLine::parse(arguments), std::move(services));
    }

    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
};

TEST_F(MainWindowTest, StatusBarAndFooterSuffixFromTheClientRecord) {
    // With only two arguments, no user name reaches panel 2.
    auto w = window({"ok", "1"});
    w->FormShow();
    EXPECT_EQ(w->panelText(0), QString());
    EXPECT_EQ(w->panelText(1), QStringLiteral("PREFEITURA DE TESTE"));
    EXPECT_EQ(w->panelText(2), QStringLiteral("Usuário: ")) << "two arguments: no user";
    EXPECT_EQ(w->panelText(3), QStringLiteral("Versão: ") + VersaoSistema());
    EXPECT_FALSE(w->panelText(4).isEmpty());
    // The footer suffix is checked after FormShow, which takes it from the client record.
    EXPECT_EQ(ledger.dm().footerVersionSuffix, QStringLiteral(" - Planilha - Versão 2020)"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Módulo de Ensino - {PCASP} - Atualizado dia ")))
        << "the test program's file exists: " << w->windowTitle().toStdString();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainWindowTest, MenuCaptionsKeepTheirBlanks) {
    auto w = window({"ok"});
    const QList<QAction*> top = w->menuBar()->actions();
    // There must be exactly two top-level menus, and captions are compared with their blanks.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("     Configurações e Parâmetros    "));
    ASSERT_NE(top[0]->menu(), nullptr);
    const QList<QAction*> items = top[0]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("     Configuração para o Quadro 2    "));
    EXPECT_EQ(items[1]->text(), QStringLiteral("     Configurar Assinaturas"));
    EXPECT_EQ(w->AcDefineAssina()->text(), QStringLiteral("Configurar Assinaturas"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("  Consulta   "));
    EXPECT_EQ(w->SpeedButton9()->text(), QStringLiteral("&Demonstrativos"));
}

TEST_F(MainWindowTest, MenuCommandsOpenTheirWindowsWhenWired) {
    QStringList opened;
    DesktopServices s;
    s.defineSignatures = [&](QWidget*) { opened << QStringLiteral("assinaturas"); };
    auto w = window({"ok"}, s);
    // The Quadro 2 configuration item stays disabled, while the signature action is enabled.
    EXPECT_FALSE(w->ConfiguraoparaoQuadro21()->isEnabled()) << "nothing behind it yet";
    ASSERT_TRUE(w->AcDefineAssina()->isEnabled());
    // The menu item runs the action, as the signature check also does.
    w->menuBar()->actions()[0]->menu()->actions()[1]->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("assinaturas")});
}

TEST_F(MainWindowTest, DemonstrativosCountsFirstAndReplacesTheList) {
    std::vector<QString> steps;
    int waiting = 0;
    DesktopServices s;
    // The count decides whether reconciliation runs: 0 goes straight to the list, while 3
    // reconciles first.
    s.bankAccountCount = [&] {
        steps.push_back(QStringLiteral("count"));
        return waiting;
    };
    s.reconcileBankAccounts = [&](QWidget*) { steps.push_back(QStringLiteral("reconcile")); };
    auto w = window({"ok"}, s);
    w->show();

    w->SpeedButton9Click();
    EXPECT_EQ(steps, std::vector<QString>{QStringLiteral("count")}) << "nothing waits: straight to the list";
    QPointer<TFrmImprime> first = w->activeTableList();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(w->mdiArea()->currentSubWindow()->isMaximized());

    waiting = 3;
    w->SpeedButton9Click();
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("count"), QStringLiteral("count"),
                                           QStringLiteral("reconcile")}));
    // Deferred deletes are flushed so that the replaced list's QPointer reads null; otherwise the
    // old list would still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the open list is closed and freed";
    EXPECT_NE(w->activeTableList(), nullptr);
    // The new list replaces the old one instead of adding a second sub-window.
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, CloseButtonClosesTheListThenTheProgram) {
    auto w = window({"ok"});
    w->show();
    w->SpeedButton9Click();
    ASSERT_NE(w->activeTableList(), nullptr);
    // The first press closes the open list and leaves the window shown; the second press closes
    // the window.
    w->SpeedButton1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->activeTableList(), nullptr);
    EXPECT_TRUE(w->isVisible()) << "the first press only closes the list";
    w->SpeedButton1Click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, HelpLookupWarnsWhenTheFileIsMissing) {
    QStringList viewed;
    DesktopServices s;
    s.helpViewer = [&](const QString& file, const QString& topic) {
        viewed << file << topic;
        return true;
    };
    // An empty guide directory leaves no fallback, so the missing help file must raise the warning
    // without calling the viewer.
    s.guideDirectory = [] { return QString(); };
    auto w = window({"ok"}, s);
    w->show();
    w->MostraAjuda(QStringLiteral("::/kora8.htm"));
    EXPECT_TRUE(viewed.isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Warning);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Arquivo de Ajuda"));
    EXPECT_EQ(
        prompts.shown[0].text,
        QStringLiteral("O Arquivo de Ajuda do Módulo Ensino (KORA_HELP_ENSINO.chm), \r\nNão foi Encontrado, "
                       "uma Atualização do Item \"Arquivo de Ajuda do Módulo Ensino\"."));

    // An empty file in the program directory is enough for the lookup to find it.
    QFile help(programDirectory() + QStringLiteral("KORA_HELP_ENSINO.chm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    // The table list's help button goes through the same lookup.
    w->SpeedButton9Click();
    w->activeTableList()->spHelpClick();
    EXPECT_EQ(viewed, (QStringList{help.fileName(), QStringLiteral("::/kora8.htm")}));
    // The count stays at 1, because the second lookup shows no prompt.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(MainWindowTest, MissingHelpFileOpensTheUserGuide) {
    // The guide pages come from the source tree's docs folder.
    const QString guide = QStringLiteral(TESMIRA_SOURCE_DIR "/docs/guia/");
    QList<QUrl> opened;
    DesktopServices s;
    s.helpViewer = [](const QString&, const QString&) { return true; };
    s.guideDirectory = [&] { return guide; };
    s.openGuide = [&](const QUrl& page) {
        opened << page;
        return true;
    };
    auto w = window({"ok"}, s);
    w->show();
    // The table list's help button, then F1 in a table's window opened from the list.
    w->SpeedButton9Click();
    w->activeTableList()->spHelpClick();
    w->reportHooks().showHelp(QStringLiteral("quadro-6.html"));
    // The list's help opens the guide's index, and the table window's help opens its named page,
    // both as local-file URLs.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(guide + QStringLiteral("index.html")),
                                   QUrl::fromLocalFile(guide + QStringLiteral("quadro-6.html"))}));
    // No warning is shown when the guide stands in for the missing help file.
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace tesmira
