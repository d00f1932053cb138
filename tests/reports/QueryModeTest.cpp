#include "data/Settings.h"
#include "data/Tdm.h"
#include "demo/DemoLedger.h"
#include "reports/PrintFlow.h"
#include "reports/TableModules.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every table printed statement by statement and through the faster paths (one snapshot per
// print, statements of one shape sent as one) must give the same rows, row set by row set.
namespace tesmira {
namespace {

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

// A demo installation of its own in a temporary folder, with the main data module open on it.
class DemoLedger {
  public:
    DemoLedger(qint64 lines, quint64 seed) {
        demo::DemoOptions options;
        options.lines = lines;
        options.seed = seed;
        demo::createDemoInstallation(dir_.path(), options);
        setProgramDirectory(dir_.path());
        module_ = std::make_unique<Tdm>();
    }
    ~DemoLedger() {
        module_.reset();
        setProgramDirectory(QString());
    }
    Tdm& dm() { return *module_; }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<Tdm> module_;
};

// Journal lines the demo generator never writes: classification columns null or odd, null
// amounts, codes of every table's patterns and near misses, opening and closing IE values.
void addOddLines(Tdm& module, quint64 seed, int count) {
    QRandomGenerator rng(quint32(seed * 7919 + 13));
    const auto pick = [&rng](const QStringList& l) { return l.at(int(rng.bounded(quint32(l.size())))); };
    const QStringList accounts{"521110100", "521120101", "521210301", "521299999", "621200000", "621310100",
                               "621320000", "621390000", "522110100", "522120100", "522130100", "622130100",
                               "622130300", "622130400", "853210000", "853240000", "111110100", "111110200",
                               "111110601", "111115002", "111115001", "111115099", "821110100", "821120000",
                               "821110200", "999999999", ""};
    const QStringList codes{
        "11130311",   "1113031101", "11130313",   "1113031301", "11180231",   "11130342",   "17180111",
        "17180611",   "17280111",   "1728011101", "17280121",   "17580111",   "1718091101", "13210011",
        "1321001101", "13210099",   "17180511",   "24280511",   "2418051101", "99999999",   ""};
    const QStringList sources{"01", "02", "05", "91", "95", "07", ""};
    const QStringList groups{"200", "210", "220", "251", "260", "263", "270", "290", "300", "", "000"};
    const QStringList appCodes{"000", "001", "003", "010", ""};
    const QStringList functions{"12", "04", ""};
    const QStringList subfunctions{"361", "365", "368", "369", "122", "128", "306", "999", ""};
    const QStringList categories{"3.1.90.11.01", "3.3.90.47.12", "3.3.71.00.00", "4.4.90.52.00", ""};

    QSqlDatabase db = module.Conexao();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "INSERT INTO CONDIA_TCE (LANCAMENTO, DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, CONTA, FICHA_DES, PKEMP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, "
        "?, ?, ?, ?, ?, ?, ?, ?)")));
    const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const auto amount = [&rng]() {
        const quint32 kind = rng.bounded(10u);
        if (kind == 0) return QVariant(); // a null amount: SUM skips it, a difference of sums may turn null
        if (kind == 1) return QVariant(QStringLiteral("0.00"));
        return QVariant(
            QString::number(double(rng.bounded(2000000u)) / 100.0 - (kind == 2 ? 5000.0 : 0.0), 'f', 2));
    };
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2020, 1, 1).addDays(int(rng.bounded(366u)));
        q.addBindValue(900000 + i);
        q.addBindValue(date);
        q.addBindValue(text(pick(accounts)));
        q.addBindValue(amount());
        q.addBindValue(amount());
        q.addBindValue(text(pick(codes)));
        q.addBindValue(int(rng.bounded(36u)));
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 3u))));
        q.addBindValue(text(pick(sources)));
        q.addBindValue(text(pick(groups)));
        q.addBindValue(text(pick(appCodes)));
        q.addBindValue(text(pick(functions)));
        q.addBindValue(text(pick(subfunctions)));
        q.addBindValue(text(pick(categories)));
        q.addBindValue(rng.bounded(3u) == 0 ? QVariant()
                                            : QVariant(QStringLiteral("%1").arg(rng.bounded(1u, 40u))));
        // Allocations and commitments of the demo ledger, some that do not exist, and none: the
        // expense lines read function, subfunction and category through them.
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 80u))));
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 600u))));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(db.commit());
}

struct Period {
    QDate from;
    QDate to;
};

void compareModes(Tdm& module, const std::vector<QueryMode>& fast, const Period& period,
                  const std::string& ledger) {
    for (int unit : {1, 1000})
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

} // namespace
} // namespace tesmira
