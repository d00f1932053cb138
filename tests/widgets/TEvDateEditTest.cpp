#include "widgets/TEvDateEdit.h"
#include "widgets/TEvBtnDateEdit.h"
#include "widgets/TFrmDateEdCal.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A parameter window in small: the date field, another field to move to, and a default button.
class DateWindow : public testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        edit = new TEvDateEdit(&dialog);
        other = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("&Imprimir"), &dialog);
        ok->setDefault(true);
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(ok);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    void leave() {
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Types digits only: the mask places the separators.
    void type(const char* keys) { QTest::keyClicks(edit, QString::fromLatin1(keys)); }

    QString sep(const char* text) const { return QString::fromLatin1(text).replace(u'/', edit->separator()); }

    QDialog dialog;
    TEvDateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* ok = nullptr;
};

TEST_F(DateWindow, ANewFieldIsEmptyAndShowsNothing) {
    leave();
    EXPECT_TRUE(edit->dateEmpty());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->dateText(), sep("00/00/0000"));
}

TEST_F(DateWindow, EnteringAppliesTheMaskAndSelectsAll) {
    EXPECT_TRUE(edit->isEditing());
    EXPECT_FALSE(edit->inputMask().isEmpty());
    leave();
    EXPECT_FALSE(edit->isEditing());
    EXPECT_TRUE(edit->inputMask().isEmpty());
    edit->setDate(QDate(2021, 12, 15));
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), sep("15/12/2021"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(DateWindow, AClickThatBringsTheFocusSelectsAll) {
    edit->setDate(QDate(2021, 12, 15));
    leave();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), sep("15/12/2021"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), QString()) << "a click in a focused field places the caret";
}

TEST_F(DateWindow, LeavingCompletesAnImpossibleDay) {
    type("31022021");
    EXPECT_TRUE(edit->dateEmpty()) << "an invalid date reads as empty while typing";
    leave();
    EXPECT_EQ(edit->text(), sep("28/02/2021"));
    EXPECT_EQ(edit->date(), QDate(2021, 2, 28));
}

TEST_F(DateWindow, LeavingWithOnlyADayCompletesFromToday) {
    type("5");
    leave();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(edit->date(), QDate(today.year(), today.month(), 5));
}

TEST_F(DateWindow, PlaceholdersOnlyLeaveTheFieldEmpty) {
    edit->setDate(QDate(2021, 5, 5));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    leave();
    EXPECT_TRUE(edit->dateEmpty());
    EXPECT_EQ(edit->text(), QString()) << "an empty value shows nothing without the focus";
}

TEST_F(DateWindow, ZerosAreTheEmptyValue) {
    type("00000000");
    leave();
    EXPECT_TRUE(edit->dateEmpty());
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(DateWindow, TheValueFollowsTheTyping) {
    QSignalSpy changed(edit, &TEvDateEdit::dateChanged);
    type("1512202");
    EXPECT_EQ(edit->date(), QDate(2202, 12, 15)) << "a three-digit year is already completed";
    type("1");
    EXPECT_EQ(edit->date(), QDate(2021, 12, 15));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toDate(), QDate(2021, 12, 15));
}

TEST_F(DateWindow, APeriodTypesTheSeparator) {
    QTest::keyClicks(edit, QStringLiteral("5.3.2021"));
    leave();
    EXPECT_EQ(edit->date(), QDate(2021, 3, 5));
}

// Enter presses the default button with the date as typed: completing it is leaving the
// field's job, so a period the user never entered cannot reach the print.
TEST_F(DateWindow, EnterPressesTheDefaultButtonWithTheDateAsTyped) {
    struct Case {
        const char* typed;
        QDate seen;
        const char* why;
    };
    const Case cases[] = {
        {"31042021", {}, "an impossible day reads as empty, not as 30/04"},
        {"150", {}, "an incomplete date reads as empty, not completed from today"},
        {"29022020", {2020, 2, 29}, "a whole valid date is seen as it stands"},
    };
    for (const Case& c : cases) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QDate seenByButton(1, 1, 1);
        int clicks = 0;
        const QMetaObject::Connection connection = QObject::connect(ok, &QPushButton::clicked, [&] {
            ++clicks;
            seenByButton = edit->date();
        });
        type(c.typed);
        const QString shown = edit->displayText();
        QTest::keyClick(edit, Qt::Key_Return);
        QObject::disconnect(connection);
        EXPECT_EQ(clicks, 1) << c.typed;
        EXPECT_EQ(seenByButton, c.seen) << c.typed << ": " << c.why;
        EXPECT_EQ(edit->displayText(), shown) << c.typed << ": the typed text is left as it is";
        EXPECT_TRUE(edit->hasFocus());
    }
}

