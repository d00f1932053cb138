/*
 * Exercises the three parts of TEnsinoQ51 with postings shaped like those of Tables 2 and 3. Part
 * A (GeraQuadroA) adds a FUNDEF balance brought forward to financial yields, giving an amount to
 * apply, and stores it in totals.TotalAplicar. Part B (GeraQuadroB) lays out twelve expense rows:
 * totals, deductions for inactive staff and net rows, with percentages of that amount. It stores
 * the net total in totals.TotalAplicado. Part C (GeraQuadroC) reports TotalAplicar less
 * TotalAplicado. The compute helpers never reset the shared TableTotals, so each test runs the
 * parts in the order its checks need.
 */
#include "tables/TEnsinoQ51.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/TableContexts.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::Posting;

// Paid expense (committed, liquidated and paid alike) of Table 3.
Posting paid(double amount, const char* catec, const char* fonte = "02", const char* grupo = "251",
             const char* subfuncao = "361") {
    // Function 12 is set on every posting built by these helpers. Part A takes function 12 only,
    // as the BalanceFunction10 case shows.
    Posting p = testing::paidExpense(amount, catec, fonte, grupo, subfuncao);
    p.funcao = "12";
    return p;
}
// Updated appropriation of Table 3.
Posting appropriation(double amount, const char* catec, const char* fonte = "02", const char* grupo = "251",
                      const char* subfuncao = "361") {
    // A debit on 522110100 carrying the source, application group, function 12 and subfunction
    // that rows 1 to 3 filter on. The application code is added later by the fixture's post.
    return {.balco = "522110100",
            .debit = amount,
            .fonte = fonte,
            .grupo = grupo,
            .catec = catec,
            .funcao = "12",
            .subfuncao = subfuncao};
}
// FUNDEF balance brought forward.
Posting balance(double amount) {
    // IE 1 makes this an opening posting. Part A rejects IE 4 and any date after 31 January, as
    // the PartA cases show.
    return {.balco = "892110000", .debit = amount, .fonte = "02", .grupo = "251", .ie = 1, .funcao = "12"};
}
// Financial yields of Table 2 line 2.
Posting yields(double amount, const char* grupo = "253") {
    // Yields are credits. Group 253 is the default because part A ignores yields of other groups.
    return {.balco = "621200000", .credit = amount, .codre = "13210011", .fonte = "02", .grupo = grupo};
}

// The execution amounts of one part B row.
struct Exec {
    // Compared exactly, field by field, through the defaulted operator.
    double empenhado = 0, liquidado = 0, pago = 0;
    bool operator==(const Exec&) const = default;
};

class TEnsinoQ51Test : public ::testing::Test {
  protected:
    // Every line here is on application code 001.
    void post(Posting p) {
        // Overwrites codigo on every posting, including those whose helpers left it empty.
        p.codigo = "001";
        testing::post(ledger, p);
    }
    // Every part covers 1 January to 31 March 2020. Only the divisor varies.
    TableContext context(int divisor) {
        return testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor);
    }
    // Clears only its own RowSet. totals keeps what earlier parts stored, which
    // PartCUsesTheTotalsOfTheLatestEarlierRuns relies on.
    void computeA(int divisor = 1) {
        a = RowSet();
        TEnsinoQ51::GeraQuadroA(context(divisor), a, totals);
    }
    void computeB(int divisor = 1) {
        b = RowSet();
        TEnsinoQ51::GeraQuadroB(context(divisor), b, totals);
    }
    // Part C always runs with divisor 1.
    void computeC() {
        c = RowSet();
        TEnsinoQ51::GeraQuadroC(context(1), c, totals);
    }
    // Collects VALOR in visible order. For part A this gives the balance, the yields and their
    // total.
    std::vector<double> values(const RowSet& rows) const {
        std::vector<double> out;
        for (int r : rows.visibleRows())
            out.push_back(rows.asFloat(r, QStringLiteral("VALOR")));
        return out;
    }
    // Collects one part B field in visible row order, so the result lines up with the twelve
    // positions of Twelve.
    std::vector<double> column(const char* field) const {
        std::vector<double> out;
        for (int r : b.visibleRows())
            out.push_back(b.asFloat(r, QLatin1String(field)));
        return out;
    }
    Exec exec(int row) const {
        return {b.asFloat(row, QStringLiteral("EMPENHADO")), b.asFloat(row, QStringLiteral("LIQUIDADO")),
                b.asFloat(row, QStringLiteral("PAGO"))};
    }

    LedgerFixture ledger;
    // What part A and part B leave for the later parts, as a table's data module holds it.
    TableTotals totals;
    RowSet a, b, c;
};

