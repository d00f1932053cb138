#include "reports/PackagePrint.h"
#include "reports/PrintFlow.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/TFrmImprime.h"
#include "reports/ui/TFrmQuadro.h"
#include "reports/ui/TfrmAguardeVista.h"
#include "support/LedgerFixture.h"
#include "support/PdfText.h"
#include "support/ScriptedPrompt.h"
#include "support/UserSettings.h"
#include "widgets/TEvDateEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

// "Imprimir Marcados": the ticked tables, one parameter window, one wait screen, one preview.
namespace tesmira {
namespace {

class PrintTickedTest : public ::testing::Test {
  protected:
    PrintTickedTest() {
        // Last posting on 10/06/2020.
        ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
        ledger.post(QDate(2020, 6, 10), QStringLiteral("621200000"), 0, 12345.67, QStringLiteral("171801"));
    }
    // Ticks the list's lines at `indexes` as opening them does.
    static void tick(TFrmImprime& list, std::initializer_list<int> indexes) {
        for (int i : indexes)
            list.ListView1()->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }

    test::ScopedUserSettings userSettings;
    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
};

TEST_F(PrintTickedTest, NothingTickedSaysSoAndOpensNothing) {
    TFrmImprime list;
    int opened = 0;
    list.setWindowRunner([&](TFrmQuadro&) { ++opened; });
    list.btnImprimirMarcados()->click();
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown.front().text.startsWith(QStringLiteral("Nenhum quadro está marcado")));
}

TEST_F(PrintTickedTest, TheTickedTablesPrintAsOnePackageSavedAsOnePdf) {
    std::vector<TableId> shownTables;
    int shownUnit = 0;
    QString savedText, fileBase;
    size_t previewPages = 0;
    QStringList waitLines;
    ReportHooks hooks;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pacote.pdf"));
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    hooks.showPackage = [&](PackagePrint& package, QWidget*) {
        for (const TablePrint& print : package.prints) {
            shownTables.push_back(print.module->id());
            shownUnit = print.module->grUnidIndex;
        }
        ReportPreviewDialog preview(packageReport(ledger.dm(), package),
                                    packageFileBaseName(package.from, package.to));
        fileBase = preview.fileBaseName();
        previewPages = preview.report().pages.size();
        EXPECT_TRUE(preview.savePdf(pdf));
        // Printed, the landscape tables turn onto the contents page's portrait sheets, whole.
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(printed);
        preview.paintOn(preview.printer());
    };
    TFrmImprime list(hooks);
    // The court's lines 01, 05.1 and 07: Tables 1, 5.1 and 8.
    tick(list, {0, 5, 7});
    QString caption;
    list.setWindowRunner([&](TFrmQuadro& w) {
        caption = w.windowTitle();
        w.FormShow();
        w.cbMesRef()->setCurrentIndex(0);
        w.grUnid()->button(1)->setChecked(true);
        // What the wait screen says, line by line: the plan answers most tables from memory.
        QObject::connect(w.waitScreen(), &TfrmAguardeVista::lineShown,
                         [&](const QString& line) { waitLines << line; });
        w.BtnImprimir()->click();
        EXPECT_FALSE(w.waitScreen()->isVisible()) << "hidden once the package is computed";
    });
    list.btnImprimirMarcados()->click();

    EXPECT_EQ(caption, QStringLiteral("IMPRIMIR MARCADOS"));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTables, (std::vector<TableId>{TableId::Q1, TableId::Q51, TableId::Q8}));
    EXPECT_EQ(shownUnit, 1) << "R$1000";
    for (const char* part : {"Quadro 1... (1 de 3)", "Quadro 5.1... (2 de 3)", "Quadro 8... (3 de 3)"})
        EXPECT_TRUE(waitLines.join(QLatin1Char('\n')).contains(QString::fromUtf8(part)))
            << part << "\n"
            << waitLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fileBase, QStringLiteral("Demonstrativos do Ensino - 1º trimestre 2020"));
    EXPECT_GE(previewPages, 4u) << "the contents and at least a page per table";
    const QString text = QString::fromUtf8(testing::pdfText(pdf));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Demonstrativos do Ensino – 01/01/2020 até 31/03/2020")) ||
                text.contains(QStringLiteral("Demonstrativos do Ensino – 01/01/2020 até 31/03/2020")))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), qsizetype(previewPages)) << "one PDF page per preview page";
    const QList<QByteArray> sheets = testing::pdfText(printed).split('\f');
    ASSERT_GE(sheets.size(), 2);
    const QString table1 = QString::fromUtf8(sheets.at(1)).simplified();
    for (const QString& shown : {QStringLiteral("Receitas de Impostos"), QStringLiteral("Página 1 de")})
        EXPECT_TRUE(table1.contains(shown, Qt::CaseInsensitive)) << shown.toStdString() << "\n"
                                                                 << table1.toStdString();
}

TEST_F(PrintTickedTest, APeriodPastTheLastPostingIsRefusedOnceWithTheEndDateFocused) {
    int shown = 0;
    ReportHooks hooks;
    hooks.showPackage = [&](PackagePrint&, QWidget*) { ++shown; };
    TFrmImprime list(hooks);
    tick(list, {0, 8});
    bool endFocused = false;
    list.setWindowRunner([&](TFrmQuadro& w) {
        w.show();
        w.FormShow();
        w.cbMesRef()->setCurrentIndex(2);
        w.BtnImprimir()->click();
        endFocused = w.focusWidget() == w.evDataFim();
    });
    list.btnImprimirMarcados()->click();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(prompts.shown.size(), 1u) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts.shown.front().text,
              QString::fromUtf8(kPeriodRefused).remove(QLatin1Char('\r')));
    EXPECT_TRUE(endFocused);
}

} // namespace
} // namespace tesmira
