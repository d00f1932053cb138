/*
 * Runs TEnsinoQ1::GeraQuadro over a ledger fixture and checks the table 1 rows it produces. It
 * covers the thirteen headings, the merging by revenue code of forecasts, realised postings and
 * deductions, the prefix or exact selection of codes, the cascading totals, and rounding under a
 * thousands divisor. compute regenerates the rows for a period from 1 January 2020. line gathers
 * one line's rows in printed order, and heading reads the first of them as the line's heading.
 */
#include "tables/TEnsinoQ1.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/TableContexts.h"
#include "tables/Layouts.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;

struct Row {
    int quadro;
    int seq;
    QString receita;
    QString titulo;
    Value inicial, atual, acumulado;
};

class TEnsinoQ1Test : public ::testing::Test {
  protected:
    // Starts from an empty RowSet, so each call's rows stand alone. The divisor scales every
    // amount, for example 1000 for thousands.
    void compute(const QDate& dataFim = QDate(2020, 3, 31), int divisor = 1) {
        rows = RowSet();
        TEnsinoQ1::GeraQuadro(testing::tableContext(ledger.dm(), QDate(2020, 1, 1), dataFim, divisor), rows);
    }
    // The data rows of one line, in the printed order.
    std::vector<Row> line(int seq) const {
        std::vector<Row> out;
        for (int r : rows.visibleRows())
            if (rows.asInteger(r, QStringLiteral("SEQ")) == seq)
                out.push_back(
                    {rows.asInteger(r, QStringLiteral("QUADRO")), seq,
                     rows.asString(r, QStringLiteral("RECEITA")), rows.asString(r, QStringLiteral("TITULO")),
                     rows.get(r, QStringLiteral("PREV_INICIAL")), rows.get(r, QStringLiteral("PREV_ATUAL")),
                     rows.get(r, QStringLiteral("ACUMULADO"))});
        return out;
    }
    // The three values of a line's heading.
    std::tuple<double, double, double> heading(int seq) const {
        // Assumes the line has rows and that its first printed row is the heading, which has an
        // empty code. std::get requires the three values to hold doubles.
        const Row h = line(seq).front();
        EXPECT_TRUE(h.receita.isEmpty());
        return {std::get<double>(h.inicial), std::get<double>(h.atual), std::get<double>(h.acumulado)};
    }
    const Row& dataRow(const std::vector<Row>& l, const QString& code) const {
        for (const Row& r : l)
            if (r.receita == code) return r;
        // Records a failure but returns a static default row, so the calling expectations can
        // still run without a dangling reference.
        ADD_FAILURE() << "no row for " << code.toStdString();
        static Row none;
        return none;
    }

    LedgerFixture ledger;
    RowSet rows;
};

const QDate kJan(2020, 1, 2);
// Eleven spaces: the indent that data-row titles start with.
const QString kEleven(11, QLatin1Char(' '));

TEST_F(TEnsinoQ1Test, EmptyJournalGivesTheThirteenHeadings) {
    compute();
    const std::vector<int> order = [&] {
        std::vector<int> seqs;
        for (int r : rows.visibleRows())
            seqs.push_back(rows.asInteger(r, QStringLiteral("SEQ")));
        return seqs;
    }();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 10, 20, 30, 31, 40, 50, 60, 61, 62, 70}));
    // This walks rows by storage index, not printed order. That is enough because every row is a
    // heading here.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int seq = rows.asInteger(r, QStringLiteral("SEQ"));
        const bool nullHeading = seq == 1 || seq == 60;
        for (const char* f : {"PREV_INICIAL", "PREV_ATUAL", "ACUMULADO"}) {
            const Value& v = rows.get(r, QLatin1String(f));
            if (nullHeading)
                EXPECT_TRUE(isNull(v)) << "line " << seq << " " << f;
            else
                EXPECT_EQ(v, Value(0.0)) << "line " << seq << " " << f;
        }
    }
    EXPECT_EQ(rows.asString(0, QStringLiteral("TITULO")),
              QStringLiteral("A) RECEITAS TOTAIS DE IMPOSTOS E TRANSFERÊNCIAS"));
}