TEST_F(DateWindow, EscapeReachesTheWindow) {
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(DateWindow, RefusedDateKeepsTheFocusAndIsNotPressed) {
    edit->setAssumeDefault(false);
    QSignalSpy errors(edit, &TEvDateEdit::dateError);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    type("31022021");
    leave();
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }, 1000));
    EXPECT_EQ(edit->text(), sep("31/02/2021")) << "a refused date is not changed";
    EXPECT_TRUE(edit->isEditing());
    EXPECT_EQ(clicks, 0);
}

// A click behind the text of a focused field: typing there used to do nothing, so the date
// the user believed typed was never changed.
TEST_F(DateWindow, AClickPastTheTextPutsTheCaretWhereTypingWorks) {
    const QPoint pastTheText(edit->width() - 4, edit->height() / 2);
    type("15");
    QTest::mouseClick(edit, Qt::LeftButton, {}, pastTheText);
    EXPECT_EQ(edit->cursorPosition(), 3) << "the first free position, after the separator";
    type("062019");
    EXPECT_EQ(edit->date(), QDate(2019, 6, 15));

    QTest::mouseClick(edit, Qt::LeftButton, {}, pastTheText);
    type("30062019");
    EXPECT_EQ(edit->date(), QDate(2019, 6, 30)) << "a full field is typed over as a whole";
}

TEST_F(DateWindow, TwoDigitYearsFollowThePivot) {
    edit->setCentury(false);
    edit->setOverCentury(50);
    type("010160");
    EXPECT_EQ(edit->text(), sep("01/01/60"));
    leave();
    EXPECT_EQ(edit->date(), QDate(1960, 1, 1));
    EXPECT_EQ(edit->text(), sep("01/01/60"));
    edit->setFocus(Qt::TabFocusReason);
    leave();
    EXPECT_EQ(edit->date(), QDate(1960, 1, 1)) << "entering and leaving keeps the value";
}

TEST_F(DateWindow, TheButtonSitsAtTheRightEdge) {
    EXPECT_FALSE(edit->button()->isVisible());
    edit->setShowButton(true);
    edit->resize(150, 24);
    QCoreApplication::processEvents();
    const QRect button = edit->button()->geometry();
    EXPECT_TRUE(edit->button()->isVisible());
    EXPECT_GT(button.width(), 0);
    EXPECT_EQ(button.width(), button.height());
    EXPECT_LE(button.right(), edit->width() - 1);
    EXPECT_GE(button.right(), edit->width() - 4);
    EXPECT_EQ(edit->textMargins().right(), button.width() + 2) << "text never runs under the button";
    edit->setShowButton(false);
    EXPECT_EQ(edit->textMargins().right(), 0);
}

TEST_F(DateWindow, AButtonHandlerReplacesTheCalendar) {
    edit->setShowButton(true);
    QSignalSpy pressed(edit, &TEvDateEdit::btnClicked);
    edit->button()->click();
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(DateWindow, TheCKeyOpensTheCalendarOnlyWhenTheButtonIsEnabled) {
    edit->setDate(QDate(2021, 7, 14));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        TFrmDateEdCal* calendar = TFrmDateEdCal::instance();
        opened = calendar->isVisible() && calendar->ownerEdit() == edit;
        EXPECT_EQ(calendar->activeDate(), QDate(2021, 7, 14));
        calendar->reject();
    });
    QTest::keyClick(edit, Qt::Key_C);
    EXPECT_TRUE(opened);
    EXPECT_EQ(edit->date(), QDate(2021, 7, 14)) << "closing the calendar leaves the field as it was";

    edit->setEnabledBtn(false);
    const QString before = edit->text();
    bool openedWhenDisabled = false;
    QTimer::singleShot(0, [&] {
        openedWhenDisabled = TFrmDateEdCal::instance()->isVisible();
        TFrmDateEdCal::instance()->reject();
    });
    QTest::keyClick(edit, Qt::Key_C);
    QCoreApplication::processEvents();
    EXPECT_FALSE(openedWhenDisabled);
    EXPECT_EQ(edit->text(), before) << "the key is not typed";
}

} // namespace
