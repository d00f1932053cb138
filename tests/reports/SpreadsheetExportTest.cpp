#include "reports/SpreadsheetExport.h"

#include "data/DbError.h"
#include "support/CsvReader.h"
#include "support/LedgerFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>

namespace tesmira::report {
namespace {

struct FieldCase {
    const char* name;
    const char* text;
    char separator;
    const char* expected;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatAReaderWouldMisread) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(csvField(QString::fromUtf8(c.text), c.separator).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldTest,
    ::testing::Values(
        // Plain text, accents kept as UTF-8: nothing to protect.
        FieldCase{"Plain", "Receitas de Impostos", ';', "Receitas de Impostos"},
        FieldCase{"Accents", "Educação €", ';', "Educação €"},
        // The separator in use splits the field unless quoted; the other one does not.
        FieldCase{"Separator", "ICMS; IPI", ';', "\"ICMS; IPI\""},
        FieldCase{"OtherSeparator", "ICMS, IPI", ';', "ICMS, IPI"},
        FieldCase{"CommaSeparator", "ICMS, IPI", ',', "\"ICMS, IPI\""},
        // A quote is doubled inside a quoted field.
        FieldCase{"Quote", "Lei \"Kandir\"", ';', "\"Lei \"\"Kandir\"\"\""},
        // Line breaks end a record unless quoted.
        FieldCase{"LineFeed", "a\nb", ';', "\"a\nb\""}, FieldCase{"CarriageReturn", "a\rb", ';', "\"a\rb\""},
        // Indentation carries meaning (headings against detail rows); some readers trim it.
        FieldCase{"LeadingBlanks", "           IPTU", ';', "\"           IPTU\""},
        FieldCase{"TrailingBlank", "IPTU ", ';', "\"IPTU \""},
        // An empty text stays an empty field.
        FieldCase{"Empty", "", ';', ""},
        // A text a spreadsheet would run as a formula is made text by a leading apostrophe, then
        // quoted as any other.
        FieldCase{"Equals", "=HYPERLINK(\"http://x\")", ';', "\"'=HYPERLINK(\"\"http://x\"\")\""},
        FieldCase{"Plus", "+55 11", ';', "'+55 11"}, FieldCase{"Minus", "-2+3", ';', "'-2+3"},
        FieldCase{"At", "@SUM(A1)", ';', "'@SUM(A1)"}, FieldCase{"Tab", "\t=1", ';', "'\t=1"},
        FieldCase{"LeadingCarriageReturn", "\r=1", ';', "\"'\r=1\""},
        // Only the first character counts.
        FieldCase{"FormulaSignInside", "ICMS = 18%", ';', "ICMS = 18%"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

struct FormatCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    char separator;
    char decimalPoint;
    bool byteOrderMark;
};

class CsvFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CsvFormatTest, FollowsTheLocalesDecimalSign) {
    const FormatCase& c = GetParam();
    const CsvFormat f = csvFormat(QLocale(c.language, c.territory));
    EXPECT_EQ(f.separator, c.separator);
    EXPECT_EQ(f.decimalPoint, c.decimalPoint);
    EXPECT_EQ(f.byteOrderMark, c.byteOrderMark);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFormatTest,
    ::testing::Values(
        // Comma decimals: ";" between fields, and the mark that makes spreadsheets read UTF-8.
        FormatCase{"Brazil", QLocale::Portuguese, QLocale::Brazil, ';', ',', true},
        FormatCase{"Germany", QLocale::German, QLocale::Germany, ';', ',', true},
        // Point decimals: the plain RFC 4180 form.
        FormatCase{"UnitedStates", QLocale::English, QLocale::UnitedStates, ',', '.', false},
        FormatCase{"C", QLocale::C, QLocale::AnyTerritory, ',', '.', false}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// A small table with every kind of value and the awkward ones: a negative amount, one that
// rounds to minus zero, a null, a non-finite number, a percentage, texts that need quoting.
RowSet sampleRows() {
    RowSet rows({{QStringLiteral("SEQ"), FieldType::Integer, 0},
                 {QStringLiteral("TITULO"), FieldType::Text, 60},
                 {QStringLiteral("VALOR"), FieldType::Float, 0},
                 {QStringLiteral("VALOR_PER"), FieldType::Float, 0}});
    const auto add = [&rows](const Value& seq, const Value& titulo, const Value& valor, const Value& per) {
        const int r = rows.append();
        rows.set(r, 0, seq);
        rows.set(r, 1, titulo);
        rows.set(r, 2, valor);
        rows.set(r, 3, per);
    };
    add(qint32(1), QStringLiteral("RECEITAS; TOTAL"), 1234567.89, 25.5);
    add(qint32(2), QStringLiteral("           Dedução \"FUNDEB\" €"), -1234.5, 100.0);
    add(qint32(3), QStringLiteral("=1+2"), -0.001, Value{});
    add(Value{}, QString(), std::numeric_limits<double>::infinity(), 0.004);
    return rows;
}

SpreadsheetTable sampleTable(const RowSet& rows, const RowSet& empty) {
    SpreadsheetTable t;
    t.table = QStringLiteral("1");
    t.heading = {QStringLiteral("Receitas de Impostos"),
                 QStringLiteral("Período: 01/01/2020  até  31/03/2020"), QStringLiteral("R$ 1")};
    t.rowSets = {{QStringLiteral("QA"), &rows}, {QStringLiteral("QB"), &empty}};
    return t;
}

TEST(CsvTextTest, BrazilianFileHasMarkSemicolonsAndCommaDecimals) {
    const RowSet rows = sampleRows();
    const RowSet empty({{QStringLiteral("ORDEM"), FieldType::Integer, 0}});
    const QByteArray csv =
        csvText(sampleTable(rows, empty), csvFormat(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Receitas de Impostos\r\n"
                                "Período: 01/01/2020  até  31/03/2020\r\n"
                                "R$ 1\r\n"
                                "\r\n"
                                "QA\r\n"
                                "SEQ;TITULO;VALOR;VALOR_PER\r\n"
                                "1;\"RECEITAS; TOTAL\";1234567,89;25,50\r\n"
                                "2;\"           Dedução \"\"FUNDEB\"\" €\";-1234,50;100,00\r\n"
                                "3;'=1+2;0,00;\r\n"
                                ";;;0,00\r\n"
                                "\r\n"
                                "QB\r\n"
                                "ORDEM\r\n";
    EXPECT_EQ(csv.toStdString(), expected.toStdString());
}

TEST(CsvTextTest, PointLocaleFileIsPlainCommaSeparated) {
    const RowSet rows = sampleRows();
    const RowSet empty({{QStringLiteral("ORDEM"), FieldType::Integer, 0}});
    const QByteArray csv = csvText(sampleTable(rows, empty), csvFormat(QLocale::c()));
    EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.contains("\r\n1,RECEITAS; TOTAL,1234567.89,25.50\r\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\r\n2,\"           Dedução \"\"FUNDEB\"\" €\",-1234.50,100.00\r\n"));
}

TEST(SpreadsheetFileTest, UnwritableTargetNamesThePathAndLeavesNothing) {
    const RowSet rows = sampleRows();
    const RowSet empty({{QStringLiteral("ORDEM"), FieldType::Integer, 0}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nao-existe/quadro.xlsx"));
    try {
        writeXlsx(sampleTable(rows, empty), path);
        FAIL() << "no error for an unwritable file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// Tables 1 and 9 of a small demo ledger written by the tool as JSON, CSV and XLSX. The
// workbooks are read back by a real spreadsheet program: LibreOffice converts each sheet to
// CSV with the cells' values (numbers unformatted, percentages as fractions shown with "%").
// The sample workbook goes through the same conversion.
class TableExportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    }

    // Made on first use only: under CTest each test runs in a process of its own.
    static void makeTables() {
        if (!json_.empty()) return;
        const QString home = dir_->filePath(QStringLiteral("demo"));
        const testing::ToolRun demo = testing::makeDemo(home, 7, 2000);
        ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
        const QStringList brazil{QStringLiteral("LC_ALL=pt_BR.UTF-8")};
        for (const char* table : {"1", "9"}) {
            const QString name = QStringLiteral("quadro") + QLatin1String(table);
            const QStringList args{QStringLiteral("--home"),    home,
                                   QStringLiteral("table"),     QLatin1String(table),
                                   QStringLiteral("--quarter"), QStringLiteral("1")};
            const testing::ToolRun json = testing::runTool(args, brazil);
            ASSERT_EQ(json.status, 0) << json.err.toStdString();
            const testing::ToolRun csv = testing::runTool(
                args + QStringList{QStringLiteral("--format"), QStringLiteral("csv")}, brazil);
            ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
            csv_[name] = csv.out;
            const testing::ToolRun run =
                testing::runTool(args + QStringList{QStringLiteral("--format"), QStringLiteral("xlsx"),
                                                    QStringLiteral("--output"),
                                                    dir_->filePath(name + QStringLiteral(".xlsx"))},
                                 brazil);
            ASSERT_EQ(run.status, 0) << run.err.toStdString();
            EXPECT_TRUE(testing::besidesWarnings(run.err).isEmpty())
                << "no progress off a terminal: " << run.err.toStdString();
            json_[name] = QJsonDocument::fromJson(json.out).object();
        }
    }

    // Converts workbooks of the test folder (names without ".xlsx") to CSV files, one per sheet.
    static void convert(const QStringList& names) {
        QStringList files;
        for (const QString& name : names)
            files << dir_->filePath(name + QStringLiteral(".xlsx"));
        QProcess p;
        // The filter's language token does not stop LibreOffice from writing decimal commas
        // under a Portuguese session locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(
            soffice_,
            QStringList{QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(dir_->filePath(QStringLiteral("perfil"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                        // comma, double quote, UTF-8, en-US numbers, values not as shown, every sheet
                        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,false,false,"
                                       "false,false,-1"),
                        QStringLiteral("--outdir"), dir_->filePath(QStringLiteral("csv"))} +
                files);
        ASSERT_TRUE(p.waitForFinished(300'000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    static void TearDownTestSuite() { dir_.reset(); }

    // The rows LibreOffice read from one sheet of one workbook.
    static QList<QStringList> sheet(const QString& workbook, const QString& name) {
        QFile f(dir_->filePath(QStringLiteral("csv/%1-%2.csv").arg(workbook, name)));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return testing::readCsv(f.readAll(), QLatin1Char(','));
    }

    static QString soffice_;
    static std::unique_ptr<QTemporaryDir> dir_;
    static std::map<QString, QJsonObject> json_;
    static std::map<QString, QByteArray> csv_;
};

QString TableExportTest::soffice_;
std::unique_ptr<QTemporaryDir> TableExportTest::dir_;
std::map<QString, QJsonObject> TableExportTest::json_;
std::map<QString, QByteArray> TableExportTest::csv_;

const std::map<QString, QString> kTitles{
    {QStringLiteral("quadro1"), QStringLiteral("Receitas de Impostos")},
    {QStringLiteral("quadro9"), QStringLiteral("Quadro Resumo da Aplicação Em Educação")}};

// A figure written as "1234.5", "1234,50" or "28.28%" in the tool's two-decimal form.
QString figure(QString text, QChar decimalPoint) {
    if (text.endsWith(QLatin1Char('%'))) text.chop(1);
    text.replace(decimalPoint, QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) return QStringLiteral("not a number: ") + text;
    const QString s = QString::number(v, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

// Rows under their field names against the JSON's rows: same count, order and values.
void expectJsonRows(const QStringList& names, const QList<QStringList>& rows, const QJsonArray& expected,
                    QChar decimalPoint, bool percentSigns) {
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QJsonObject want = expected[r].toObject();
        const QStringList& got = rows[r];
        ASSERT_EQ(got.size(), names.size()) << "row " << r + 1;
        for (qsizetype f = 0; f < names.size(); ++f) {
            const QJsonValue v = want.value(names[f]);
            const std::string where = QStringLiteral("row %1 %2").arg(r + 1).arg(names[f]).toStdString();
            if (v.isNull()) {
                EXPECT_EQ(got[f].toStdString(), "") << where;
            } else if (v.isString()) {
                EXPECT_EQ(got[f].toStdString(), v.toString().toStdString()) << where;
            } else {
                if (percentSigns) {
                    EXPECT_EQ(got[f].endsWith(QLatin1Char('%')), names[f].endsWith(QLatin1String("_PER")))
                        << where << ": " << got[f].toStdString();
                }
                EXPECT_EQ(figure(got[f], decimalPoint).toStdString(),
                          QString::number(v.toDouble(), 'f', 2).toStdString())
                    << where;
            }
        }
    }
}

TEST_F(TableExportTest, WorkbooksOfTablesOneAndNineGiveTheJsonFigures) {
    if (soffice_.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_NO_FATAL_FAILURE(makeTables());
    ASSERT_NO_FATAL_FAILURE(convert({QStringLiteral("quadro1"), QStringLiteral("quadro9")}));
    for (const auto& [workbook, title] : kTitles) {
        const QJsonObject rowSets = json_[workbook][QStringLiteral("rowsets")].toObject();
        ASSERT_FALSE(rowSets.isEmpty()) << workbook.toStdString();
        for (auto it = rowSets.begin(); it != rowSets.end(); ++it) {
            SCOPED_TRACE(workbook.toStdString() + " " + it.key().toStdString());
            const QList<QStringList> rows = sheet(workbook, it.key());
            qsizetype fieldsRow = 0;
            while (fieldsRow < rows.size() && rows[fieldsRow].value(0) != QLatin1String("QUADRO"))
                ++fieldsRow;
            ASSERT_LT(fieldsRow, rows.size()) << "no field names";
            QStringList heading;
            for (qsizetype r = 0; r < fieldsRow; ++r)
                heading << rows[r].value(0);
            // Above the rows: municipality, titles, period and unit, then a blank line.
            EXPECT_EQ(heading.front().left(10).toStdString(), "PREFEITURA");
            EXPECT_EQ(heading.back(), QString());
            EXPECT_TRUE(heading.contains(title)) << heading.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(heading.contains(QStringLiteral("Período: 01/01/2020  até  31/03/2020")));
            EXPECT_TRUE(heading.contains(QStringLiteral("R$ 1")));
            expectJsonRows(rows[fieldsRow], rows.mid(fieldsRow + 1), it.value().toArray(), QLatin1Char('.'),
                           true);
        }
    }
}

TEST_F(TableExportTest, BrazilianCsvOfTablesOneAndNineGivesTheJsonFigures) {
    ASSERT_NO_FATAL_FAILURE(makeTables());
    for (const auto& [name, title] : kTitles) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray& csv = csv_[name];
        EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "byte-order mark";
        const QList<QStringList> lines = testing::readCsv(csv, QLatin1Char(';'));
        ASSERT_GT(lines.size(), 3);
        EXPECT_EQ(lines[1], QStringList{title});
        const QJsonObject rowSets = json_[name][QStringLiteral("rowsets")].toObject();
        for (auto it = rowSets.begin(); it != rowSets.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // A block: the row set's name, its field names, its rows, a blank line.
            const qsizetype start = lines.indexOf(QStringList{it.key()});
            ASSERT_GE(start, 0);
            qsizetype end = start + 2;
            while (end < lines.size() && lines[end] != QStringList{QString()})
                ++end;
            expectJsonRows(lines[start + 1], lines.mid(start + 2, end - start - 2), it.value().toArray(),
                           QLatin1Char(','), false);
        }
    }
}

TEST_F(TableExportTest, SampleWorkbookKeepsTextsSignsAndNulls) {
    if (soffice_.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const RowSet sample = sampleRows();
    const RowSet noRows({{QStringLiteral("ORDEM"), FieldType::Integer, 0}});
    {
        // Written under a comma-decimal numeric locale, as the tool runs on a Brazilian
        // workstation: the numbers in the file must not follow it.
        const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
        writeXlsx(sampleTable(sample, noRows), dir_->filePath(QStringLiteral("amostra.xlsx")));
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
    ASSERT_NO_FATAL_FAILURE(convert({QStringLiteral("amostra")}));
    const QList<QStringList> rows = sheet(QStringLiteral("amostra"), QStringLiteral("QA"));
    const QString none;
    const QList<QStringList> expected{
        {QStringLiteral("Receitas de Impostos"), none, none, none},
        {QStringLiteral("Período: 01/01/2020  até  31/03/2020"), none, none, none},
        {QStringLiteral("R$ 1"), none, none, none},
        {none, none, none, none},
        {QStringLiteral("SEQ"), QStringLiteral("TITULO"), QStringLiteral("VALOR"),
         QStringLiteral("VALOR_PER")},
        {QStringLiteral("1"), QStringLiteral("RECEITAS; TOTAL"), QStringLiteral("1234567.89"),
         QStringLiteral("25.5%")},
        // Indentation and quotes survive; the amount keeps its sign.
        {QStringLiteral("2"), QStringLiteral("           Dedução \"FUNDEB\" €"), QStringLiteral("-1234.5"),
         QStringLiteral("100%")},
        // A text that looks like a formula stays text; minus zero is zero; null stays empty.
        {QStringLiteral("3"), QStringLiteral("=1+2"), QStringLiteral("0"), none},
        {none, none, none, QStringLiteral("0%")}};
    EXPECT_EQ(rows, expected);
    // A row set without rows still gets its sheet, with the field names.
    const QList<QStringList> empty = sheet(QStringLiteral("amostra"), QStringLiteral("QB"));
    ASSERT_FALSE(empty.isEmpty());
    EXPECT_EQ(empty.back(), QStringList{QStringLiteral("ORDEM")});
}

} // namespace
} // namespace tesmira::report
