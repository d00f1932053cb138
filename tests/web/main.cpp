#include <QGuiApplication>
#include <gtest/gtest.h>

// Reports are painted (PDF), which needs a GUI application for its fonts.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
