#include "data/Conexao.h"
#include "reports/PrintFlow.h"
#include "support/LedgerFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::runTool;
using testing::ToolRun;

struct UsageCase {
    const char* name;
    QStringList args;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, BadArgumentsExitTwoWithUsage) {
    const ToolRun run = runTool(GetParam().args);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("uso: tesmira-cli")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"print"}},
        UsageCase{"UnknownTable", {"table", "10", "--quarter", "1"}}, UsageCase{"NoPeriod", {"table", "1"}},
        UsageCase{"QuarterAndDates",
                  {"table", "1", "--quarter", "1", "--from", "01/01/2020", "--to", "31/01/2020"}},
        UsageCase{"FromWithoutTo", {"table", "1", "--from", "01/01/2020"}},
        UsageCase{"QuarterFive", {"table", "1", "--quarter", "5"}},
        UsageCase{"BadDate", {"table", "1", "--from", "2020-01-01", "--to", "31/01/2020"}},
        UsageCase{"FromAfterTo", {"table", "1", "--from", "31/03/2020", "--to", "01/01/2020"}},
        UsageCase{"BadUnit", {"table", "1", "--quarter", "1", "--unit", "100"}},
        UsageCase{"UnknownOption", {"table", "1", "--quarter", "1", "--colour"}},
        UsageCase{"MissingValue", {"table", "1", "--quarter"}}, UsageCase{"DemoWithoutFolder", {"demo"}},
        UsageCase{"UnknownFormat", {"table", "1", "--quarter", "1", "--format", "ods"}},
        // A workbook is binary: it goes to a file, never to standard output.
        UsageCase{"XlsxWithoutOutput", {"table", "1", "--quarter", "1", "--format", "xlsx"}},
        UsageCase{"DemoBadYear", {"demo", "/tmp/x", "--year", "20a0"}}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// A home whose settings point at something that is not a usable ledger.
struct UnreachableCase {
    const char* name;
    QByteArray ini;    // %1 is the home folder
    QByteArray ledger; // bytes of the file at ARQ2020/KORA2020.FDB; empty: no file
};

class CliUnreachableTest : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(CliUnreachableTest, ExitsOneWithTheLedgerMessage) {
    const UnreachableCase& c = GetParam();
    QTemporaryDir home;
    const QString dir = home.path() + QLatin1Char('/');
    if (!c.ini.isNull()) {
        QFile ini(dir + QStringLiteral("KORA.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Binary garbage goes as it is; "%1" stands for the installation folder.
        ini.write(c.ini.contains("%1") ? QString::fromUtf8(c.ini).arg(dir).toUtf8() : c.ini);
    }
    if (!c.ledger.isEmpty()) {
        QDir().mkpath(dir + QStringLiteral("ARQ2020"));
        QFile db(dir + QStringLiteral("ARQ2020/KORA2020.FDB"));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.write(c.ledger);
    }
    const ToolRun run = runTool({QStringLiteral("--home"), home.path(), QStringLiteral("table"),
                                 QStringLiteral("1"), QStringLiteral("--quarter"), QStringLiteral("1")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QByteArray(kLedgerNotFound))) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << "one line: " << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("tvbq")) << "the password is never shown";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUnreachableTest,
    ::testing::Values(
        UnreachableCase{"NoSettingsFile", QByteArray(), QByteArray()},
        UnreachableCase{"EmptySettingsFile", QByteArray(""), QByteArray()},
        UnreachableCase{"NoDatabase", "[KORA]\r\nano=2020\r\nCaminho_Base_Dados=%1\r\n", QByteArray()},
        UnreachableCase{"YearWithLetters", "[KORA]\r\nano=20a0\r\nCaminho_Base_Dados=%1\r\n", QByteArray()},
        UnreachableCase{"BaseWithoutSeparator", "[KORA]\r\nano=2020\r\nCaminho_Base_Dados=/nowhere\r\n",
                        QByteArray()},
        UnreachableCase{"NotADatabase", "[KORA]\r\nano=2020\r\nCaminho_Base_Dados=%1\r\n",
                        QByteArray("this is not a Firebird database\n").repeated(200)},
        UnreachableCase{"BinaryGarbageSettings", QByteArray("\x00\x01\xff\xfe[KORA]\x00ano=\x02", 14),
                        QByteArray()}),
    [](const ::testing::TestParamInfo<UnreachableCase>& info) { return info.param.name; });

QStringList tableArgs(const QString& home, const QStringList& rest) {
    return QStringList{QStringLiteral("--home"), home, QStringLiteral("table")} + rest;
}

TEST(CliTest, WrongCredentialsAreRefused) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.close(); // the tool opens the file itself
    const QStringList args =
        tableArgs(ledger.home(), {QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("01/01/2020"),
                                  QStringLiteral("--to"), QStringLiteral("29/02/2020")});
    const ToolRun intruder = runTool(args, {QStringLiteral("TESMIRA_DB_USER=INTRUSO")});
    EXPECT_EQ(intruder.status, 1) << intruder.err.toStdString();
    EXPECT_EQ(intruder.err.count('\n'), 1) << intruder.err.toStdString();
    // The same call as the configured user goes through: the refusal came from the grants.
    const ToolRun user = runTool(args);
    EXPECT_EQ(user.status, 0) << user.err.toStdString();
}

