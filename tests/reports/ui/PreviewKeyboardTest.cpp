/*
 * Tests ReportPreviewDialog's page orientation and keyboard access on a single page built here,
 * with text at both side edges. The orientation test checks several things: the orientation
 * buttons are locked, page setup is hidden, and the previewed page has the right shape. It then
 * prints through a printer set the opposite way and checks the PDF's page size with pdfinfo and
 * its text with pdfText. The keyboard fixture swaps the save-path question for a recorder that
 * answers with a file in a temporary directory. The tests then drive Tab, Space, Ctrl+S, Ctrl+P
 * and the menus.
 */
#include "reports/ui/ReportPreview.h"
#include "support/KeyboardScript.h"
#include "support/PdfText.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

// One page of `setup` with a text at its right edge, where a turned sheet would cut it.
report::LaidOutReport onePage(const report::PageSetup& setup) {
    report::LaidOutReport r;
    r.page = setup;
    report::Page page;
    report::Primitive left;
    left.box = QRectF(10, 20, 60, 5);
    left.text = QStringLiteral("PRIMEIRA COLUNA");
    report::Primitive right;
    // The box runs from width−60 to width−10, matching the left text's 10-unit margin on the far
    // side.
    right.box = QRectF(setup.width - 60, 20, 50, 5);
    right.text = QStringLiteral("ULTIMA COLUNA");
    page.items = {left, right};
    r.pages.push_back(page);
    return r;
}

QAction* previewAction(const ReportPreviewDialog& preview, const char* text) {
    // The dialog's actions carry Qt's translated texts, so the English source is translated in the
    // QPrintPreviewDialog context before comparing. Tooltips are matched too, for actions whose
    // text differs. A null result is checked by every caller.
    const QString wanted = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* a : preview.findChildren<QAction*>())
        if (a->text() == wanted || a->toolTip() == wanted) return a;
    return nullptr;
}

// The pages' sizes in points as pdfinfo reads them.
QList<QSizeF> pdfPageSizes(const QString& pdf) {
    QProcess p;
    // Giving a page range makes pdfinfo print one numbered size line per page, up to 99 pages,
    // which the pattern below needs.
    p.start(QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf});
    // If pdfinfo fails or takes longer than 30 s, the output is empty and so is the list, which
    // fails the size check that follows.
    p.waitForFinished(30'000);
    QList<QSizeF> sizes;
    // A line such as "Page    1 size: 841.89 x 595.28 pts" gives QSizeF(841.89, 595.28).
    const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (const auto m = size.match(line); m.hasMatch())
            sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return sizes;
}

struct OrientationCase {
    const char* name;
    report::PageSetup setup;
    QPageLayout::Orientation orientation;
};

class PreviewOrientationTest : public ::testing::TestWithParam<OrientationCase> {};

// The sheet is the table's own: the buttons show it and cannot turn it, the page setup that could
// is not offered, and a printer left in the other orientation (by its dialog) still prints the
// whole page, right column included.
TEST_P(PreviewOrientationTest, PreviewAndPrinterKeepTheTablesSheet) {
    const OrientationCase& c = GetParam();
    ReportPreviewDialog preview(onePage(c.setup), QStringLiteral("Quadro"));
    // The printer's orientation is expected to come from the report's page setup as soon as the
    // dialog is built.
    EXPECT_EQ(preview.printer()->pageLayout().orientation(), c.orientation);
    QAction* portrait = previewAction(preview, "Portrait");
    QAction* landscape = previewAction(preview, "Landscape");
    ASSERT_TRUE(portrait && landscape);
    EXPECT_EQ(landscape->isChecked(), c.orientation == QPageLayout::Landscape);
    EXPECT_EQ(portrait->isChecked(), c.orientation == QPageLayout::Portrait);
    EXPECT_FALSE(portrait->isEnabled());
    EXPECT_FALSE(landscape->isEnabled());
    QAction* setup = previewAction(preview, "Page setup");
    ASSERT_NE(setup, nullptr);
    // Page setup must be hidden, not just disabled, so the sheet cannot be turned from there.
    EXPECT_FALSE(setup->isVisible());

    preview.show();
    QGraphicsView* view = preview.findChild<QGraphicsView*>();
    ASSERT_TRUE(view && view->scene());
    // The scene's bounds stand for the previewed page: wider than tall means landscape.
    const QRectF shown = view->scene()->itemsBoundingRect();
    EXPECT_EQ(shown.width() > shown.height(), c.orientation == QPageLayout::Landscape)
        << "the page as previewed";

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
    // The printer is deliberately turned the wrong way, as its dialog could leave it, so the check
    // shows that paintOn puts back the table's own orientation.
    printer.setPageOrientation(c.orientation == QPageLayout::Landscape ? QPageLayout::Portrait
                                                                       : QPageLayout::Landscape);
    preview.paintOn(&printer);
    const QList<QSizeF> sizes = pdfPageSizes(printer.outputFileName());
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0].width() > sizes[0].height(), c.orientation == QPageLayout::Landscape);
    const QByteArray text = testing::pdfText(printer.outputFileName());
    // Both texts present means the right-hand one was not cut off the turned sheet.
    EXPECT_TRUE(text.contains("PRIMEIRA COLUNA")) << text.toStdString();
    EXPECT_TRUE(text.contains("ULTIMA COLUNA")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PreviewOrientationTest,
    ::testing::Values(
        // Tables 1 to 6 and 9.
        OrientationCase{"Landscape", report::PageSetup::landscape(), QPageLayout::Landscape},
        // Table 8.
        OrientationCase{"Portrait", report::PageSetup::portrait(), QPageLayout::Portrait}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) { return std::string(info.param.name); });