TEST_F(TEnsinoQ1Test, RealisedWithoutForecastIsADataRowWithZeroForecasts) {
    // Gives the code a revenue name, so the data row's title becomes "code - ITBI".
    ledger.dm().execute(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, CODRENUMERO, NOMRE) VALUES ('x', '111802310000', 'ITBI')"));
    ledger.post(kJan, QStringLiteral("621200000"), 0, 150.25, QStringLiteral("11180231"));
    compute();
    const std::vector<Row> l = line(4);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].receita, QStringLiteral("11180231"));
    EXPECT_EQ(l[0].titulo, kEleven + QStringLiteral("11180231 - ITBI"));
    EXPECT_EQ(l[0].inicial, Value(0.0));
    EXPECT_EQ(l[0].atual, Value(0.0));
    EXPECT_EQ(l[0].acumulado, Value(150.25));
    EXPECT_EQ(heading(3), std::make_tuple(0.0, 0.0, 150.25));
}

TEST_F(TEnsinoQ1Test, ForecastsRealisedAndDeductionsMergeByCode) {
    const QString iptu = QStringLiteral("11180111");
    const QString iss = QStringLiteral("11180231");
    ledger.post(kJan, QStringLiteral("521110000"), 1000.00, 0, iptu);           // initial forecast
    ledger.post(kJan, QStringLiteral("521210101"), 200.00, 0, iptu);            // updated only
    ledger.post(kJan, QStringLiteral("621200000"), 0, 700.10, iptu);            // realised
    ledger.post(kJan, QStringLiteral("621200000"), 0.10, 0, iptu);              // a reversal
    ledger.post(kJan, QStringLiteral("621320000"), 0, 50.00, iptu);             // deduction
    ledger.post(kJan, QStringLiteral("621390000"), 0, 30.00, iss);              // deduction only
    // Dated after the period end of 31 March, so it must not reach any value.
    ledger.post(QDate(2020, 4, 1), QStringLiteral("621200000"), 0, 99.0, iptu); // after the period
    compute();
    const std::vector<Row> l = line(4);
    ASSERT_EQ(l.size(), 2u);
    const Row& a = dataRow(l, iptu);
    EXPECT_EQ(a.inicial, Value(1000.0)) << "5211% counts in the initial forecast";
    EXPECT_EQ(a.atual, Value(1200.0)) << "521% counts both forecast postings";
    // 700.10 credited less the 0.10 reversal debit gives 700.00. Less the 50.00 deduction that is
    // 650.00.
    EXPECT_EQ(a.acumulado, Value(650.0)) << "realised 700.00 less the 50.00 deduction";
    const Row& b = dataRow(l, iss);
    EXPECT_EQ(b.acumulado, Value(30.0)) << "a deduction alone keeps the sign the query returns";
    EXPECT_EQ(b.inicial, Value(0.0));
    EXPECT_EQ(b.titulo, kEleven + iss + QStringLiteral(" - ")) << "no revenue name: the title ends in ' - '";
    EXPECT_EQ(heading(3), std::make_tuple(1000.0, 1200.0, 680.0));
}

TEST_F(TEnsinoQ1Test, StateTransferLongerCodeUsesPrefixExceptInRealisedAndGroupTwo) {
    const QString longCode = QStringLiteral("1728011101");
    const QString exact = QStringLiteral("17280111");
    // Each code gets the same five postings, so any difference between their rows comes only from
    // how the code is matched.
    for (const QString& code : {longCode, exact}) {
        ledger.post(kJan, QStringLiteral("521110000"), 100.0, 0, code);
        ledger.post(kJan, QStringLiteral("621200000"), 0, 40.0, code);
        ledger.post(kJan, QStringLiteral("621320000"), 0, 4.0, code);
        ledger.post(kJan, QStringLiteral("521120101"), 20.0, 0, code);
        ledger.post(kJan, QStringLiteral("621310100"), 8.0, 0, code);
    }
    compute();
    const std::vector<Row> l41 = line(41);
    ASSERT_EQ(l41.size(), 2u);
    EXPECT_EQ(dataRow(l41, longCode).inicial, Value(100.0));
    EXPECT_EQ(dataRow(l41, longCode).acumulado, Value(-4.0))
        << "realised is exact-code only: the deduction alone remains";
    // 40 realised less 4 deducted gives 36 for the exact code.
    EXPECT_EQ(dataRow(l41, exact).acumulado, Value(36.0));
    const std::vector<Row> l71 = line(71);
    ASSERT_EQ(l71.size(), 1u) << "group 2 takes the exact codes only";
    EXPECT_EQ(l71[0].receita, exact);
    EXPECT_EQ(l71[0].inicial, Value(20.0));
    EXPECT_EQ(l71[0].atual, Value(20.0));
    EXPECT_EQ(l71[0].acumulado, Value(-8.0)) << "621310100 is credit minus debit, sign kept";
    EXPECT_EQ(heading(61), std::make_tuple(20.0, 20.0, -8.0));
}

