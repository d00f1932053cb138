#include "reports/PackagePrint.h"
#include "cli/JsonOutput.h"
#include "data/Settings.h"
#include "data/Tdm.h"
#include "reports/PrintFlow.h"
#include "support/DemoLedgers.h"

#include <gtest/gtest.h>

// The package against the single prints: every table's rows in a package are its own print's,
// on the demo ledger and on random ones; the package reads one ledger state.
namespace tesmira {
namespace {

using testing::addOddLines;
using testing::DemoLedger;

// A computed table as the tool writes it.
QByteArray document(const TablePrint& print, int unit) {
    const QString name = tableName(print.module->id());
    return tableJson(name, print.fromText, print.toText, unit, printedSheet(print).rowSets);
}

std::map<TableId, QByteArray> packageDocuments(Tdm& ledger, const PackageRequest& request) {
    const PackagePrint package = printPackage(ledger, request, nullptr);
    EXPECT_TRUE(package.refusal.isEmpty()) << package.refusal.toStdString();
    std::map<TableId, QByteArray> out;
    for (const TablePrint& print : package.prints)
        out[print.module->id()] = document(print, request.unit);
    return out;
}

// Every table of the package, then each table printed alone for the same period and unit.
void expectSinglePrints(Tdm& ledger, const PackageRequest& request, const std::string& where) {
    const qint64 before = ledger.statementCount();
    const std::map<TableId, QByteArray> package = packageDocuments(ledger, request);
    const qint64 packageStatements = ledger.statementCount() - before;
    ASSERT_EQ(package.size(), request.tables.size()) << where;
    qint64 singleStatements = 0;
    for (const TableId table : request.tables) {
        const qint64 start = ledger.statementCount();
        const TablePrint single = printTable(
            ledger, TableRequest{table, request.quarter, request.from, request.to, request.unit}, nullptr);
        singleStatements += ledger.statementCount() - start;
        ASSERT_TRUE(single.refusal.isEmpty()) << where << " " << single.refusal.toStdString();
        EXPECT_EQ(package.at(table).toStdString(), document(single, request.unit).toStdString())
            << where << " table " << tableName(table).toStdString();
    }
    // Tables 5 to 9 compute Tables 1 to 4 again: in one snapshot those statements go once.
    if (request.tables.size() > 4) {
        EXPECT_LT(packageStatements, singleStatements) << where;
    }
}

// A reader's print (web users without the change grant) reads RECTAB's revenue codes as stored;
// a print with the grant writes them first, alone or in a package.
TEST(PackagePrintTest, AReadersPrintLeavesTheRevenueCodesAsStored) {
    DemoLedger ledger(2000, 7);
    Tdm& dm = ledger.dm();
    dm.execute(
        QStringLiteral("UPDATE RECTAB SET CODRENUMERO = 'X' WHERE CODRE = (SELECT MIN(CODRE) FROM RECTAB)"));
    const auto marked = [&] {
        return dm.select(QStringLiteral("SELECT COUNT(*) AS N FROM RECTAB WHERE CODRENUMERO = 'X'"))
            .value(0, QStringLiteral("N"))
            .toInt();
    };
    ASSERT_EQ(marked(), 1);
    TableRequest single{TableId::Q1, 1, {}, {}, 1, false};
    ASSERT_TRUE(printTable(dm, single, nullptr).refusal.isEmpty());
    EXPECT_EQ(marked(), 1) << "a reader's single print";
    PackageRequest package{{TableId::Q1, TableId::Q2}, 1, {}, {}, 1, false};
    ASSERT_TRUE(printPackage(dm, package, nullptr).refusal.isEmpty());
    EXPECT_EQ(marked(), 1) << "a reader's package";
    package.rewriteRevenueCodes = true;
    ASSERT_TRUE(printPackage(dm, package, nullptr).refusal.isEmpty());
    EXPECT_EQ(marked(), 0) << "the package of a user with the grant";
    dm.execute(
        QStringLiteral("UPDATE RECTAB SET CODRENUMERO = 'X' WHERE CODRE = (SELECT MIN(CODRE) FROM RECTAB)"));
    single.rewriteRevenueCodes = true;
    ASSERT_TRUE(printTable(dm, single, nullptr).refusal.isEmpty());
    EXPECT_EQ(marked(), 0) << "the single print of a user with the grant";
}

TEST(PackagePrintTest, DemoLedgerEveryTableIsItsOwnPrint) {
    DemoLedger ledger(6000, 7);
    const std::vector<TableId>& every = allTables();
    expectSinglePrints(ledger.dm(), PackageRequest{every, 4, {}, {}, 1}, "fourth quarter");
    expectSinglePrints(ledger.dm(), PackageRequest{every, 0, QDate(2020, 2, 15), QDate(2020, 5, 10), 1000},
                       "free period in thousands");
    expectSinglePrints(ledger.dm(), PackageRequest{{TableId::Q1, TableId::Q51, TableId::Q9}, 2, {}, {}, 1},
                       "three tables");
}

class PackageRandomLedgerTest : public ::testing::TestWithParam<quint64> {};

TEST_P(PackageRandomLedgerTest, EveryTableIsItsOwnPrint) {
    const quint64 seed = GetParam();
    DemoLedger ledger(300 + qint64(seed % 5) * 150, seed);
    addOddLines(ledger.dm(), seed, 400);
    const int quarter = int(seed % 4) + 1;
    expectSinglePrints(ledger.dm(), PackageRequest{allTables(), quarter, {}, {}, seed % 2 ? 1 : 1000},
                       "seed " + std::to_string(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, PackageRandomLedgerTest, ::testing::Values(11u, 12u, 13u, 14u));

// Receipts another workstation commits before each statement of the package count in no table:
// a table that read after them alone would disagree with the others.
TEST(PackagePrintTest, ReceiptsCommittedWhileThePackageRunsCountNowhere) {
    DemoLedger ledger(3000, 5);
    Tdm& tdm = ledger.dm();
    const PackageRequest request{printableTables(), 1, {}, {}, 1};
    const std::map<TableId, QByteArray> before = packageDocuments(tdm, request);

    Tdm other(tdm.settings());
    int receipts = 0;
    tdm.beforeStatement = [&](const QString&) {
        // Before the snapshot opens (the period's check, the revenue codes) a receipt counts in
        // every table alike.
        if (!tdm.inSnapshot()) return;
        ++receipts;
        other.execute(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, "
                                     "FONGRUPO, VINGRUPO, VINCODIGO) VALUES (?, '621200000', 0, 1000, "
                                     "'17580111', 10, 1, '02', '261', '001')"),
                      {QDate(2020, 2, 10)});
    };
    const std::map<TableId, QByteArray> during = packageDocuments(tdm, request);
    tdm.beforeStatement = nullptr;
    ASSERT_GT(receipts, 9);
    for (const auto& [table, json] : before)
        EXPECT_EQ(during.at(table).toStdString(), json.toStdString()) << tableName(table).toStdString();

    const std::map<TableId, QByteArray> after = packageDocuments(tdm, request);
    EXPECT_NE(after.at(TableId::Q5), before.at(TableId::Q5)) << "the receipts count in the next package";
}

// The period is refused once for the whole package, before any table is computed.
TEST(PackagePrintTest, ARefusedPeriodComputesNoTable) {
    DemoLedger ledger(500, 3);
    Tdm& tdm = ledger.dm();
    struct Case {
        const char* name;
        QDate from, to;
        QString says;
        InputField field;
    };
    const Case cases[] = {
        {"after the exercise", QDate(2021, 1, 1), QDate(2021, 1, 31),
         periodOutsideExercise(QDate(2021, 1, 1), QDate(2021, 1, 31), 2020), InputField::StartDate},
        {"ending after the exercise", QDate(2020, 12, 1), QDate(2021, 1, 31),
         periodOutsideExercise(QDate(2020, 12, 1), QDate(2021, 1, 31), 2020), InputField::EndDate},
        {"before the exercise", QDate(2019, 1, 1), QDate(2019, 3, 31),
         periodOutsideExercise(QDate(2019, 1, 1), QDate(2019, 3, 31), 2020), InputField::StartDate},
        {"reversed", QDate(2020, 3, 31), QDate(2020, 1, 1), QString::fromUtf8(kPeriodReversed),
         InputField::StartDate},
    };
    for (const Case& c : cases) {
        int rowStatements = 0;
        tdm.beforeStatement = [&](const QString& sql) {
            if (sql.contains(QLatin1String("CONDIA_TCE")) && sql.contains(QLatin1String("SUM")))
                ++rowStatements;
        };
        const PackagePrint package =
            printPackage(tdm, PackageRequest{allTables(), 0, c.from, c.to, 1}, nullptr);
        tdm.beforeStatement = nullptr;
        EXPECT_EQ(package.refusal.toStdString(), c.says.toStdString()) << c.name;
        EXPECT_EQ(package.refusedField, c.field) << c.name;
        EXPECT_TRUE(package.prints.empty()) << c.name;
        EXPECT_EQ(rowStatements, 0) << c.name;
    }
}

TEST(PackagePrintTest, TableListsNameTablesOnceInTheCourtsOrder) {
    struct Case {
        const char* text;
        std::vector<TableId> tables;
        const char* error;
    };
    const Case cases[] = {
        {"all",
         {TableId::Q1, TableId::Q2, TableId::Q3, TableId::Q4, TableId::Q5, TableId::Q51, TableId::Q6,
          TableId::Q8, TableId::Q9},
         ""},
        {"9,1,5.1", {TableId::Q1, TableId::Q51, TableId::Q9}, ""},
        {"7, 2", {TableId::Q2, TableId::Q7}, ""},
        {"1,5,1", {}, "o quadro 1 foi pedido mais de uma vez"},
        {"1,10", {}, "quadro desconhecido: 10"},
        {"1,,2", {}, "nome vazio"},
        {"5.1,", {}, "nome vazio"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(parseTableList(QString::fromUtf8(c.text), &error), c.tables) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.text << ": " << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.tables.size() > 0) << c.text;
    }
}

TEST(PackagePrintTest, WorksheetNamesAreShortAndUnique) {
    const RowSet* none = nullptr;
    std::vector<report::SpreadsheetTable> tables(4);
    tables[0].table = QStringLiteral("1");
    tables[0].rowSets = {{QStringLiteral("Q1"), none}};
    tables[1].table = QStringLiteral("5.1");
    tables[1].rowSets = {{QStringLiteral("Q51A"), none}, {QStringLiteral("Q51B"), none}};
    // Names that the part alone would make too long or equal.
    tables[2].table = QStringLiteral("1");
    tables[2].rowSets = {{QStringLiteral("Q1"), none}};
    tables[3].table = QString(40, QLatin1Char('9'));
    tables[3].rowSets = {{QStringLiteral("XA"), none}, {QStringLiteral("XB"), none}};
    const QStringList names = report::workbookSheetNames(tables);
    const QStringList expected{QStringLiteral("Quadro 1"),
                               QStringLiteral("Quadro 5.1 A"),
                               QStringLiteral("Quadro 5.1 B"),
                               QStringLiteral("Quadro 1 (2)"),
                               (QStringLiteral("Quadro ") + QString(40, QLatin1Char('9'))).left(31),
                               (QStringLiteral("Quadro ") + QString(40, QLatin1Char('9'))).left(27) +
                                   QStringLiteral(" (2)")};
    EXPECT_EQ(names, expected);
}

} // namespace
} // namespace tesmira
