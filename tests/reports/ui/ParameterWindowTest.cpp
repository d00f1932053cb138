#include "cli/JsonOutput.h"
#include "reports/PrintFlow.h"
#include "reports/TdmQuadro1.h"
#include "reports/ui/ParameterChoices.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/TableWindows.h"
#include "reports/ui/TfrmAguardeVista.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedPrompt.h"
#include "support/UserSettings.h"
#include "tables/TEnsinoQ1.h"
#include "widgets/TEvDateEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

struct QuarterItemCase {
    const char* name;
    int item;
    const char* year;
    QDate first, last;
};

class QuarterItemTest : public ::testing::TestWithParam<QuarterItemCase> {};

TEST_P(QuarterItemTest, ChoosingAQuarterFillsBothDates) {
    const QuarterItemCase& c = GetParam();
    const auto period =
        TFrmQuadro::quarterPeriod(TFrmQuadro::quarterItems().value(c.item), QString::fromLatin1(c.year));
    if (!c.first.isValid()) {
        EXPECT_FALSE(period.has_value());
        return;
    }
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->first, c.first);
    EXPECT_EQ(period->second, c.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuarterItemTest,
                         ::testing::Values(
                             // January to March: March has 31 days, February is never an end month.
                             QuarterItemCase{"First2020", 0, "2020", {2020, 1, 1}, {2020, 3, 31}},
                             // October to December of the exercise.
                             QuarterItemCase{"Fourth2020", 3, "2020", {2020, 10, 1}, {2020, 12, 31}},
                             // The exercise year comes from the client record as text, blanks and all.
                             QuarterItemCase{"Third2021Padded", 2, " 2021 ", {2021, 7, 1}, {2021, 9, 30}},
                             // A client record without a year gives no dates instead of year 0.
                             QuarterItemCase{"NoYear", 1, "", {}, {}}),
                         [](const ::testing::TestParamInfo<QuarterItemCase>& info) {
                             return info.param.name;
                         });

// Every text of the first page's header.
QStringList headerTexts(const report::LaidOutReport& r) {
    return r.pages.at(0)
        .textsOf(QStringLiteral("pageHeader"))
        .join(QStringLiteral(" | "))
        .split(QStringLiteral(" | "));
}

class ParameterWindowTest : public ::testing::Test {
  protected:
    ParameterWindowTest() {
        // Last posting on 10/06/2020: a tax revenue the table prints.
        ledger.revenueName(QStringLiteral("1718.01.00.00"), QStringLiteral("Cota-Parte do FPM"));
        ledger.post(QDate(2020, 6, 10), QStringLiteral("621200000"), 0, 12345.67, QStringLiteral("171801"));
    }

    std::unique_ptr<TFrmQuadro> window(ReportHooks hooks = {}) {
        if (!hooks.showReport)
            hooks.showReport = [this](TdmTable& t, QWidget*) {
                shownRows.push_back(jsonRows(static_cast<TdmQuadro1&>(t).cdsQ1));
                shownReports.push_back(buildTableReport(t, ledger.dm()));
            };
        auto w = createParameterWindow(TableId::Q1, std::move(hooks));
        w->FormShow();
        return w;
    }

    static void setPeriod(TFrmQuadro& w, const QDate& first, const QDate& last) {
        w.evDataIni()->setDate(first);
        w.evDataFim()->setDate(last);
    }

    // First: the windows below read and write their remembered choices here.
    test::ScopedUserSettings userSettings;
    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped{prompts};
    std::vector<QByteArray> shownRows;
    std::vector<report::LaidOutReport> shownReports;
};

TEST_F(ParameterWindowTest, OpensEmptyWithTheExerciseYearAndUnitOne) {
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QUADRO 1"));
    EXPECT_EQ(w->cbMesRef()->currentIndex(), -1);
    EXPECT_FALSE(w->evDataIni()->date().isValid());
    EXPECT_FALSE(w->evDataFim()->date().isValid());
    EXPECT_EQ(w->grUnid()->checkedId(), 0);
    EXPECT_EQ(w->exerciseYear(), QStringLiteral("2020"));
    EXPECT_TRUE(w->BtnImprimir()->isDefault());

    w->cbMesRef()->setCurrentIndex(1);
    EXPECT_EQ(w->evDataIni()->date(), QDate(2020, 4, 1));
    EXPECT_EQ(w->evDataFim()->date(), QDate(2020, 6, 30));
}

