/*
 * Tests two things: the FormatFloat number texts, and Table 8, which compares the education
 * transfers with 25 % of the tax revenue. The format cases run every pattern under both the
 * Brazilian locale and the C locale, so rounding is checked once and only the separators differ.
 * The table fixture registers two bank accounts with their own application groups. It posts tax
 * revenue through the ledger and bank movements straight into CONDIA_TCE, then builds the table
 * for a chosen period and divisor. The table always has four rows: revenue, transfers, percentage
 * and a verdict. valor() and verdict() read them by position.
 */
#include "tables/TEnsinoQ8.h"
#include "data/DbError.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/LocalNumbers.h"
#include "support/TableContexts.h"
#include "tables/NumberFormat.h"
#include "tables/TEnsinoQ1.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::local;

// ---- number texts -------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char* pattern;
    double value;
    // The expected text under Portuguese (Brazil): dot for groups and comma for decimals.
    const char* brazilian;
    // The expected text under QLocale::c(), which uses comma groups and a dot decimal.
    const char* c;
    const char* reason;
};

class NumberFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatCases, FollowThePatternWithTheLocaleSeparators) {
    const FormatCase& f = GetParam();
    // The same pattern and value are formatted twice, so a rounding difference between the two
    // locales would fail one of the checks.
    EXPECT_EQ(FormatFloat(QLatin1String(f.pattern), f.value, QLocale(QLocale::Portuguese, QLocale::Brazil)),
              QString::fromUtf8(f.brazilian))
        << f.reason;
    EXPECT_EQ(FormatFloat(QLatin1String(f.pattern), f.value, QLocale::c()), QString::fromUtf8(f.c))
        << f.reason;
}

// HalfCentUp shows a carry across every digit: 999.995 rounds to 1000.00 and gains a group
// separator. NegativeRoundsToZero shows that -0.004 prints as an unsigned 0.00.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, NumberFormatCases,
    ::testing::Values(
        FormatCase{"Millions", "#,##0.00", 1234567.89, "1.234.567,89", "1,234,567.89", "groups of three"},
        FormatCase{"BelowOneThousand", "#,##0.00", 999.5, "999,50", "999.50", "no separator under 1000"},
        FormatCase{"ExactThousand", "#,##0.00", 1000, "1.000,00", "1,000.00", "one group"},
        FormatCase{"Zero", "#,##0.00", 0, "0,00", "0.00", "a zero keeps its integer digit"},
        FormatCase{"Cents", "#,##0.00", 0.07, "0,07", "0.07", "leading zeros of the fraction"},
        FormatCase{"Negative", "#,##0.00", -1234.5, "-1.234,50", "-1,234.50", "sign before the digits"},
        FormatCase{"NegativeRoundsToZero", "#,##0.00", -0.004, "0,00", "0.00", "no sign on a zero text"},
        FormatCase{"HalfCentUp", "#,##0.00", 999.995, "1.000,00", "1,000.00",
                   "the four-decimal value 999.9950 rounds away from zero and carries"},
        FormatCase{"HalfCentNegative", "#,##0.00", -0.125, "-0,13", "-0.13", "half away from zero"},
        FormatCase{"Percent", "0.00 %", 25, "25,00 %", "25.00 %", "the % is literal; no scaling"},
        FormatCase{"PercentNotGrouped", "0.00 %", 1234.5, "1234,50 %", "1234.50 %", "no group separator"},
        FormatCase{"PercentNegative", "0.00 %", -25, "-25,00 %", "-25.00 %", "negative percentage"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(NumberFormat, AValueBeyondTheFixedPointRangeIsAConversionError) {
    // 1e15 and NaN are refused with DbError instead of being printed.
    EXPECT_THROW(FormatFloat(QStringLiteral("#,##0.00"), 1e15), DbError);
    EXPECT_THROW(FormatFloat(QStringLiteral("#,##0.00"), std::nan("")), DbError);
    // A value this large is still accepted and printed in full. With the four decimals named in
    // HalfCentUp it becomes 9223372036854700, just under the largest qint64 9223372036854775807.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 922337203685.47, QLocale::c()),
              QStringLiteral("922337203685.47"));
}

// ---- the table ------------------------------------------------------------------------------

const QDate kJan(2020, 1, 2);

// The defaults describe a bank account debit under IE 10, group 220 and no bank account number,
// dated 2 January 2020. The positional form {"111110650", 1000} sets balco and debit.
struct Bank {
    const char* balco = "111110200";
    double debit = 0;
    double credit = 0;
    int ie = 10;
    const char* grupo = "220";
    const char* conta = "";
    QDate date = kJan;
};

QVariant text(const char* s) {
    // An empty C string becomes a null QVariant, so the column is stored as NULL. The NoGroup and
    // AccountGroupOnly cases rely on a NULL group or account, not an empty text.
    return *s ? QVariant(QString::fromUtf8(s)) : QVariant();
}

class TEnsinoQ8Test : public ::testing::Test {
  protected:
    // Account 1001-1 carries group 100 and account 2002-2 carries group 261. The AccountGroupWins
    // and AccountGroupOnly cases point postings at them through CONTA.
    void SetUp() override {
        ledger.dm().execute(
            QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, VINGRUPO, VINCODIGO) "
                           "VALUES ('1001-1', '001', '0001', 'OUTROS', '100', '001')"));
        ledger.dm().execute(
            QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, VINGRUPO, VINCODIGO) "
                           "VALUES ('2002-2', '001', '0001', 'FUNDEB', '261', '001')"));
    }
    // Tax revenue of Table 1 line 4: a credit is revenue, a debit gives it back.
    void revenue(double amount) {
        // A positive amount is posted as a credit and a negative one as a debit of its magnitude.
        // A test can therefore return revenue, and TableOneComputesInTableEightsContext can find
        // the 500 posting by CREDI.
        ledger.post(kJan, QStringLiteral("621200000"), amount < 0 ? -amount : 0, amount < 0 ? 0 : amount,
                    QStringLiteral("11130311"), 10);
    }
    void bank(const Bank& b) {
        // The row is written directly with UG 1 and application code 001. The amounts are
        // formatted with two decimals so the stored values are exact cents.
        ledger.dm().execute(
            QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, IE, UG, VINGRUPO, "
                           "VINCODIGO, CONTA) VALUES (?, ?, ?, ?, ?, 1, ?, '001', ?)"),
            {b.date, QString::fromUtf8(b.balco), QString::number(b.debit, 'f', 2),
             QString::number(b.credit, 'f', 2), b.ie, text(b.grupo), text(b.conta)});
    }
    // The period defaults to the first quarter of 2020 and the divisor to 1.
    void compute(int divisor = 1, const QDate& from = QDate(2020, 1, 1),
                 const QDate& to = QDate(2020, 3, 31)) {
        rows = RowSet();
        TEnsinoQ8::GeraQuadro(testing::tableContext(ledger.dm(), from, to, divisor), rows);
    }
    // seq is the row position starting at 1, not the SEQ column: rows 3 and 4 both have SEQ 3.
    QString valor(int seq) const { return rows.asString(seq - 1, QStringLiteral("VALOR")); }
    // Row index 3 is the fourth row, whose title holds the verdict text.
    QString verdict() const { return rows.asString(3, QStringLiteral("TITULO")); }

    LedgerFixture ledger;
    RowSet rows;
};

