#include "data/Settings.h"
#include "data/Tdm.h"
#include "demo/DemoLedger.h"
#include "reports/PrintFlow.h"
#include "reports/Signatures.h"
#include "reports/TableModules.h"
#include "support/DemoLedgers.h"
#include "support/TableContexts.h"
#include "tables/PartCache.h"
#include "tables/PrintPlan.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ9.h"

#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

// Every table printed statement by statement and through the faster paths (one snapshot per
// print, statements of one shape sent as one, a package of tables through one print plan) must
// give the same rows, row set by row set.
namespace tesmira {
namespace {

using testing::addOddLines;
using testing::DemoLedger;

// Every row set of a print, each row as the text of its fields in the set's final order.
using Printed = std::map<QString, std::vector<QString>>;

struct Print {
    Printed rows;
    qint64 statements = 0;
};

Print print(Tdm& module, QueryMode mode, TableId table, const QDate& from, const QDate& to, int unit) {
    module.queryMode = mode;
    module.forecastSetting = forecastSetting(module.settings());
    std::unique_ptr<TdmTable> tdm = createTableModule(table);
    tdm->setExerciseYear(module.cliente().MEXER);
    tdm->grUnidIndex = unit == 1000 ? 1 : 0;
    const qint64 before = module.statementCount();
    const bool printed = tdm->imprime(QString(), QString(), from, to);
    Print p;
    p.statements = module.statementCount() - before;
    EXPECT_TRUE(printed) << "table " << tableName(table).toStdString() << ": "
                         << tdm->MsgErro().toStdString();
    for (const auto& [name, set] : tdm->rowSets()) {
        std::vector<QString>& out = p.rows[name];
        for (int row : set->visibleRows()) {
            QString text;
            for (int f = 0; f < int(set->fields().size()); ++f) {
                const Value& v = set->get(row, f);
                text += set->fields()[size_t(f)].name + QLatin1Char('=') +
                        (isNull(v) ? QStringLiteral("<null>") : valueText(v)) + QLatin1Char('|');
            }
            out.push_back(text);
        }
    }
    return p;
}

void expectSameRows(const Printed& expected, const Printed& actual, const std::string& where) {
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (const auto& [name, rows] : expected) {
        const auto it = actual.find(name);
        ASSERT_NE(it, actual.end()) << where << " " << name.toStdString();
        for (size_t i = 0; i < std::min(rows.size(), it->second.size()); ++i)
            ASSERT_EQ(rows[i].toStdString(), it->second[i].toStdString())
                << where << " " << name.toStdString() << " row " << i;
        EXPECT_EQ(rows.size(), it->second.size()) << where << " " << name.toStdString();
    }
}

struct Period {
    QDate from;
    QDate to;
};

// Every table computed in one snapshot after one plan for all of them, as a package is printed.
std::map<TableId, Print> package(Tdm& module, const Period& period, int unit, qint64& statements) {
    module.queryMode = QueryMode::Combined;
    const qint64 before = module.statementCount();
    std::map<TableId, Print> out;
    // What a print writes goes into the ledger before the snapshot: the revenue codes Table 1
    // joins on, a signature file waiting in the data folder.
    normaliseRevenueCodes();
    prepareSignatures(module);
    const Tdm::Snapshot snapshot(module);
    planTables(module, period.from, period.to, allTables());
    for (const TableId table : allTables())
        out[table] = print(module, QueryMode::Combined, table, period.from, period.to, unit);
    statements = module.statementCount() - before;
    return out;
}

void compareModes(Tdm& module, const std::vector<QueryMode>& fast, const Period& period,
                  const std::string& ledger) {
    for (int unit : {1, 1000}) {
        std::map<TableId, Print> references;
        qint64 combinedAlone = 0; // the statements of the tables printed one by one, combined
        for (const TableId table : allTables()) {
            const Print reference =
                print(module, QueryMode::StatementByStatement, table, period.from, period.to, unit);
            for (QueryMode mode : fast) {
                const Print p = print(module, mode, table, period.from, period.to, unit);
                expectSameRows(reference.rows, p.rows,
                               ledger + " table " + tableName(table).toStdString() + " unit " +
                                   std::to_string(unit) + " mode " + std::to_string(int(mode)));
                EXPECT_LE(p.statements, reference.statements)
                    << ledger << " table " << tableName(table).toStdString();
                if (mode == QueryMode::Combined) combinedAlone += p.statements;
            }
            references[table] = reference;
        }
        qint64 statements = 0;
        const std::map<TableId, Print> together = package(module, period, unit, statements);
        for (const TableId table : allTables())
            expectSameRows(references[table].rows, together.at(table).rows,
                           ledger + " package, table " + tableName(table).toStdString() + " unit " +
                               std::to_string(unit));
        // A step that several tables read is sent once for the package.
        if (combinedAlone > 0) {
            EXPECT_LT(statements, combinedAlone) << ledger << " unit " << unit;
        }
    }
    module.queryMode = QueryMode::Combined;
}

TEST(QueryModeTest, DemoLedgerGivesTheSameRowsWhicheverWayTheStatementsGo) {
    DemoLedger ledger(20000, 7);
    compareModes(ledger.dm(), {QueryMode::Snapshot, QueryMode::Combined},
                 {QDate(2020, 10, 1), QDate(2020, 12, 31)}, "demo");
    // The point of the faster paths: Table 9 recomputes Tables 1 to 4 many times over.
    const Period q4{QDate(2020, 10, 1), QDate(2020, 12, 31)};
    const qint64 each =
        print(ledger.dm(), QueryMode::StatementByStatement, TableId::Q9, q4.from, q4.to, 1).statements;
    const qint64 combined =
        print(ledger.dm(), QueryMode::Combined, TableId::Q9, q4.from, q4.to, 1).statements;
    EXPECT_LT(combined * 5, each) << "statement by statement " << each << ", combined " << combined;
}

class RandomLedgerTest : public ::testing::TestWithParam<quint64> {};

TEST_P(RandomLedgerTest, SmallLedgerWithOddLinesGivesTheSameRows) {
    const quint64 seed = GetParam();
    DemoLedger ledger(300 + qint64(seed % 5) * 150, seed);
    addOddLines(ledger.dm(), seed, 400);
    // A quarter by the seed, so that every period bound is crossed by some ledger.
    const int quarter = int(seed % 4) + 1;
    const auto [from, to] = quarterDates(quarter, 2020);
    compareModes(ledger.dm(), {QueryMode::Combined}, {from, to}, "seed " + std::to_string(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLedgerTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// A statement with its values written into its text, as statements were written before values
// were bound: the reference a bound statement must answer as. A `?` outside a quoted text is a
// value (the writer's statements quote every text they hold).
QString literalTwin(const Statement& statement) {
    QString out;
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar c : statement.text()) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (c != QLatin1Char('?') || quoted) {
            out += c;
            continue;
        }
        const QVariant& v = statement.values().at(next++);
        if (v.isNull())
            out += QStringLiteral("NULL");
        else if (v.metaType().id() == QMetaType::QDate)
            out += QLatin1Char('\'') + v.toDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
        else if (v.metaType().id() == QMetaType::QString)
            out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'');
        else
            out += QString::number(v.toLongLong());
    }
    EXPECT_EQ(next, statement.values().size()) << statement.text().toStdString();
    return out;
}

QStringList rowTexts(const QueryResult& r) {
    QStringList out;
    for (int rec = 0; rec < r.size(); ++rec) {
        QString row;
        for (int c = 0; c < r.columns().size(); ++c)
            row += (r.value(rec, c).isNull() ? QStringLiteral("<null>") : r.value(rec, c).toString()) +
                   QLatin1Char('|');
        out << row;
    }
    return out;
}

// Every statement a print binds values to answers as its literal twin does: a value bound to the
// wrong `?`, or typed otherwise than the column it is compared with, changes the rows or fails.
TEST_P(RandomLedgerTest, BoundStatementsAnswerAsTheirLiteralTwins) {
    const quint64 seed = GetParam();
    DemoLedger ledger(300 + qint64(seed % 5) * 150, seed);
    addOddLines(ledger.dm(), seed, 400);
    const auto [from, to] = quarterDates(int(seed % 4) + 1, 2020);
    Tdm& module = ledger.dm();
    std::vector<Statement> bound;
    QSet<QString> seen;
    module.beforeBoundStatement = [&](const Statement& s) {
        if (!s.values().isEmpty() && !seen.contains(s.identity())) {
            seen.insert(s.identity());
            bound.push_back(s);
        }
    };
    for (QueryMode mode : {QueryMode::StatementByStatement, QueryMode::Combined})
        for (const TableId table : allTables())
            print(module, mode, table, from, to, 1);
    module.beforeBoundStatement = nullptr;
    ASSERT_FALSE(bound.empty());
    module.queryMode = QueryMode::StatementByStatement;
    for (const Statement& s : bound) {
        const QString twin = literalTwin(s);
        EXPECT_EQ(rowTexts(module.select(s)), rowTexts(module.select(twin))) << twin.toStdString();
    }
    module.queryMode = QueryMode::Combined;
}

// Within one ledger a print sends the same statement texts whatever its period: only the values
// bound to them differ.
TEST(QueryModeTest, Table9SendsTheSameStatementTextsForEveryQuarter) {
    DemoLedger ledger(3000, 11);
    Tdm& module = ledger.dm();
    for (QueryMode mode : {QueryMode::StatementByStatement, QueryMode::Combined}) {
        std::map<int, QStringList> texts;
        for (int quarter : {1, 4}) {
            QStringList& sent = texts[quarter];
            module.beforeStatement = [&](const QString& sql) { sent << sql; };
            const auto [from, to] = quarterDates(quarter, 2020);
            print(module, mode, TableId::Q9, from, to, 1);
            module.beforeStatement = nullptr;
            sent.sort();
            sent.removeDuplicates();
        }
        EXPECT_FALSE(texts[1].isEmpty());
        EXPECT_EQ(texts[1], texts[4]) << "mode " << int(mode);
    }
    module.queryMode = QueryMode::Combined;
}

std::vector<QString> rowTexts(const RowSet& set) {
    std::vector<QString> out;
    for (int row : set.visibleRows()) {
        QString text;
        for (int f = 0; f < int(set.fields().size()); ++f)
            text += (isNull(set.get(row, f)) ? QStringLiteral("<null>") : valueText(set.get(row, f))) +
                    QLatin1Char('|');
        out.push_back(text);
    }
    return out;
}

// A Table 9 print computes each of Tables 1 to 4 once and hands the same rows to every engine
// that reads them; computed anew each time, they are the same rows.
TEST(QueryModeTest, Table9ComputesEachInnerTableOncePerPrint) {
    DemoLedger ledger(3000, 5);
    Tdm& module = ledger.dm();
    const auto [from, to] = quarterDates(4, 2020);
    module.forecastSetting = forecastSetting(module.settings());

    // Statement by statement, each time Table 2 is computed its first step goes to the server.
    module.queryMode = QueryMode::StatementByStatement;
    const TableContext reference = testing::tableContext(module, from, to, 1, module.forecastSetting);
    const Statement firstOfTable2 =
        sql::statement(TEnsinoQ2::DataLines(reference.period).front().steps.front());
    int table2 = 0;
    module.beforeBoundStatement = [&](const Statement& s) { table2 += s == firstOfTable2 ? 1 : 0; };
    RowSet a, b;
    TEnsinoQ9::GeraQuadroA(reference, a);
    TEnsinoQ9::GeraQuadroB(reference, b);
    module.beforeBoundStatement = nullptr;
    EXPECT_GT(table2, 1) << "Table 9 reads Table 2 in several places";

    module.queryMode = QueryMode::Combined;
    PartCache parts;
    TableContext cached = testing::tableContext(module, from, to, 1, module.forecastSetting);
    cached.parts = &parts;
    RowSet cachedA, cachedB;
    {
        const Tdm::Snapshot snapshot(module);
        TEnsinoQ9::GeraQuadroA(cached, cachedA);
        TEnsinoQ9::GeraQuadroB(cached, cachedB);
    }
    std::cout << "Table 2 computed " << table2 << " times in a Table 9 print before, "
              << parts.computed({TableId::Q2, 0}) << " now\n";
    for (const PartCache::Key& key :
         {PartCache::Key{TableId::Q1, 0}, PartCache::Key{TableId::Q2, 0},
          PartCache::Key{TableId::Q3, int(Table3Kind::Source)}, PartCache::Key{TableId::Q4, 0}})
        EXPECT_EQ(parts.computed(key), 1) << "table " << tableName(key.first).toStdString();
    EXPECT_EQ(rowTexts(cachedA), rowTexts(a));
    EXPECT_EQ(rowTexts(cachedB), rowTexts(b));
}

} // namespace
} // namespace tesmira