TEST_F(ParameterWindowTest, EmptyDateIsRefusedWithFocusOnTheEmptyDate) {
    auto w = window();
    w->show();
    w->BtnImprimir()->setFocus();
    w->BtnImprimirClick();
    EXPECT_EQ(w->focusWidget(), w->evDataIni()) << "both empty: the start date first";
    w->evDataIni()->setDate(QDate(2020, 1, 1));
    w->BtnImprimir()->setFocus();
    w->BtnImprimirClick();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, Prompt::Icon::Information);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("É Necessário Informar um intervalo Válido!"));
    EXPECT_EQ(w->focusWidget(), w->evDataFim());
    EXPECT_TRUE(shownReports.empty());
}

// Enter in a date field presses "Imprimir" with the date as typed: before, the field completed
// it first and a period the user never entered was printed.
TEST_F(ParameterWindowTest, EnterInAnUnfinishedEndDateIsRefusedAndKeepsTheField) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"150", "15/0_/____"}, {"31022020", "31/02/2020"}};
    for (const Case& c : cases) {
        prompts.shown.clear();
        auto w = window();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->evDataIni()->setDate(QDate(2020, 1, 1));
        w->evDataFim()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->evDataFim(), QString::fromLatin1(c.typed));
        QTest::keyClick(w->evDataFim(), Qt::Key_Return);
        ASSERT_EQ(prompts.shown.size(), 1u) << c.typed;
        EXPECT_EQ(prompts.shown[0].text, QStringLiteral("É Necessário Informar um intervalo Válido!"));
        EXPECT_TRUE(shownReports.empty()) << c.typed;
        EXPECT_EQ(w->focusWidget(), w->evDataFim()) << c.typed;
        EXPECT_EQ(w->evDataFim()->displayText(),
                  QString::fromLatin1(c.shown).replace(u'/', w->evDataFim()->separator()));
    }
}

// The refusal names a field; the window puts the focus on the date it shows it in.
TEST_F(ParameterWindowTest, RefusedPeriodPutsTheFocusOnTheDateItNames) {
    struct Case {
        QDate from, to;
        const char* message;
        TEvDateEdit* (TFrmQuadro::*focused)() const;
    };
    for (const Case& c : {Case{{2020, 1, 1}, {2020, 7, 1}, kPeriodRefused, &TFrmQuadro::evDataFim},
                          Case{{2020, 3, 31}, {2020, 1, 1}, kPeriodReversed, &TFrmQuadro::evDataIni}}) {
        prompts.shown.clear();
        auto w = window();
        w->show();
        setPeriod(*w, c.from, c.to);
        w->BtnImprimir()->setFocus();
        w->BtnImprimirClick();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.message;
        EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Information);
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(w->focusWidget(), ((*w).*c.focused)()) << c.message;
        EXPECT_TRUE(shownReports.empty());
        EXPECT_FALSE(w->waitScreen()->isVisible());
    }
}

// A date that does not exist is refused when Tab leaves it, rather than made into another day
// that is then printed and remembered.
TEST_F(ParameterWindowTest, TabOutOfADateThatDoesNotExistIsRefused) {
    auto w = window();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->evDataIni()->setDate(QDate(2020, 1, 1));
    w->evDataFim()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->evDataFim(), QStringLiteral("31022020"));
    QTest::keyClick(w->evDataFim(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 2'000));
    const QString shown = QStringLiteral("31/02/2020").replace(u'/', w->evDataFim()->separator());
    EXPECT_EQ(prompts.shown[0].text, shown + QStringLiteral(" não é uma data válida."));
    EXPECT_EQ(w->focusWidget(), w->evDataFim());
    EXPECT_EQ(w->evDataFim()->displayText(), shown) << "kept as typed, to be corrected";
    EXPECT_FALSE(w->evDataFim()->date().isValid());
    w->reject();
    EXPECT_FALSE(parameterChoices::load(QStringLiteral("1")).has_value()) << "nothing remembered";
}

// Choosing the quarter shown again after typing over its dates brings them back.
TEST_F(ParameterWindowTest, ChoosingTheSameQuarterAgainRestoresItsDates) {
    auto w = window();
    w->show();
    w->cbMesRef()->setCurrentIndex(1);
    w->evDataFim()->setDate(QDate(2020, 5, 15));
    emit w->cbMesRef()->activated(1);
    EXPECT_EQ(w->evDataIni()->date(), QDate(2020, 4, 1));
    EXPECT_EQ(w->evDataFim()->date(), QDate(2020, 6, 30));
    EXPECT_TRUE(prompts.shown.empty());
}

// Top to bottom, the buttons last: quarter, dates, unit, then the buttons.
TEST_F(ParameterWindowTest, TabGoesDownTheWindow) {
    auto w = window();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cbMesRef()->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("cbMesRef"), QStringLiteral("evDataIni"),
                                  QStringLiteral("evDataFim"), QStringLiteral("rbUnidade1"),
                                  QStringLiteral("BtnImprimir"), QStringLiteral("btncancel")}))
        << "\"Origem dos Valores\" is skipped until there is a print";
}

