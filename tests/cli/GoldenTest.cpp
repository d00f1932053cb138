#include "support/LedgerFixture.h"

#include <QFile>
#include <gtest/gtest.h>

// Whole tables computed by the tool on the demo ledger (fixed seed, Brazilian locale) against
// reviewed reference files. After a reviewed change, rewrite the references with
//   TESMIRA_UPDATE_GOLDEN=1 tests/tesmira_tests --gtest_filter='Golden*'
namespace tesmira {
namespace {

using testing::runTool;
using testing::ToolRun;

struct GoldenCase {
    const char* name;
    QStringList args; // after "table"
    const char* reference;
};

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    // The demo ledger the test run made (a CTest fixture), or one made here when run alone.
    static void SetUpTestSuite() {
        home_ = QStringLiteral(TESMIRA_GOLDEN_DEMO);
        if (QFile::exists(home_ + QStringLiteral("/KORA.INI")))
            return;
        const ToolRun run = runTool({QStringLiteral("demo"), home_, QStringLiteral("--seed"), QStringLiteral("7"),
                                     QStringLiteral("--lines"), QStringLiteral("20000"), QStringLiteral("--force")});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    static QString home_;
};

QString GoldenTest::home_;

TEST_P(GoldenTest, MatchesTheReviewedReference) {
    const GoldenCase& c = GetParam();
    const ToolRun run = runTool(QStringList{QStringLiteral("--home"), home_, QStringLiteral("table")} + c.args,
                                {QStringLiteral("LC_ALL=pt_BR.UTF-8")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString path = QStringLiteral(TESMIRA_SOURCE_DIR "/tests/golden/") + QLatin1String(c.reference);
    if (qEnvironmentVariableIsSet("TESMIRA_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(run.out);
        GTEST_SKIP() << "reference rewritten: " << path.toStdString();
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing reference " << path.toStdString();
    const QByteArray expected = in.readAll();
    // Line by line, so that a failure names the first row that differs.
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = run.out.split('\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GoldenTest,
    ::testing::Values(
        GoldenCase{"Table1Q1", {"1", "--quarter", "1"}, "table1-q1.json"},
        GoldenCase{"Table1Q4Thousands", {"1", "--quarter", "4", "--unit", "1000"}, "table1-q4-1000.json"},
        GoldenCase{
            "Table1FreePeriod", {"1", "--from", "15/02/2020", "--to", "10/05/2020"}, "table1-period.json"},
        GoldenCase{"Table2Q2", {"2", "--quarter", "2"}, "table2-q2.json"},
        GoldenCase{"Table2Q4Thousands", {"2", "--quarter", "4", "--unit", "1000"}, "table2-q4-1000.json"},
        GoldenCase{"Table3Q2", {"3", "--quarter", "2"}, "table3-q2.json"},
        GoldenCase{"Table3Q4Thousands", {"3", "--quarter", "4", "--unit", "1000"}, "table3-q4-1000.json"},
        GoldenCase{"Table4Q1", {"4", "--quarter", "1"}, "table4-q1.json"},
        GoldenCase{"Table4Q4Thousands", {"4", "--quarter", "4", "--unit", "1000"}, "table4-q4-1000.json"},
        GoldenCase{"Table5Q1", {"5", "--quarter", "1"}, "table5-q1.json"},
        GoldenCase{"Table5Q4Thousands", {"5", "--quarter", "4", "--unit", "1000"}, "table5-q4-1000.json"},
        GoldenCase{"Table51Q1", {"5.1", "--quarter", "1"}, "table51-q1.json"},
        GoldenCase{"Table51Q4Thousands", {"5.1", "--quarter", "4", "--unit", "1000"}, "table51-q4-1000.json"},
        GoldenCase{"Table6Q1", {"6", "--quarter", "1"}, "table6-q1.json"},
        GoldenCase{"Table6Q4Thousands", {"6", "--quarter", "4", "--unit", "1000"}, "table6-q4-1000.json"},
        GoldenCase{"Table7Q1", {"7", "--quarter", "1"}, "table7-q1.json"},
        GoldenCase{"Table7Q4Thousands", {"7", "--quarter", "4", "--unit", "1000"}, "table7-q4-1000.json"},
        GoldenCase{"Table8Q1", {"8", "--quarter", "1"}, "table8-q1.json"},
        GoldenCase{"Table8Q4Thousands", {"8", "--quarter", "4", "--unit", "1000"}, "table8-q4-1000.json"},
        GoldenCase{"Table9Q1", {"9", "--quarter", "1"}, "table9-q1.json"},
        GoldenCase{"Table9Q4Thousands", {"9", "--quarter", "4", "--unit", "1000"}, "table9-q4-1000.json"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira
