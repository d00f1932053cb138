#include "reports/ui/ReportPreview.h"
#include "reports/ReportFileName.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TdmQuadro1.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60'000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportPreviewTest : public ::testing::Test {
  protected:
    ReportPreviewTest() {
        ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
        ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1234.56, QStringLiteral("171801"));
        printed = module.imprime(QStringLiteral("01/01/2020"), QStringLiteral("29/02/2020"),
                                 QDate(2020, 1, 1), QDate(2020, 2, 29));
    }
    testing::LedgerFixture ledger;
    TdmQuadro1 module;
    bool printed = false;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
};

// What the preview paints on a printer is what the saved PDF holds, page for page.
TEST_F(ReportPreviewTest, PrinterPagesMatchTheSavedPdf) {
    ASSERT_TRUE(printed);
    ReportPreviewDialog preview(buildTableReport(module, ledger.dm()), QStringLiteral("Quadro 1"));
    QTemporaryDir dir;
    QPrinter* printer = preview.printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    preview.paintOn(printer);
    ASSERT_TRUE(preview.savePdf(dir.filePath(QStringLiteral("saved.pdf"))));
    EXPECT_TRUE(prompts.shown.empty());

    const QString fromPrinter = pdfText(dir.filePath(QStringLiteral("printed.pdf")));
    const QString saved = pdfText(dir.filePath(QStringLiteral("saved.pdf")));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(fromPrinter.count(QLatin1Char('\f')), saved.count(QLatin1Char('\f')));
    for (const QString& expected :
         {QStringLiteral("PREFEITURA DE TESTE"), QStringLiteral("Período: 01/01/2020"),
          QStringLiteral("29/02/2020"), QStringLiteral("Cota-Parte do FPM")}) {
        EXPECT_TRUE(fromPrinter.contains(expected)) << expected.toStdString();
        EXPECT_TRUE(saved.contains(expected)) << expected.toStdString();
    }
}