// The ledger holds one exercise: a period of another year would print zeros under its heading.
TEST_F(ParameterWindowTest, PeriodOutsideTheExerciseIsRefused) {
    auto w = window();
    w->show();
    setPeriod(*w, QDate(2019, 1, 1), QDate(2019, 3, 31));
    w->BtnImprimir()->setFocus();
    w->BtnImprimirClick();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, periodOutsideExercise(QDate(2019, 1, 1), QDate(2019, 3, 31), 2020));
    EXPECT_EQ(w->focusWidget(), w->evDataIni());
    EXPECT_TRUE(shownReports.empty());
}

TEST_F(ParameterWindowTest, ThousandsDivideTheAmountsAndTheReportSaysSo) {
    auto w = window();
    setPeriod(*w, QDate(2020, 1, 1), QDate(2020, 6, 30));
    w->grUnid()->button(1)->setChecked(true);
    w->BtnImprimirClick();
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(shownReports.size(), 1u);
    EXPECT_EQ(w->dataModule()->period().Divisor, 1000);
    const QStringList header = headerTexts(shownReports[0]);
    EXPECT_TRUE(header.contains(QStringLiteral("R$ 1000"))) << header.join('#').toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("Período: 01/01/2020  até  30/06/2020")));
    // 12 345,67 in thousands.
    EXPECT_TRUE(shownRows[0].contains("12.35")) << shownRows[0].toStdString();

    w->grUnid()->button(0)->setChecked(true);
    w->BtnImprimirClick();
    EXPECT_EQ(w->dataModule()->period().Divisor, 1);
    EXPECT_TRUE(headerTexts(shownReports[1]).contains(QStringLiteral("R$ 1")));
}

TEST_F(ParameterWindowTest, PrintingTwiceGivesTheSameRows) {
    auto w = window();
    w->cbMesRef()->setCurrentIndex(1);
    w->BtnImprimirClick();
    w->BtnImprimirClick();
    ASSERT_EQ(shownRows.size(), 2u);
    EXPECT_TRUE(shownRows[0].contains("12345.67"));
    EXPECT_EQ(shownRows[0], shownRows[1]);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ParameterWindowTest, DatabaseErrorLeavesTheWindowUsable) {
    auto w = window();
    w->show();
    w->cbMesRef()->setCurrentIndex(1);
    // Table 1 fills this column before computing; without it the statement fails.
    ledger.asOwner(QStringLiteral("DROP INDEX IDX_RECTAB_CODRENUMERO"));
    ledger.asOwner(QStringLiteral("ALTER TABLE RECTAB DROP CODRENUMERO"));
    w->BtnImprimirClick();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Prompt::Icon::Error);
    EXPECT_FALSE(prompts.shown[0].text.isEmpty());
    EXPECT_TRUE(shownReports.empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->BtnImprimir()->isEnabled());
    EXPECT_FALSE(w->waitScreen()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}

// A window opened for `table` as showing it does, reports not shown.
std::unique_ptr<TFrmQuadro> openWindow(TableId table) {
    ReportHooks hooks;
    hooks.showReport = [](TdmTable&, QWidget*) {};
    auto w = createParameterWindow(table, std::move(hooks));
    w->FormShow();
    return w;
}

