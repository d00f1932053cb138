/*
 * Tests Table 7 of the education tables by posting ledger entries and comparing the rows that
 * TEnsinoQ7::GeraQuadro builds with expected lists. The three posting helpers cover the inputs the
 * table reads: realised revenue, the initial forecast, and opening balances of earlier exercises.
 * Each test posts into a fresh fixture, calls compute() to rebuild the row set for the first
 * quarter of 2020, and reduces every visible row to a Row of source, group, code, realised amount
 * and earlier balance. The parameterised cases decide which single postings produce a row. The
 * fixed tests cover ordering, summing and rounding in thousands.
 */
#include "tables/TEnsinoQ7.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/TableContexts.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ4.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::Posting;

// Realised earmarked revenue of Table 2 line 1.
Posting revenue(double amount, const char* grupo = "220", const char* codigo = "001",
                const char* codre = "17180500", const char* fonte = "02") {
    // A credit on 621200000. The defaults (source 02, group 220, code 001, revenue code 17180500)
    // give exactly the row that the "Revenue" case expects.
    return {.balco = "621200000",
            .credit = amount,
            .codre = codre,
            .fonte = fonte,
            .grupo = grupo,
            .codigo = codigo};
}
// Initial forecast of Table 2 line 1: selected by revenue code whatever the application.
Posting forecast(double amount, const char* grupo, const char* codigo) {
    // A debit on 521100000 with the same revenue code and source as revenue(). The ForecastOnly
    // case expects such a posting to give a row with 0 realised, so the forecast only decides
    // which rows exist.
    return {.balco = "521100000",
            .debit = amount,
            .codre = "17180500",
            .fonte = "02",
            .grupo = grupo,
            .codigo = codigo};
}
// Opening balance of Table 4 line 7 (control accounts of earlier exercises).
Posting earlier(double amount, const char* grupo, const char* codigo = "001", const char* fonte = "92",
                int ug = 1) {
    // A debit on 821110200 with IE 1. The ug parameter lets one test post the same application
    // under two entities.
    return {.balco = "821110200",
            .debit = amount,
            .fonte = fonte,
            .grupo = grupo,
            .codigo = codigo,
            .ie = 1,
            .ug = ug};
}

// The defaulted == compares the doubles exactly, so expected amounts must match what compute()
// reads back to the last bit, for example 100.05 or 500.35.
struct Row {
    QString fonte, grupo, codigo;
    double arrecadado = 0, saldoAnt = 0;
    bool operator==(const Row&) const = default;
};
// gtest finds this overload and prints a failing Row as {fonte/grupo/codigo arrecadado saldoAnt}
// instead of raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.fonte.toStdString() << "/" << r.grupo.toStdString() << "/" << r.codigo.toStdString()
        << " " << r.arrecadado << " " << r.saldoAnt << "}";
}

class TEnsinoQ7Test : public ::testing::Test {
  protected:
    void SetUp() override {
        ledger.dm().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM) VALUES (1, 'PREFEITURA', '1')"));
        ledger.dm().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM) VALUES (2, 'CAMARA', '2')"));
    }
    void post(const Posting& p) { testing::post(ledger, p); }
    // The divisor is passed on to the table context. 1000 shows amounts in thousands, as in
    // CalledTablesComputeInTableSevensContext.
    std::vector<Row> compute(int divisor = 1) {
        // Resetting the row set lets compute() run more than once in a test without adding to the
        // previous result.
        rows = RowSet();
        TEnsinoQ7::GeraQuadro(
            testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor), rows);
        std::vector<Row> out;
        // Only visible rows are read, so rows the table hides are never compared.
        for (int r : rows.visibleRows()) {
            // Every row of Table 7 is expected to carry QUADRO 0, SEQ 1 and the title "APLICAÇÃO".
            // fromUtf8 is needed because the title has non-ASCII letters.
            EXPECT_EQ(rows.asInteger(r, QStringLiteral("QUADRO")), 0);
            EXPECT_EQ(rows.asInteger(r, QStringLiteral("SEQ")), 1);
            EXPECT_EQ(rows.asString(r, QStringLiteral("TITULO")), QString::fromUtf8("APLICAÇÃO"));
            // The columns map FONGRUPO to fonte, VINGRUPO to grupo, VINCODIGO to codigo,
            // ARRECADADO to the realised amount and SALDO_ANT to the earlier balance.
            out.push_back(
                {rows.asString(r, QStringLiteral("FONGRUPO")), rows.asString(r, QStringLiteral("VINGRUPO")),
                 rows.asString(r, QStringLiteral("VINCODIGO")), rows.asFloat(r, QStringLiteral("ARRECADADO")),
                 rows.asFloat(r, QStringLiteral("SALDO_ANT"))});
        }
        return out;
    }

    LedgerFixture ledger;
    RowSet rows;
};

// name becomes the test name through the generator lambda, so each name must be a unique
// identifier. reason is printed when a case fails.
struct SelectionCase {
    const char* name;
    Posting posting;
    std::vector<Row> want;
    const char* reason;
};

