/*
 * Checks how TEnsinoQ2::GeraQuadro turns ledger postings into table rows. Each test posts through
 * LedgerFixture, then calls compute() to generate into a fresh RowSet for the first quarter of
 * 2020, then reads the visible rows back as Row values with all(). The parameterised cases post a
 * single 100.00 entry and assert which (QUADRO, SEQ) lines show it and in which column. The fixed
 * tests cover several behaviours: forecast, update and deduction steps merging into one row per
 * key; rows split by category; row order; generating again into a cleared set; and the divisor's
 * per-step rounding. gtest builds a new fixture for every test, so no ledger or row state passes
 * between cases.
 */
#include "tables/TEnsinoQ2.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/TableContexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::post;
using testing::Posting;

// Plain snapshot of one visible row. fonte, grupo and codigo hold FONGRUPO, VINGRUPO and
// VINCODIGO, and inicial, atual and acumulado hold PREV_INICIAL, PREV_ATUAL and ACUMULADO, so
// tests can compare results without naming fields.
struct Row {
    int quadro = 0, seq = 0;
    QString fonte, grupo, codigo, codre, catec;
    double inicial = 0, atual = 0, acumulado = 0;
};

class TEnsinoQ2Test : public ::testing::Test {
  protected:
    // Replaces rows with an empty RowSet before every generation, so a second compute() in one
    // test starts with no rows or fields left from the first. The period is fixed to
    // 2020-01-01..2020-03-31, which is why postings dated 2020-04-01 fall outside it. A divisor of
    // 1 leaves values as posted, and 1000 is the thousands unit.
    void compute(int divisor = 1) {
        rows = RowSet();
        TEnsinoQ2::GeraQuadro(
            testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor), rows);
    }
    // Walks visibleRows() in the order the RowSet gives, so tests see GeraQuadro's filtering and
    // ordering as a reader would. The field names read here must match the ones the generator
    // writes, or the reads come back empty or zero.
    std::vector<Row> all() const {
        std::vector<Row> out;
        for (int r : rows.visibleRows()) {
            // s and d are shorthands that read a text or a number from the current row r by field
            // name.
            const auto s = [&](const char* f) { return rows.asString(r, QLatin1String(f)); };
            const auto d = [&](const char* f) { return rows.asFloat(r, QLatin1String(f)); };
            out.push_back({rows.asInteger(r, QStringLiteral("QUADRO")),
                           rows.asInteger(r, QStringLiteral("SEQ")), s("FONGRUPO"), s("VINGRUPO"),
                           s("VINCODIGO"), s("CODRE"), s("CATEC"), d("PREV_INICIAL"), d("PREV_ATUAL"),
                           d("ACUMULADO")});
        }
        return out;
    }

    // Per-test ledger that post() writes to and that tableContext hands to the generator through
    // dm().
    LedgerFixture ledger;
    RowSet rows;
};

// Where one posting of 100.00 lands: the lines that show it and in which column.
struct SelectionCase {
    const char* name;
    Posting posting;
    std::vector<std::pair<int, int>> lines; // (QUADRO, SEQ); empty: no line takes it
    // Names PREV_INICIAL, PREV_ATUAL or ACUMULADO; the test maps any other name to ACUMULADO.
    const char* column;
    // Printed with each failure so the broken selection rule is named.
    const char* reason;
};

class TEnsinoQ2Selection : public TEnsinoQ2Test, public ::testing::WithParamInterface<SelectionCase> {};

// Every row produced must hold exactly 100.00 in the chosen column, and the visible (QUADRO, SEQ)
// list must equal c.lines. An empty lines vector therefore asserts that no row appears at all. A
// posting selected by two lines, as in YieldSource02BothLines, must show the full 100.00 in each;
// it is not split between them.
TEST_P(TEnsinoQ2Selection, PostingLandsInTheExpectedLines) {
    const SelectionCase& c = GetParam();
    post(ledger, c.posting);
    compute();
    std::vector<std::pair<int, int>> got;
    for (const Row& r : all()) {
        got.emplace_back(r.quadro, r.seq);
        // Picks the field to check by comparing the case's column name.
        const double value = QLatin1String(c.column) == QLatin1String("PREV_INICIAL") ? r.inicial
                             : QLatin1String(c.column) == QLatin1String("PREV_ATUAL") ? r.atual
                                                                                      : r.acumulado;
        EXPECT_EQ(value, 100.0) << c.column << " of line " << r.seq << ": " << c.reason;
    }
    EXPECT_EQ(got, c.lines) << c.reason;
}