TEST(CliTest, RefusedPeriodExitsTwoWithTheMessage) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.close();
    const ToolRun run = runTool(
        tableArgs(ledger.home(), {QStringLiteral("1"), QStringLiteral("--quarter"), QStringLiteral("1")}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, QString::fromUtf8(kPeriodRefused).remove(QLatin1Char('\r')).toUtf8() + '\n');
    EXPECT_TRUE(run.out.isEmpty());
}

// The embedded engine opens a file for one process at a time: while the desktop program (here
// this test) has the ledger open, the tool says so instead of calling the file missing.
TEST(CliTest, LedgerInUseIsToldAsSuch) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    const QStringList args =
        tableArgs(ledger.home(), {QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("01/01/2020"),
                                  QStringLiteral("--to"), QStringLiteral("29/02/2020")});
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("está em uso por outro programa")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("não encontrada")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    ledger.close();
    const ToolRun free = runTool(args);
    EXPECT_EQ(free.status, 0) << free.err.toStdString();
}

// The ledger holds one exercise: another year's period would print zeros under its heading.
TEST(CliTest, PeriodOutsideTheExerciseExitsTwoWithTheReason) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.close();
    const std::pair<const char*, const char*> periods[] = {
        {"01/01/2019", "31/03/2019"}, {"01/12/2019", "31/01/2020"}, {"01/01/2020", "31/01/2021"}};
    for (const auto& [from, to] : periods) {
        const ToolRun run = runTool(
            tableArgs(ledger.home(), {QStringLiteral("5"), QStringLiteral("--from"), QLatin1String(from),
                                      QStringLiteral("--to"), QLatin1String(to)}));
        EXPECT_EQ(run.status, 2) << from << ' ' << run.err.toStdString();
        EXPECT_EQ(run.err, periodOutsideExercise(
                               QDate::fromString(QLatin1String(from), QStringLiteral("dd/MM/yyyy")),
                               QDate::fromString(QLatin1String(to), QStringLiteral("dd/MM/yyyy")), 2020)
                                   .toUtf8() +
                               '\n');
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(CliTest, UnwritableOutputExitsOne) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 3, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.close();
    const ToolRun run = runTool(
        tableArgs(ledger.home(), {QStringLiteral("1"), QStringLiteral("--quarter"), QStringLiteral("1"),
                                  QStringLiteral("--output"), QStringLiteral("/nonexistent/dir/q1.json")}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

TEST(CliTest, BlankExerciseYearRefusesOnlyTheTablesThatReadIt) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 2, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.setExerciseYear(QString());
    ledger.close();
    const QStringList period{QStringLiteral("--from"), QStringLiteral("01/01/2020"), QStringLiteral("--to"),
                             QStringLiteral("29/02/2020")};
    for (const QString& table : {QStringLiteral("5.1"), QStringLiteral("9")}) {
        const ToolRun run = runTool(tableArgs(ledger.home(), QStringList{table} + period));
        EXPECT_EQ(run.status, 2) << table.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("CADCLI.MEXER")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const ToolRun table1 = runTool(tableArgs(ledger.home(), QStringList{QStringLiteral("1")} + period));
    EXPECT_EQ(table1.status, 0) << table1.err.toStdString();
}

#ifndef _WIN32
struct BrokenOutputCase {
    const char* name;
    bool table;        // a table of the ledger, or the usage text
    bool closedReader; // the reader went away; otherwise a full disk
};

class CliBrokenOutputTest : public ::testing::TestWithParam<BrokenOutputCase> {};

// Standard output that cannot be written ends with status 1 and one line, never 0 with a
// truncated document or silently by SIGPIPE.
TEST_P(CliBrokenOutputTest, ExitsOneWithOneLine) {
    const BrokenOutputCase& c = GetParam();
    std::optional<LedgerFixture> ledger;
    QStringList args{QStringLiteral("--help")};
    if (c.table) {
        ledger.emplace();
        ledger->post(QDate(2020, 3, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
        ledger->close();
        args = tableArgs(ledger->home(),
                         {QStringLiteral("1"), QStringLiteral("--quarter"), QStringLiteral("1")});
    }
    QProcess p;
    if (c.closedReader) {
        // The reader ends at once, long before the tool has anything to write.
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"), QStringLiteral("\"$@\" | true; exit ${PIPESTATUS[0]}"),
                            QStringLiteral("bash"), QStringLiteral(TESMIRA_CLI_PATH)} +
                    args);
    } else {
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(TESMIRA_CLI_PATH), args);
    }
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(120'000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by a signal";
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith("Não foi possível escrever na saída padrão")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CliBrokenOutputTest,
                         ::testing::Values(BrokenOutputCase{"UsageToFullDisk", false, false},
                                           BrokenOutputCase{"TableToFullDisk", true, false},
                                           BrokenOutputCase{"TableToClosedPipe", true, true}),
                         [](const ::testing::TestParamInfo<BrokenOutputCase>& info) {
                             return info.param.name;
                         });
#endif

TEST(CliTest, MissingTableIsNamedInTheReason) {
    LedgerFixture ledger;
    ledger.post(QDate(2020, 3, 10), QStringLiteral("621200000"), 0, 1.0, QStringLiteral("11130311"));
    ledger.close();
    ledger.asOwner(QStringLiteral("DROP TABLE RECTAB"));
    const ToolRun run = runTool(
        tableArgs(ledger.home(), {QStringLiteral("1"), QStringLiteral("--quarter"), QStringLiteral("1")}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("RECTAB")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

} // namespace
} // namespace tesmira
