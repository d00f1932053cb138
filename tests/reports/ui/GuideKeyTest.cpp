/*
 * Checks that pressing F1 in a table's parameter window asks for that table's own guide page and
 * opens it, with no prompt shown. Each test gets its own scoped user settings, ledger and scripted
 * prompts. Help requests go through ReportHooks::showHelp into a list that the test compares.
 */
#include "reports/GuidePages.h"
#include "reports/ui/TableWindows.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/UserSettings.h"
#include "widgets/TEvDateEdit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

class GuideKeyTest : public ::testing::Test {
  protected:
    test::ScopedUserSettings userSettings;
    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    // Declared after prompts, so it is built after the prompts it points at and destroyed before
    // them.
    ScopedPrompt scoped{prompts};
};

TEST_F(GuideKeyTest, F1InATablesWindowAsksForThatTablesPage) {
    const struct {
        TableId table;
        const char* page;
    } cases[] = {
        {TableId::Q1, "quadro-1.html"},
        {TableId::Q51, "quadro-5-1.html"}, // the dot cannot stay in a page name
        {TableId::Q8, "quadro-8.html"},    // the list calls it QUADRO 7; its page is the table's own
    };
    for (const auto& c : cases) {
        QStringList topics;
        ReportHooks hooks;
        hooks.showHelp = [&](const QString& topic) { topics << topic; };
        auto w = createParameterWindow(c.table, hooks);
        ASSERT_NE(w, nullptr) << c.page;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.page;
        QTest::keyClick(w->evDataIni(), Qt::Key_F1);
        // Joining with commas means a repeated or missing request shows in the compared text: two
        // requests give "quadro-1.html,quadro-1.html", and none gives an empty string.
        EXPECT_EQ(topics.join(QLatin1Char(',')), QString::fromLatin1(c.page)) << c.page;
        EXPECT_TRUE(guidePagesOpened().contains(QString::fromLatin1(c.page))) << c.page;
        w->close();
    }
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace tesmira
