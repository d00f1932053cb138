#include "reports/FigureWords.h"
#include "reports/TableModules.h"
#include "reports/TdmTable.h"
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
        if (inRows) {
            // The tool keeps the field names; the window shows the report's titles.
            QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.size() > 3) cells[3] = report::sourceColumnTitle(parseTable(cells[0]), cells[3]);
            rows << originLine(cells);
        }
        if (line.startsWith(QStringLiteral("Quadro\tLinha"))) inRows = true;
    }
    return rows;
}

struct PreviewCase {
    const char* name;
    TableId table;
    const char* rowSet; // the part as the table names it
    const char* field;
    double fromLeft; // mm: the figure is the first printed right of this
};

class PreviewFigureTest : public ::testing::TestWithParam<PreviewCase> {};

// Double-clicking a printed figure in the preview opens the same rows of Tables 1 to 4 as the
// tool's explain gives for that figure: the page keeps which row and field each amount was
// printed from, also where the layout prints a copy of the part.
TEST_P(PreviewFigureTest, DoubleClickOnAFigureListsWhatExplainLists) {
    const PreviewCase& c = GetParam();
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
        const std::unique_ptr<TdmTable> table = createTableModule(c.table);
        table->setExerciseYear(QStringLiteral("2020"));
        ASSERT_TRUE(table->imprime(QStringLiteral("01/01/2020"), QStringLiteral("31/03/2020"), from, to))
            << table->MsgErro().toStdString();
        const RowSet* part = nullptr;
        for (const auto& [name, rows] : table->rowSets())
            if (name == QLatin1String(c.rowSet)) part = rows;
        ASSERT_NE(part, nullptr);
        ReportPreviewDialog preview(*table, module);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));

        int page = -1;
        QPointF centre;
        for (size_t p = 0; p < preview.report().pages.size() && page < 0; ++p)
            for (const report::Primitive& item : preview.report().pages[p].items)
                if (item.source.rows == part && item.source.field == QLatin1String(c.field) &&
                    item.box.left() >= c.fromLeft && !item.text.isEmpty() &&
                    item.text != QLatin1String("0,00") && item.text != QLatin1String("0.00")) {
                    page = int(p);
                    centre = item.box.center();
                    break;
                }
        ASSERT_GE(page, 0) << "no amount of the part printed";
        preview.setFigureOpener([&](const FigureRequest& r) { request = r; });
        const QPoint at = preview.viewportPointOf(page, centre);
        // Off the figures nothing opens.
        QTest::mouseDClick(preview.pagesViewport(), Qt::LeftButton, {},
                           preview.viewportPointOf(page, {1, 1}));
        EXPECT_FALSE(request);
        QTest::mouseDClick(preview.pagesViewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->table, c.table);
        EXPECT_EQ(request->key, QStringList{QStringLiteral("A")});
        EXPECT_EQ(request->column, QLatin1String(c.field));

        const auto origins = PostingsDialog::createFor(request->table, request->seq, request->key,
                                                       request->column, 0, from, to, 1, nullptr);
        ASSERT_NE(origins, nullptr) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        QTableWidget* rows = origins->table();
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < 5; ++col)
                cells << rows->item(r, col)->text();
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

INSTANTIATE_TEST_SUITE_P(
    Tables, PreviewFigureTest,
    ::testing::Values(
        // The first FUNDEB receipt printed in part A, a figure made of Tables 1 and 2's rows.
        PreviewCase{"TableFivePartA", TableId::Q5, "Q5A", "VALOR2", 0},
        // Table 9 prints part A in two columns, each from a filtered copy, its figures as texts:
        // a figure of the right-hand column.
        PreviewCase{"TableNineRightColumn", TableId::Q9, "Q9A", "VALOR", 150}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tesmira