// ---- part A -------------------------------------------------------------------------------

struct PartACase {
    const char* name;
    Posting posting;
    double saldo, rendimento;
    const char* reason;
};

class TEnsinoQ51PartA : public TEnsinoQ51Test, public ::testing::WithParamInterface<PartACase> {};

// Part A must give the balance row, the yields row and a total row equal to their sum, and must
// leave that sum in TotalAplicar.
TEST_P(TEnsinoQ51PartA, BalanceAndYields) {
    const PartACase& k = GetParam();
    post(k.posting);
    computeA();
    EXPECT_EQ(values(a), (std::vector<double>{k.saldo, k.rendimento, k.saldo + k.rendimento})) << k.reason;
    EXPECT_EQ(totals.TotalAplicar, k.saldo + k.rendimento) << k.reason;
}

// Takes a plain function pointer, so only lambdas without captures can be passed.
Posting with(Posting p, void (*change)(Posting&)) {
    change(p);
    return p;
}

// The boundary cases: a balance dated 31 January counts, while one dated 1 February does not. A
// credit of 250 gives -250 because part A reads debit minus credit.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ51Cases, TEnsinoQ51PartA,
    ::testing::Values(
        PartACase{"Balance", balance(1000.10), 1000.10, 0, "FUNDEF balance of function 12"},
        PartACase{"BalanceOn31January", with(balance(1000), [](Posting& p) { p.date = QDate(2020, 1, 31); }),
                  1000, 0, "up to 31 January of the exercise year"},
        PartACase{"BalanceOn1February", with(balance(1000), [](Posting& p) { p.date = QDate(2020, 2, 1); }),
                  0, 0, "after 31 January"},
        PartACase{"BalanceIE4", with(balance(1000), [](Posting& p) { p.ie = 4; }), 0, 0,
                  "IE above 3 is movement"},
        PartACase{"BalanceGroup253", with(balance(1000), [](Posting& p) { p.grupo = "253"; }), 1000, 0,
                  "groups 250 to 253"},
        PartACase{"BalanceGroup261", with(balance(1000), [](Posting& p) { p.grupo = "261"; }), 0, 0,
                  "FUNDEB"},
        PartACase{"BalanceFunction10", with(balance(1000), [](Posting& p) { p.funcao = "10"; }), 0, 0,
                  "function 12 only"},
        PartACase{
            "BalanceCredit",
            {.balco = "892110000", .credit = 250, .fonte = "02", .grupo = "251", .ie = 1, .funcao = "12"},
            -250,
            0,
            "debit minus credit"},
        PartACase{"Yields253", yields(50.25), 0, 50.25, "yields of application group 253"},
        PartACase{"Yields252", yields(50.25, "252"), 0, 0, "yields of other groups are not FUNDEF's"}),
    [](const ::testing::TestParamInfo<PartACase>& info) { return info.param.name; });

// ---- part B -------------------------------------------------------------------------------

// EMPENHADO of the twelve rows, in order: 1 2 3 | 10 11 11b 20 21 21b | 30 31 32.
using Twelve = std::vector<double>;

struct SelectionCase {
    const char* name;
    Posting posting;
    Twelve empenhado;
    const char* reason;
};

class TEnsinoQ51Selection : public TEnsinoQ51Test, public ::testing::WithParamInterface<SelectionCase> {};

// paid makes the committed and paid amounts equal, so PAGO must match EMPENHADO row by row.
TEST_P(TEnsinoQ51Selection, RowsThatTakeOneExpenseOf100) {
    const SelectionCase& k = GetParam();
    post(k.posting);
    computeB();
    EXPECT_EQ(column("EMPENHADO"), k.empenhado) << k.reason;
    EXPECT_EQ(column("PAGO"), k.empenhado) << k.reason;
}

