#include "cli/JsonOutput.h"
#include "data/Conexao.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/TableContexts.h"
#include "tables/DerivedTrace.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ9.h"
#include "tables/TableId.h"
#include "tables/TableTotals.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace tesmira {
namespace {

using testing::ToolRun;

// One table over one period: its row sets as the tool writes them, part after part.
struct Job {
    TableId table;
    QDate from, to;
    int divisor;
    // When set, the figure at that row of that part traced instead: what its engine recorded.
    const char* column = nullptr;
    const char* part = "";
    int row = 0;
};

QByteArray traced(const TableContext& context, const Job& job) {
    const std::optional<DerivedTrace> t =
        traceDerived(context, job.table, QLatin1String(job.part), job.row, QLatin1String(job.column));
    if (!t) return "no figure";
    QString out = t->rule + QLatin1Char('\n');
    for (const SourceRowValue& r : t->rows)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(sourceName(r.table), r.key, r.column)
                   .arg(r.value, 0, 'f', 2)
                   .arg(r.sign)
                   .arg(r.term);
    for (double total : t->termTotals)
        out += QString::number(total, 'f', 2) + QLatin1Char(' ');
    return (out + QString::number(t->total, 'f', 2)).toUtf8();
}

QByteArray compute(Tdm& db, const Job& job) {
    const TableContext context = testing::tableContext(db, job.from, job.to, job.divisor);
    if (job.column) return traced(context, job);
    // Owned by the computation, as a table's data module owns them.
    TableTotals totals;
    RowSet a, b, c;
    if (job.table == TableId::Q3) {
        TEnsinoQ3::GeraQuadro(context, a, Table3Kind::Report);
    } else if (job.table == TableId::Q5) {
        TEnsinoQ5::GeraQuadroA(context, a, totals);
        TEnsinoQ5::GeraQuadroB(context, b);
        TEnsinoQ5::GeraQuadroC(context, c, totals);
    } else {
        TEnsinoQ9::GeraQuadroA(context, a);
        TEnsinoQ9::GeraQuadroB(context, b);
    }
    return jsonRows(a) + jsonRows(b) + jsonRows(c);
}

// Two computations at once, each in a thread of its own on a connection of its own to the same
// ledger; what each gives, or the reason it failed.
std::pair<QByteArray, QByteArray> inTwoThreads(const InstallSettings& settings, const Job& first,
                                               const Job& second) {
    QByteArray results[2];
    const Job* jobs[2] = {&first, &second};
    const auto run = [&](int n) {
        try {
            Tdm db(settings); // a connection serves the thread that opened it
            results[n] = compute(db, *jobs[n]);
        } catch (const std::exception& e) {
            results[n] = QByteArray("failed: ") + e.what();
        }
    };
    std::thread one(run, 0);
    std::thread two(run, 1);
    one.join();
    two.join();
    return {results[0], results[1]};
}

class ConcurrentTablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(testing::openSuiteDemo(dir_));
        settings_ = std::make_unique<InstallSettings>(InstallSettings::read());
        main_ = std::make_unique<Tdm>(*settings_);
    }
    static void TearDownTestSuite() {
        main_.reset();
        settings_.reset();
        testing::closeSuiteDemo(dir_);
    }
    // Both jobs one after the other on the main connection, then both at once on two others.
    static void expectSameRows(const Job& first, const Job& second) {
        const QByteArray one = compute(*main_, first);
        const QByteArray two = compute(*main_, second);
        ASSERT_NE(one, two) << "two jobs with the same rows would not show a mix-up";
        const auto [concurrentOne, concurrentTwo] = inTwoThreads(*settings_, first, second);
        EXPECT_EQ(concurrentOne.toStdString(), one.toStdString()) << tableName(first.table).toStdString();
        EXPECT_EQ(concurrentTwo.toStdString(), two.toStdString()) << tableName(second.table).toStdString();
    }
    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline std::unique_ptr<InstallSettings> settings_;
    static inline std::unique_ptr<Tdm> main_;
};

TEST_F(ConcurrentTablesTest, TwoTablesAtOnceGiveTheRowsOfTheSequentialRuns) {
    // Table 9 computes Tables 1 to 8 inside; Table 3 meanwhile in another unit.
    expectSameRows(Job{TableId::Q9, QDate(2020, 1, 1), QDate(2020, 6, 30), 1},
                   Job{TableId::Q3, QDate(2020, 1, 1), QDate(2020, 12, 31), 1000});
}

TEST_F(ConcurrentTablesTest, TwoFiguresTracedAtOnceListWhatTheSequentialTracesList) {
    // Each trace records into its own object while Table 9 computes five tables inside.
    expectSameRows(Job{TableId::Q9, QDate(2020, 1, 1), QDate(2020, 6, 30), 1, "EMPENHADO", "B", 1},
                   Job{TableId::Q8, QDate(2020, 1, 1), QDate(2020, 12, 31), 1000, "VALOR", "", 3});
}

TEST_F(ConcurrentTablesTest, OneTableForTwoPeriodsAtOnceKeepsEachPeriodsRows) {
    expectSameRows(Job{TableId::Q5, QDate(2020, 1, 1), QDate(2020, 3, 31), 1},
                   Job{TableId::Q5, QDate(2020, 10, 1), QDate(2020, 12, 31), 1});
}

} // namespace
} // namespace tesmira
