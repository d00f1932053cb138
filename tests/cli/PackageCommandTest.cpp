#include "support/LedgerFixture.h"
#include "support/PdfText.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// `table all` and `table T,T,…`: the package through the tool.
namespace tesmira {
namespace {

using testing::makeDemo;
using testing::runTool;
using testing::ToolRun;

class PackageCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        const ToolRun run = makeDemo(dir_->path(), 7, 6000);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static ToolRun table(const QStringList& args) {
        return runTool(QStringList{QStringLiteral("--home"), dir_->path(), QStringLiteral("table")} + args,
                       {QStringLiteral("LC_ALL=pt_BR.UTF-8")});
    }
    static inline std::unique_ptr<QTemporaryDir> dir_;
};

// Journal lines still waiting for their bank-account code change Table 4: the tool says so on
// standard error, its output and exit status as before, until "reconcile" fills them.
TEST(TableCommandTest, LinesWaitingForTheirBankAccountAreSaidOnStandardError) {
    QTemporaryDir dir;
    ASSERT_EQ(makeDemo(dir.path(), 7, 3000).status, 0);
    const auto table4 = [&] {
        return runTool({QStringLiteral("--home"), dir.path(), QStringLiteral("table"), QStringLiteral("4"),
                        QStringLiteral("--quarter"), QStringLiteral("4")});
    };
    static const QRegularExpression warning(QStringLiteral("aviso: (\\d+) linha\\(s\\) do diário aguardam"));
    const ToolRun before = table4();
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    EXPECT_TRUE(before.out.startsWith("{\"table\":\"4\""));
    const int waiting = warning.match(QString::fromUtf8(before.err)).captured(1).toInt();
    EXPECT_GT(waiting, 0) << before.err.toStdString();
    ASSERT_EQ(runTool({QStringLiteral("--home"), dir.path(), QStringLiteral("reconcile")}).status, 0);
    const ToolRun after = table4();
    ASSERT_EQ(after.status, 0);
    EXPECT_LT(warning.match(QString::fromUtf8(after.err)).captured(1).toInt(), waiting)
        << "only the lines no register row fills still wait: " << after.err.toStdString();
    EXPECT_NE(after.out, before.out) << "Table 4 read the filled lines";
}

TEST_F(PackageCommandTest, EachTablesValueIsWhatItsOwnPrintWrites) {
    const ToolRun package =
        table({QStringLiteral("9,5.1,1"), QStringLiteral("--quarter"), QStringLiteral("1")});
    ASSERT_EQ(package.status, 0) << package.err.toStdString();
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(package.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("1"), QStringLiteral("5.1"), QStringLiteral("9")}));
    qsizetype last = -1;
    for (const QString& name : {QStringLiteral("1"), QStringLiteral("5.1"), QStringLiteral("9")}) {
        const ToolRun single = table({name, QStringLiteral("--quarter"), QStringLiteral("1")});
        ASSERT_EQ(single.status, 0) << single.err.toStdString();
        const QByteArray value = "\"" + name.toUtf8() + "\":" + single.out.chopped(1);
        const qsizetype at = package.out.indexOf(value);
        EXPECT_GT(at, last) << "table " << name.toStdString() << ", byte for byte and in the court's order";
        last = at;
    }
}

TEST_F(PackageCommandTest, AllIsTheNineTablesThatHaveAReport) {
    QTemporaryDir out;
    const QString json = out.filePath(QStringLiteral("pacote.json"));
    const ToolRun run =
        table({QStringLiteral("all"), QStringLiteral("--quarter"), QStringLiteral("4"),
               QStringLiteral("--unit"), QStringLiteral("1000"), QStringLiteral("--output"), json});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(object.keys(), QStringLiteral("1 2 3 4 5 5.1 6 8 9").split(QLatin1Char(' ')));
    EXPECT_EQ(object.value(QStringLiteral("5.1")).toObject().value(QStringLiteral("unit")).toInt(), 1000);
}

TEST_F(PackageCommandTest, TheWorkbookHasASheetPerRowSetNamedByTableAndPart) {
    QTemporaryDir out;
    const QString xlsx = out.filePath(QStringLiteral("pacote.xlsx"));
    const ToolRun run =
        table({QStringLiteral("5,1"), QStringLiteral("--quarter"), QStringLiteral("1"),
               QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--output"), xlsx});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/workbook.xml")});
    ASSERT_TRUE(unzip.waitForFinished(60'000));
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]+)\""));
    QStringList names;
    auto it = sheet.globalMatch(QString::fromUtf8(unzip.readAllStandardOutput()));
    while (it.hasNext())
        names << it.next().captured(1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Quadro 1"), QStringLiteral("Quadro 5 A"),
                                  QStringLiteral("Quadro 5 B"), QStringLiteral("Quadro 5 C")}));
}

