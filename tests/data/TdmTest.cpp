/*
 * Tests the Tdm database module on a LedgerFixture ledger. The tests cover how selected values
 * come back as text, exact decimals and nulls; bound parameters; the statement log named by an
 * environment variable; rollback of a failed statement; the Transaction scope; and the read-only
 * Snapshot scope. Query results are read by row index and column name through text, value, number
 * and isNull. Transaction and Snapshot are scope objects on one Tdm. The tests check inTransaction
 * and snapshotReadOnly while a scope lives, and check that every statement is committed on its own
 * again once it ends.
 */
#include "data/Tdm.h"
#include "data/DbError.h"
#include "support/LedgerFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;

TEST(TdmTest, TextsAndDecimalsArriveAsStored) {
    LedgerFixture ledger;
    const QueryResult r = ledger.dm().select(QStringLiteral(
        "SELECT CAST('ação' AS CHAR(6)) AS FIXO, CAST('€ São José' AS VARCHAR(20)) AS VAR, "
        "CAST(1334.57 AS NUMERIC(14,2)) AS VALOR, CAST(999999999999.99 AS NUMERIC(14,2)) AS GRANDE, "
        "CAST(NULL AS NUMERIC(14,2)) AS NULO FROM RDB$DATABASE"));
    // A CHAR(6) holding four characters comes back with two trailing spaces. The padding counts
    // characters, so the accented letters do not shorten it.
    EXPECT_EQ(r.text(0, QStringLiteral("FIXO")), QStringLiteral("ação  "))
        << "padded to six characters, not bytes";
    // The column is asked for as "var" and found as VAR, so column names match without regard to
    // case.
    EXPECT_EQ(r.text(0, QStringLiteral("var")), QStringLiteral("€ São José")) << "code page 1252 round trip";
    EXPECT_EQ(r.value(0, QStringLiteral("VALOR")).toString(), QStringLiteral("1334.57"))
        << "exact decimal text";
    EXPECT_EQ(r.number(0, QStringLiteral("GRANDE")), 999999999999.99);
    EXPECT_TRUE(r.isNull(0, QStringLiteral("NULO")));
    // A null amount reads as 0 through number(), so only isNull can tell a null apart from a real
    // zero.
    EXPECT_EQ(r.number(0, QStringLiteral("NULO")), 0.0) << "a null amount reads as 0";
    // Asking for a column the result does not have raises DbError rather than returning an empty
    // value.
    EXPECT_THROW(r.column(QStringLiteral("NOPE")), DbError);
}

// One expression to select and the exact text that text() must return for it.
struct DecimalCase {
    const char* sql;
    const char* text;
};

TEST(TdmTest, ExactDecimalsKeepTheirScaleWhateverTheirStorage) {
    LedgerFixture ledger;
    // The declared precisions put the values into different storage widths, as the inline comments
    // say. The text always carries the declared scale, for example 2480 as NUMERIC(15,2) gives
    // 2480.00.
    for (const DecimalCase& c : {DecimalCase{"CAST(0.35 AS NUMERIC(5,2))", "0.35"},   // 32-bit storage
                                 DecimalCase{"CAST(0.35 AS NUMERIC(15,2))", "0.35"},  // 64-bit storage
                                 DecimalCase{"CAST(-0.35 AS DECIMAL(3,2))", "-0.35"}, // 16-bit storage
                                 DecimalCase{"CAST(2480 AS NUMERIC(15,2))", "2480.00"},
                                 DecimalCase{"CAST(999999999999.99 AS NUMERIC(14,2))", "999999999999.99"},
                                 DecimalCase{"CAST(0.125 AS NUMERIC(9,3))", "0.125"}}) {
        const QueryResult r =
            ledger.dm().select(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(QLatin1String(c.sql)));
        EXPECT_EQ(r.text(0, QStringLiteral("V")), QLatin1String(c.text)) << c.sql;
    }
}

TEST(TdmTest, BoundParametersAreValuesNotSql) {
    LedgerFixture ledger;
    // The quotes in this value would change the WHERE clause if the value were pasted into the
    // SQL.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    ledger.revenueName(QStringLiteral("1111.11.11.11"), hostile);
    // Bound through ?, the value is compared as plain text and matches only the one row named with
    // it, a count of 1.
    const QueryResult r =
        ledger.dm().select(QStringLiteral("SELECT COUNT(*) AS N FROM RECTAB WHERE NOMRE = ?"), {hostile});
    EXPECT_EQ(r.number(0, QStringLiteral("N")), 1.0);
}

