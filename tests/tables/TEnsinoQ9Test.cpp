/*
 * Tests Table 9, which gathers the education minimums and applications. Part A comes from
 * TEnsinoQ9::GeraQuadroA and part B from GeraQuadroB, and the last test covers the TdmQuadro9 data
 * module that shows them. Every test posts through testing::postEducation into a ledger with one
 * entity and computes for the first quarter of 2020. valor() looks up a part A row by its SEQ and
 * returns the text "missing" when no row has that SEQ, so an absent line fails the comparison
 * instead of aborting the test.
 */
#include "tables/TEnsinoQ9.h"
#include "data/Tdm.h"
#include "reports/TdmQuadro9.h"
#include "support/LedgerFixture.h"
#include "support/LocalNumbers.h"
#include "support/Postings.h"
#include "support/TableContexts.h"
#include "tables/TEnsinoQ5.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::local;
using testing::paidExpense;
using testing::Posting;

// Realised revenue (credit) or revenue given back (debit).
Posting revenue(double debit, double credit, const char* codre, const char* fonte = "",
                const char* grupo = "") {
    // A debit gives revenue back and a credit realises it. Source and group default to empty.
    return {.balco = "621200000",
            .debit = debit,
            .credit = credit,
            .codre = codre,
            .fonte = fonte,
            .grupo = grupo};
}
// A balance brought forward (IE 1).
Posting opening(const char* balco, double debit, const char* fonte, const char* grupo) {
    // A debit under IE 1 on the given account, as a balance brought forward.
    return {.balco = balco, .debit = debit, .fonte = fonte, .grupo = grupo, .ie = 1};
}

class TEnsinoQ9Test : public ::testing::Test {
  protected:
    void SetUp() override {
        ledger.dm().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM) VALUES (1, 'PREFEITURA', '1')"));
    }
    TableContext context() {
        return testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31));
    }
    void post(const Posting& p) { testing::postEducation(ledger, p); }
    void computeA() {
        a = RowSet();
        TEnsinoQ9::GeraQuadroA(context(), a);
    }
    void computeB() {
        b = RowSet();
        TEnsinoQ9::GeraQuadroB(context(), b);
    }
    // VALOR of part A line `seq`.
    Value valor(int seq) const {
        const std::optional<int> row = a.locate({QStringLiteral("SEQ")}, {Value(qint32(seq))});
        // The "missing" text cannot equal any expected number text, so a lost line shows up as a
        // mismatch on its own SEQ.
        return row ? a.get(*row, QStringLiteral("VALOR")) : Value(QStringLiteral("missing"));
    }

    LedgerFixture ledger;
    RowSet a, b;
};

TEST_F(TEnsinoQ9Test, MinimumsFromTheUnroundedSource) {
    post(revenue(0, 100.01, "17580111", "02", "261")); // FUNDEB transfer
    post(revenue(0, 1234.5, "11130311"));              // a tax
    post(revenue(0, 0.02, "17180121"));                // a federal transfer
    computeA();
    struct Line {
        int seq;
        const char* valor;
        const char* reason;
    };
    const Line lines[] = {
        {1, "1,234.50", "own taxes, grouped"},
        {2, "0.02", "transfers"},
        {3, "1,234.52", "total"},
        {4, "308.63", "25 % of 1234.52 is 308.63"},
        {10, "100.01", "FUNDEB transfers"},
        {11, "0.00", "no income"},
        {12, "100.01", "total FUNDEB"},
        {20, "60.01", "60.006 rounds half away from zero"},
        {21, "95.01", "95.0095"},
        {32, "0.00", "no FUNDEF"},
    };
    for (const Line& l : lines)
        EXPECT_EQ(valor(l.seq), Value(local(l.valor))) << "line " << l.seq << ": " << l.reason;
}

TEST_F(TEnsinoQ9Test, TitleContinuationsHaveNoValue) {
    computeA();
    std::vector<int> seqs;
    for (int r : a.visibleRows()) {
        const int seq = a.asInteger(r, QStringLiteral("SEQ"));
        seqs.push_back(seq);
        // SEQ 5, 53 and 54 continue the title of the line before them, so only these have a null
        // VALOR.
        const bool continuation = seq == 5 || seq == 53 || seq == 54;
        EXPECT_EQ(isNull(a.get(r, QStringLiteral("VALOR"))), continuation) << "line " << seq;
        EXPECT_EQ(a.asInteger(r, QStringLiteral("QUADRO")), 0);
    }
    // The 20 part A lines come in this fixed order even on an empty ledger.
    EXPECT_EQ(seqs,
              (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12, 20, 21, 30, 31, 32, 40, 41, 50, 51, 52, 53, 54}));
    EXPECT_EQ(a.indexFieldNames(), QStringLiteral("SEQ"));
}

TEST_F(TEnsinoQ9Test, NegativeEarmarkedSumsShownPositive) {
    post(revenue(300, 0, "17180500", "02", "220")); // revenue given back
    post(opening("821110200", -200, "92", "220"));  // negative opening balance
    computeA();
    EXPECT_EQ(valor(50), Value(local("300.00")));
    EXPECT_EQ(valor(51), Value(local("200.00")));
    EXPECT_EQ(valor(52), Value(local("500.00"))) << "the two magnitudes added";
}

