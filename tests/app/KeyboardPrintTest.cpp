#include "app/TFrmPrincipalEnsino.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/TFrmImprime.h"
#include "reports/ui/TFrmQuadro.h"
#include "support/KeyboardScript.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/UserSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

template <class Window> Window* modal() {
    return qobject_cast<Window*>(QApplication::activeModalWidget());
}

// Whether the focus is inside `window` (shown and active). A window the offscreen platform
// left inactive is activated, as the window manager does.
bool focusIn(QWidget* window) {
    if (!window || !window->isVisible()) return false;
    if (QApplication::activeWindow() != window) window->activateWindow();
    QWidget* focus = QApplication::focusWidget();
    return focus && window->isAncestorOf(focus);
}

// From the main window to a saved PDF without the mouse: Alt+D opens the list, Enter the
// selected table, Down chooses the first quarter, Enter prints, Ctrl+S asks where to save, the
// name is typed, Enter saves, Esc closes the preview, Esc the table's window, and the list has
// the keyboard again.
TEST(KeyboardPrintTest, FromTheMainWindowToASavedPdfByKeyboardAlone) {
    const test::ScopedUserSettings userSettings;
    testing::LedgerFixture ledger;
    ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
    ledger.post(QDate(2020, 3, 10), QStringLiteral("621200000"), 0, 1234.56, QStringLiteral("171801"));
    test::ScriptedPrompt prompts;
    // The ledger has no signatures: "No", print without them (Enter takes the default answer).
    prompts.answer(false);
    const ScopedPrompt scoped{prompts};
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("quadro1.pdf"));

    TFrmPrincipalEnsino main(CommandLine::parse({QStringLiteral("ok")}), DesktopServices{});
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    QString tableWindowFocus, savedText;
    bool listHadFocus = false;
    using test::KeyboardScript;
    KeyboardScript script({
        {"the list with the keyboard",
         [&] { return main.activeTableList() && main.activeTableList()->ListView1()->hasFocus(); },
         [&] {
             listHadFocus = true;
             KeyboardScript::press(Qt::Key_Return);
         }},
        {"Table 1's window", [&] { return focusIn(modal<TFrmQuadro>()); },
         [&] {
             tableWindowFocus = QApplication::focusWidget()->objectName();
             KeyboardScript::press(Qt::Key_Down);
             KeyboardScript::press(Qt::Key_Return);
         }},
        {"the preview", [&] { return focusIn(modal<ReportPreviewDialog>()); },
         [&] { KeyboardScript::press(Qt::Key_S, Qt::ControlModifier); }},
        {"the file dialog", [&] { return focusIn(modal<QFileDialog>()); },
         [&] {
             KeyboardScript::press(Qt::Key_A, Qt::ControlModifier);
             KeyboardScript::type(pdf);
             KeyboardScript::press(Qt::Key_Return);
         }},
        {"the preview again, saved",
         [&] {
             return focusIn(modal<ReportPreviewDialog>()) &&
                    !modal<ReportPreviewDialog>()->savedText().isEmpty();
         },
         [&] {
             savedText = modal<ReportPreviewDialog>()->savedText();
             KeyboardScript::press(Qt::Key_Escape);
         }},
        {"Table 1's window again", [&] { return focusIn(modal<TFrmQuadro>()); },
         [&] { KeyboardScript::press(Qt::Key_Escape); }},
    });
    script.start();
    QTest::keyClick(&main, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }, 60'000))
        << "waiting for " << script.waitingFor();

    EXPECT_TRUE(listHadFocus) << "the new list takes the keyboard";
    EXPECT_EQ(tableWindowFocus, QStringLiteral("cbMesRef")) << "the window starts at its first choice";
    for (const auto& shown : prompts.shown)
        EXPECT_TRUE(shown.question) << "nothing went wrong: " << shown.text.toStdString();
    EXPECT_EQ(savedText, QStringLiteral("Salvo em ") + QDir::toNativeSeparators(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4).startsWith("%PDF"));
    // Back in the list, which acts on the keys at once and shows where it is.
    TFrmImprime* list = main.activeTableList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->ListView1()->hasFocus(); }, 5'000));
    EXPECT_EQ(list->ListView1()->currentItem(), list->ListView1()->topLevelItem(0));
    EXPECT_EQ(list->ListView1()->topLevelItem(0)->checkState(0), Qt::Checked);
}

} // namespace
} // namespace tesmira