TEST_F(PackageCommandTest, ARefusedPeriodWritesNothing) {
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("pacote.pdf"));
    const ToolRun run =
        table({QStringLiteral("all"), QStringLiteral("--from"), QStringLiteral("01/01/2021"),
               QStringLiteral("--to"), QStringLiteral("31/01/2021"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("fora do exercício de 2020")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

// What pdfinfo reads of a PDF: its pages' sizes in points, in order.
QList<QSizeF> pdfPageSizes(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    if (!p.waitForFinished(60'000)) return {};
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    QList<QSizeF> sizes;
    auto it = size.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

bool landscape(const QSizeF& size) {
    return size.width() > size.height();
}

// The contents page names each table and the page it begins on; there it begins, in the
// orientation and with the pages of its own print, numbered from 1.
TEST_F(PackageCommandTest, ThePdfOpensWithItsContentsAndEachTableOnItsOwnPages) {
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("pacote.pdf"));
    const ToolRun run = table({QStringLiteral("all"), QStringLiteral("--quarter"), QStringLiteral("1"),
                               QStringLiteral("--pdf"), pdf, QStringLiteral("--output"),
                               out.filePath(QStringLiteral("pacote.json"))});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> pages = testing::pdfText(pdf).split('\f');
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    ASSERT_FALSE(sizes.isEmpty());
    ASSERT_GE(pages.size(), sizes.size());
    const QString contents = QString::fromUtf8(pages.front());
    EXPECT_TRUE(contents.contains(QStringLiteral("Demonstrativos do Ensino – 01/01/2020 até 31/03/2020")))
        << contents.toStdString();
    EXPECT_FALSE(landscape(sizes.front())) << "the contents page stands";

    int expectedFirst = 2;
    const QStringList tables = QStringLiteral("1 2 3 4 5 5.1 6 8 9").split(QLatin1Char(' '));
    for (const QString& name : tables) {
        const QString single = out.filePath(QStringLiteral("quadro.pdf"));
        const ToolRun alone =
            table({name, QStringLiteral("--quarter"), QStringLiteral("1"), QStringLiteral("--pdf"), single,
                   QStringLiteral("--output"), out.filePath(QStringLiteral("quadro.json"))});
        ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
        const QList<QSizeF> singleSizes = pdfPageSizes(single);
        ASSERT_FALSE(singleSizes.isEmpty()) << name.toStdString();
        const QString singleFirst = QString::fromUtf8(testing::pdfText(single).split('\f').front());

        // "Quadro 5.1 – Aplicações com Recursos do FUNDEF" and, after it, its first page.
        const QRegularExpression entry(
            QStringLiteral("Quadro %1 – ([^\\n]+)\\s+(\\d+)\\s").arg(QRegularExpression::escape(name)));
        const QRegularExpressionMatch m = entry.match(contents);
        ASSERT_TRUE(m.hasMatch()) << name.toStdString() << "\n" << contents.toStdString();
        const int first = m.captured(2).toInt();
        EXPECT_EQ(first, expectedFirst) << name.toStdString();
        ASSERT_LE(first + singleSizes.size() - 1, sizes.size()) << name.toStdString();
        EXPECT_EQ(QString::fromUtf8(pages.at(first - 1)), singleFirst) << "table " << name.toStdString();
        EXPECT_TRUE(singleFirst.simplified().contains(m.captured(1).simplified(), Qt::CaseInsensitive))
            << m.captured(1).toStdString() << "\n"
            << singleFirst.toStdString();
        for (qsizetype i = 0; i < singleSizes.size(); ++i)
            EXPECT_EQ(landscape(sizes.at(first - 1 + i)), landscape(singleSizes.at(i)))
                << "table " << name.toStdString() << " page " << i + 1;
        expectedFirst += int(singleSizes.size());
    }
    EXPECT_EQ(expectedFirst - 1, int(sizes.size())) << "nothing but the contents and the tables";
}

struct PackageUsageCase {
    const char* name;
    QStringList args; // after "table"
    const char* says;
};

class PackageUsageTest : public ::testing::TestWithParam<PackageUsageCase> {};

TEST_P(PackageUsageTest, ExitsTwoWithTheReason) {
    const ToolRun run = runTool(QStringList{QStringLiteral("table")} + GetParam().args);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().says)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("uso: tesmira-cli")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackageUsageTest,
    ::testing::Values(
        PackageUsageCase{"Duplicate", {"1,5,1", "--quarter", "1"}, "o quadro 1 foi pedido mais de uma vez"},
        PackageUsageCase{"Unknown", {"1,10", "--quarter", "1"}, "quadro desconhecido: 10"},
        PackageUsageCase{"EmptyName", {"1,,5", "--quarter", "1"}, "nome vazio"},
        PackageUsageCase{"NoPeriod", {"all"}, "informe --quarter"},
        PackageUsageCase{"Csv", {"all", "--quarter", "1", "--format", "csv"}, "csv vale para um quadro só"},
        PackageUsageCase{"Png", {"1,2", "--quarter", "1", "--png", "x.png"}, "--png vale para um quadro só"},
        PackageUsageCase{
            "PdfWithTable7", {"1,7", "--quarter", "1", "--pdf", "x.pdf"}, "o quadro 7 não tem relatório"},
        PackageUsageCase{
            "XlsxWithoutOutput", {"all", "--quarter", "1", "--format", "xlsx"}, "precisa de --output"}),
    [](const ::testing::TestParamInfo<PackageUsageCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira
