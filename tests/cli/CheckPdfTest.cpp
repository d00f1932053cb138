#include "support/LedgerFixture.h"
#include "support/PdfText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The check written as a PDF by the tool, read back with pdftotext, on the demo ledger, whose
// entity has signatures configured.
namespace tesmira {
namespace {

using testing::pdfText;
using testing::runTool;
using testing::ToolRun;

TEST(CheckPdfTest, OnePageWithTheHeaderEveryVerdictAndTheSignatures) {
    QTemporaryDir dir;
    ASSERT_EQ(testing::makeDemo(dir.filePath(QStringLiteral("demo"))).status, 0);
    const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
    const ToolRun run =
        runTool({QStringLiteral("--home"), dir.filePath(QStringLiteral("demo")), QStringLiteral("check"),
                 QStringLiteral("--quarter"), QStringLiteral("1"), QStringLiteral("--format"),
                 QStringLiteral("json"), QStringLiteral("--pdf"), pdf},
                {QStringLiteral("LC_ALL=pt_BR.UTF-8")});
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    ASSERT_FALSE(json.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(run.status, json.value(QStringLiteral("allMet")).toBool() ? 0 : 3) << run.err.toStdString();
    EXPECT_EQ(json.value(QStringLiteral("reading")).toString(), QStringLiteral("partial"));

    const QString text = QString::fromUtf8(pdfText(pdf));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "pages";
    const QString flat = text.simplified();
    for (const char* want : {"PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA", "Verificação dos Mínimos Legais",
                             "Período: 01/01/2020 até 31/03/2020", "Leitura parcial",
                             "Constituição Federal, art. 212", "MARIA APARECIDA GONÇALVES", "Página 1 de 1"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(want))) << want << "\n" << flat.toStdString();
    // Each minimum's verdict as the JSON gives it.
    const QJsonArray minimums = json.value(QStringLiteral("minimums")).toArray();
    ASSERT_FALSE(minimums.isEmpty());
    for (const QJsonValue& m : minimums) {
        const QString verdict = m.toObject().value(QStringLiteral("verdict")).toString();
        const QString shown = verdict == QLatin1String("met")
                                  ? QStringLiteral("Atendido")
                                  : QStringLiteral("Abaixo do mínimo anual até o período");
        EXPECT_TRUE(flat.contains(shown)) << verdict.toStdString();
        EXPECT_TRUE(flat.contains(m.toObject().value(QStringLiteral("caption")).toString()));
    }
}

TEST(CheckPdfTest, AnUnwritablePdfIsAFailureWithItsReason) {
    QTemporaryDir dir;
    ASSERT_EQ(testing::makeDemo(dir.filePath(QStringLiteral("demo")), 7, 2000).status, 0);
    const ToolRun run = runTool({QStringLiteral("--home"), dir.filePath(QStringLiteral("demo")),
                                 QStringLiteral("check"), QStringLiteral("--quarter"), QStringLiteral("1"),
                                 QStringLiteral("--pdf"), dir.filePath(QStringLiteral("none/check.pdf"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("check.pdf")) << run.err.toStdString();
}

} // namespace
} // namespace tesmira
