#include "widgets/TFrmDateEdCal.h"
#include "widgets/TEvBtnDateEdit.h"
#include "widgets/TEvDateEdit.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(TFrmDateEdCal, FillsSixWeeksFromTheSundayBeforeTheFirst) {
    TFrmDateEdCal calendar;
    calendar.setActiveDate(QDate(2026, 12, 13));
    EXPECT_EQ(calendar.cellDate(0), QDate(2026, 11, 29));
    EXPECT_EQ(calendar.cellDate(41), QDate(2027, 1, 9));
    EXPECT_EQ(calendar.selectedCell(), 14);
    EXPECT_EQ(calendar.dayName(0), QLocale().dayName(7, QLocale::ShortFormat)) << "Sunday first";
    EXPECT_TRUE(calendar.monthCaption().endsWith(u"/2026"));
    EXPECT_TRUE(calendar.monthCaption().at(0).isUpper());
    EXPECT_EQ(calendar.size(), QSize(179, 131));
}

// Brazilian short day names ("dom.", "seg.", "sáb.") are wider than the designed cells.
TEST(TFrmDateEdCal, DayNamesFitTheirCells) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    TFrmDateEdCal calendar;
    QLocale::setDefault(previous);
    ASSERT_EQ(calendar.dayName(0), QStringLiteral("dom."));
    const QFontMetrics metrics(calendar.dayNameFont());
    for (int column = 0; column < 7; ++column)
        EXPECT_LE(metrics.horizontalAdvance(calendar.dayName(column)), TFrmDateEdCal::CellWidth - 3)
            << calendar.dayName(column).toStdString();
    EXPECT_GE(calendar.dayNameFont().pointSizeF(), 5.0) << "still readable";
}

TEST(TFrmDateEdCal, ShiftStepsAYearFromALeapDay) {
    TFrmDateEdCal calendar;
    calendar.setActiveDate(QDate(2024, 2, 29));
    calendar.stepMonth(+1, Qt::ShiftModifier);
    EXPECT_EQ(calendar.activeDate(), QDate(2025, 2, 28));
    EXPECT_EQ(calendar.cellDate(0), QDate(2025, 1, 26)) << "the grid is refilled for the new month";
    EXPECT_EQ(calendar.cellDate(calendar.selectedCell()), QDate(2025, 2, 28));
    calendar.stepMonth(-1, Qt::ControlModifier);
    EXPECT_EQ(calendar.activeDate(), QDate(2015, 2, 28));
    calendar.stepMonth(-1, Qt::NoModifier);
    EXPECT_EQ(calendar.activeDate(), QDate(2015, 1, 28));
}

TEST(TFrmDateEdCal, ClickingADayOfAnotherMonthTurnsThePage) {
    TFrmDateEdCal calendar;
    calendar.setActiveDate(QDate(2026, 12, 13));
    calendar.clickCell(20);
    EXPECT_EQ(calendar.activeDate(), QDate(2026, 12, 19));
    EXPECT_EQ(calendar.cellDate(0), QDate(2026, 11, 29)) << "same month: the grid stays";
    calendar.clickCell(0);
    EXPECT_EQ(calendar.activeDate(), QDate(2026, 11, 29));
    EXPECT_EQ(calendar.cellDate(0), QDate(2026, 11, 1)) << "November's grid starts on Sunday the 1st";
}

TEST(TFrmDateEdCal, KeysMoveTheHighlightedDate) {
    TFrmDateEdCal calendar;
    calendar.setActiveDate(QDate(2024, 2, 29));
    QTest::keyClick(&calendar, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(calendar.activeDate(), QDate(2025, 2, 28));
    QTest::keyClick(&calendar, Qt::Key_Right);
    EXPECT_EQ(calendar.activeDate(), QDate(2025, 3, 1));
    QTest::keyClick(&calendar, Qt::Key_Up);
    EXPECT_EQ(calendar.activeDate(), QDate(2025, 2, 22));
}

class CalendarOnAField : public testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new TEvDateEdit(&window);
        edit->setShowButton(true);
        layout->addWidget(edit);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Runs `inside` once the modal calendar is up, then lets the calendar return.
    void openWith(std::function<void(TFrmDateEdCal*)> inside) {
        QTimer::singleShot(0, [inside] {
            TFrmDateEdCal* calendar = TFrmDateEdCal::instance();
            inside(calendar);
            if (calendar->isVisible()) calendar->reject();
        });
        edit->button()->click();
    }

    QWidget window;
    TEvDateEdit* edit = nullptr;
};