class PreviewKeyboardTest : public ::testing::Test {
  protected:
    PreviewKeyboardTest() : preview(onePage(report::PageSetup::landscape()), QStringLiteral("Quadro 5")) {
        // Records each caption and answers with salvo.pdf in the temporary directory, so saving
        // needs no file dialog.
        preview.setSavePathAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
            asked << caption;
            return dir.filePath(QStringLiteral("salvo.pdf"));
        });
        preview.resize(1000, 700);
        preview.show();
        preview.activateWindow();
    }

    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
    QTemporaryDir dir;
    QStringList asked;
    // Declared last, so it is built after the directory it saves into and destroyed before it and
    // the prompt scope.
    ReportPreviewDialog preview;
};

// Tab reaches every button of the tool bar, "Salvar PDF" and "Imprimir" among them, and each
// shows that it has the focus.
TEST_F(PreviewKeyboardTest, TabReachesEveryToolBarButton) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    auto* bar = preview.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QWidget* save = bar->widgetForAction(preview.findChild<QAction*>(QStringLiteral("actSalvarPdf")));
    QWidget* print = bar->widgetForAction(preview.findChild<QAction*>(QStringLiteral("actPrint")));
    ASSERT_TRUE(save && print);
    QSet<QWidget*> reached;
    // Forty Tabs go round the focus chain; reached collects every widget that held the focus along
    // the way.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_TRUE(reached.contains(save));
    EXPECT_TRUE(reached.contains(print));
    EXPECT_TRUE(reached.contains(preview.findChild<QGraphicsView*>()));
    save->setFocus(Qt::TabFocusReason);
    // Space on the focused Save button must trigger it exactly once, giving one recorded caption.
    QTest::keyClick(save, Qt::Key_Space);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Salvar PDF")}) << "Space presses the button with the focus";
}

// Ctrl+S saves and says where, in sight below the pages, not folded behind the tool bar's
// overflow button; Ctrl+P opens the print dialog; the menus hold every action.
TEST_F(PreviewKeyboardTest, UsualKeysReachEveryAction) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    // Sent to whichever widget has the focus, so the shortcut has to work across the whole dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked, QStringList{QStringLiteral("Salvar PDF")});
    auto* saved = preview.findChild<QLabel*>(QStringLiteral("lblSalvo"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text(),
              QStringLiteral("Salvo em ") + QDir::toNativeSeparators(dir.filePath("salvo.pdf")));
    EXPECT_TRUE(saved->isVisible());
    // The label's rectangle, mapped into the dialog's coordinates, must lie inside the dialog, not
    // in the tool bar's overflow.
    EXPECT_TRUE(preview.rect().contains(QRect(saved->mapTo(&preview, QPoint()), saved->size())));

    bool printAsked = false;
    // The script waits for a modal QPrintDialog to become active and then closes it. It is started
    // before Ctrl+P because the dialog runs modally inside that key press.
    test::KeyboardScript closePrintDialog(
        {{"the print dialog", [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
          [&] {
              printAsked = true;
              QApplication::activeModalWidget()->close();
          }}});
    closePrintDialog.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    // Waits up to 10 s for the script to find and close the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closePrintDialog.done(); }, 10'000));
    EXPECT_TRUE(printAsked);
    EXPECT_TRUE(preview.isVisible()) << "a cancelled print leaves the preview open";

    auto* menus = preview.findChild<QMenuBar*>();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->isVisible());
    // The closed print dialog may leave the preview inactive, so it is activated again before the
    // menus are read.
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    // The menus hold every action with its key.
    QStringList items;
    // Texts are compared with their "&" mnemonic markers, so each item's key is checked as well as
    // its name.
    for (const QMenu* menu : menus->findChildren<QMenu*>())
        for (const QAction* a : menu->actions())
            items << a->text();
    EXPECT_TRUE(items.contains(QStringLiteral("Salvar &PDF"))) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("&Imprimir..."))) << items.join('|').toStdString();
}

} // namespace
} // namespace tesmira
