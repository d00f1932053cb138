#include "data/Tdm.h"
#include "data/DbError.h"
#include "support/LedgerFixture.h"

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
    EXPECT_EQ(r.text(0, QStringLiteral("FIXO")), QStringLiteral("ação  "))
        << "padded to six characters, not bytes";
    EXPECT_EQ(r.text(0, QStringLiteral("var")), QStringLiteral("€ São José")) << "code page 1252 round trip";
    EXPECT_EQ(r.value(0, QStringLiteral("VALOR")).toString(), QStringLiteral("1334.57"))
        << "exact decimal text";
    EXPECT_EQ(r.number(0, QStringLiteral("GRANDE")), 999999999999.99);
    EXPECT_TRUE(r.isNull(0, QStringLiteral("NULO")));
    EXPECT_EQ(r.number(0, QStringLiteral("NULO")), 0.0) << "a null amount reads as 0";
    EXPECT_THROW(r.column(QStringLiteral("NOPE")), DbError);
}

struct DecimalCase {
    const char* sql;
    const char* text;
};

TEST(TdmTest, ExactDecimalsKeepTheirScaleWhateverTheirStorage) {
    LedgerFixture ledger;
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
    const QString hostile = QStringLiteral("x' OR '1'='1");
    ledger.revenueName(QStringLiteral("1111.11.11.11"), hostile);
    const QueryResult r =
        ledger.dm().select(QStringLiteral("SELECT COUNT(*) AS N FROM RECTAB WHERE NOMRE = ?"), {hostile});
    EXPECT_EQ(r.number(0, QStringLiteral("N")), 1.0);
}

TEST(TdmTest, AFailedStatementRaisesAndLeavesNothingHalfDone) {
    LedgerFixture ledger;
    ledger.revenueName(QStringLiteral("1111.11.11.11"), QStringLiteral("Um"));
    EXPECT_THROW(ledger.dm().select(QStringLiteral("SELECT NOPE FROM RECTAB")), DbError);
    // A failing update changes nothing.
    EXPECT_THROW(ledger.dm().execute(QStringLiteral("UPDATE RECTAB SET NOMRE = CAST(CODRE AS INTEGER)")),
                 DbError);
    const QueryResult r = ledger.dm().select(QStringLiteral("SELECT NOMRE FROM RECTAB"));
    EXPECT_EQ(r.text(0, QStringLiteral("NOMRE")), QStringLiteral("Um"));
    EXPECT_EQ(ledger.dm().execute(QStringLiteral("UPDATE RECTAB SET NOMRE = ?"), {QStringLiteral("Dois")}),
              1);
}

} // namespace
} // namespace tesmira
