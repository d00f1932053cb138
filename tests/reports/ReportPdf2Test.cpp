/*
 * Checks the PDF reports of several tables against the JSON of the same run of the command-line
 * tool over the demo ledger's first quarter. Each case prints one table to a PDF in the temporary
 * directory and parses the tool's stdout as JSON. It then extracts the PDF's text and compares
 * page count, fixed headings, the period line and the final page number. It also checks the first
 * non-empty values of chosen JSON fields, formatted by shownAs as the report is expected to print
 * them.
 */
#include "support/LedgerFixture.h"
#include "support/PdfText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// The PDF reports of Tables 5, 5.1, 6, 8 and 9 for the demo ledger (fixed seed, Brazilian
// locale), read back with pdftotext and compared with the JSON of the same run.
namespace tesmira {
namespace {

using testing::pdfText;
using testing::runTool;
using testing::ToolRun;

// Selects how shownAs turns a JSON value into the text expected in the PDF.
enum class Shown { AsStored, Signed, Unsigned, Percent };

// A figure of the JSON output that the report must print, as the report formats it.
struct Figure {
    // rowSet names an entry under "rowsets" in the JSON, and field a column of its rows.
    const char* rowSet;
    const char* field;
    Shown shown;
};

// Formats with the Brazilian locale and two decimals. Signed turns 1234.56 into "1.234,56",
// Unsigned prints the absolute value, and Percent omits group separators and appends " %", so 25
// gives "25,00 %". AsStored takes the JSON value as a string unchanged.
QString shownAs(const QJsonValue& v, Shown shown) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (shown) {
    case Shown::AsStored:
        return v.toString();
    case Shown::Signed:
        return br.toString(v.toDouble(), 'f', 2);
    case Shown::Unsigned:
        return br.toString(std::fabs(v.toDouble()), 'f', 2);
    case Shown::Percent: {
        QLocale plain = br;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(v.toDouble(), 'f', 2) + QStringLiteral(" %");
    }
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

struct PdfCase {
    const char* name;
    const char* table;
    int pages;
    // Texts are matched against the whitespace-collapsed PDF text, so wrapped lines still match.
    std::vector<const char*> texts; // each must appear, blanks collapsed
    std::vector<Figure> figures;    // the first rows' values must appear
};

class ReportPdf2Test : public testing::DemoLedgerTest<PdfCase> {};

// The run must exit 0, and only warnings may appear on stderr.
TEST_P(ReportPdf2Test, PrintsTheFiguresOfTheSameRun) {
    const PdfCase& c = GetParam();
    const QString pdf = dir_->filePath(QStringLiteral("table%1.pdf").arg(QLatin1String(c.table)));
    const ToolRun run = printFirstQuarter(QLatin1String(c.table), pdf);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(testing::besidesWarnings(run.err).isEmpty()) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    // Guards against reading figures of another table if the tool answered with a different one.
    ASSERT_EQ(json.value(QStringLiteral("table")).toString(), QLatin1String(c.table));

    const QByteArray text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
    // pdftotext ends every page with a form feed, so their count is the number of pages.
    EXPECT_EQ(text.count('\f'), c.pages) << "pages";
    const QString flat = QString::fromUtf8(text).simplified();
    for (const char* want : c.texts)
        EXPECT_TRUE(flat.contains(QString::fromUtf8(want))) << want;
    EXPECT_TRUE(flat.contains(QStringLiteral("Período: 01/01/2020 até 31/03/2020")));
    // The same number twice matches only the last page's footer, which shows the total known after
    // layout.
    EXPECT_TRUE(flat.contains(QStringLiteral("Página %1 de %1").arg(c.pages)))
        << "the last page knows the count";

    for (const Figure& f : c.figures) {
        const QJsonArray rows =
            json.value(QStringLiteral("rowsets")).toObject().value(QLatin1String(f.rowSet)).toArray();
        int checked = 0;
        for (const QJsonValue& row : rows) {
            const QJsonValue v = row.toObject().value(QLatin1String(f.field));
            // Null, missing and blank values are skipped, since the report prints nothing for them
            // and an empty string would match anywhere.
            if (v.isNull() || v.isUndefined() || (v.isString() && v.toString().trimmed().isEmpty())) continue;
            const QString want = shownAs(v, f.shown);
            EXPECT_TRUE(flat.contains(want)) << f.rowSet << "." << f.field << " = " << want.toStdString();
            // At most three values per field are checked, which is enough to tie the PDF to this
            // run.
            if (++checked == 3) break;
        }
        // Fails if every value of the field was skipped, so a field that never holds data cannot
        // pass vacuously.
        EXPECT_GT(checked, 0) << f.rowSet << "." << f.field << " has values in the demo ledger";
    }
}

// The demo entity's three signatures take a page of their own where the rows leave no room
// (Tables 5.1, 6 and 9).
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPdf2Test,
    ::testing::Values(
        PdfCase{
            "Table8",
            "8",
            1,
            {"Cálculo Estimado do Repasse Decendial no Trimestre", "Anexo VIII", "- Planilha - Versão 2020)"},
            {{"Q8", "TITULO", Shown::AsStored}, {"Q8", "VALOR", Shown::AsStored}}},
        PdfCase{"Table51",
                "5.1",
                2,
                {"Aplicações com Recursos do FUNDEF", "Saldo de Exercícios Anteriores", "Anexo V.1",
                 "RECEITAS DE EXERCÍCIOS ANTERIORES NÃO APLICADAS", "DESPESAS COM RECURSOS DO FUNDEF",
                 "Dotação Atualizada",
                 "(Layout de acordo com Quadro 5.1 - AUDESP) - Planilha - Versão 2020)"},
                {{"Q51A", "VALOR", Shown::Signed},
                 {"Q51B", "EMPENHADO", Shown::Signed},
                 {"Q51B", "PAGO_PER", Shown::Percent},
                 {"Q51C", "TITULO", Shown::AsStored},
                 {"Q51C", "VALOR", Shown::Signed}}},
        PdfCase{"Table5",
                "5",
                2,
                {"Aplicações com Recursos do FUNDEB", "Anexo V", "DESPESAS COM RECURSOS DO FUNDEB",
                 "APLICAÇÕES MÍNIMAS OBRIGATÓRIAS", "Total da Receita"},
                {{"Q5A", "VALOR1", Shown::Signed},
                 {"Q5B", "VALOR2", Shown::Signed},
                 {"Q5C", "PAGO", Shown::Signed},
                 {"Q5C", "LIQUIDADO_PER", Shown::Percent}}},
        PdfCase{"Table6",
                "6",
                2,
                {"Aplicação dos Recursos Próprios em Ensino", "Anexo VI", "DESPESAS PRÓPRIAS EM EDUCAÇÃO",
                 "Receitas Líquidas", "TOTAL (25%)"},
                {{"Q6A", "VALOR1", Shown::Unsigned},
                 {"Q6B", "VALOR2", Shown::Signed},
                 {"Q6C", "LIQUIDADO", Shown::Signed}}},
        PdfCase{"Table9",
                "9",
                // The signatures fit under the table on its one page.
                1,
                {"Quadro Resumo da Aplicação Em Educação", "Anexo IX", "Receitas e Aplicações Mínimas",
                 "Empenhado", "Liquidado", "ANTÔNIO CARLOS DE ARAÚJO PREFEITO MUNICIPAL",
                 "MARIA APARECIDA GONÇALVES CONTADORA", "CLÁUDIA REGINA MONTEIRO",
                 "SECRETÁRIA MUNICIPAL DE FINANÇAS 389.012.457-79"},
                {{"Q9A", "VALOR", Shown::AsStored},
                 {"Q9B", "PAGO", Shown::Signed},
                 {"Q9B", "EMPENHADO_PER", Shown::Percent}}}),
    [](const ::testing::TestParamInfo<PdfCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira
