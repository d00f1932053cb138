/*
 * Tests the three parts of TEnsinoQ5 against postings in a ledger fixture, over the quarter from 1
 * January to 31 March 2020. Small helpers build postings for appropriations, paid expenses, FUNDEB
 * transfers and financial income. The fixture class posts them, builds a fresh TableContext on
 * each call and runs GeraQuadroA, GeraQuadroB or GeraQuadroC into its own RowSet. Parts A and C
 * share one TableTotals member: part A fills it and part C reads its percentage bases from it. So
 * computeA must run before computeC for part C's percentages to appear, and setBounds must come
 * before either to change the divisor.
 */
#include "tables/TEnsinoQ5.h"
#include "data/Tdm.h"
#include "reports/TdmQuadro5.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/RowColumns.h"
#include "support/TableContexts.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::amounts;
using testing::column;
using testing::fundebRetention;
using testing::fundebRetentionForecast;
using testing::LedgerFixture;
using testing::Posting;

// Expense of Table 3, committed, liquidated and paid alike.
Posting paid(double amount, const char* catec, const char* grupo = "261", const char* subfuncao = "361",
             const char* fonte = "02") {
    // paidExpense takes the source before the group. This helper lists group and subfunction first
    // so that cases can keep the default source 02 and still change the group.
    return testing::paidExpense(amount, catec, fonte, grupo, subfuncao);
}
// Updated appropriation of Table 3.
Posting appropriation(double amount, const char* catec, const char* subfuncao = "361",
                      const char* fonte = "02") {
    // The group is fixed at 261, so appropriation cases differ only by element, subfunction and
    // source.
    return {.balco = "522110100",
            .debit = amount,
            .fonte = fonte,
            .grupo = "261",
            .catec = catec,
            .subfuncao = subfuncao};
}
// FUNDEB transfer received (Table 2 line 3) and its updated forecast.
Posting transfer(double amount, const char* codre = "17580111") {
    // With the default code this is a FUNDEB receipt. Test
    // PartAReceiptsAndMinimumsFromUnroundedSums also passes a tax code through it to check that
    // part A leaves such a credit out.
    return {.balco = "621200000", .credit = amount, .codre = codre, .fonte = "02", .grupo = "261"};
}
Posting transferForecast(double amount) {
    // The forecast helper only ever uses the transfer code 17580111.
    return {.balco = "521110000", .debit = amount, .codre = "17580111", .fonte = "02", .grupo = "261"};
}
// Financial income of FUNDEB money (Table 2 line 4) and its updated forecast.
Posting income(double amount) {
    return {.balco = "621200000", .credit = amount, .codre = "13210011", .fonte = "02", .grupo = "261"};
}
Posting incomeForecast(double amount) {
    return {.balco = "521110000", .debit = amount, .codre = "13210011", .fonte = "02", .grupo = "261"};
}

// Each compute method clears its RowSet before the run, so calling one twice, as
// PartCReadsTheTotalsOfItsOwnHolder does with computeC, starts from an empty set each time.
class TEnsinoQ5Test : public ::testing::Test {
  protected:
    void post(const Posting& p) { testing::postEducation(ledger, p); }
    // The divisor is read only when context() builds a context, so it must be set before the
    // compute call it should affect. A value of 1000 shows amounts in thousands.
    void setBounds(int divisor) { divisor_ = divisor; }
    TableContext context() {
        // The context ends on 31 March, so a posting dated later is outside the period;
        // CalledTablesComputeInTable5sContext relies on this.
        return testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor_);
    }
    void computeA() {
        a = RowSet();
        // Part A writes FundebPrevisto, FundebArrecadado and FundebArrecadadoBruto into totals.
        TEnsinoQ5::GeraQuadroA(context(), a, totals);
    }
    void computeB() {
        b = RowSet();
        TEnsinoQ5::GeraQuadroB(context(), b);
    }
    void computeC() {
        c = RowSet();
        // Part C reads totals but does not change them, as PartCReadsTheTotalsOfItsOwnHolder
        // checks.
        TEnsinoQ5::GeraQuadroC(context(), c, totals);
    }

    LedgerFixture ledger;
    // What part A leaves for part C, as a table's data module holds it.
    TableTotals totals;
    // One RowSet per part, each reset by its compute method.
    RowSet a, b, c;
    // 1 leaves amounts unscaled.
    int divisor_ = 1;
};

