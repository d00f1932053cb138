/*
 * Tests the three parts of TEnsinoQ6 against a ledger fixture over the quarter from 1 January to
 * 31 March 2020, with no divisor. computeAll clears the three RowSets and runs parts A, B and C in
 * that order with one shared TableTotals. Part A sets the forecast and realised revenue totals,
 * ImpostosPrevistos and ImpostosArrecadados, from which part B's 25 % minimum and part C's
 * percentages are taken. Parameterised suites cover FUNDEB retained and not applied, financial
 * income deducted from the net lines, and which own-resource expenses part C counts. traceDerived
 * is checked to report the same terms for Table 6 part C and Table 9 part B.
 */
#include "tables/TEnsinoQ6.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/RowColumns.h"
#include "support/TableContexts.h"
#include "tables/DerivedTrace.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ9.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::column;
using testing::fundebRetention;
using testing::fundebRetentionForecast;
using testing::LedgerFixture;
using testing::Posting;

// Expense of Table 3, committed, liquidated and paid alike.
Posting paid(double amount, const char* catec, const char* grupo, const char* subfuncao,
             const char* fonte = "01") {
    // Here the default source is 01, the own resources that Table 6 counts, unlike the 02 default
    // of the Table 5 tests.
    return testing::paidExpense(amount, catec, fonte, grupo, subfuncao);
}
// Realised revenue of Table 1 (by code: 11130311 a tax, 17180121 federal, 17280111 state) and its
// updated forecast.
Posting revenue(double amount, const char* codre) {
    // A realised revenue with no source or group.
    return {.balco = "621200000", .credit = amount, .codre = codre};
}
Posting revenueForecast(double amount, const char* codre) {
    // The forecast counterpart posts a debit with the same revenue code.
    return {.balco = "521100000", .debit = amount, .codre = codre};
}
// FUNDEB transfer received (Table 2 line 3).
Posting fundebTransfer(double amount) {
    return {.balco = "621200000", .credit = amount, .codre = "17580111", .fonte = "02", .grupo = "261"};
}
// FUNDEB teachers' pay (Table 5 part C line 1).
Posting fundebExpense(double amount) {
    // A FUNDEB-source teachers' pay expense in group 261, posted as a single credit.
    // FundebRetainedAndNotApplied compares it with the amount retained or received.
    return {.balco = "622130400",
            .credit = amount,
            .fonte = "02",
            .grupo = "261",
            .catec = "3.1.90.11.01",
            .subfuncao = "361"};
}
// Financial income (Table 2 line 2).
Posting income(double amount, const char* grupo, const char* fonte = "01") {
    // Groups 211 and 241 count as early childhood and 221 as primary, and only with source 01, as
    // the IncomeCase suite checks.
    return {.balco = "621200000", .credit = amount, .codre = "13210011", .fonte = fonte, .grupo = grupo};
}

// Part C rows in append order, by ORDEM: 2 1 3 20 10 25 31 30 32.
enum Row { EI = 0, EF, RET, GAIN_EI, GAIN_EF, NOT_RETURNED, NET_EI, NET_EF, NET_RET };

class TEnsinoQ6Test : public ::testing::Test {
  protected:
    TableContext context() {
        return testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31));
    }
    void post(const Posting& p) { testing::postEducation(ledger, p); }
    // Parts B and C read the totals that part A has just written, so the order matters.
    void computeAll() {
        a = RowSet();
        b = RowSet();
        c = RowSet();
        TEnsinoQ6::GeraQuadroA(context(), a, totals);
        TEnsinoQ6::GeraQuadroB(context(), b, totals);
        TEnsinoQ6::GeraQuadroC(context(), c, totals);
    }
    // The value is read by row position from part C's EMPENHADO column.
    double empenhado(Row r) const { return c.asFloat(int(r), QStringLiteral("EMPENHADO")); }

    LedgerFixture ledger;
    // What part A leaves for parts B and C, as a table's data module holds it.
    TableTotals totals;
    RowSet a, b, c;
};