const QString kMet = QStringLiteral("REPASSE ATENDEU O INDICE DE 25%");
// fromUtf8 is needed because the text contains "Ã".
const QString kNotMet = QString::fromUtf8("REPASSE NÃO ATENDEU O INDICE DE 25%");

// On an empty ledger the table still has four rows: every value is zero, the verdict reads "not
// met", and the verdict row has no VALOR.
TEST_F(TEnsinoQ8Test, AlwaysFourRowsTheLastTwoOnLineThree) {
    compute();
    ASSERT_EQ(rows.rowCount(), 4);
    const std::vector<std::pair<int, QString>> want{{1, QStringLiteral("Valor da Receita Arrecadada")},
                                                    {2, QStringLiteral("VALOR DOS REPASSES")},
                                                    {3, QStringLiteral("PERCENTUAL DE REPASSE")},
                                                    {3, kNotMet}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.asInteger(r, QStringLiteral("QUADRO")), 0);
        EXPECT_EQ(rows.asInteger(r, QStringLiteral("SEQ")), want[size_t(r)].first);
        EXPECT_EQ(rows.asString(r, QStringLiteral("TITULO")), want[size_t(r)].second);
    }
    EXPECT_EQ(valor(1), local("0.00"));
    EXPECT_EQ(valor(2), local("0.00"));
    EXPECT_EQ(valor(3), local("0.00 %"));
    // The verdict row carries its message in TITULO and leaves VALOR empty.
    EXPECT_EQ(valor(4), QString());
}

struct RatioCase {
    const char* name;
    double revenue;
    double transfers;
    int divisor;
    const char* revenueText;
    const char* transfersText;
    const char* percentText;
    bool met;
    const char* reason;
};