// The statement log names each select with its time and row count, and never the values bound.
TEST(TdmTest, TheStatementLogListsSelectsWithoutTheirValues) {
    LedgerFixture ledger;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sql.log"));
    // The log path is read from TESMIRA_SQL_LOG for each statement. Unsetting it before the second
    // select keeps that select out of the file.
    qputenv("TESMIRA_SQL_LOG", path.toUtf8());
    ledger.dm().select(QStringLiteral("SELECT COUNT(*) AS N FROM RECTAB WHERE NOMRE = ?"),
                       {QStringLiteral("senha-secreta")});
    qunsetenv("TESMIRA_SQL_LOG");
    ledger.dm().select(QStringLiteral("SELECT 2 AS N FROM RDB$DATABASE"));
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << "only the select made while the log was named";
    // The line format is the elapsed milliseconds with one decimal, a tab, the row count, a tab,
    // and the SQL text with its ? placeholder left in place.
    EXPECT_TRUE(lines.front().contains(QRegularExpression(QStringLiteral(
        "^\\d+\\.\\d ms\\t1 rows\\tSELECT COUNT\\(\\*\\) AS N FROM RECTAB WHERE NOMRE = \\?$"))))
        << lines.front().toStdString();
    EXPECT_FALSE(lines.front().contains(QStringLiteral("senha")));
}

TEST(TdmTest, AFailedStatementRaisesAndLeavesNothingHalfDone) {
    LedgerFixture ledger;
    ledger.revenueName(QStringLiteral("1111.11.11.11"), QStringLiteral("Um"));
    // An unknown column makes select raise DbError.
    EXPECT_THROW(ledger.dm().select(QStringLiteral("SELECT NOPE FROM RECTAB")), DbError);
    // A failing update changes nothing.
    EXPECT_THROW(ledger.dm().execute(QStringLiteral("UPDATE RECTAB SET NOMRE = CAST(CODRE AS INTEGER)")),
                 DbError);
    // The failed UPDATE changed no row at all, so the row still reads Um.
    const QueryResult r = ledger.dm().select(QStringLiteral("SELECT NOMRE FROM RECTAB"));
    EXPECT_EQ(r.text(0, QStringLiteral("NOMRE")), QStringLiteral("Um"));
    // After the failure the connection still works, and execute returns the number of rows
    // changed.
    EXPECT_EQ(ledger.dm().execute(QStringLiteral("UPDATE RECTAB SET NOMRE = ?"), {QStringLiteral("Dois")}),
              1);
}

QStringList revenueNames(Tdm& tdm) {
    // Ordered by code so that 1111.11.11.11 always comes before 2222.22.22.22 in the expected
    // lists.
    const QueryResult r = tdm.select(QStringLiteral("SELECT NOMRE FROM RECTAB ORDER BY CODRE"));
    QStringList names;
    for (int i = 0; i < r.size(); ++i)
        names << r.text(i, QStringLiteral("NOMRE"));
    return names;
}