// ---- part A -------------------------------------------------------------------------------

TEST_F(TEnsinoQ5Test, PartAReceiptsAndMinimumsFromUnroundedSums) {
    // VALOR2: transfers 100.00 + 0.01 = 100.01, income 0.05, total 100.06, and the 60 % minimum is
    // 60.036, which shows as 60.04. VALOR1: forecasts 200 + 10 = 210, and 60 % of that is 126.
    post(transfer(100.00));
    post(transfer(0.01, "17180911"));
    post(transferForecast(200.00));
    post(income(0.05));
    post(incomeForecast(10.00));
    post(transfer(999, "11130311")); // a tax code: not a FUNDEB receipt
    computeA();
    EXPECT_EQ(column(a, "ORDEM"), (std::vector<Value>{1, 2, 4, 5})) << "there is no line 3";
    // VALOR1 holds the forecasts and VALOR2 the realised amounts, for the rows ordered 1, 2, 4 and
    // 5.
    EXPECT_EQ(amounts(a, "VALOR1"), (std::vector<double>{200, 10, 210, 126}));
    EXPECT_EQ(amounts(a, "VALOR2"), (std::vector<double>{100.01, 0.05, 100.06, 60.04}))
        << "60 % of 100.06 is 60.036";
    EXPECT_EQ(totals.FundebPrevisto, 210);
    // The rounded total is the one shown in row 4.
    EXPECT_EQ(totals.FundebArrecadado, 100.06);
    EXPECT_DOUBLE_EQ(totals.FundebArrecadadoBruto, 100.06) << "the unrounded receipts";
    // Visible row 3 is the 60 % minimum row and visible row 2 is the total row under the minimums
    // heading.
    EXPECT_EQ(a.asString(a.visibleRows()[3], QStringLiteral("TITULO")),
              QString::fromUtf8("MAGISTÉRIO (60%)"));
    EXPECT_EQ(a.asString(a.visibleRows()[2], QStringLiteral("GRUPO")),
              QString::fromUtf8("APLICAÇÕES MÍNIMAS OBRIGATÓRIAS"));
}