// Realised revenue is credit minus debit; forecasts debit minus credit.
Posting realised(const char* codre, const char* fonte, const char* grupo, const char* codigo = "001") {
    // Fields in brace order: account, debit, credit, revenue code, source, group, code. Realised
    // is credit minus debit, so credit 100 with debit 0 gives +100.00. The literal cases below add
    // an IE as the eighth value and a date as the ninth.
    return {"621200000", 0, 100, codre, fonte, grupo, codigo};
}
Posting forecast(const char* balco, const char* codre, const char* fonte) {
    // Debit 100 with credit 0 gives +100.00 under the forecast sign; group and code keep Posting's
    // defaults.
    return {balco, 100, 0, codre, fonte};
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ2Realised, TEnsinoQ2Selection,
    ::testing::Values(SelectionCase{"FundebTransfer",
                                    realised("17580111", "02", "261"),
                                    {{2, 3}},
                                    "ACUMULADO",
                                    "FUNDEB code, source 02, group 26x"},
                      SelectionCase{"FundebTransferGroup263",
                                    realised("17580111", "02", "263"),
                                    {},
                                    "ACUMULADO",
                                    "group 263 is left out of the realised FUNDEB transfers"},
                      SelectionCase{"FundebTransferGroup270",
                                    realised("1718091101", "05", "270"),
                                    {{2, 3}},
                                    "ACUMULADO",
                                    "17180911 is a prefix; group 27x counts"},
                      SelectionCase{"FundebTransferOwnSource",
                                    realised("17580111", "01", "261"),
                                    {},
                                    "ACUMULADO",
                                    "source 01 is not a transfer source"},
                      SelectionCase{"YieldOwnSourceGroup200",
                                    realised("13210011", "01", "200"),
                                    {{1, 2}},
                                    "ACUMULADO",
                                    "yield of a non-FUNDEB group 2xx, source 01 allowed in line 2"},
                      SelectionCase{"YieldFundebGroupSource02",
                                    realised("13210011", "02", "261"),
                                    {{2, 4}},
                                    "ACUMULADO",
                                    "yield of FUNDEB money"},
                      SelectionCase{"YieldFundebGroupSource05",
                                    realised("13210099", "05", "271"),
                                    {{2, 4}},
                                    "ACUMULADO",
                                    "line 4 realised takes every 1321 yield of groups 26x/27x"},
                      SelectionCase{"YieldFundebGroupSource01",
                                    realised("13210011", "01", "261"),
                                    {},
                                    "ACUMULADO",
                                    "line 2 excludes groups 26x, line 4 source 01"},
                      SelectionCase{"YieldOutsideGroup2",
                                    realised("13210011", "02", "300"),
                                    {},
                                    "ACUMULADO",
                                    "line 2 needs an application group beginning with 2"},
                      SelectionCase{"TransferByApplicationGroup",
                                    realised("17180121", "02", "220"),
                                    {{1, 1}},
                                    "ACUMULADO",
                                    "line 1 realised selects by application group, whatever the code"},
                      SelectionCase{"TransferApplicationCode000",
                                    realised("17180121", "02", "220", "000"),
                                    {},
                                    "ACUMULADO",
                                    "application code 000 is left out of line 1"},
                      SelectionCase{"TransferGroupNotListed",
                                    realised("17180121", "02", "211"),
                                    {},
                                    "ACUMULADO",
                                    "group 211 is not one of the listed groups"},
                      SelectionCase{"TransferOwnSource",
                                    realised("17180121", "01", "220"),
                                    {},
                                    "ACUMULADO",
                                    "line 1 takes sources 02 and 05 only"},
                      SelectionCase{"IE32",
                                    {"621200000", 0, 100, "17580111", "02", "261", "001", 32},
                                    {{2, 3}},
                                    "ACUMULADO",
                                    "IE 32 is the last counted"},
                      SelectionCase{"IE33",
                                    {"621200000", 0, 100, "17580111", "02", "261", "001", 33},
                                    {},
                                    "ACUMULADO",
                                    "IE above 32 is left out"},
                      SelectionCase{
                          "AfterThePeriod",
                          {"621200000", 0, 100, "17580111", "02", "261", "001", 10, QDate(2020, 4, 1)},
                          {},
                          "ACUMULADO",
                          "postings after the period end are left out"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ2Forecast, TEnsinoQ2Selection,
    ::testing::Values(SelectionCase{"ExactCode",
                                    forecast("521110000", "17181021", "02"),
                                    {{1, 1}},
                                    "PREV_INICIAL",
                                    "17181021 is an exact code of line 1"},
                      SelectionCase{"LongerThanExactCode",
                                    forecast("521110000", "1718102101", "02"),
                                    {},
                                    "PREV_INICIAL",
                                    "an exact pattern does not take longer codes"},
                      SelectionCase{"PrefixCode",
                                    forecast("521110000", "17180599", "05"),
                                    {{1, 1}},
                                    "PREV_INICIAL",
                                    "171805% is a prefix"},
                      SelectionCase{"TransferOwnSource",
                                    forecast("521110000", "17181021", "01"),
                                    {},
                                    "PREV_INICIAL",
                                    "transfers take sources 02 and 05"},
                      SelectionCase{"YieldOwnSource",
                                    forecast("521110000", "13210011", "01"),
                                    {{1, 2}},
                                    "PREV_INICIAL",
                                    "line 2 forecast by code 1321, source 01 allowed"},
                      SelectionCase{"YieldSource02BothLines",
                                    forecast("521110000", "13210011", "02"),
                                    {{1, 2}, {2, 4}},
                                    "PREV_INICIAL",
                                    "the forecasts of lines 2 and 4 both select 13210011 by code"},
                      SelectionCase{"FundebForecastAnyGroup",
                                    {"521110000", 100, 0, "17580111", "02", "263", "001"},
                                    {{2, 3}},
                                    "PREV_INICIAL",
                                    "forecasts select by code only: group 263 still shows"},
                      SelectionCase{"UpdatedOnly",
                                    forecast("521210101", "17580111", "02"),
                                    {{2, 3}},
                                    "PREV_ATUAL",
                                    "521% outside 5211% is an update of the forecast"}),
    [](const auto& info) { return std::string(info.param.name); });

// Seven postings share code 17580111 and source 02 and differ by group and account, giving three
// rows ordered 261, 262, 263. Group 261 takes 5000 initial, 5000+500=5500 updated, and
// 1000-150=850 realised. Group 262 has only the 40.00 deduction. Group 263 keeps its 700 forecast
// in both forecast columns, while its 300 realised is dropped.
TEST_F(TEnsinoQ2Test, StepsMergeIntoTheRowOfTheSameSourceApplicationAndCode) {
    // Lookup rows, so the descriptive columns of the first row can be checked below.
    ledger.dm().execute(
        QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('02', 'TRANSF. ESTADO')"));
    ledger.dm().execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('261', '001', 'FUNDEB 70')"));
    // The test expects NOMRE "FUNDEB" for code 17580111, so the generator must find this RECTAB
    // row from the posting's code.
    ledger.dm().execute(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('1758.01.11.00', '175801110000', 'FUNDEB')"));
    post(ledger, {"521110000", 5000, 0, "17580111", "02", "261", "001"});
    post(ledger, {"521210101", 500, 0, "17580111", "02", "261", "001"});
    post(ledger, {"621200000", 0, 1000, "17580111", "02", "261", "001"});
    // Deduction on the same source, group and code as the realised 1000.00, so it is subtracted in
    // that row rather than making a new one.
    post(ledger, {"621320000", 0, 150, "17580111", "02", "261", "001"});
    post(ledger, {"621390000", 0, 40, "17580111", "02", "262", "001"}); // a deduction with no realised row
    post(ledger, {"521110000", 700, 0, "17580111", "02", "263", "001"});
    post(ledger, {"621200000", 0, 300, "17580111", "02", "263", "001"}); // group 263: not realised here
    compute();

    const std::vector<Row> got = all();
    // ASSERT stops the test before got[1] and got[2] are indexed if the row count differs.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].grupo, QStringLiteral("261"));
    EXPECT_EQ(got[0].inicial, 5000.0) << "5211% only";
    EXPECT_EQ(got[0].atual, 5500.0) << "521% takes both forecast postings";
    EXPECT_EQ(got[0].acumulado, 850.0) << "realised 1000.00 less the 150.00 deduction of the same key";
    EXPECT_EQ(got[1].grupo, QStringLiteral("262"));
    EXPECT_EQ(got[1].acumulado, 40.0) << "a deduction alone is appended with its sign as returned";
    EXPECT_EQ(got[1].inicial, 0.0);
    EXPECT_EQ(got[2].grupo, QStringLiteral("263"));
    EXPECT_EQ(std::make_tuple(got[2].inicial, got[2].atual, got[2].acumulado),
              std::make_tuple(700.0, 700.0, 0.0))
        << "group 263: the forecast shows, the realised transfer is left out";

    // Descriptive fields come from the lookups; TITULO is the line's title alone.
    const int first = rows.visibleRows().front();
    // The first visible row is the group 261 row, as the checks above established.
    EXPECT_EQ(rows.asString(first, QStringLiteral("FONGRUPODESC")), QStringLiteral("TRANSF. ESTADO"));
    EXPECT_EQ(rows.asString(first, QStringLiteral("VINCODIGONOME")), QStringLiteral("FUNDEB 70"));
    EXPECT_EQ(rows.asString(first, QStringLiteral("NOMRE")), QStringLiteral("FUNDEB"));
    EXPECT_EQ(rows.asString(first, QStringLiteral("TITULO")), QStringLiteral("TRANSFERÊNCIAS"));
}

TEST_F(TEnsinoQ2Test, CategoriesSplitRowsAndFallBackToCommitmentAndAllocation) {
    // Registers both categories so that only d's category reads empty.
    for (const char* c : {"1.7.1.8.01", "1.7.1.8.06"})
        ledger.dm().execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?, 'X')"),
                            {QLatin1String(c)});
    ledger.dm().execute(QStringLiteral("INSERT INTO DESPES (PKEMP, CATEC) VALUES (7, '1.7.1.8.06')"));
    ledger.dm().execute(QStringLiteral("INSERT INTO DESDIS (FICHA, CATEC) VALUES (9, '1.7.1.8.01')"));
    Posting a{"621200000", 0, 100, "17180121", "02", "220", "001"};
    a.catec = "1.7.1.8.01";
    Posting b = a;
    b.catec = "";
    b.pkemp = 7; // category from the commitment
    Posting c = a;
    c.catec = "";
    c.ficha = 9; // category from the allocation: the same as a's
    Posting d = a;
    d.catec = "9.9.9"; // no TABCATEC row: the category reads empty
    for (const Posting& p : {a, b, c, d})
        post(ledger, p);
    compute();
    std::vector<std::pair<QString, double>> got;
    for (const Row& r : all())
        got.emplace_back(r.catec, r.acumulado);
    // Sorting makes the check independent of the order of category rows; the empty QString sorts
    // first.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<QString, double>>{{QString(), 100.0},
                                                            {QStringLiteral("1.7.1.8.01"), 200.0},
                                                            {QStringLiteral("1.7.1.8.06"), 100.0}}))
        << "two postings differing only in category give two rows; a and c share one";
}

