#include "widgets/WindowGeometry.h"

#include "support/UserSettings.h"

#include <QDialog>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window opens at its readable size the first time, and where the user left it afterwards,
// in the user's own settings.
TEST(WindowGeometryTest, OpensAtItsDefaultSizeThenAsTheUserLeftIt) {
    const tesmira::test::ScopedUserSettings settings;
    {
        QDialog first;
        new WindowGeometry(&first, QStringLiteral("Consulta"), QSize(700, 400));
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        EXPECT_EQ(first.size(), QSize(700, 400));
        first.resize(640, 380);
        first.hide();
    }
    EXPECT_FALSE(WindowGeometry::stored(QStringLiteral("Consulta")).isEmpty());
    EXPECT_TRUE(WindowGeometry::fileName().startsWith(settings.dir().path())) << "the per-user folder";

    QDialog again;
    new WindowGeometry(&again, QStringLiteral("Consulta"), QSize(700, 400));
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.size(), QSize(640, 380));

    QDialog other;
    new WindowGeometry(&other, QStringLiteral("Outra"), QSize(500, 300));
    other.show();
    EXPECT_EQ(other.size(), QSize(500, 300)) << "each window keeps its own";
}

QRect available(const QWidget& w) {
    return WindowGeometry::availableArea(&w);
}

// A size kept on a larger screen, or written into the file by hand, never opens a window larger
// than this screen's available area; and a window left larger than it is not kept.
TEST(WindowGeometryTest, NeverLargerThanTheScreenWhateverTheFileSays) {
    const tesmira::test::ScopedUserSettings settings;
    QDialog probe;
    const QRect area = available(probe);
    ASSERT_FALSE(area.isEmpty());
    {
        QDialog huge;
        huge.setGeometry(area.x() - 200, area.y(), area.width() + 500, area.height() + 300);
        QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tesmira"),
                       QStringLiteral("janelas"));
        file.setValue(QStringLiteral("Origem"), huge.saveGeometry());
    }
    QDialog window;
    new WindowGeometry(&window, QStringLiteral("Origem"), QSize(700, 400));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry())) << "whole, title bar and close button included";

    // Contents that ask for more than the screen do not widen it either.
    QDialog wide;
    auto* layout = new QVBoxLayout(&wide);
    auto* label = new QLabel(QString(400, u'x'), &wide);
    layout->addWidget(label);
    ASSERT_GT(wide.minimumSizeHint().width(), area.width());
    new WindowGeometry(&wide, QStringLiteral("Larga"), QSize(700, 400));
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
    EXPECT_LE(wide.frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(wide.frameGeometry()));

    // Made larger than the screen again, it is not kept so.
    const QByteArray before = WindowGeometry::stored(QStringLiteral("Origem"));
    window.setMinimumSize(0, 0);
    window.resize(area.width() + 400, 300);
    window.hide();
    EXPECT_EQ(WindowGeometry::stored(QStringLiteral("Origem")), before);
    window.resize(600, 300);
    window.show();
    window.hide();
    QDialog again;
    new WindowGeometry(&again, QStringLiteral("Origem"), QSize(700, 400));
    again.show();
    EXPECT_EQ(again.size(), QSize(600, 300)) << "a size that fits is kept";
}

} // namespace
