/*
 * Tests the audit dialogs. The postings dialog must list the postings behind one traced figure and
 * give the figure's value. The compliance dialog must show one row per legal minimum, with a
 * coloured verdict, required and applied percentages side by side, a reading note and a
 * conclusion. Figures come either from a LedgerFixture passed through traceFigure, or from a
 * ComplianceResult built by eightyPercentApplied with the program's own rule functions. The
 * default locale is switched to Brazilian Portuguese while dialogs format their texts, and set
 * back to C afterwards. Further tests cover column fitting, the quarter question's fixed size and
 * title-bar flags, and saving to PDF through a replaced save-path asker.
 */
#include "reports/ui/ComplianceDialog.h"
#include "reports/ui/PostingsDialog.h"
#include "support/LedgerFixture.h"
#include "widgets/DialogFlags.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;

// The first quarter of 2020; the third field is the year.
AuditPeriod firstQuarter() {
    return {QDate(2020, 1, 1), QDate(2020, 3, 31), 2020};
}

// The expected verdict for a missed minimum follows readingFor. It is Unmet when a period ending
// at `to` is read as annual, and BelowSoFar otherwise.
ComplianceVerdict dialogVerdict(const QDate& to) {
    return readingFor(to) == ComplianceReading::Annual ? ComplianceVerdict::Unmet
                                                       : ComplianceVerdict::BelowSoFar;
}

TEST(PostingsDialogTest, ShowsEveryPostingAndTheFigure) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 11), QStringLiteral("621200000"), 0, 500.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 12), QStringLiteral("621320000"), 0, 30.00, QStringLiteral("11180111"));
    ledger.post(QDate(2020, 2, 13), QStringLiteral("621200000"), 0, 99.00, QStringLiteral("11130311"));
    const FigureTrace t = traceFigure(auditContext(ledger.dm(), firstQuarter(), 1), TableId::Q1, 4,
                                      {QStringLiteral("11180111")}, QStringLiteral("ACUMULADO"));
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // The locale must be set before the dialog is built, because the dialog formats its numbers
    // with comma decimals at construction.
    QLocale::setDefault(locale);
    PostingsDialog dialog(t, firstQuarter());
    ASSERT_EQ(dialog.table()->rowCount(), 2) << "the other revenue code is not listed";
    // The second listed posting appears negated. Its -30,00 plus the first posting's 500,00 gives
    // the 470,00 expected in the summary.
    EXPECT_EQ(dialog.table()->item(1, 4)->text(), QStringLiteral("-30,00"));
    EXPECT_FALSE(dialog.table()->verticalHeader()->isVisibleTo(&dialog)) << "no row numbers";
    EXPECT_TRUE(dialog.summary().contains(QStringLiteral("Valor no quadro: 470,00")))
        << dialog.summary().toStdString();
    QLocale::setDefault(QLocale::c());
}

// Every 2021 minimum on a base of 1000.00 with 800.00 applied (80 %), over a period ending `to`.
ComplianceResult eightyPercentApplied(const QDate& to) {
    // The period always starts on 1 January 2021 and ends at `to`, which decides how the result is
    // read.
    const AuditPeriod period{QDate(2021, 1, 1), to, 2021};
    ComplianceResult result;
    result.year = 2021;
    result.bounds = auditBounds(period, 1);
    result.reading = readingFor(to);
    for (const LegalMinimum& rule : legalMinimumsFor(2021)) {
        ComplianceRow row;
        row.rule = rule;
        row.base = 1000;
        // Only base and applied amounts are fixed. Required amount, met flag and verdict come from
        // requiredAmount, minimumMet and verdictOf, so the test follows those rules as they stand.
        row.required = requiredAmount(1000, rule.percent);
        row.applied = 800;
        row.appliedPercent = 80;
        row.met = minimumMet(row.base, row.required, row.applied);
        row.verdict = verdictOf(row.met, result.reading);
        result.rows.push_back(row);
    }
    return result;
}

// One period case: its name, end date, expected verdict text for the two missed minimums, whether
// a reading note is expected, and the expected conclusion.
struct DialogCase {
    const char* name;
    QDate to;
    const char* short1; // verdict of the two minimums 80 % misses (90 % and the whole FUNDEF)
    bool readingNote;
    const char* conclusion;
};

class ComplianceDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ComplianceDialogTest, VerdictsInColourWithBothPercentagesSideBySide) {
    const DialogCase& c = GetParam();
    // The locale is switched only around construction, yet the later checks still see "90,00 %".
    // This shows the texts are fixed when the dialog is built.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ComplianceDialog dialog({QDate(2021, 1, 1), c.to, 2021}, eightyPercentApplied(c.to));
    QLocale::setDefault(QLocale::c());
    QTableWidget* t = dialog.table();
    ASSERT_EQ(t->rowCount(), 4);
    // 80 % meets 25 % and 70 % but not 90 % nor the whole FUNDEF balance.
    const QStringList verdicts{QStringLiteral("Atendido"), QStringLiteral("Atendido"),
                               QString::fromUtf8(c.short1), QString::fromUtf8(c.short1)};
    for (int r = 0; r < 4; ++r) {
        const QTableWidgetItem* v = t->item(r, ComplianceDialog::Verdict);
        EXPECT_EQ(v->text(), verdicts.at(r)) << r;
        // Rows 0 and 1 expect the Met colour. Rows 2 and 3 expect the colour of the verdict for
        // the period's reading.
        EXPECT_EQ(v->foreground().color(),
                  ComplianceDialog::verdictColour(r < 2 ? ComplianceVerdict::Met : dialogVerdict(c.to)))
            << r;
    }
    // The colours must differ so that a minimum that is merely below target so far does not look
    // like a failure.
    EXPECT_NE(ComplianceDialog::verdictColour(ComplianceVerdict::Met),
              ComplianceDialog::verdictColour(ComplianceVerdict::Unmet));
    EXPECT_NE(ComplianceDialog::verdictColour(ComplianceVerdict::BelowSoFar),
              ComplianceDialog::verdictColour(ComplianceVerdict::Unmet));
    // Required and applied percentages next to each other: 90,00 % against 80,00 %.
    EXPECT_EQ(ComplianceDialog::AppliedPercent, ComplianceDialog::RequiredPercent + 1);
    EXPECT_EQ(t->item(2, ComplianceDialog::RequiredPercent)->text(), QStringLiteral("90,00 %"));
    EXPECT_EQ(t->item(2, ComplianceDialog::AppliedPercent)->text(), QStringLiteral("80,00 %"));
    // The law no longer takes a column: it is in the minimum's tooltip.
    EXPECT_TRUE(t->item(2, ComplianceDialog::Minimum)
                    ->toolTip()
                    .startsWith(QStringLiteral("Lei 14.113/2020, art. 25, caput e § 3º")));
    // A reading note is expected only when the case says so, which here is the first quarter.
    EXPECT_EQ(!dialog.readingNote().isEmpty(), c.readingNote);
    EXPECT_EQ(dialog.conclusion(), QString::fromUtf8(c.conclusion));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, ComplianceDialogTest,
    ::testing::Values(
        // Up to March the annual minimums can still be reached: not a failure yet.
        DialogCase{"FirstQuarter",
                   {2021, 3, 31},
                   "Abaixo do mínimo anual até o período",
                   true,
                   "Há mínimo anual abaixo do exigido até o período."},
        DialogCase{"WholeYear", {2021, 12, 31}, "Não atendido", false, "Há mínimo legal não atendido."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComplianceDialogWindowTest, TheColumnsFitTheWindow) {
    const QDate to(2021, 3, 31);
    ComplianceDialog dialog({QDate(2021, 1, 1), to, 2021}, eightyPercentApplied(to));
    dialog.show();
    dialog.resize(760, 360);
    // Processing events applies the show and resize, so that column widths are read after the
    // layout has run.
    QCoreApplication::processEvents();
    QTableWidget* t = dialog.table();
    int width = 0;
    for (int c = 0; c < t->columnCount(); ++c)
        width += t->columnWidth(c);
    // The summed column widths must fit the viewport's width at 760 × 360.
    EXPECT_LE(width, t->viewport()->width()) << "the verdict column starts off-screen";
    EXPECT_GT(t->columnWidth(ComplianceDialog::Verdict), 0);
}

// The quarter question has the title-bar buttons of the parameter windows: only the title and
// the close button asked for, and a fixed size, so that openbox's maximise does nothing.
TEST(ComplianceDialogWindowTest, QuarterQuestionHasTheTitleBarOfTheOtherDialogs) {
    const QStringList quarters{QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre")};
    const std::unique_ptr<QInputDialog> ask = ComplianceDialog::quarterQuestion(quarters, nullptr);
    ask->show();
    // The test waits until the window is exposed, so its flags and size are checked as shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ask.get()));
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Mínimos Legais"));
    // Only the title-bar button bits are compared, because the other window flags may differ
    // between the two dialogs.
    const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;
    EXPECT_EQ(ask->windowFlags() & buttons, titleOnlyDialogFlags() & buttons);
    // Equal minimum and maximum sizes fix the window size, so maximising cannot change it.
    EXPECT_EQ(ask->minimumSize(), ask->maximumSize());
    EXPECT_EQ(ask->comboBoxItems(), quarters);
}

TEST(ComplianceDialogWindowTest, SavesTheCheckAsAPdf) {
    LedgerFixture ledger;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.pdf"));
    ComplianceDialog dialog({QDate(2021, 1, 1), QDate(2021, 3, 31), 2021},
                            eightyPercentApplied({2021, 3, 31}));
    QString proposed;
    // This replaces the file chooser, so no dialog opens. It records the proposed name, its third
    // argument, and returns the temporary path.
    dialog.setSavePathAsker([&](QWidget*, const QString&, const QString& p, const QString&) {
        proposed = p;
        return path;
    });
    dialog.findChild<QPushButton*>(QStringLiteral("btnSalvarPdf"))->click();
    // The proposed name is built from the title, the quarter of the period and the year.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Mínimos Legais - 1º trimestre 2021.pdf")))
        << proposed.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The confirmation text names the saved file with the platform's native separators.
    EXPECT_TRUE(dialog.savedText().contains(QDir::toNativeSeparators(path)));
}

} // namespace
} // namespace tesmira