TEST_F(CalendarOnAField, EnterTakesTheSteppedDate) {
    edit->setDate(QDate(2024, 2, 29));
    QDate shown;
    openWith([&](TFrmDateEdCal* calendar) {
        shown = calendar->activeDate();
        QTest::keyClick(calendar, Qt::Key_PageDown, Qt::ShiftModifier);
        QTest::keyClick(calendar, Qt::Key_Return);
    });
    EXPECT_EQ(shown, QDate(2024, 2, 29));
    EXPECT_EQ(edit->date(), QDate(2025, 2, 28));
    EXPECT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }, 1000));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(CalendarOnAField, ADoubleClickTakesTheDay) {
    edit->setDate(QDate(2026, 12, 13));
    QColor barWhileActive;
    openWith([&](TFrmDateEdCal* calendar) {
        if (QTest::qWaitForWindowActive(calendar)) barWhileActive = calendar->monthBarColor();
        auto* grid = calendar->findChild<QWidget*>(QStringLiteral("StrGrid"));
        ASSERT_NE(grid, nullptr);
        // Row 4, column 5 of the grid starting on 29/11/2026: cell 26, 25/12/2026.
        const QPoint cell(5 * TFrmDateEdCal::CellWidth + 12, 4 * TFrmDateEdCal::CellHeight + 7);
        QTest::mouseDClick(grid, Qt::LeftButton, {}, cell);
    });
    EXPECT_EQ(edit->date(), QDate(2026, 12, 25));
    EXPECT_EQ(barWhileActive, QColor(43, 68, 83)) << "slate blue while active";
}

TEST_F(CalendarOnAField, DraggingTheMonthBarMovesTheWindow) {
    QPoint before;
    QPoint after;
    openWith([&](TFrmDateEdCal* calendar) {
        auto* bar = calendar->findChild<QWidget*>(QStringLiteral("PanMonth"));
        ASSERT_NE(bar, nullptr);
        before = calendar->pos();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 8));
        QTest::mouseMove(bar, QPoint(40, 28));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40, 28));
        after = calendar->pos();
    });
    EXPECT_EQ(after - before, QPoint(30, 20));
}

TEST_F(CalendarOnAField, LosingTheActivationClosesTheCalendar) {
    bool closed = false;
    QColor barAfter;
    openWith([&](TFrmDateEdCal* calendar) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(calendar));
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        closed = !calendar->isVisible();
        barAfter = calendar->monthBarColor();
    });
    EXPECT_TRUE(closed);
    EXPECT_NE(barAfter, QColor(43, 68, 83));
}

TEST_F(CalendarOnAField, WithoutAutoHideTheCalendarStaysOpen) {
    edit->setAutoHideCalendar(false);
    bool open = false;
    openWith([&](TFrmDateEdCal* calendar) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(calendar));
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        open = calendar->isVisible();
    });
    EXPECT_TRUE(open);
}

TEST_F(CalendarOnAField, EscapeLeavesTheFieldAlone) {
    edit->setDate(QDate(2021, 5, 10));
    openWith([](TFrmDateEdCal* calendar) {
        calendar->stepMonth(+1, Qt::NoModifier);
        QTest::keyClick(calendar, Qt::Key_Escape);
    });
    EXPECT_EQ(edit->date(), QDate(2021, 5, 10));
}

TEST_F(CalendarOnAField, AnEmptyFieldOpensOnToday) {
    QDate shown;
    openWith([&](TFrmDateEdCal* calendar) { shown = calendar->activeDate(); });
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_TRUE(edit->dateEmpty());
}

TEST_F(CalendarOnAField, TheCalendarForgetsADestroyedField) {
    openWith([](TFrmDateEdCal*) {});
    EXPECT_EQ(TFrmDateEdCal::instance()->ownerEdit(), edit);
    delete edit;
    edit = nullptr;
    EXPECT_EQ(TFrmDateEdCal::instance()->ownerEdit(), nullptr);
}

} // namespace