TEST_F(ReportPreviewTest, FailedPdfSaveIsShown) {
    ReportPreviewDialog preview(buildTableReport(module, ledger.dm()), QStringLiteral("Quadro 1"));
    EXPECT_FALSE(preview.savePdf(QStringLiteral("/nonexistent-folder/x/Report.pdf")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Error);
    EXPECT_EQ(preview.savedText(), QString()) << "nothing was saved";
}

// A saved report is named after its table and period, never a generic "Report.pdf".
TEST(ReportFileNameTest, NamesTheTableAndThePeriod) {
    struct Case {
        const char* table;
        QDate from, to;
        const char* expected;
    };
    const Case cases[] = {
        {"5", {2020, 4, 1}, {2020, 6, 30}, "Quadro 5 - 2º trimestre 2020"},
        {"5.1", {2021, 10, 1}, {2021, 12, 31}, "Quadro 5.1 - 4º trimestre 2021"},
        // Not a whole quarter: both dates, without the "/" no file name may hold.
        {"1", {2020, 1, 1}, {2020, 2, 29}, "Quadro 1 - 01-01-2020 a 29-02-2020"},
        {"9", {2020, 4, 1}, {2020, 6, 29}, "Quadro 9 - 01-04-2020 a 29-06-2020"},
        {"3", {}, {}, "Quadro 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::reportFileBaseName(QString::fromLatin1(c.table), c.from, c.to),
                  QString::fromUtf8(c.expected));
}

// An amount as the pages show it, whichever grouping the system's language uses.
bool showsAmount(const QString& texts, const char* grouped) {
    const QString dots = QString::fromLatin1(grouped);
    QString commas = dots;
    commas.replace(QLatin1Char('.'), QLatin1Char('#')).replace(QLatin1Char(','), QLatin1Char('.'));
    commas.replace(QLatin1Char('#'), QLatin1Char(','));
    return texts.contains(dots) || texts.contains(commas);
}

// Every text of every page, in order.
QStringList allTexts(const report::LaidOutReport& r) {
    QStringList out;
    for (const report::Page& page : r.pages)
        for (const report::PlacedBand& band : page.bands)
            out << page.texts(band);
    return out;
}

struct SaveActionCase {
    const char* action;
    const char* proposedName;
    const char* fileStart; // the file's first bytes, showing its format
};

class PreviewSaveActionTest : public ReportPreviewTest,
                              public ::testing::WithParamInterface<SaveActionCase> {};

// Each save action proposes its file in the documents folder, writes where the user answers,
// and writes nothing when the user cancels.
TEST_P(PreviewSaveActionTest, SavesWhereTheUserAnswers) {
    const SaveActionCase& c = GetParam();
    ASSERT_TRUE(printed);
    ReportPreviewDialog preview(module, ledger.dm());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out"));
    QStringList proposed;
    QString answer;
    preview.setSavePathAsker([&](QWidget*, const QString&, const QString& p, const QString&) {
        proposed << p;
        return answer;
    });
    auto* action = preview.findChild<QAction*>(QString::fromLatin1(c.action));
    ASSERT_NE(action, nullptr);

    action->trigger(); // cancelled
    EXPECT_FALSE(QFile::exists(target));
    answer = target;
    action->trigger();
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_EQ(proposed[0], ReportPreviewDialog::proposedPath(QString::fromLatin1(c.proposedName)));
    EXPECT_TRUE(proposed[0].endsWith(QLatin1Char('/') + QString::fromLatin1(c.proposedName)));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // A Portuguese session's CSV starts with a byte order mark, for the spreadsheets there.
    if (QByteArray(c.action) == "actSalvarCsv" && report::csvFormat(QLocale::system()).byteOrderMark) {
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        bytes.remove(0, 3);
    }
    EXPECT_TRUE(bytes.startsWith(c.fileStart));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(preview.savedText(), QStringLiteral("Salvo em ") + target) << "the user is told where it went";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PreviewSaveActionTest,
    ::testing::Values(
        // The printed pages.
        SaveActionCase{"actSalvarPdf", "Quadro 1 - 01-01-2020 a 29-02-2020.pdf", "%PDF"},
        // A workbook is a zip archive.
        SaveActionCase{"actSalvarXlsx", "Quadro 1 - 01-01-2020 a 29-02-2020.xlsx", "PK"},
        // The heading's first line is the municipality.
        SaveActionCase{"actSalvarCsv", "Quadro 1 - 01-01-2020 a 29-02-2020.csv", "PREFEITURA DE TESTE"}),
    [](const ::testing::TestParamInfo<SaveActionCase>& info) { return std::string(info.param.action); });

TEST_F(ReportPreviewTest, CsvHoldsTheTableAndFailedSavesAreShownWithThePreviewOpen) {
    ASSERT_TRUE(printed);
    ReportPreviewDialog preview(module, ledger.dm());
    preview.show();
    QTemporaryDir dir;
    ASSERT_TRUE(preview.saveCsv(dir.filePath(QStringLiteral("q1.csv"))));
    QFile csv(dir.filePath(QStringLiteral("q1.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.contains("Cota-Parte do FPM"));
    EXPECT_TRUE(bytes.contains("1234.56") || bytes.contains("1234,56")) << bytes.toStdString();
    // A reader's file: the report's column titles, no internal fields, titles without their indent.
    EXPECT_TRUE(bytes.contains("Arrecadação até o Período")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("PREV_INICIAL"));
    EXPECT_FALSE(bytes.contains("SEQ"));
    // The session's locale picks the separator (a semicolon where the decimal point is a comma).
    const char separator = report::csvFormat(QLocale::system()).separator;
    EXPECT_TRUE(bytes.contains(QByteArray("\r\n171801 - Cota-Parte do FPM") + separator)) << bytes.toStdString();

    EXPECT_FALSE(preview.saveXlsx(QStringLiteral("/nonexistent-folder/x/Report.xlsx")));
    EXPECT_FALSE(preview.saveCsv(QStringLiteral("/nonexistent-folder/x/Report.csv")));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Error);
    EXPECT_EQ(prompts.shown[1].icon, Prompt::Icon::Error);
    EXPECT_FALSE(prompts.shown[0].text.isEmpty());
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(ReportPreviewTest, RefreshShowsNewPostingsForTheSamePeriodAndUnit) {
    ASSERT_TRUE(printed);
    ReportPreviewDialog preview(module, ledger.dm());
    EXPECT_TRUE(showsAmount(allTexts(preview.report()).join('#'), "1.234,56"));
    // Posted after the print, inside its period; the one after the period stays out.
    ledger.post(QDate(2020, 2, 20), QStringLiteral("621200000"), 0, 100, QStringLiteral("171801"));
    ledger.post(QDate(2020, 3, 5), QStringLiteral("621200000"), 0, 50, QStringLiteral("171801"));
    // Another window may have changed the module's unit since: the print's own is kept.
    module.grUnidIndex = 1;
    ASSERT_TRUE(preview.refresh());
    EXPECT_TRUE(prompts.shown.empty());
    const QString texts = allTexts(preview.report()).join('#');
    EXPECT_TRUE(showsAmount(texts, "1.334,56")) << texts.toStdString();
    EXPECT_FALSE(showsAmount(texts, "1.384,56"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Período: 01/01/2020  até  29/02/2020")));
    EXPECT_TRUE(texts.contains(QStringLiteral("#R$ 1#"))) << "same unit";
}

TEST_F(ReportPreviewTest, FailedRefreshKeepsThePagesAndRefusesToSaveTheRows) {
    ASSERT_TRUE(printed);
    ReportPreviewDialog preview(module, ledger.dm());
    preview.show();
    const QStringList before = allTexts(preview.report());
    // The printed revenue leads to its row while the rows are whole.
    QPointF figure;
    for (const report::Primitive& item : preview.report().pages[0].items)
        if (item.source.field == QLatin1String("ACUMULADO") && showsAmount(item.text, "1.234,56"))
            figure = item.box.center();
    ASSERT_TRUE(preview.figureAt(0, figure));
    ledger.asOwner(QStringLiteral("DROP INDEX IDX_RECTAB_CODRENUMERO"));
    ledger.asOwner(QStringLiteral("ALTER TABLE RECTAB DROP CODRENUMERO"));
    EXPECT_FALSE(preview.refresh());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Error);
    EXPECT_EQ(allTexts(preview.report()), before);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.figureAt(0, figure)) << "the pages' rows are gone: no origins for them";

    QTemporaryDir dir;
    EXPECT_FALSE(preview.saveCsv(dir.filePath(QStringLiteral("q1.csv"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("q1.csv"))));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, Prompt::Icon::Error);
    // The pages shown are still whole: the PDF saves.
    EXPECT_TRUE(preview.savePdf(dir.filePath(QStringLiteral("q1.pdf"))));
}

} // namespace
} // namespace tesmira
