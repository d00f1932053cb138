#include "app/QtTranslations.h"
#include "reports/ReportLayout.h"
#include "reports/ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace tesmira {
namespace {

// Qt's own texts in the windows a Brazilian user sees, with the translations the program
// loads at start-up for that user's language.
class PortugueseTextsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        translator_.reset(
            installQtTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("pt_BR"))));
        ASSERT_NE(translator_, nullptr)
            << "qtbase_pt_BR.qm not found in " << qtTranslationsPath().toStdString();
    }
    void TearDown() override {
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
    }

    static QStringList texts(const QWidget& window) {
        QStringList out;
        for (const QAction* a : window.findChildren<QAction*>())
            out << a->text() << a->toolTip();
        for (const QLabel* l : window.findChildren<QLabel*>())
            out << l->text();
        for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
            out << b->text();
        return out;
    }

    std::unique_ptr<QTranslator> translator_;
};

TEST_F(PortugueseTextsTest, PreviewAndSaveDialogSpeakPortuguese) {
    ReportPreviewDialog preview(report::LaidOutReport{}, QStringLiteral("Quadro 1"));
    const QStringList previewTexts = texts(preview);
    for (const char* english : {"Zoom out", "Fit width", "Page setup", "Print"})
        EXPECT_FALSE(previewTexts.contains(QString::fromLatin1(english))) << english;
    EXPECT_TRUE(previewTexts.contains(QStringLiteral("Salvar PDF")));

    QFileDialog save(nullptr, QStringLiteral("Salvar PDF"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList dialogTexts = texts(save);
    for (const char* english : {"Look in:", "File name:", "&Save", "Save", "Cancel"})
        EXPECT_FALSE(dialogTexts.contains(QString::fromLatin1(english))) << english;
    EXPECT_EQ(save.labelText(QFileDialog::Reject).remove(u'&'), QStringLiteral("Cancelar"));
}

} // namespace
} // namespace tesmira