TEST_F(TEnsinoQ1Test, TotalsCascadeAndLineFiftyIsTwoPlusThirty) {
    ledger.post(kJan, QStringLiteral("621200000"), 0, 10.01, QStringLiteral("11130311")); // line 4
    ledger.post(kJan, QStringLiteral("621200000"), 0, 20.02, QStringLiteral("11130313")); // line 11 (exact)
    ledger.post(kJan, QStringLiteral("621200000"), 0, 99.00,
                QStringLiteral("1113031301")); // exact list: not line 11
    ledger.post(kJan, QStringLiteral("621200000"), 0, 30.03, QStringLiteral("1113031201")); // line 21
    ledger.post(kJan, QStringLiteral("621200000"), 0, 40.04, QStringLiteral("17180121"));   // line 32
    ledger.post(kJan, QStringLiteral("621200000"), 0, 50.05, QStringLiteral("17280121"));   // line 41
    ledger.post(kJan, QStringLiteral("621200000"), 0, 60.06, QStringLiteral("17280121"),
                33); // IE above 32: out
    compute();
    EXPECT_EQ(std::get<2>(heading(2)), 60.06);
    EXPECT_EQ(std::get<2>(heading(30)), 90.09);
    EXPECT_EQ(std::get<2>(heading(50)), 150.15);
    const std::vector<Row> l11 = line(11);
    ASSERT_EQ(l11.size(), 1u) << "the exact list takes 11130313, not 1113031301";
    EXPECT_EQ(l11[0].receita, QStringLiteral("11130313"));
    EXPECT_EQ(std::get<2>(heading(10)), 20.02);
}

TEST_F(TEnsinoQ1Test, ThousandsUnitRoundsHalfAwayFromZero) {
    // 1234.50 / 1000 = 1.2345 → 1.23. 1235.00 / 1000 = 1.235 → 1.24. The debit posting gives
    // -1.24.
    ledger.post(kJan, QStringLiteral("621200000"), 0, 1234.50, QStringLiteral("11130311"));
    ledger.post(kJan, QStringLiteral("621200000"), 0, 1235.00, QStringLiteral("11130341"));
    ledger.post(kJan, QStringLiteral("621200000"), 1235.00, 0, QStringLiteral("11180111"));
    compute(QDate(2020, 3, 31), 1000);
    const std::vector<Row> l = line(4);
    EXPECT_EQ(dataRow(l, QStringLiteral("11130311")).acumulado, Value(1.23));
    EXPECT_EQ(dataRow(l, QStringLiteral("11130341")).acumulado, Value(1.24));
    EXPECT_EQ(dataRow(l, QStringLiteral("11180111")).acumulado, Value(-1.24));
    EXPECT_EQ(std::get<2>(heading(3)), 1.23) << "totals add the rounded rows: 1.23 + 1.24 - 1.24";
}

TEST_F(TEnsinoQ1Test, TwoGenerationsGiveTheSameRows) {
    ledger.post(kJan, QStringLiteral("621200000"), 0, 10.0, QStringLiteral("11130311"));
    compute();
    const int first = rows.rowCount();
    // A second generation into a fresh RowSet over the same ledger must produce the same number of
    // rows.
    RowSet again;
    TEnsinoQ1::GeraQuadro(testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31)), again);
    EXPECT_EQ(again.rowCount(), first);
    // Thirteen headings plus the one data row from the single posting.
    EXPECT_EQ(first, 14);
}

} // namespace
} // namespace tesmira
