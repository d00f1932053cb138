#include "reports/TdmQuadro5.h"
#include "reports/ui/PostingsDialog.h"
#include "reports/ui/ReportPreview.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

// A row of an origins list as "table, line, key, column, amount", the amount's digits alone so
// that the program's and the tool's number formats compare.
QString originLine(QStringList cells) {
    cells[4].remove(QLatin1Char('.')).remove(QLatin1Char(','));
    return cells.mid(0, 5).join(QLatin1Char('\t'));
}

// The rows the tool's explain lists: the lines between the column heading and the count.
QStringList explainedRows(const QByteArray& out) {
    QStringList rows;
    bool inRows = false;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Linhas:"))) break;
        if (inRows) rows << originLine(line.split(QLatin1Char('\t')));
        if (line.startsWith(QStringLiteral("Quadro\tLinha"))) inRows = true;
    }
    return rows;
}

// Double-clicking a printed figure of Table 5 in the preview opens the same rows of Tables 1
// to 4 as the tool's explain gives for that figure: the page keeps which row and field each
// amount was printed from.
TEST(PreviewFigureTest, DoubleClickOnATableFiveFigureListsWhatExplainLists) {
    std::unique_ptr<QTemporaryDir> dir;
    testing::openSuiteDemo(dir);
    const QString home = dir->path() + QStringLiteral("/demo");
    const QDate from(2020, 1, 1), to(2020, 3, 31);
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped(prompts);
    std::optional<FigureRequest> request;
    QStringList shown;
    {
        Tdm module;
        TdmQuadro5 table;
        table.setExerciseYear(QStringLiteral("2020"));
        ASSERT_TRUE(table.imprime(QStringLiteral("01/01/2020"), QStringLiteral("31/03/2020"), from, to))
            << table.MsgErro().toStdString();
        ReportPreviewDialog preview(table, module);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));

        // The first FUNDEB receipt printed in part A, a figure made of Tables 1 and 2's rows.
        int page = -1;
        QPointF centre;
        for (size_t p = 0; p < preview.report().pages.size() && page < 0; ++p)
            for (const report::Primitive& item : preview.report().pages[p].items)
                if (item.source.rows == &table.cdsQ5A && item.source.field == QLatin1String("VALOR2") &&
                    !item.text.isEmpty() && item.text != QLatin1String("0,00") &&
                    item.text != QLatin1String("0.00")) {
                    page = int(p);
                    centre = item.box.center();
                    break;
                }
        ASSERT_GE(page, 0) << "no amount of part A printed";
        preview.setFigureOpener([&](const FigureRequest& r) { request = r; });
        const QPoint at = preview.viewportPointOf(page, centre);
        // Off the figures nothing opens.
        QTest::mouseDClick(preview.pagesViewport(), Qt::LeftButton, {},
                           preview.viewportPointOf(page, {1, 1}));
        EXPECT_FALSE(request);
        QTest::mouseDClick(preview.pagesViewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->table, TableId::Q5);
        EXPECT_EQ(request->key, QStringList{QStringLiteral("A")});
        EXPECT_EQ(request->column, QStringLiteral("VALOR2"));

        const auto origins = PostingsDialog::createFor(request->table, request->seq, request->key,
                                                       request->column, 0, from, to, 1, nullptr);
        ASSERT_NE(origins, nullptr) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        QTableWidget* rows = origins->table();
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << rows->item(r, c)->text();
            shown << originLine(cells);
        }
    }
    // The tool opens the ledger once this process has let it go.
    const testing::ToolRun run = testing::runTool(
        {QStringLiteral("--home"), home, QStringLiteral("explain"), QStringLiteral("--table"),
         tableName(request->table), QStringLiteral("--seq"), QString::number(request->seq),
         QStringLiteral("--key"), request->key.join(QLatin1Char('/')), QStringLiteral("--column"),
         request->column, QStringLiteral("--from"), QStringLiteral("01/01/2020"), QStringLiteral("--to"),
         QStringLiteral("31/03/2020")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, explainedRows(run.out)) << run.out.toStdString();
    testing::closeSuiteDemo(dir);
}

} // namespace
} // namespace tesmira