TEST_F(ParameterWindowTest, QuarterAndUnitAreRememberedPerTableOnClosing) {
    {
        auto w = openWindow(TableId::Q5);
        w->cbMesRef()->setCurrentIndex(2);
        w->grUnid()->button(1)->setChecked(true);
        w->reject();
    }
    auto again = openWindow(TableId::Q5);
    EXPECT_EQ(again->cbMesRef()->currentIndex(), 2);
    EXPECT_EQ(again->evDataIni()->date(), QDate(2020, 7, 1));
    EXPECT_EQ(again->evDataFim()->date(), QDate(2020, 9, 30));
    EXPECT_EQ(again->grUnid()->checkedId(), 1);

    // Another table keeps its own (here: none yet).
    auto other = openWindow(TableId::Q51);
    EXPECT_EQ(other->cbMesRef()->currentIndex(), -1);
    EXPECT_FALSE(other->evDataIni()->date().isValid());
    EXPECT_EQ(other->grUnid()->checkedId(), 0);

    // Kept in the user's own folder, never in the installation's settings file.
    const QString file = parameterChoices::fileName();
    EXPECT_TRUE(file.startsWith(userSettings.dir().path())) << file.toStdString();
    EXPECT_FALSE(file.startsWith(ledger.home()));
    EXPECT_FALSE(file.contains(QStringLiteral("KORA"), Qt::CaseInsensitive));
}

TEST_F(ParameterWindowTest, TypedPeriodIsRememberedAsTypedOnPrinting) {
    {
        auto w = window();
        // A quarter, then its end typed over: the period is the typed one.
        w->cbMesRef()->setCurrentIndex(1);
        w->evDataFim()->setDate(QDate(2020, 5, 31));
        w->BtnImprimirClick();
        ASSERT_EQ(shownReports.size(), 1u);
    }
    auto again = openWindow(TableId::Q1);
    EXPECT_EQ(again->cbMesRef()->currentIndex(), -1);
    EXPECT_EQ(again->evDataIni()->date(), QDate(2020, 4, 1));
    EXPECT_EQ(again->evDataFim()->date(), QDate(2020, 5, 31));
    EXPECT_EQ(again->grUnid()->checkedId(), 0);

    // Closing without a period leaves the last choice as it was.
    again->evDataIni()->setDate(QDate());
    again->reject();
    auto third = openWindow(TableId::Q1);
    EXPECT_EQ(third->evDataIni()->date(), QDate(2020, 4, 1));
    EXPECT_EQ(third->evDataFim()->date(), QDate(2020, 5, 31));
}

// Paint events reaching the wait screen.
class PaintSpy : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(ParameterWindowTest, WaitScreenIsPaintedBeforeTheWork) {
    auto w = window();
    TfrmAguardeVista* wait = w->waitScreen();
    PaintSpy spy;
    wait->installEventFilter(&spy);
    w->cbMesRef()->setCurrentIndex(0);
    w->BtnImprimirClick();
    ASSERT_EQ(shownReports.size(), 1u);
    EXPECT_GT(spy.paints, 0) << "painted once before the computation";
    EXPECT_EQ(wait->caption(), QStringLiteral("Aguarde..."));
    EXPECT_FALSE(wait->isVisible());
}

// Every parameter window as drawn: its own caption, the title strip whole (Table 3's long middle
// line was clipped on both sides), a calendar button on each date and a fixed size, so that no
// window manager offers to maximise it.
TEST(ParameterWindowLookTest, EveryWindowShowsItsTitleWholeAndItsCalendarButtons) {
    testing::LedgerFixture ledger;
    test::ScriptedPrompt prompts;
    ScopedPrompt scoped(prompts);
    for (const char* name : {"1", "2", "3", "4", "5", "5.1", "6", "8", "9"}) {
        const QString table = QLatin1String(name);
        auto w = createParameterWindow(*parseTable(table), {});
        ASSERT_NE(w, nullptr) << name;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("QUADRO ") + table);
        auto* strip = w->findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(strip, nullptr);
        EXPECT_GE(strip->width(), strip->sizeHint().width()) << name << ": " << strip->text().toStdString();
        for (TEvDateEdit* date : {w->evDataIni(), w->evDataFim()})
            EXPECT_TRUE(date->showButton()) << name;
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << name;
    }
}

} // namespace
} // namespace tesmira