// Reading a case: in TeachersSalary the 100 falls in rows 1 and 2 and no deduction applies, so net
// rows 30 and 31 are 100 each. In TeachersRetired, deduction row 10 also takes it, so 30 = 100 -
// 100 = 0. In TeachersOtherInactive, row 2 gets 0 but the second row 11 gets 100, so row 31 = 0 -
// 100 = -100.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ51Cases, TEnsinoQ51Selection,
    ::testing::Values(
        SelectionCase{"TeachersSalary",
                      paid(100, "3.1.90.11.01"),
                      {100, 100, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0},
                      "teachers' pay of group 251"},
        SelectionCase{"OtherExpense",
                      paid(100, "3.3.90.39.00", "05", "252"),
                      {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100},
                      "other expenses of group 252"},
        SelectionCase{"Yields253",
                      paid(100, "3.3.90.39.00", "02", "253"),
                      {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100},
                      "yields' group counts with the others"},
        SelectionCase{"Fundeb261", paid(100, "3.1.90.11.01", "02", "261"), Twelve(12, 0.0),
                      "FUNDEB is not FUNDEF"},
        SelectionCase{"TeachersRetired",
                      paid(100, "3.1.90.01.01"),
                      {100, 100, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
                      "retirement of group 251 deducted in row 10"},
        SelectionCase{"TeachersRetired923",
                      paid(100, "3.1.90.92.31"),
                      {100, 100, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
                      "3.1.90.92.31 counts as retirement"},
        SelectionCase{"TeachersPension",
                      paid(100, "3.1.90.03.01"),
                      {100, 100, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0},
                      "pension of group 251 deducted in row 11"},
        SelectionCase{"TeachersOtherInactive",
                      paid(100, "3.1.90.91.10"),
                      {100, 0, 0, 0, 0, 100, 0, 0, 0, 0, -100, 0},
                      "'_._.__.91%' leaves it out of row 2, yet the second row 11 subtracts it in 30 and 31"},
        SelectionCase{"OtherPensionSource01",
                      paid(100, "3.1.90.03.01", "01", "252"),
                      {100, 0, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0},
                      "row 21 has no source condition"},
        SelectionCase{"OtherRetiredSource01",
                      paid(100, "3.1.90.01.01", "01", "252"),
                      {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100},
                      "row 20 asks for source 02 or 05"},
        SelectionCase{"OtherRetired",
                      paid(100, "3.1.90.01.01", "05", "250"),
                      {100, 0, 100, 0, 0, 0, 100, 0, 0, 0, 0, 0},
                      "retirement of group 250 deducted in row 20"},
        SelectionCase{"OtherInactive",
                      paid(100, "3.1.91.92.06", "05", "252"),
                      {100, 0, 100, 0, 0, 0, 0, 0, 100, 0, 0, 0},
                      "the second row 21 is subtracted in 30 and 32"},
        SelectionCase{"InactiveNotListed",
                      paid(100, "3.1.90.05.24", "05", "252"),
                      {100, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 100},
                      "3.1.90.05.24 is not one of the 22"},
        SelectionCase{"Modality71",
                      paid(100, "3.1.71.11.00"),
                      {100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0},
                      "modality 71 is left out of row 2 only"},
        SelectionCase{"Modality91Kept",
                      paid(100, "3.1.91.13.01"),
                      {100, 100, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0},
                      "3.1.91.13 is the exception to modality 91"},
        SelectionCase{"Capital",
                      paid(100, "4.4.90.52.00"),
                      {100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0},
                      "row 2 takes current expenses (_.1.) only"},
        SelectionCase{"Subfunction365",
                      paid(100, "3.1.90.11.01", "02", "251", "365"),
                      {100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0},
                      "row 2 asks for subfunction 361"},
        SelectionCase{"Source01Teachers",
                      paid(100, "3.1.90.11.01", "01"),
                      {100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0},
                      "row 2 asks for source 02 or 05; row 1 does not"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

struct AppropriationCase {
    const char* name;
    Posting posting;
    std::vector<double> dotacao; // rows 1, 2, 3
    const char* reason;
};

class TEnsinoQ51Appropriation : public TEnsinoQ51Test,
                                public ::testing::WithParamInterface<AppropriationCase> {};

// Only rows 1 to 3 carry an appropriation. In every later row, DOTACAO and DOTACAO_PER must be
// null rather than 0.
TEST_P(TEnsinoQ51Appropriation, RowsThatTakeOneAppropriationOf500) {
    const AppropriationCase& k = GetParam();
    post(k.posting);
    computeB();
    const std::vector<int> rows = b.visibleRows();
    // Part B yields all twelve rows even when the only posting is an appropriation.
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.asFloat(rows[size_t(i)], QStringLiteral("DOTACAO")), k.dotacao[size_t(i)]) << k.reason;
    for (size_t i = 3; i < rows.size(); ++i) {
        EXPECT_TRUE(isNull(b.get(rows[i], QStringLiteral("DOTACAO")))) << "row " << i;
        EXPECT_TRUE(isNull(b.get(rows[i], QStringLiteral("DOTACAO_PER")))) << "row " << i;
    }
}

// AnyApplication posts on group 220 and still counts in rows 1 and 3, because appropriations are
// not filtered by application.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ51Cases, TEnsinoQ51Appropriation,
    ::testing::Values(
        AppropriationCase{"Teachers", appropriation(500, "3.1.90.11.01"), {500, 500, 0}, "teachers' pay"},
        AppropriationCase{"Other", appropriation(500, "3.3.90.39.00", "05"), {500, 0, 500}, "other expenses"},
        AppropriationCase{"AnyApplication",
                          appropriation(500, "3.3.90.39.00", "02", "220"),
                          {500, 0, 500},
                          "the appropriation ignores the application"},
        AppropriationCase{
            "Source01", appropriation(500, "3.1.90.11.01", "01"), {0, 0, 0}, "sources 02 and 05"},
        AppropriationCase{"Subfunction365",
                          appropriation(500, "3.3.90.39.00", "02", "251", "365"),
                          {0, 0, 0},
                          "subfunction 361 only"},
        AppropriationCase{"Modality73",
                          appropriation(500, "3.3.73.39.00"),
                          {500, 0, 0},
                          "modality 73 is left out of rows 2 and 3"}),
    [](const ::testing::TestParamInfo<AppropriationCase>& info) { return info.param.name; });

TEST_F(TEnsinoQ51Test, RowsTitlesAndOrder) {
    // Part A runs first, as in the other tests, so totals holds a TotalAplicar when part B
    // computes its percentages.
    computeA();
    computeB();
    // ORDEM repeats 11 and 21 for the second deduction rows, so the tests address part B rows by
    // visible position and not by ORDEM.
    const std::vector<std::pair<int, const char*>> want{{1, "TOTAL"},
                                                        {2, "MAGISTÉRIO"},
                                                        {3, "OUTRAS"},
                                                        {10, "(-) Desp.c/ Aposent. (3.1.90.01.00)"},
                                                        {11, "(-) Desp.c/ Pensões (3.1.90.03.00)"},
                                                        {11, "(-) Outras Despesas com Inativos"},
                                                        {20, "(-) Desp.c/ Aposent. (3.1.90.01.00)"},
                                                        {21, "(-) Desp.c/ Pensões (3.1.90.03.00)"},
                                                        {21, "(-) Outras Despesas com Inativos"},
                                                        {30, "TOTAL"},
                                                        {31, "MAGISTÉRIO"},
                                                        {32, "OUTRAS"}};
    const std::vector<int> rows = b.visibleRows();
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(b.asInteger(rows[i], QStringLiteral("QUADRO")), 5);
        EXPECT_EQ(b.asInteger(rows[i], QStringLiteral("ORDEM")), want[i].first);
        EXPECT_EQ(b.asString(rows[i], QStringLiteral("TITULO")), QString::fromUtf8(want[i].second));
    }
    EXPECT_EQ(b.asString(rows[0], QStringLiteral("GRUPO")), QString::fromUtf8("APLICAÇÃO NO EXERCÍCIO"));
    EXPECT_EQ(b.asString(rows[4], QStringLiteral("SUBGRUPO")), QString::fromUtf8("MAGISTÉRIO"));
    EXPECT_EQ(b.asString(rows[9], QStringLiteral("GRUPO")), QString::fromUtf8("DESPESAS LÍQUIDAS"));
    EXPECT_EQ(a.asString(a.visibleRows()[2], QStringLiteral("TITULO")),
              QString::fromUtf8("TOTAL DAS RECEITAS A APLICAR NO EXERCÍCIO"));
}

// With no balance and no yields, TotalAplicar is 0 and every percentage stays null. Row 30 nets
// 700 - 100 = 600, so part C gives 0 - 600 = -600.
TEST_F(TEnsinoQ51Test, NothingToApplyLeavesPercentagesNullAndPartCNegative) {
    post(paid(600, "3.1.90.11.01"));
    post(paid(100, "3.1.90.01.01"));
    computeA();
    computeB();
    computeC();
    EXPECT_EQ(values(a), (std::vector<double>{0, 0, 0}));
    for (int r : b.visibleRows())
        for (const char* f : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            EXPECT_TRUE(isNull(b.get(r, QLatin1String(f)))) << "row " << r << " " << f;
    EXPECT_EQ(values(c), (std::vector<double>{-600})) << "minus the net committed expense";
    EXPECT_EQ(c.asString(0, QStringLiteral("TITULO")), QString::fromUtf8("SALDO PENDENTE DE APLICAÇÃO"));
}

// Part A gives 2000 + 1000 = 3000. Row 1 commits 1000 + 250 = 1250, which is 41.67% of 3000. The
// appropriation of 1500 is 50%. The pension row (position 4) holds 250, which is 8.33%. Row 30
// nets 1250 - 250 = 1000, which is 33.33%. Part C gives 3000 - 1000 = 2000.
TEST_F(TEnsinoQ51Test, PercentagesOfTheTotalToApply) {
    post(balance(2000));
    post(yields(1000));
    post(paid(1000, "3.1.90.11.01"));
    post(paid(250, "3.1.90.03.01"));
    post(appropriation(1500, "3.1.90.11.01"));
    computeA();
    computeB();
    computeC();
    const std::vector<int> rows = b.visibleRows();
    const auto per = [&](size_t i, const char* f) { return b.get(rows[i], QLatin1String(f)); };
    EXPECT_EQ(per(0, "DOTACAO_PER"), Value(50.0)) << "1500 of 3000";
    EXPECT_EQ(per(0, "EMPENHADO_PER"), Value(41.67)) << "1250 of 3000";
    EXPECT_EQ(per(4, "PAGO_PER"), Value(8.33)) << "250 of 3000";
    EXPECT_EQ(exec(rows[9]), (Exec{1000, 1000, 1000})) << "1250 less the pension";
    EXPECT_EQ(per(9, "EMPENHADO_PER"), Value(33.33));
    EXPECT_TRUE(isNull(per(9, "DOTACAO"))) << "net rows have no appropriation";
    EXPECT_EQ(totals.TotalAplicado, 1000);
    EXPECT_EQ(values(c), (std::vector<double>{2000}));
}

// In thousands, each 1234.50 becomes 1.2345, which rounds to 1.23 per Table 3 row.
TEST_F(TEnsinoQ51Test, NetRowsSubtractRoundedValues) {
    post(paid(1234.50, "3.1.90.11.01"));
    post(paid(1234.50, "3.1.90.11.02"));
    post(paid(1234.50, "3.1.90.01.01"));
    computeA(1000);
    computeB(1000);
    const std::vector<int> rows = b.visibleRows();
    EXPECT_EQ(b.asFloat(rows[0], QStringLiteral("EMPENHADO")), 3.69) << "three Table 3 rows of 1.23 each";
    EXPECT_EQ(b.asFloat(rows[3], QStringLiteral("EMPENHADO")), 1.23);
    EXPECT_EQ(b.asFloat(rows[9], QStringLiteral("EMPENHADO")), 2.46) << "3.69 - 1.23, not 3703.50 - 1234.50";
    // Compared with the double expression 3.69 - 1.23 and not with the literal 2.46, because the
    // subtraction need not produce that exact double.
    EXPECT_EQ(totals.TotalAplicado, 3.69 - 1.23) << "unrounded difference of the stored values";
}

TEST_F(TEnsinoQ51Test, PartCUsesTheTotalsOfTheLatestEarlierRuns) {
    // Fresh totals hold 0 for both amounts, so part C gives 0 - 0.
    computeC();
    EXPECT_EQ(values(c), (std::vector<double>{0})) << "nothing ran: both totals 0";

    post(paid(300, "3.1.90.11.01"));
    computeB();
    post(balance(1000));
    // Part B is not run again after this, so TotalAplicado is still the 300 from the earlier run,
    // and 1000 - 300 = 700.
    computeA(); // as Table 9 does, part A alone
    computeC();
    EXPECT_EQ(values(c), (std::vector<double>{700})) << "part A's 1000 less the earlier part B's 300";
}

TEST_F(TEnsinoQ51Test, CalledTablesComputeInTable51sContext) {
    post(yields(1234.50));
    post(paid(1235, "3.1.90.11.01"));
    post(with(paid(999, "3.1.90.11.01"), [](Posting& p) { p.date = QDate(2020, 6, 1); }));
    computeA(1000);
    computeB(1000);
    EXPECT_EQ(values(a), (std::vector<double>{0, 1.23, 1.23}));
    EXPECT_EQ(b.asFloat(b.visibleRows()[0], QStringLiteral("EMPENHADO")), 1.24)
        << "in thousands, up to 31 March";
}

} // namespace
} // namespace tesmira
