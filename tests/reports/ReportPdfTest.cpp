#include "support/LedgerFixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The PDF reports the tool writes for the demo ledger (fixed seed, Brazilian locale), read
// back as text with pdftotext.
namespace tesmira {
namespace {

using testing::runTool;
using testing::ToolRun;

QByteArray runPoppler(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

struct PdfCase {
    const char* name;
    const char* table;
    int pages;
    std::vector<const char*> texts; // each must appear, blanks collapsed
};

class ReportPdfTest : public testing::DemoLedgerTest<PdfCase> {};

TEST_P(ReportPdfTest, WritesTheReportOfTheDemoLedger) {
    const PdfCase& c = GetParam();
    const QString pdf = dir_->filePath(QStringLiteral("table%1.pdf").arg(QLatin1String(c.table)));
    const ToolRun run = printFirstQuarter(QLatin1String(c.table), pdf);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(testing::besidesWarnings(run.err).isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("{\"table\":")) << "the JSON output is still written";

    const QByteArray text =
        runPoppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
    EXPECT_EQ(text.count('\f'), c.pages) << "pages";
    const QString flat = QString::fromUtf8(text).simplified();
    for (const char* want : c.texts)
        EXPECT_TRUE(flat.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(flat.contains(QStringLiteral("Página %1 de %1").arg(c.pages)))
        << "the last page knows the count";

    // The substitute faces travel inside the file, bold and italic as their own faces.
    const QString fonts = QString::fromUtf8(runPoppler(QStringLiteral("pdffonts"), {pdf}));
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSerifCondensed-Bold ")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSansMono-Bold "))) << "the municipality name";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPdfTest,
    ::testing::Values(
        PdfCase{"Table1",
                "1",
                2,
                {"Receitas de Impostos", "Base de Cálculo para Aplicação no Ensino", "Anexo I",
                 "Período: 01/01/2020 até 31/03/2020", "R$ 1", "PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA",
                 "Ensino Exercício: 2020", "TOTAL DE RECEITAS", "121.470.706,29", "29.697.271,91",
                 "(Layout de acordo com Quadro 1 - AUDESP) - Planilha - Versão 2020)",
                 "MARIA APARECIDA GONÇALVES CONTADORA - CRC 1SP234567/O-8"}},
        // The demo entity's signatures go to a page of their own where the rows leave no room.
        PdfCase{"Table2",
                "2",
                3,
                {"Relatório das Receitas Vinculadas de Educação", "Anexo II",
                 "Período: 01/01/2020 até 31/03/2020", "RECEITAS VINCULADAS (EXCETO FUNDEB)", "FUNDEB",
                 "SUBTOTAL DAS RECEITAS", "5.019.267,00", "TOTAL:", "30.637.685,49", "7.090.937,06"}},
        PdfCase{"Table3",
                "3",
                7,
                {"Despesas com Educação", "Anexo III", "Período: 01/01/2020 até 31/03/2020",
                 "Classificação Econômica", "Dotação", "47.493.840,00", "10.107.135,12"}},
        PdfCase{"Table4",
                "4",
                6,
                {"Movimentação Financeira da Educação", "Anexo IV", "Período: 01/01/2020 até 31/03/2020",
                 "A) MOVIMENTAÇÃO BANCÁRIA", "B) MOVIMENTAÇÃO POR FONTE DE RECURSOS",
                 "ÓRGÃOS DA ADMINISTRAÇÃO DIRETA", "7.456.530,61", "-164.144,67"}}),
    [](const ::testing::TestParamInfo<PdfCase>& info) { return info.param.name; });

TEST_F(ReportPdfTest, PngIsTheFirstPageAtAHundredAndTenDpi) {
    const QString png = dir_->filePath(QStringLiteral("table8.png"));
    const ToolRun run =
        runTool({QStringLiteral("--home"), dir_->path(), QStringLiteral("table"), QStringLiteral("8"),
                 QStringLiteral("--quarter"), QStringLiteral("1"), QStringLiteral("--png"), png});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // Table 8 is the portrait report: 210 x 297 mm.
    EXPECT_EQ(image.size(), QSize(qRound(210 / 25.4 * 110), qRound(297 / 25.4 * 110)));
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000) << "the page is painted, not blank";
}

TEST_F(ReportPdfTest, UnwritablePdfExitsOneWithOneLine) {
    const ToolRun run =
        runTool({QStringLiteral("--home"), dir_->path(), QStringLiteral("table"), QStringLiteral("1"),
                 QStringLiteral("--quarter"), QStringLiteral("1"), QStringLiteral("--pdf"),
                 dir_->filePath(QStringLiteral("no-such-folder/q1.pdf"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("no-such-folder/q1.pdf")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(ReportPdfUsageTest, TableSevenHasNoReport) {
    const ToolRun run =
        runTool({QStringLiteral("table"), QStringLiteral("7"), QStringLiteral("--quarter"),
                 QStringLiteral("1"), QStringLiteral("--pdf"), QStringLiteral("/tmp/q7.pdf")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("7")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/q7.pdf")));
}

} // namespace
} // namespace tesmira