// With no receipts every base in totals is zero. Part A still writes 0.00 rather than blank, and
// part C leaves every percentage null instead of dividing by zero.
TEST_F(TEnsinoQ5Test, PartAWithoutReceiptsGivesZerosAndPartCNullPercentages) {
    post(paid(100, "3.1.90.11.01"));
    computeA();
    computeC();
    EXPECT_EQ(amounts(a, "VALOR2"), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(isNull(a.get(0, QStringLiteral("VALOR1")))) << "0.00, not blank";
    for (int r : c.visibleRows())
        for (const char* f : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            EXPECT_TRUE(isNull(c.get(r, QLatin1String(f)))) << "row " << r << " " << f;
    EXPECT_EQ(c.asFloat(0, QStringLiteral("EMPENHADO")), 100) << "amounts are still shown";
}

// ---- part B -------------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    // Only two revenue codes are available in the test body, so at most two transfers per case.
    std::vector<double> transfers; // Table 2 line 3 rows, each its own revenue code
    // Negative values are the usual retention; PositiveRetentionSum checks a positive one.
    double retention;              // Table 1 line 61, signed
    // The magnitude of retention, as part B shows it in both of its first two rows.
    double shownRetention;
    double shownTransfers;
    // The sum of transfers and the signed retention; row 3 shows it in VALOR2.
    double result;
    // PERDA when result is 0 or below, GANHO when above, as the Even and EvenAfterBinaryResidue
    // cases fix.
    const char* verdict;
    const char* reason;
};

class TEnsinoQ5Result : public TEnsinoQ5Test, public ::testing::WithParamInterface<ResultCase> {};

// The retention forecast of 700 appears as row 1's VALOR1. Row 2's VALOR1 shows the transfers. Row
// 3 has no VALOR1 and no COLUNA1, only the result and its verdict.
TEST_P(TEnsinoQ5Result, RetentionsAgainstTransfers) {
    const ResultCase& k = GetParam();
    const char* codes[] = {"17580111", "17180911"};
    for (size_t i = 0; i < k.transfers.size(); ++i)
        post(transfer(k.transfers[i], codes[i]));
    post(fundebRetention(k.retention));
    post(fundebRetentionForecast(700));
    computeB();
    ASSERT_EQ(b.rowCount(), 3);
    EXPECT_EQ(column(b, "VALOR1"), (std::vector<Value>{700.0, k.shownTransfers, Value()})) << k.reason;
    EXPECT_EQ(column(b, "VALOR2"), (std::vector<Value>{k.shownRetention, k.shownRetention, k.result}))
        << k.reason;
    EXPECT_EQ(b.asString(2, QStringLiteral("COLUNA2")), QLatin1String(k.verdict)) << k.reason;
    EXPECT_TRUE(isNull(b.get(2, QStringLiteral("COLUNA1"))));
}

// Loss traces as 500 + (−600) = −100, giving PERDA, with 600 shown as the retention.
// PositiveRetentionSum traces as 500 + 100 = 600, giving GANHO.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ5Cases, TEnsinoQ5Result,
    ::testing::Values(
        ResultCase{"Loss",
                   {500},
                   -600,
                   600,
                   500,
                   -100,
                   "Recebido - Retido: (PERDA)",
                   "retentions shown positive, added with their sign"},
        ResultCase{"Gain", {600}, -500, 500, 600, 100, "Recebido - Retido: (GANHO)", "received more"},
        ResultCase{"Even", {500}, -500, 500, 500, 0, "Recebido - Retido: (PERDA)", "exactly 0 is a loss"},
        ResultCase{"EvenAfterBinaryResidue",
                   {0.10, 0.20},
                   -0.30,
                   0.30,
                   0.30,
                   0,
                   "Recebido - Retido: (PERDA)",
                   "0.1 + 0.2 - 0.3 leaves 5.6e-17 in binary; a shown 0.00 is still a loss"},
        ResultCase{"PositiveRetentionSum",
                   {500},
                   100,
                   100,
                   500,
                   600,
                   "Recebido - Retido: (GANHO)",
                   "a positive line 61 is added as it is"}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

// The headings and column labels of part B are fixed texts; the verdict cell holds PERDA when
// there are no postings, since the result is 0.
TEST_F(TEnsinoQ5Test, PartBTextsAndOrder) {
    computeB();
    EXPECT_EQ(column(b, "ORDEM"), (std::vector<Value>{1, 2, 3}));
    EXPECT_EQ(column(b, "GRUPO"),
              (std::vector<Value>{QString::fromUtf8("RETENÇÕES AO FUNDEB"),
                                  QString::fromUtf8("APURAÇÃO DO RESULTADO DO FUNDEB ATÉ O PERÍODO"),
                                  QStringLiteral("Diferenças")}));
    EXPECT_EQ(column(b, "COLUNA1"),
              (std::vector<Value>{QStringLiteral("Prev. Atualizada"),
                                  QString::fromUtf8("Transferências Recebidas"), Value()}));
    EXPECT_EQ(column(b, "COLUNA2"),
              (std::vector<Value>{QString::fromUtf8("Retido até Período"), QString::fromUtf8("Retenções"),
                                  QStringLiteral("Recebido - Retido: (PERDA)")}));
}

// ---- part C -------------------------------------------------------------------------------

// EMPENHADO of the fifteen rows: 1 2 3 | 10 11 12 20 21 22 | 30 31 32 | 40 41 42.
using Fifteen = std::vector<double>;

// One posting and the fifteen amounts it should produce.
struct SelectionCase {
    const char* name;
    Posting posting;
    Fifteen empenhado;
    const char* reason;
};

class TEnsinoQ5Selection : public TEnsinoQ5Test, public ::testing::WithParamInterface<SelectionCase> {};

// paid posts the same amount as committed, liquidated and paid, so all three columns must match
// one list.
TEST_P(TEnsinoQ5Selection, RowsThatTakeOneExpenseOf100) {
    const SelectionCase& k = GetParam();
    post(k.posting);
    computeC();
    EXPECT_EQ(amounts(c, "EMPENHADO"), k.empenhado) << k.reason;
    EXPECT_EQ(amounts(c, "LIQUIDADO"), k.empenhado) << k.reason;
    EXPECT_EQ(amounts(c, "PAGO"), k.empenhado) << k.reason;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ5Cases, TEnsinoQ5Selection,
    ::testing::Values(SelectionCase{"TeachersSalary",
                                    paid(100, "3.1.90.11.01"),
                                    {100, 100, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 100, 100, 0},
                                    "teachers' pay of group 261"},
                      SelectionCase{"Group275",
                                    paid(100, "3.1.90.11.01", "275"),
                                    {0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 100, 0},
                                    "275 counts in line 2 only, not in line 1"},
                      SelectionCase{"OtherExpense",
                                    paid(100, "3.3.90.39.00", "262", "365", "05"),
                                    {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100, 100, 0, 100},
                                    "other expenses of group 262"},
                      SelectionCase{"CapitalOfTeachersGroup",
                                    paid(100, "4.4.90.52.00", "261"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "groups 261, 271 and 272 need a personnel category"},
                      SelectionCase{"Retirement277",
                                    paid(100, "3.1.90.01.01", "277"),
                                    {0, 0, 0, 100, 0, 0, 0, 0, 0, -100, -100, 0, -100, -100, 0},
                                    "group 277 is deducted in line 10"},
                      SelectionCase{"Retirement263",
                                    paid(100, "3.1.90.01.01", "263"),
                                    {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100, 100, 0, 100},
                                    "line 3 counts group 263, line 20 does not deduct it"},
                      SelectionCase{"Retirement262",
                                    paid(100, "3.1.90.01.01", "262"),
                                    {100, 0, 100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "deducted in line 20"},
                      SelectionCase{"Retirement262Subfunction122",
                                    paid(100, "3.1.90.01.01", "262", "122"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "line 20 asks for an education subfunction"},
                      SelectionCase{"Pension262Subfunction122",
                                    paid(100, "3.1.90.03.01", "262", "122"),
                                    {0, 0, 0, 0, 0, 0, 0, 100, 0, -100, 0, -100, -100, 0, -100},
                                    "line 21 has no subfunction condition"},
                      SelectionCase{"TeachersPension",
                                    paid(100, "3.1.90.03.01", "271"),
                                    {100, 100, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "personnel of group 271 in lines 1 and 2, deducted in line 11"},
                      SelectionCase{"TeachersOtherInactive",
                                    paid(100, "3.1.90.91.10", "261"),
                                    {0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "line 12 is shown, never deducted"},
                      SelectionCase{"OtherInactive",
                                    paid(100, "3.1.91.92.06", "262"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0},
                                    "modality 91 is excluded from line 3; line 22 is not deducted"},
                      SelectionCase{"Modality91Exception",
                                    paid(100, "3.1.91.13.01", "272"),
                                    {100, 100, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 100, 100, 0},
                                    "3.1.91.13 is kept although modality 91"},
                      SelectionCase{"Modality71",
                                    paid(100, "3.3.71.39.00", "262"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "modality 71 is excluded"},
                      SelectionCase{"Source01",
                                    paid(100, "3.1.90.11.01", "261", "361", "01"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "FUNDEB sources are 02 and 05"},
                      SelectionCase{"Subfunction122",
                                    paid(100, "3.1.90.11.01", "261", "122"),
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    "education subfunctions only"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

struct AppropriationCase {
    const char* name;
    Posting posting;
    std::vector<double> dotacao; // lines 1, 2, 3
    const char* reason;
};

class TEnsinoQ5Appropriation : public TEnsinoQ5Test,
                               public ::testing::WithParamInterface<AppropriationCase> {};

// Only the first three rows carry an appropriation; the other twelve must stay null, not zero.
TEST_P(TEnsinoQ5Appropriation, LinesThatTakeOneAppropriationOf500) {
    const AppropriationCase& k = GetParam();
    post(k.posting);
    computeC();
    const std::vector<Value> dotacao = column(c, "DOTACAO");
    ASSERT_EQ(dotacao.size(), 15u);
    EXPECT_EQ(std::vector<Value>(dotacao.begin(), dotacao.begin() + 3),
              (std::vector<Value>{k.dotacao[0], k.dotacao[1], k.dotacao[2]}))
        << k.reason;
    for (size_t i = 3; i < dotacao.size(); ++i)
        EXPECT_TRUE(isNull(dotacao[i])) << "row " << i << " has no appropriation";
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ5Cases, TEnsinoQ5Appropriation,
    ::testing::Values(
        AppropriationCase{
            "Teachers", appropriation(500, "3.1.90.11.01"), {500, 500, 0}, "teachers' pay elements"},
        AppropriationCase{
            "Other", appropriation(500, "3.3.90.39.00", "368", "05"), {500, 0, 500}, "everything else"},
        AppropriationCase{
            "Modality74", appropriation(500, "3.3.74.39.00"), {0, 0, 0}, "modality 74 is excluded"},
        AppropriationCase{"Source01",
                          appropriation(500, "3.1.90.11.01", "361", "01"),
                          {0, 0, 0},
                          "own sources are not FUNDEB"}),
    [](const ::testing::TestParamInfo<AppropriationCase>& info) { return info.param.name; });

TEST_F(TEnsinoQ5Test, NetLinesSubtractRoundedValues) {
    post(paid(1234.50, "3.1.90.11.01"));
    post(paid(1234.50, "3.1.90.11.02"));
    post(paid(1234.50, "3.1.90.11.03"));
    post(paid(1234.50, "3.1.90.01.01"));
    setBounds(1000);
    computeC();
    const std::vector<double> e = amounts(c, "EMPENHADO");
    EXPECT_EQ(e[0], 4.92) << "four Table 3 rows of 1.23";
    EXPECT_EQ(e[3], 1.23);
    EXPECT_EQ(e[9], 3.69) << "4.92 - 1.23, not 4.938 - 1.2345 = 3.70";
    EXPECT_EQ(e[12], 3.69) << "line 40 repeats line 30";
}

TEST_F(TEnsinoQ5Test, PercentagesOverTheLatestPartAsTotals) {
    post(paid(250, "3.1.90.11.01"));
    post(appropriation(100, "3.1.90.11.01"));
    // Totals as an earlier part A left them; the unrounded total differs from the rounded one.
    totals.FundebPrevisto = 400;
    totals.FundebArrecadado = 1000;
    totals.FundebArrecadadoBruto = 800;
    computeC();
    EXPECT_EQ(c.get(0, QStringLiteral("DOTACAO_PER")), Value(25.0)) << "100 of the forecast 400";
    EXPECT_EQ(c.get(0, QStringLiteral("EMPENHADO_PER")), Value(25.0)) << "250 of the rounded receipts";
    EXPECT_EQ(c.get(9, QStringLiteral("PAGO_PER")), Value(25.0)) << "net line 30, rounded receipts";
    EXPECT_EQ(c.get(12, QStringLiteral("PAGO_PER")), Value(31.25)) << "line 40: 250 of the unrounded 800";
    EXPECT_EQ(c.get(13, QStringLiteral("LIQUIDADO_PER")), Value(31.25)) << "line 41 likewise";
    EXPECT_TRUE(isNull(c.get(3, QStringLiteral("DOTACAO_PER"))));
}

// The row order runs by ORDEM, and every row carries QUADRO 5. Row 0's SUBGRUPO is an empty
// string, not null.
TEST_F(TEnsinoQ5Test, PartCTextsAndOrder) {
    computeC();
    const std::vector<Value> ordem = column(c, "ORDEM");
    EXPECT_EQ(ordem, (std::vector<Value>{1, 2, 3, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}));
    for (const Value& q : column(c, "QUADRO"))
        EXPECT_EQ(q, Value(5));
    EXPECT_EQ(c.asString(3, QStringLiteral("TITULO")), QStringLiteral("(-) Desp.c/ Aposent. (3.1.90.01.00)"));
    EXPECT_EQ(c.asString(7, QStringLiteral("TITULO")),
              QString::fromUtf8("(-) Desp.c/ Pensões (3.1.90.03.00)"));
    EXPECT_EQ(c.asString(6, QStringLiteral("SUBGRUPO")), QStringLiteral("OUTRAS"));
    EXPECT_EQ(c.asString(0, QStringLiteral("SUBGRUPO")), QString()) << "empty text";
    EXPECT_FALSE(isNull(c.get(0, QStringLiteral("SUBGRUPO"))));
    EXPECT_EQ(
        c.asString(14, QStringLiteral("GRUPO")),
        QString::fromUtf8("DESPESAS LÍQUIDAS - PERCENTUAL DE APLICAÇÃO CONSIDERADAS SOMENTE AS RECEITAS DO "
                          "EXERCÍCIO"));
}

// Part A reads Table 2, part B reads Table 1 and part C reads Table 3, each with this test's
// period and divisor. Transfer and retention of 1234.50 become 1.23. The expense of 1235 becomes
// 1.24, and the June posting of 999 is left out of it.
TEST_F(TEnsinoQ5Test, CalledTablesComputeInTable5sContext) {
    post(transfer(1234.50));
    post(paid(1235, "3.1.90.11.01"));
    post(fundebRetention(-1234.50));
    Posting late = paid(999, "3.1.90.11.01");
    late.date = QDate(2020, 6, 1);
    post(late);
    setBounds(1000);
    computeA();
    computeB();
    computeC();
    EXPECT_EQ(a.asFloat(0, QStringLiteral("VALOR2")), 1.23) << "Table 2 in thousands";
    EXPECT_EQ(b.asFloat(0, QStringLiteral("VALOR2")), 1.23) << "Table 1 in thousands";
    EXPECT_EQ(c.asFloat(0, QStringLiteral("EMPENHADO")), 1.24) << "Table 3 up to 31 March, in thousands";
}

// Part C takes its percentages from the totals it is given: 0 (no percentages) before any
// part A, part A's after one, and another holder's totals stay as they were.
TEST_F(TEnsinoQ5Test, PartCReadsTheTotalsOfItsOwnHolder) {
    // The first computeC sees the zero totals of a fresh fixture. After computeA the base is 1000,
    // and 250 / 1000 gives 25 %.
    post(transfer(1000));
    post(paid(250, "3.1.90.11.01"));
    computeC();
    EXPECT_TRUE(isNull(c.get(0, QStringLiteral("EMPENHADO_PER")))) << "no part A yet: no base";
    computeA();
    computeC();
    EXPECT_EQ(c.get(0, QStringLiteral("EMPENHADO_PER")), Value(25.0)) << "250 of part A's 1000";

    // A separate TableTotals passed to part C yields null percentages and stays at zero, while the
    // fixture's totals keep part A's 1000.
    TableTotals other;
    RowSet elsewhere;
    TEnsinoQ5::GeraQuadroC(context(), elsewhere, other);
    EXPECT_TRUE(isNull(elsewhere.get(0, QStringLiteral("EMPENHADO_PER")))) << "another holder ran no part A";
    EXPECT_EQ(other.FundebArrecadado, 0);
    EXPECT_EQ(totals.FundebArrecadado, 1000) << "part C leaves the totals as part A left them";
}

// Two TdmQuadro5 modules each hold their own totals. Only printed runs imprime, and that fills
// printed.totals with the receipt of 1000.
TEST_F(TEnsinoQ5Test, EachOpenTableModuleKeepsItsOwnTotals) {
    post(transfer(1000));
    TdmQuadro5 printed, other;
    printed.setExerciseYear(QStringLiteral("2020"));
    ASSERT_TRUE(printed.imprime(QStringLiteral("01/01/2020"), QStringLiteral("31/01/2020"), QDate(2020, 1, 1),
                                QDate(2020, 1, 31)))
        << printed.MsgErro().toStdString();
    EXPECT_EQ(printed.totals.FundebArrecadado, 1000);
    // No expense is posted, so the percentage over a base of 1000 is 0.0 rather than null.
    EXPECT_EQ(printed.cdsQ5C.get(0, QStringLiteral("EMPENHADO_PER")), Value(0.0)) << "over its own part A";
    EXPECT_EQ(other.totals.FundebArrecadado, 0) << "the other table's module ran no part A";
}

} // namespace
} // namespace tesmira
