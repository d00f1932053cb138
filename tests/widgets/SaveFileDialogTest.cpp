#include "widgets/SaveFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The "Tipo" column of the save dialogs names kinds of file in Portuguese ("Folder" before).
TEST(SaveFileDialogTest, TypesAreNamedInPortuguese) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Relatórios"));
    for (const char* name : {"quadro.pdf", "quadro.xlsx", "quadro.csv", "leia-me", "foto.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const PortugueseFileTypes types;
    const std::pair<const char*, const char*> cases[] = {
        {"Relatórios", "Pasta"},     {"quadro.pdf", "Documento PDF"}, {"quadro.xlsx", "Planilha"},
        {"quadro.csv", "Texto CSV"}, {"leia-me", "Arquivo"},          {"foto.png", "Arquivo PNG"}};
    for (const auto& [name, type] : cases)
        EXPECT_EQ(types.type(QFileInfo(dir.filePath(QString::fromUtf8(name)))).toStdString(), type) << name;

    // As the dialog's list shows them.
    QFileDialog dialog(nullptr, QStringLiteral("Salvar PDF"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(const_cast<PortugueseFileTypes*>(&types));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dir.filePath(QStringLiteral("Relatórios")), 2);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return model->data(folder).toString() == QStringLiteral("Pasta"); }, 5'000))
        << model->data(folder).toString().toStdString();
}

} // namespace