class TEnsinoQ7Selection : public TEnsinoQ7Test, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(TEnsinoQ7Selection, WhichRevenuesAndBalancesBecomeRows) {
    const SelectionCase& c = GetParam();
    // Each case posts exactly one entry, so an empty want means that single posting is filtered
    // out.
    post(c.posting);
    EXPECT_EQ(compute(), c.want) << c.reason;
}

// Among the rejected cases, source 01, revenue code 13210011, forecast group 261, code 000,
// balance groups 201 and 270, and account 821110100 each yield no row.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ7Cases, TEnsinoQ7Selection,
    ::testing::Values(
        SelectionCase{"Revenue", revenue(100.05), {{"02", "220", "001", 100.05, 0}}, "earmarked transfer"},
        SelectionCase{"RevenueSource05",
                      revenue(7, "299", "002", "17180500", "05"),
                      {{"05", "299", "002", 7, 0}},
                      "source 05, last group of the list"},
        SelectionCase{"RevenueSource01", revenue(100, "220", "001", "17180500", "01"), {}, "source 01"},
        SelectionCase{"RevenueYieldCode",
                      revenue(100, "220", "001", "13210011"),
                      {},
                      "yields (1321) are not transfers"},
        SelectionCase{"ForecastOnly",
                      forecast(100, "220", "001"),
                      {{"02", "220", "001", 0, 0}},
                      "a forecast row of the list's groups is taken with nothing realised"},
        SelectionCase{"ForecastGroup261", forecast(100, "261", "001"), {}, "261 is FUNDEB, not in the list"},
        SelectionCase{"ForecastCode000", forecast(100, "200", "000"), {}, "application code 000"},
        SelectionCase{"BalanceGroup251",
                      earlier(300, "251"),
                      {{"92", "251", "001", 0, 300}},
                      "a balance without revenue gives a row of its own"},
        SelectionCase{"BalanceGroup262", earlier(300, "262"), {{"92", "262", "001", 0, 300}}, "groups 26x"},
        SelectionCase{
            "BalanceGroup200", earlier(300, "200"), {{"92", "200", "001", 0, 300}}, "listed exactly"},
        SelectionCase{
            "BalanceGroup201", earlier(300, "201"), {}, "201 is not one of 200, 210, 220, 230, 240"},
        SelectionCase{"BalanceGroup270", earlier(300, "270"), {}, "27x is not taken"},
        SelectionCase{
            "BalanceOfTheYear",
            {.balco = "821110100", .credit = 300, .fonte = "02", .grupo = "251", .codigo = "001", .ie = 1},
            {},
            "control accounts of the year are Table 4 line 6"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// The two 220/001 revenues differ only in revenue code, so they stay as two rows. The 210 row
// comes first because the application sorts before the revenue code.
TEST_F(TEnsinoQ7Test, RevenuesOfOneApplicationAreNotMerged) {
    post(revenue(100, "220", "001", "17180500"));
    post(revenue(40, "220", "001", "17280121"));
    post(revenue(5, "210", "001", "17180500"));
    // Table 2's order: application, then revenue code.
    EXPECT_EQ(compute(),
              (std::vector<Row>{
                  {"02", "210", "001", 5, 0}, {"02", "220", "001", 100, 0}, {"02", "220", "001", 40, 0}}));
}

// The entity-1 and entity-2 balances of 251/001 add up to one row: 300.10 + 200.25 = 500.35. Code
// 002 keeps a row of its own.
TEST_F(TEnsinoQ7Test, BalancesOfOneApplicationAddUpInTheFirstRow) {
    post(earlier(300.10, "251", "001", "92", 1));
    post(earlier(200.25, "251", "001", "92", 2)); // another entity, same application
    post(earlier(50, "251", "002", "92", 2));
    EXPECT_EQ(compute(), (std::vector<Row>{{"92", "251", "001", 0, 500.35}, {"92", "251", "002", 0, 50}}));
}

TEST_F(TEnsinoQ7Test, ABalanceOfEarlierSourcesStaysApartFromTheRevenueRows) {
    // Table 4's earlier-exercise line holds sources 91 to 97 and Table 2's transfers 02 and 05:
    // the exact key comparison keeps them in rows of their own.
    post(revenue(100, "220", "001", "17180500"));
    post(revenue(40, "220", "001", "17280121"));
    // Source 92 differs from the revenues' 02, so this balance forms its own row instead of
    // filling SALDO_ANT of the 02/220/001 rows.
    post(earlier(300, "220", "001", "92"));
    EXPECT_EQ(compute(),
              (std::vector<Row>{
                  {"02", "220", "001", 100, 0}, {"02", "220", "001", 40, 0}, {"92", "220", "001", 0, 300}}));
}

// With divisor 1000, 1234.5 becomes 1.2345 and is shown as 1.23, while 1235 becomes 1.235 and is
// expected as 1.24.
TEST_F(TEnsinoQ7Test, CalledTablesComputeInTableSevensContext) {
    post(revenue(1234.5));
    post(earlier(1235, "251"));
    EXPECT_EQ(compute(1000), (std::vector<Row>{{"02", "220", "001", 1.23, 0}, {"92", "251", "001", 0, 1.24}}))
        << "in thousands and up to Table 7's last day";
}

} // namespace
} // namespace tesmira
