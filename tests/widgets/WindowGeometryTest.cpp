#include "widgets/WindowGeometry.h"

#include "support/UserSettings.h"

#include <QDialog>
#include <QTest>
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

} // namespace