TEST_F(TEnsinoQ2Test, RowsComeOrderedByLineSourceApplicationAndCode) {
    post(ledger, realised("13210011", "02", "261")); // line 4
    post(ledger, realised("17180121", "05", "220")); // line 1, source 05
    post(ledger, realised("17180121", "02", "230")); // line 1, source 02
    post(ledger, realised("13210011", "01", "200")); // line 2
    post(ledger, realised("17580111", "02", "261")); // line 3
    compute();
    std::vector<std::tuple<int, QString, QString>> got;
    for (const Row& r : all())
        got.emplace_back(r.seq, r.fonte, r.grupo);
    EXPECT_EQ(got,
              (std::vector<std::tuple<int, QString, QString>>{
                  {1, "02", "230"}, {1, "05", "220"}, {2, "01", "200"}, {3, "02", "261"}, {4, "02", "261"}}));
}

TEST_F(TEnsinoQ2Test, GeneratingAgainIntoTheSameOrderedSetGivesTheSameRows) {
    post(ledger, {"521110000", 300, 0, "17580111", "02", "261", "001"});
    post(ledger, {"621200000", 0, 120, "17580111", "02", "261", "001"});
    post(ledger, {"621200000", 0, 80, "13210011", "02", "271", "001"});
    compute();
    const auto summary = [&] {
        std::vector<std::tuple<int, QString, double, double>> out;
        for (const Row& r : all())
            out.emplace_back(r.seq, r.grupo, r.inicial, r.acumulado);
        return out;
    };
    // Snapshot from the first generation, compared after the rerun.
    const auto first = summary();
    rows.clear(); // as a second print does: fields and final order kept, rows emptied
    TEnsinoQ2::GeraQuadro(
        testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), 1, QStringLiteral("C")),
        rows);
    EXPECT_EQ(summary(), first) << "later steps still find their rows; the setting changes nothing";
    // Guards the comparison above against passing trivially on two empty results.
    EXPECT_EQ(first.size(), 2u) << "forecast and realised of line 3 share one row; line 4 has its own";
}

// With a divisor of 1000, each step is divided and rounded to two places before the steps are
// combined. Initial: 1234.50/1000=1.2345 → 1.23. Realised: 1235.00/1000=1.235 → 1.24, less the
// deduction 4.99/1000=0.00499 → 0.00, which gives 1.24. Dividing the net 1230.01 instead would
// give 1.23, so this pins down rounding per step.
TEST_F(TEnsinoQ2Test, ThousandsUnitDividesAndRoundsEveryStep) {
    post(ledger, {"521110000", 1234.50, 0, "17580111", "02", "261", "001"});
    post(ledger, {"621200000", 0, 1235.00, "17580111", "02", "261", "001"});
    post(ledger, {"621320000", 0, 4.99, "17580111", "02", "261", "001"});
    compute(1000);
    const std::vector<Row> got = all();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].inicial, 1.23) << "1.2345 rounds to 1.23";
    EXPECT_EQ(got[0].acumulado, 1.24)
        << "1.235 rounds half away from zero; the deduction 0.00499 rounds to 0.00";
}

} // namespace
} // namespace tesmira