class TEnsinoQ8Ratios : public TEnsinoQ8Test, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(TEnsinoQ8Ratios, PercentageAndVerdict) {
    const RatioCase& c = GetParam();
    // A zero amount posts nothing, so the NoRevenue and NoTransfers cases start from a ledger
    // without that side.
    if (c.revenue != 0) revenue(c.revenue);
    if (c.transfers != 0) bank({.debit = c.transfers});
    compute(c.divisor);
    EXPECT_EQ(valor(1), local(c.revenueText)) << c.reason;
    EXPECT_EQ(valor(2), local(c.transfersText)) << c.reason;
    EXPECT_EQ(valor(3), local(c.percentText)) << c.reason;
    EXPECT_EQ(verdict(), c.met ? kMet : kNotMet) << c.reason;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ8Cases, TEnsinoQ8Ratios,
    ::testing::Values(
        RatioCase{"Exactly25", 100000, 25000, 1, "100,000.00", "25,000.00", "25.00 %", true,
                  "a quarter is met"},
        RatioCase{"RoundsUpTo25", 100000, 24999.99, 1, "100,000.00", "24,999.99", "25.00 %", true,
                  "24.99999 rounds to 25.00, which meets the index"},
        RatioCase{"Below25", 100000, 24990, 1, "100,000.00", "24,990.00", "24.99 %", false, "24.99 is short"},
        RatioCase{"NoRevenue", 0, 500, 1, "0.00", "500.00", "0.00 %", false,
                  "never divides by a zero revenue"},
        RatioCase{"NoTransfers", 100000, 0, 1, "100,000.00", "0.00", "0.00 %", false, "nothing transferred"},
        RatioCase{"NegativeRevenue", -100000, 25000, 1, "-100,000.00", "25,000.00", "-25.00 %", false,
                  "a negative total gives a negative percentage, not met"},
        RatioCase{"Thousands", 1234567.89, 308641.97, 1000, "1,234.57", "308.64", "25.00 %", true,
                  "both amounts in thousands; the percentage uses the unrounded transfers"},
        RatioCase{"ThousandsRevenueRounding", 1000500, 250000, 1000, "1,000.50", "250.00", "24.99 %", false,
                  "the revenue total is rounded to 1000.50 before dividing: 24.9875 %"}),
    [](const ::testing::TestParamInfo<RatioCase>& info) { return info.param.name; });

struct TransferCase {
    const char* name;
    Bank posting;
    bool counted;
    const char* reason;
};

class TEnsinoQ8Transfers : public TEnsinoQ8Test, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TEnsinoQ8Transfers, WhichBankDebitsCount) {
    const TransferCase& c = GetParam();
    bank(c.posting);
    // The period is the second quarter, so a January debit lies before it and a 1 July debit after
    // it.
    compute(1, QDate(2020, 4, 1), QDate(2020, 6, 30));
    // A counted debit appears in full as 1,000.00 on the transfers line. Otherwise the line stays
    // at 0.00.
    EXPECT_EQ(valor(2), local(c.counted ? "1,000.00" : "0.00")) << c.reason;
}

// A debit counts only when all of these hold: its account is 1111102, 1111106%, 111111900 or
// 111113000; its IE is 10 or 4; it is dated up to the last day; and its effective group is in the
// 2xx range. The group of a registered bank account replaces the posting's own group.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ8Cases, TEnsinoQ8Transfers,
    ::testing::Values(
        TransferCase{"BankDebit", {.debit = 1000}, true, "a debit of the year's movement"},
        TransferCase{"BeforeThePeriod", {.debit = 1000, .date = kJan}, true, "from the start of the year"},
        TransferCase{
            "AfterThePeriod", {.debit = 1000, .date = QDate(2020, 7, 1)}, false, "after the last day"},
        TransferCase{"Credit", {.credit = 1000}, false, "credits are exits"},
        TransferCase{"OpeningIE3", {.debit = 1000, .ie = 3}, false, "IE 3 opens the year"},
        TransferCase{"IE4", {.debit = 1000, .ie = 4}, true, "IE 4 is movement"},
        TransferCase{"IE33", {.debit = 1000, .ie = 33}, false, "IE 33 is not movement"},
        TransferCase{"OtherBankAccounts", {"111110650", 1000}, true, "1111106% is a bank account"},
        TransferCase{"Account111111900", {"111111900", 1000}, true, "listed bank account"},
        TransferCase{"Account111113000", {"111113000", 1000}, true, "listed bank account"},
        TransferCase{"Cash", {"111110100", 1000}, false, "cash is not a bank account"},
        TransferCase{"NotEducation", {.debit = 1000, .grupo = "120"}, false, "application group 1xx"},
        TransferCase{"NoGroup", {.debit = 1000, .grupo = ""}, false, "no application group at all"},
        TransferCase{"AccountGroupWins",
                     {.debit = 1000, .conta = "1001-1"},
                     false,
                     "the bank account's group 100 wins over the posting's 220"},
        TransferCase{"AccountGroupOnly",
                     {.debit = 1000, .grupo = "", .conta = "2002-2"},
                     true,
                     "the bank account's group 261 when the posting has none"}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

TEST_F(TEnsinoQ8Test, TableOneComputesInTableEightsContext) {
    revenue(100000);
    // The second revenue is first posted in January and then moved past the period by the UPDATE
    // below.
    revenue(500); // after the period: left out by Table 8's own last day
    // The 500 revenue is the only row with CREDI = 500, so this date change touches only that row.
    ledger.dm().execute(QStringLiteral("UPDATE CONDIA_TCE SET DATAE = '2020-05-01' WHERE CREDI = 500"));
    compute(1);
    EXPECT_EQ(valor(1), local("100,000.00")) << "Table 1 in Table 8's unit, up to its last day";
}

} // namespace
} // namespace tesmira