TEST_F(TEnsinoQ6Test, MinimumIs25PercentWithoutSubtractingRetentions) {
    post(revenueForecast(100, "11130311"));
    post(revenueForecast(50, "17180121"));
    post(revenueForecast(50, "17280111"));
    post(revenue(300, "11130311"));
    post(revenue(60, "17180121"));
    post(revenue(40, "17280111"));
    post(fundebRetentionForecast(40));
    post(fundebRetention(-80));
    computeAll();
    EXPECT_EQ(column(a, "ORDEM"), (std::vector<Value>{1, 2, 2, 2}));
    EXPECT_EQ(column(a, "VALOR1"), (std::vector<Value>{100.0, 50.0, 50.0, -40.0}));
    EXPECT_EQ(column(a, "VALOR2"), (std::vector<Value>{300.0, 60.0, 40.0, -80.0}))
        << "retention keeps its sign";
    EXPECT_EQ(a.asString(3, QStringLiteral("SUBGRUPO")), QString::fromUtf8("RETENÇÃO"));
    EXPECT_EQ(totals.ImpostosPrevistos, 200);
    EXPECT_EQ(totals.ImpostosArrecadados, 400);
    EXPECT_EQ(column(b, "VALOR1"), (std::vector<Value>{50.0})) << "25 % of 200, line 61 not subtracted";
    EXPECT_EQ(column(b, "VALOR2"), (std::vector<Value>{100.0})) << "25 % of 400";
    EXPECT_EQ(b.asString(0, QStringLiteral("COLUNA2")), QString::fromUtf8("Até Período (Arrec.)"));
    EXPECT_EQ(c.get(int(RET), QStringLiteral("DOTACAO")), Value(40.0)) << "part C shows the magnitude";
    EXPECT_EQ(empenhado(RET), 80);
    EXPECT_EQ(c.get(int(RET), QStringLiteral("DOTACAO_PER")), Value(20.0)) << "40 of 200";
    EXPECT_EQ(c.get(int(RET), QStringLiteral("PAGO_PER")), Value(20.0)) << "80 of 400";
}