// The FUNDEB percentages are taken over the 1000 of FUNDEB receipts: 250 gives 25 %, 80 gives 8 %,
// and 330 gives 33 %. The FUNDEF percentages are taken over the 400 balance: teachers 70 + 30 less
// the 30 pension is 70, or 17.5 %. The FUNDEF total 100 + 20 − 30 = 90 is 22.5 %.
TEST_F(TEnsinoQ9Test, ApplicationsFromTables6And5And51) {
    post(paidExpense(250, "3.1.90.11.01", "02", "261", "361")); // FUNDEB teachers
    post(paidExpense(80, "3.3.90.39.00", "05", "262", "361"));  // FUNDEB other
    post(paidExpense(40, "3.3.90.39.00", "01", "220", "361"));  // own, primary
    post(paidExpense(10, "3.3.90.39.00", "01", "200", "365"));  // own, early childhood
    post(paidExpense(70, "3.1.90.11.01", "02", "251", "361"));  // FUNDEF teachers
    post(paidExpense(30, "3.1.90.03.01", "02", "251", "361"));  // FUNDEF pension
    post(paidExpense(20, "3.3.90.39.00", "02", "252", "361"));  // FUNDEF other
    post(revenue(0, 1000, "17580111", "02", "261"));            // FUNDEB transfers
    post(opening("892110000", 400, "02", "251"));               // FUNDEF balance
    computeB();
    struct Line {
        int ordem;
        const char* titulo;
        double empenhado;
        double percent;
        const char* reason;
    };
    const Line lines[] = {
        {1, "Recursos Próprios - Ed. Básica", 50, 0,
         "net own expenses; no tax revenue: null percentages as 0.00"},
        {2, "Magistério", 250, 25, "Table 5 line 31 over the FUNDEB receipts"},
        {3, "Outras", 80, 8, "Table 5 line 32"},
        {3, "Total", 330, 33, "Table 5 line 30"},
        {4, "Magistério", 70, 17.5, "Table 5.1 net teachers' line 31: 100 less the pension, of 400"},
        {5, "Total", 90, 22.5, "Table 5.1 net line 30"},
    };
    ASSERT_EQ(b.rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        const Line& l = lines[r];
        EXPECT_EQ(b.asInteger(r, QStringLiteral("QUADRO")), 2);
        EXPECT_EQ(b.asInteger(r, QStringLiteral("ORDEM")), l.ordem) << l.reason;
        EXPECT_EQ(b.asString(r, QStringLiteral("TITULO")), QString::fromUtf8(l.titulo)) << l.reason;
        // Each expense is expected in the same amount under the committed, liquidated and paid
        // columns.
        for (const char* f : {"EMPENHADO", "LIQUIDADO", "PAGO"})
            EXPECT_EQ(b.get(r, QLatin1String(f)), Value(l.empenhado)) << l.reason << " " << f;
        for (const char* f : {"EMPENHADO_PER", "LIQUIDADO_PER", "PAGO_PER"})
            EXPECT_EQ(b.get(r, QLatin1String(f)), Value(l.percent)) << l.reason << " " << f;
    }
    // Row index 4 is the FUNDEF teachers' line, whose group names earlier exercises.
    EXPECT_EQ(b.asString(4, QStringLiteral("GRUPO")), QStringLiteral("FUNDEF EXERC.ANTERIORES"));
}

// The data module exposes its computation to the test.
class Quadro9 : public TdmQuadro9 {
  public:
    using TdmQuadro9::generate;
};

// Part A is split by filters at SEQ 21, so both column sets still hold all 20 rows and show only
// their own half. rowSets() exposes the unfiltered part A as "Q9A". Part B keeps its six rows even
// on an empty ledger.
TEST_F(TEnsinoQ9Test, DataModuleSplitsPartAForTheTwoColumns) {
    Quadro9 q;
    q.generate(context());
    const auto seqs = [](const RowSet& rows) {
        std::vector<int> out;
        for (int r : rows.visibleRows())
            out.push_back(rows.asInteger(r, QStringLiteral("SEQ")));
        return out;
    };
    EXPECT_EQ(seqs(q.cdsQ9A1), (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12, 20, 21}));
    EXPECT_EQ(seqs(q.cdsQ9A2), (std::vector<int>{30, 31, 32, 40, 41, 50, 51, 52, 53, 54}));
    EXPECT_EQ(q.cdsQ9A1.rowCount(), 20) << "the left column's set still holds every row";
    EXPECT_EQ(q.cdsQ9A2.rowCount(), 20);
    EXPECT_EQ(q.cdsQ9A1.filter(), QStringLiteral(" (SEQ  <= 21) "));
    EXPECT_EQ(q.cdsQ9A2.filter(), QStringLiteral(" (SEQ  > 21) "));
    const auto sets = q.rowSets();
    ASSERT_EQ(sets.front().first, QStringLiteral("Q9A"));
    EXPECT_EQ(seqs(*sets.front().second),
              (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12, 20, 21, 30, 31, 32, 40, 41, 50, 51, 52, 53, 54}))
        << "the tool's Q9A is the whole part A";
    EXPECT_EQ(q.cdsQ9B.rowCount(), 6);
}

} // namespace
} // namespace tesmira
