#include "tools/ui/TfrmParamentros.h"

#include "data/Settings.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

class TfrmParamentrosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = dir_.path() + QLatin1Char('/');
        setProgramDirectory(home_);
    }
    void TearDown() override { setProgramDirectory(QString()); }

    QString ini() const { return home_ + QStringLiteral("KORA.INI"); }
    void write(const QByteArray& bytes) {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString home_;
};

TEST_F(TfrmParamentrosTest, FirstUseShowsTheBudgetAndSairStoresO) {
    write("[KORA]\r\nano=2020\r\n");
    TfrmParamentros w;
    w.show();
    EXPECT_TRUE(w.porOrcamento->isChecked());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Parâmetros"));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
    // A window manager that ignores the hints still offers no maximise for a fixed size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(read(), QByteArray("[KORA]\r\nano=2020\r\n[TESMIRA]\r\nQUADRO2=O\r\n"));
}

TEST_F(TfrmParamentrosTest, AnyOtherValueShowsTheScheduleAndSairStoresC) {
    const QByteArray before =
        "[KORA]\r\nano=2020\r\nCidade=S\xe3o Jos\xe9\r\n[TESMIRA]\r\nQUADRO2=X\r\n[Outro]\r\nx=1";
    write(before);
    TfrmParamentros w;
    w.show();
    EXPECT_TRUE(w.porCronograma->isChecked());
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QByteArray expected = before;
    expected.replace("QUADRO2=X", "QUADRO2=C");
    EXPECT_EQ(read(), expected) << "every other byte as it was";

    // Choosing the budget again stores "O", here from the keyboard: Esc leaves as "Sair" does.
    TfrmParamentros again;
    again.show();
    EXPECT_TRUE(again.porCronograma->isChecked());
    again.porOrcamento->click();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    expected.replace("QUADRO2=C", "QUADRO2=O");
    EXPECT_EQ(read(), expected);
}

TEST_F(TfrmParamentrosTest, AWriteFailureIsShownAndTheWindowStaysOpen) {
    // A folder where the settings file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(ini()));
    test::ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    TfrmParamentros w;
    w.show();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown.front().icon, Prompt::Icon::Error);
    // The settings layer's own reason, naming the file.
    EXPECT_TRUE(prompt.shown.front().text.startsWith(QStringLiteral("Não foi possível")))
        << prompt.shown.front().text.toStdString();
    EXPECT_TRUE(prompt.shown.front().text.contains(ini()));
    EXPECT_TRUE(w.isVisible());
    // Neither Escape nor a close request leaves without storing: Escape tries to store again.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompt.shown.size(), 2u);
}

} // namespace
} // namespace tesmira