TEST(TdmTest, ATransactionKeepsItsStatementsAllOrNone) {
    LedgerFixture ledger;
    Tdm& tdm = ledger.dm();
    ledger.revenueName(QStringLiteral("1111.11.11.11"), QStringLiteral("Um"));
    ledger.revenueName(QStringLiteral("2222.22.22.22"), QStringLiteral("Dois"));
    const QString rename = QStringLiteral("UPDATE RECTAB SET NOMRE = ? WHERE CODRE = ?");

    // A failure after two successful statements: the scope ends without commit.
    try {
        // When the failing statement throws, the Transaction is destroyed during unwinding without
        // commit. That rolls back the two updates that had succeeded.
        Tdm::Transaction t(tdm);
        EXPECT_TRUE(tdm.inTransaction());
        EXPECT_EQ(tdm.execute(rename, {QStringLiteral("A"), QStringLiteral("1111.11.11.11")}), 1);
        EXPECT_EQ(tdm.execute(rename, {QStringLiteral("B"), QStringLiteral("2222.22.22.22")}), 1);
        EXPECT_EQ(revenueNames(tdm), (QStringList{"A", "B"})) << "the transaction sees its own changes";
        tdm.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = CAST(CODRE AS INTEGER)"));
        ADD_FAILURE() << "the last statement should have failed";
    } catch (const DbError&) {
    }
    // The scope has ended, so the module is back to committing each statement by itself.
    EXPECT_FALSE(tdm.inTransaction());
    EXPECT_EQ(revenueNames(tdm), (QStringList{"Um", "Dois"})) << "both earlier statements rolled back";

    {
        Tdm::Transaction t(tdm);
        // Only one Transaction may be open on a Tdm at a time, and opening a second one raises.
        EXPECT_THROW(Tdm::Transaction nested(tdm), DbError) << "one at a time";
        tdm.execute(rename, {QStringLiteral("A"), QStringLiteral("1111.11.11.11")});
        tdm.execute(rename, {QStringLiteral("B"), QStringLiteral("2222.22.22.22")});
        // Committed before the scope closes. Without this call the destructor would discard both
        // updates, as in the first block.
        t.commit();
    }
    EXPECT_EQ(revenueNames(tdm), (QStringList{"A", "B"})) << "kept after commit";

    // Outside a transaction every statement is committed on its own again.
    tdm.execute(rename, {QStringLiteral("C"), QStringLiteral("1111.11.11.11")});
    EXPECT_THROW(tdm.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = CAST(CODRE AS INTEGER)")), DbError);
    EXPECT_EQ(revenueNames(tdm), (QStringList{"C", "B"}));
}

// Returns the server's transaction number. Two calls return the same number only when both
// statements ran inside one transaction.
qint64 currentTransaction(Tdm& tdm, const char* tag) {
    // A text of its own per call, so that the snapshot's memo cannot answer it.
    return qint64(tdm.select(QStringLiteral("SELECT CURRENT_TRANSACTION AS T, '%1' AS TAG FROM RDB$DATABASE")
                                 .arg(QLatin1String(tag)))
                      .number(0, QStringLiteral("T")));
}

// A snapshot is one ledger state, read-only in the server: another program's commit is not seen
// until it ends, and a write sent past the module (a raw statement on its connection) fails at
// once instead of writing or waiting for the row another program holds.
TEST(TdmTest, ASnapshotIsOneReadOnlyLedgerStateThatWaitsForNoLock) {
    LedgerFixture ledger;
    Tdm& tdm = ledger.dm();
    ledger.revenueName(QStringLiteral("1111.11.11.11"), QStringLiteral("Um"));
    // A second Tdm on the same settings acts as another program. Its open Transaction holds an
    // uncommitted update of row 1111.
    Tdm other(tdm.settings());
    Tdm::Transaction holding(other);
    other.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = 'Preso' WHERE CODRE = '1111.11.11.11'"));
    {
        // From here on every select on tdm runs in one read-only transaction, until the outermost
        // Snapshot is destroyed.
        const Tdm::Snapshot snapshot(tdm);
        ASSERT_TRUE(tdm.snapshotReadOnly()) << "the driver's transaction could not be replaced";
        const qint64 first = currentTransaction(tdm, "a");
        // The locked row returns its last committed name, Um, and the select does not wait for the
        // other program's lock.
        EXPECT_EQ(revenueNames(tdm), QStringList{"Um"}) << "a row another program holds reads as committed";
        // The other program commits and then inserts a row. Neither change shows inside the
        // snapshot, so RECTAB still counts one row.
        holding.commit();
        other.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2222.22.22.22', 'Dois')"));
        EXPECT_EQ(tdm.select(QStringLiteral("SELECT NOMRE FROM RECTAB ORDER BY NOMRE")).size(), 1)
            << "what another program commits meanwhile is not seen";
        EXPECT_EQ(currentTransaction(tdm, "b"), first) << "every statement in one transaction";

        // A nested Snapshot does not start a transaction of its own; statements keep the number
        // the outer one began.
        const Tdm::Snapshot inner(tdm);
        EXPECT_EQ(currentTransaction(tdm, "c"), first) << "the outermost snapshot decides";
        // A raw QSqlQuery on the module's connection skips the module's own checks. The server
        // itself rejects the insert and reports read-only.
        QSqlQuery write(tdm.Conexao());
        EXPECT_FALSE(
            write.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('3333.33.33.33', 'X')")));
        EXPECT_TRUE(write.lastError().databaseText().contains(QStringLiteral("read-only")))
            << write.lastError().databaseText().toStdString();
        // The module's execute also raises while a snapshot is open.
        EXPECT_THROW(tdm.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = 'X'")), DbError);
    }
    // After the scope both committed changes from the other program are visible: Preso and Dois.
    EXPECT_EQ(revenueNames(tdm), (QStringList{"Preso", "Dois"})) << "after it, the ledger as it is now";
    // Two statements now get two different transaction numbers.
    EXPECT_NE(currentTransaction(tdm, "d"), currentTransaction(tdm, "e"))
        << "each statement on its own again";
    tdm.execute(QStringLiteral("UPDATE RECTAB SET NOMRE = 'Escrito' WHERE CODRE = '2222.22.22.22'"));
    EXPECT_EQ(revenueNames(tdm), (QStringList{"Preso", "Escrito"})) << "writes work again";
}

} // namespace
} // namespace tesmira