// Parts B and C run without part A, so totals stay at zero. Part B's minimum is 0, part C's
// amounts are still shown and every percentage is null.
TEST_F(TEnsinoQ6Test, WithoutPartABeforeThePercentagesStayNull) {
    post(paid(100, "3.3.90.39.00", "220", "361"));
    post(revenue(400, "11130311"));
    b = RowSet();
    c = RowSet();
    TEnsinoQ6::GeraQuadroB(context(), b, totals);
    TEnsinoQ6::GeraQuadroC(context(), c, totals);
    EXPECT_EQ(column(b, "VALOR2"), (std::vector<Value>{0.0}));
    EXPECT_EQ(empenhado(EF), 100) << "amounts are still shown";
    for (int r : c.visibleRows())
        for (const char* f : {"DOTACAO_PER", "EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            EXPECT_TRUE(isNull(c.get(r, QLatin1String(f)))) << "row " << r << " " << f;
}

struct ReturnCase {
    const char* name;
    double transfers, retention, expense;
    double notReturned;
    const char* reason;
};

class TEnsinoQ6Return : public TEnsinoQ6Test, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(TEnsinoQ6Return, FundebRetainedAndNotApplied) {
    const ReturnCase& k = GetParam();
    post(fundebTransfer(k.transfers));
    post(fundebRetention(k.retention));
    post(fundebExpense(k.expense));
    computeAll();
    for (const char* f : {"EMPENHADO", "LIQUIDADO", "PAGO"})
        EXPECT_EQ(c.asFloat(int(NOT_RETURNED), QLatin1String(f)), k.notReturned) << k.reason << " " << f;
    EXPECT_TRUE(isNull(c.get(int(NOT_RETURNED), QStringLiteral("DOTACAO"))));
    EXPECT_EQ(empenhado(NET_RET), -k.retention - k.notReturned) << "line 3 minus line 25";
    // Part A of this table does not write Table 5's totals.
    EXPECT_EQ(totals.FundebArrecadado, 0) << "Table 5's totals are neither needed nor touched";

    // The trace lists the terms the engine formed the amount from, with the signs it read them
    // with (retentions, transfers, the FUNDEB expense), whichever branch the case takes; Table 9
    // part B's first row adds this table's net lines and takes the same terms after them.
    struct Traced {
        TableId table;
        const char* part;
        int row;
        // Table 9 part B's row puts two terms before these three, so its retentions start at index
        // 2.
        size_t first; // the retentions' term
    };
    for (const Traced& t : {Traced{TableId::Q6, "C", int(NOT_RETURNED) + 1, 0},
                            Traced{TableId::Q6, "C", int(NET_RET) + 1, 0}, Traced{TableId::Q9, "B", 1, 2}})
        for (const char* f : {"EMPENHADO", "LIQUIDADO", "PAGO"}) {
            const std::optional<DerivedTrace> trace =
                traceDerived(context(), t.table, QLatin1String(t.part), t.row, QLatin1String(f));
            const std::string where =
                tableName(t.table).toStdString() + " row " + std::to_string(t.row) + " " + f;
            ASSERT_TRUE(trace.has_value()) << where;
            ASSERT_TRUE(trace->formula) << where;
            // Each trace must list exactly the retention, transfer and expense terms after any
            // leading ones.
            ASSERT_EQ(trace->termTotals.size(), t.first + 3) << where;
            EXPECT_EQ(trace->termTotals[t.first], k.retention) << k.reason << ": " << where;
            EXPECT_EQ(trace->termTotals[t.first + 1], k.transfers) << k.reason << ": " << where;
            EXPECT_EQ(trace->termTotals[t.first + 2], k.expense) << k.reason << ": " << where;
        }
    const std::optional<DerivedTrace> trace = traceDerived(context(), TableId::Q6, QStringLiteral("C"),
                                                           int(NOT_RETURNED) + 1, QStringLiteral("PAGO"));
    ASSERT_TRUE(trace.has_value());
    // The total reported by the trace must match what part C showed.
    EXPECT_EQ(trace->total, k.notReturned) << "the value by the rule is the engine's";
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ6Cases, TEnsinoQ6Return,
    ::testing::Values(ReturnCase{"GainAboveExpense", 600, -500, 450, 50, "gain: retained 500 less 450"},
                      ReturnCase{"GainEqualExpense", 600, -500, 500, 0, "retained not above the expense"},
                      ReturnCase{"GainBelowExpense", 600, -500, 550, 0, "never negative"},
                      ReturnCase{"Loss", 300, -400, 250, 50, "loss: received 300 less 250"},
                      ReturnCase{"LossBelowExpense", 300, -400, 350, 0, "received not above the expense"},
                      ReturnCase{"LossNotRetained", 300, -400, 390, 0,
                                 "retained 400 would give 10; a loss uses received"},
                      ReturnCase{"Even", 300, -300, 250, 50, "a result of exactly 0 is a loss"}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

// One income posting and the amounts expected in the two gain rows.
struct IncomeCase {
    const char* name;
    Posting posting;
    double infantil, fundamental;
    const char* reason;
};

class TEnsinoQ6Income : public TEnsinoQ6Test, public ::testing::WithParamInterface<IncomeCase> {};

// Each gain row also appears negated in its net line, since the net lines subtract it.
TEST_P(TEnsinoQ6Income, FinancialIncomeDeducted) {
    const IncomeCase& k = GetParam();
    post(k.posting);
    computeAll();
    EXPECT_EQ(empenhado(GAIN_EI), k.infantil) << k.reason;
    EXPECT_EQ(empenhado(GAIN_EF), k.fundamental) << k.reason;
    EXPECT_EQ(empenhado(NET_EI), -k.infantil) << k.reason;
    EXPECT_EQ(empenhado(NET_EF), -k.fundamental) << k.reason;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ6Cases, TEnsinoQ6Income,
    ::testing::Values(IncomeCase{"Group221", income(100, "221"), 0, 100, "primary education"},
                      IncomeCase{"Group211", income(100, "211"), 100, 0, "early childhood"},
                      IncomeCase{"Group241", income(100, "241"), 100, 0, "early childhood"},
                      IncomeCase{"Group220", income(100, "220"), 0, 0, "neither"},
                      IncomeCase{"Source02", income(100, "221", "02"), 0, 0, "own resources only"}),
    [](const ::testing::TestParamInfo<IncomeCase>& info) { return info.param.name; });

// One expense posting and the amounts expected in the early childhood and primary rows.
struct ExpenseCase {
    const char* name;
    Posting posting;
    double infantil, fundamental;
    const char* reason;
};

class TEnsinoQ6Expense : public TEnsinoQ6Test, public ::testing::WithParamInterface<ExpenseCase> {};

// With no income posted, the net lines equal the expense rows.
TEST_P(TEnsinoQ6Expense, OwnResourceExpenses) {
    const ExpenseCase& k = GetParam();
    post(k.posting);
    computeAll();
    EXPECT_EQ(empenhado(EI), k.infantil) << k.reason;
    EXPECT_EQ(empenhado(EF), k.fundamental) << k.reason;
    EXPECT_EQ(empenhado(NET_EI), k.infantil) << k.reason;
    EXPECT_EQ(empenhado(NET_EF), k.fundamental) << k.reason;
}

// Group 200 depends on the subfunction (365 for early childhood, 361 for primary, 368 for
// neither). Sources 01, 03 and 04 count and 02 does not. Modalities 71 and 91 are excluded, except
// for element 3.3.91.39.44.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ6Cases, TEnsinoQ6Expense,
    ::testing::Values(
        ExpenseCase{"Group200Creche", paid(100, "3.3.90.39.00", "200", "365"), 100, 0, "200 with 365"},
        ExpenseCase{"Group200Fundamental", paid(100, "3.3.90.39.00", "200", "361"), 0, 100, "200 with 361"},
        ExpenseCase{"Group200Subfunction368", paid(100, "3.3.90.39.00", "200", "368"), 0, 0,
                    "group 200 takes 368 in neither"},
        ExpenseCase{"Group210", paid(100, "3.3.90.39.00", "210", "368"), 100, 0, "210 with any of five"},
        ExpenseCase{"Group221", paid(100, "3.3.90.39.00", "221", "122"), 0, 100, "221 with any of five"},
        ExpenseCase{"Retirement", paid(100, "3.1.90.01.01", "220", "361"), 0, 0, "N leaves retirement out"},
        ExpenseCase{"OtherInactive", paid(100, "3.3.90.47.12", "220", "361"), 0, 0, "one of the 29 codes"},
        ExpenseCase{"Modality91Kept", paid(100, "3.3.91.39.44", "220", "361"), 0, 100,
                    "expenses keep 3.3.91.39.44"},
        ExpenseCase{"Modality71", paid(100, "3.3.71.39.00", "220", "361"), 0, 0, "excluded"},
        ExpenseCase{"Source02", paid(100, "3.3.90.39.00", "220", "361", "02"), 0, 0, "own sources only"},
        ExpenseCase{"Source04", paid(100, "3.3.90.39.00", "220", "361", "04"), 0, 100, "01, 03 and 04"}),
    [](const ::testing::TestParamInfo<ExpenseCase>& info) { return info.param.name; });

// Part C is appended in ORDEM 2, 1, 3, 20, 10, 25, 31, 30, 32, every row carries QUADRO 6, and the
// row indices match the enum.
TEST_F(TEnsinoQ6Test, PartCOrderAndTexts) {
    computeAll();
    EXPECT_EQ(column(c, "ORDEM"), (std::vector<Value>{2, 1, 3, 20, 10, 25, 31, 30, 32}));
    for (const Value& q : column(c, "QUADRO"))
        EXPECT_EQ(q, Value(6));
    EXPECT_EQ(c.asString(int(NOT_RETURNED), QStringLiteral("SUBGRUPO")),
              QString::fromUtf8("FUNDEB RETIDO E NÃO APLICADO NO RETORNO"));
    EXPECT_EQ(c.asString(int(GAIN_EI), QStringLiteral("TITULO")),
              QString::fromUtf8("(-) Ganhos de Aplicações Financeiras"));
    EXPECT_EQ(c.asString(int(NET_EI), QStringLiteral("TITULO")), QString::fromUtf8("EDUCAÇÃO INFANTIL"));
}

} // namespace
} // namespace tesmira
