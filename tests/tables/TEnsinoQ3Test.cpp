/*
 * Checks TEnsinoQ3::GeraQuadro, which builds education expense rows from ledger postings either as
 * Table3Kind::Source, the rows other tables read, or as Table3Kind::Report, the table's own
 * report. Helpers post a default expense line and insert DESDIS allocations and DESPES
 * commitments, which postings reference by ficha and pkemp. compute() generates into a fresh
 * RowSet over the first quarter of 2020, and all() or only() read the visible rows back. The
 * parameterised suites fix the rules for four things: which line a posting's subfunction,
 * function, IE and date choose; which value columns each account fills; which commitments Report
 * drops; and how function, subfunction and category fall back through allocation and commitment.
 * The fixed tests cover the 000 application group, row order, and Report leaving no state behind
 * for a later Source call.
 */
#include "tables/TEnsinoQ3.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/TableContexts.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::post;
using testing::Posting;
using testing::textOrNull;

// A line of education expense (function 12, subfunction 361, category 3.3.90.39.00, source 01,
// application 220/001) unless a case changes a column.
Posting expense(const char* balco, double debit, double credit) {
    // Default posting: a typical education line on source 01 and application 220/001. Debit and
    // credit are passed through so each caller picks the sign; fields not named keep Posting's
    // defaults.
    return {.balco = balco,
            .debit = debit,
            .credit = credit,
            .fonte = "01",
            .grupo = "220",
            .codigo = "001",
            .catec = "3.3.90.39.00",
            .funcao = "12",
            .subfuncao = "361"};
}

// A budget allocation (DESDIS) and a commitment (DESPES) row.
void allocation(LedgerFixture& ledger, int ficha, const char* funcao, const char* subfuncao,
                const char* catec, QVariant modalidade) {
    // One DESDIS row keyed by FICHA. The modality is a QVariant so a case can store a number.
    // Allocation 2 in the fallback suite is given an empty category to model an allocation without
    // one.
    ledger.dm().execute(
        QStringLiteral(
            "INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CATEC, MODALIDADE) VALUES (?, ?, ?, ?, ?)"),
        {ficha, textOrNull(funcao), textOrNull(subfuncao), textOrNull(catec), modalidade});
}
void commitment(LedgerFixture& ledger, int pkemp, const char* catec, const char* catecAnt,
                const char* cfproAnt) {
    // One DESPES row keyed by PKEMP. CATEC_ANT is the former category, and CFPRO_ANT the former
    // programme code. From "12.306.0001.2001" the fallback suite expects function 12 (characters
    // 1-2) and subfunction 306 (characters 4-6).
    ledger.dm().execute(
        QStringLiteral("INSERT INTO DESPES (PKEMP, CATEC, CATEC_ANT, CFPRO_ANT) VALUES (?, ?, ?, ?)"),
        {pkemp, textOrNull(catec), textOrNull(catecAnt), textOrNull(cfproAnt)});
}

// The five value columns, compared as a whole through the defaulted ==. An all-zero Values also
// stands for "no row expected" in the account suite.
struct Values {
    double inicial = 0, atualizado = 0, empenhado = 0, liquidado = 0, pago = 0;
    bool operator==(const Values&) const = default;
};
// Lets gtest print Values readably in failure messages.
void PrintTo(const Values& v, std::ostream* os) {
    *os << "{" << v.inicial << ", " << v.atualizado << ", " << v.empenhado << ", " << v.liquidado << ", "
        << v.pago << "}";
}

struct Row {
    int quadro = 0, seq = 0;
    QString funcao, subfuncao, grupo, codigo, catec;
    Values values;
};

class TEnsinoQ3Test : public ::testing::Test {
  protected:
    // Starts from an empty RowSet on every call, so a Report run cannot leave rows that a later
    // Source check would read. The divisor defaults to 1, which leaves values as posted.
    void compute(Table3Kind kind, int divisor = 1) {
        rows = RowSet();
        TEnsinoQ3::GeraQuadro(
            testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor), rows, kind);
    }
    // Reads visible rows in RowSet order, with the five value fields packed into Values.
    std::vector<Row> all() const {
        std::vector<Row> out;
        for (int r : rows.visibleRows()) {
            const auto s = [&](const char* f) { return rows.asString(r, QLatin1String(f)); };
            const auto d = [&](const char* f) { return rows.asFloat(r, QLatin1String(f)); };
            out.push_back({rows.asInteger(r, QStringLiteral("QUADRO")),
                           rows.asInteger(r, QStringLiteral("SEQ")),
                           s("FUNCAO"),
                           s("SUBFUNCAO"),
                           s("VINGRUPO"),
                           s("VINCODIGO"),
                           s("CATEC"),
                           {d("INICIAL"), d("ATUALIZADO"), d("EMPENHADO"), d("LIQUIDADO"), d("PAGO")}});
        }
        return out;
    }
    // Records a failure unless exactly one row is visible but keeps going. It returns zeros when
    // there is none, so front() is never called on an empty vector; with several rows it returns
    // the first.
    Values only() const {
        const std::vector<Row> got = all();
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Values{} : got.front().values;
    }

    LedgerFixture ledger;
    RowSet rows;
};

// Which line takes a posting of 100.00 on the initial appropriation.
struct LineCase {
    const char* name;
    Posting posting;
    // Cases with 0 expect no row at all.
    int seq; // 0: no line
    const char* reason;
};

class TEnsinoQ3Lines : public TEnsinoQ3Test, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TEnsinoQ3Lines, SubfunctionFunctionAndBoundsChooseTheLine) {
    const LineCase& c = GetParam();
    post(ledger, c.posting);
    compute(Table3Kind::Source);
    const std::vector<Row> got = all();
    if (c.seq == 0) {
        EXPECT_TRUE(got.empty()) << c.reason;
        return;
    }
    ASSERT_EQ(got.size(), 1u) << c.reason;
    EXPECT_EQ(got[0].seq, c.seq) << c.reason;
    EXPECT_EQ(got[0].quadro, c.seq == 1 ? 1 : 2);
    EXPECT_EQ(got[0].values.inicial, 100.0) << c.reason;
}

// A 100.00 debit on 522110100 with only the subfunction and function replaced.
Posting initial(const char* subfuncao, const char* funcao = "12") {
    Posting p = expense("522110100", 100, 0);
    p.subfuncao = subfuncao;
    p.funcao = funcao;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ3Cases, TEnsinoQ3Lines,
    ::testing::Values(LineCase{"Sub361", initial("361"), 1, "lower bound of the typical subfunctions"},
                      LineCase{"Sub365", initial("365"), 1, "typical subfunction"},
                      LineCase{"Sub368", initial("368"), 1, "upper bound of the typical subfunctions"},
                      LineCase{"Sub369", initial("369"), 0,
                               "just above the typical range, not atypical either"},
                      LineCase{"Sub360", initial("360"), 0, "just below the typical range"},
                      LineCase{"Sub122", initial("122"), 3, "atypical subfunction"},
                      LineCase{"Sub128", initial("128"), 3, "atypical subfunction"},
                      LineCase{"Sub306", initial("306"), 3, "atypical subfunction"},
                      LineCase{"Sub123", initial("123"), 0, "not one of the three atypical subfunctions"},
                      LineCase{"Function10", initial("365", "10"), 0, "only function 12 is education"},
                      LineCase{"IE33",
                               [] {
                                   // Immediately invoked lambdas build a changed posting inside
                                   // the case initialiser.
                                   Posting p = initial("365");
                                   p.ie = 33;
                                   return p;
                               }(),
                               1, "only IE 34 is left out"},
                      LineCase{"IE34",
                               [] {
                                   Posting p = initial("365");
                                   p.ie = 34;
                                   return p;
                               }(),
                               0, "IE 34 is left out"},
                      LineCase{"AfterThePeriod",
                               [] {
                                   Posting p = initial("365");
                                   p.date = QDate(2020, 4, 1);
                                   return p;
                               }(),
                               0, "postings after the period end are left out"}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns a posting of 100.00 on each account fills.
struct AccountCase {
    const char* name;
    const char* balco;
    // Chooses the side of the 100.00: true posts a debit, false a credit.
    bool debit;
    // All zero means the account must produce no row.
    Values expected;
    const char* reason;
};

class TEnsinoQ3Accounts : public TEnsinoQ3Test, public ::testing::WithParamInterface<AccountCase> {};

// An all-zero expectation checks that nothing is visible; otherwise exactly one row must carry the
// expected columns.
TEST_P(TEnsinoQ3Accounts, AccountChoosesTheColumns) {
    const AccountCase& c = GetParam();
    post(ledger, expense(c.balco, c.debit ? 100.0 : 0.0, c.debit ? 0.0 : 100.0));
    compute(Table3Kind::Source);
    if (c.expected == Values{}) {
        EXPECT_TRUE(all().empty()) << c.reason;
        return;
    }
    EXPECT_EQ(only(), c.expected) << c.reason;
}

// Each account fills the columns it implies. 5221101 fills initial and updated, 5221201 updated
// only, and 52213 nothing. 622130100 fills committed; 622130300 adds liquidated; 622130400 adds
// paid. 85321, 85323 and 85324 do the same for previous years' commitments. A debit on 622130100
// gives -100 because committed is credit minus debit.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ3Cases, TEnsinoQ3Accounts,
    ::testing::Values(
        AccountCase{
            "Initial", "522110100", true, {100, 100, 0, 0, 0}, "the initial appropriation is also in 5221%"},
        AccountCase{"Updated", "522120100", true, {0, 100, 0, 0, 0}, "an update of the appropriation"},
        AccountCase{
            "Cancelled52213", "522130100", true, {}, "52213% is left out of the updated appropriation"},
        AccountCase{"Committed", "622130100", false, {0, 0, 100, 0, 0}, "62213% is committed"},
        AccountCase{"Liquidated", "622130300", false, {0, 0, 100, 100, 0}, "liquidated is also committed"},
        AccountCase{"Paid", "622130400", false, {0, 0, 100, 100, 100}, "paid is committed and liquidated"},
        AccountCase{"RestosCommitted", "853210000", false, {0, 0, 100, 0, 0}, "previous years' commitments"},
        AccountCase{
            "RestosLiquidated", "853230000", false, {0, 0, 100, 100, 0}, "previous years', liquidated"},
        AccountCase{"RestosPaid", "853240000", false, {0, 0, 100, 100, 100}, "previous years', paid"},
        AccountCase{
            "DebitCommitted", "622130100", true, {0, 0, -100, 0, 0}, "committed is credit minus debit"}),
    [](const auto& info) { return std::string(info.param.name); });

// Table 3's own report against the rows other tables read: an
// appropriation of 500.00 and a commitment of 100.00 of which 40.00 paid.
struct KindCase {
    const char* name;
    QVariant modalidade; // of the allocation; null: the postings have no allocation
    const char* catec;
    // True when the Report kind must drop the execution columns while keeping the appropriation
    // columns.
    bool excludedFromOwnReport;
    const char* reason;
};

class TEnsinoQ3Kind : public TEnsinoQ3Test, public ::testing::WithParamInterface<KindCase> {};

// Posts a 500 appropriation, 60 committed on 622130100 and 40 paid on 622130400. Paid also counts
// as committed and liquidated, so Source shows committed 60+40=100, liquidated 40 and paid 40.
// Report must then show the same 500/500 and either the same execution values or zeros in them.
TEST_P(TEnsinoQ3Kind, OwnReportLeavesOutSomeCommitments) {
    const KindCase& c = GetParam();
    // Stays a null QVariant in the NoAllocation case, so the postings reference no allocation.
    QVariant ficha;
    if (!c.modalidade.isNull()) {
        allocation(ledger, 5, "12", "361", c.catec, c.modalidade);
        ficha = 5;
    }
    for (Posting p :
         {expense("522110100", 500, 0), expense("622130100", 0, 60), expense("622130400", 0, 40)}) {
        // Every posting gets the case's category, so category-based exclusion applies to all
        // three.
        p.catec = c.catec;
        p.ficha = ficha;
        post(ledger, p);
    }
    compute(Table3Kind::Source);
    EXPECT_EQ(only(), (Values{500, 500, 100, 40, 40})) << "other tables see every column: " << c.reason;
    compute(Table3Kind::Report);
    const Values own = c.excludedFromOwnReport ? Values{500, 500, 0, 0, 0} : Values{500, 500, 100, 40, 40};
    EXPECT_EQ(only(), own) << c.reason;
}

// Modalities 71, 73 and 74 are dropped from Report, while 72 and 90 are kept. Category
// 3.3.90.47.12 is dropped even under modality 90, while 3.3.90.47.13 is kept. With no allocation
// the commitments are dropped.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ3Cases, TEnsinoQ3Kind,
    ::testing::Values(
        KindCase{"Modality90", 90, "3.3.90.39.00", false, "an ordinary direct application"},
        KindCase{"Modality71", 71, "3.3.71.39.00", true, "modality 71 is left out"},
        KindCase{"Modality72", 72, "3.3.72.39.00", false, "modality 72 is not one of 71, 73, 74"},
        KindCase{"Modality73", 73, "3.3.73.39.00", true, "modality 73 is left out"},
        KindCase{"Modality74", 74, "3.3.74.39.00", true, "modality 74 is left out"},
        KindCase{"Category33904712", 90, "3.3.90.47.12", true, "category 3.3.90.47.12 is left out"},
        KindCase{"Category33904713", 90, "3.3.90.47.13", false, "only 3.3.90.47.12 is left out"},
        KindCase{"NoAllocation", QVariant(), "3.3.90.39.00", true,
                 "without an allocation the modality test is not true"}),
    [](const auto& info) { return std::string(info.param.name); });

// Function, subfunction and category: the posting's own, else the allocation's, else the
// commitment's (function and subfunction from its former programme code).
struct FallbackCase {
    const char* name;
    Posting posting;
    int seq;
    const char *funcao, *subfuncao, *catec;
    const char* reason;
};

class TEnsinoQ3Fallback : public TEnsinoQ3Test, public ::testing::WithParamInterface<FallbackCase> {
  protected:
    // Allocation 1 has a full classification (12/365/3.1.90.11.00), and allocation 2 has 12/122
    // with no category. Commitment 10 has category 3.3.90.30.00 and former code 12.306…;
    // commitment 11 has no category but the former category 3.3.90.39.99 and former code 12.128….
    void SetUp() override {
        allocation(ledger, 1, "12", "365", "3.1.90.11.00", 90);
        allocation(ledger, 2, "12", "122", "", 90);
        commitment(ledger, 10, "3.3.90.30.00", "3.3.90.39.99", "12.306.0001.2001");
        commitment(ledger, 11, "", "3.3.90.39.99", "12.128.0001.2001");
    }
};

// Expects exactly one row, whose line, function, subfunction and category show which source
// supplied each value.
TEST_P(TEnsinoQ3Fallback, ClassificationFallsBackThroughAllocationAndCommitment) {
    const FallbackCase& c = GetParam();
    post(ledger, c.posting);
    compute(Table3Kind::Source);
    const std::vector<Row> got = all();
    ASSERT_EQ(got.size(), 1u) << c.reason;
    EXPECT_EQ(got[0].seq, c.seq) << c.reason;
    EXPECT_EQ(got[0].funcao, QLatin1String(c.funcao)) << c.reason;
    EXPECT_EQ(got[0].subfuncao, QLatin1String(c.subfuncao)) << c.reason;
    EXPECT_EQ(got[0].catec, QLatin1String(c.catec)) << c.reason;
}

Posting classified(const char* funcao, const char* subfuncao, const char* catec, QVariant ficha,
                   QVariant pkemp) {
    // A 100.00 initial appropriation whose own classification is replaced. Empty strings leave a
    // field off the posting, and a null QVariant links no allocation or commitment.
    Posting p = expense("522110100", 100, 0);
    p.funcao = funcao;
    p.subfuncao = subfuncao;
    p.catec = catec;
    p.ficha = ficha;
    p.pkemp = pkemp;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ3Cases, TEnsinoQ3Fallback,
    ::testing::Values(
        FallbackCase{"PostingWins", classified("12", "361", "3.3.90.36.00", 2, 10), 1, "12", "361",
                     "3.3.90.36.00", "the posting's own classification comes first"},
        FallbackCase{"Allocation", classified("", "", "", 1, QVariant()), 1, "12", "365", "3.1.90.11.00",
                     "no classification on the posting: the allocation's"},
        FallbackCase{"CommitmentCategoryBeforeAllocation", classified("", "", "", 1, 10), 1, "12", "365",
                     "3.3.90.30.00", "the commitment's category comes before the allocation's"},
        FallbackCase{"FormerProgrammeCode", classified("", "", "", QVariant(), 10), 3, "12", "306",
                     "3.3.90.30.00",
                     "function and subfunction from characters 1-2 and 4-6 of the former programme code"},
        FallbackCase{"FormerCategory", classified("", "", "", QVariant(), 11), 3, "12", "128", "3.3.90.39.99",
                     "no category anywhere else: the commitment's former one"},
        FallbackCase{"AllocationCategoryBeforeFormer", classified("", "", "", 2, 11), 3, "12", "122",
                     "3.3.90.39.99", "an allocation without category falls through to the former category"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 800 appropriation without group or code is grouped under 000/000. The 300 commitment without
// a group is dropped, because the execution steps need a group beginning with 2. The 120
// commitment on 220/001 gets its own row after the 000 row.
TEST_F(TEnsinoQ3Test, PostingWithoutApplicationIsGroupedUnder000InTheAppropriationsOnly) {
    // Name lookups for the descriptive columns checked below. FUNCAONOME is expected to carry the
    // subfunction's TABSUBFUNCAO name.
    ledger.dm().execute(
        QStringLiteral("INSERT INTO TABSUBFUNCAO (SUBFUNCAO, NOME) VALUES ('361', 'ENSINO FUNDAMENTAL')"));
    ledger.dm().execute(
        QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.3.90.39.00', 'SERVICOS PJ')"));
    Posting appropriation = expense("522110100", 800, 0);
    appropriation.grupo = "";
    appropriation.codigo = "";
    Posting committed = expense("622130100", 0, 300);
    committed.grupo = "";
    committed.codigo = "";
    post(ledger, appropriation);
    post(ledger, committed);
    post(ledger, expense("622130100", 0, 120)); // group 220, code 001: a row of its own
    compute(Table3Kind::Source);
    const std::vector<Row> got = all();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].grupo, QStringLiteral("000"));
    EXPECT_EQ(got[0].codigo, QStringLiteral("000"));
    EXPECT_EQ(got[0].values, (Values{800, 800, 0, 0, 0}))
        << "the execution filters need a group beginning with 2";
    EXPECT_EQ(got[1].grupo, QStringLiteral("220"));
    EXPECT_EQ(got[1].values, (Values{0, 0, 120, 0, 0})) << "appended by the committed step, other columns 0";
    // The first visible row is the 000 row, as established above.
    const int first = rows.visibleRows().front();
    EXPECT_EQ(rows.asString(first, QStringLiteral("FUNCAONOME")), QStringLiteral("ENSINO FUNDAMENTAL"));
    EXPECT_EQ(rows.asString(first, QStringLiteral("NOME")), QStringLiteral("SERVICOS PJ"));
    EXPECT_EQ(rows.asString(first, QStringLiteral("TITULO")),
              QStringLiteral("FUNÇÃO: 12 - EDUCAÇÃO / SUBFUNÇÕES TÍPICAS DE EDUCAÇÃO"));
}

// Expected order: QUADRO, then subfunction, then source and group. The atypical 122 sorts first by
// subfunction but comes last because it lies in QUADRO 2.
TEST_F(TEnsinoQ3Test, RowsComeOrderedByGroupFunctionSubfunctionSourceAndApplication) {
    // Builds a 100.00 initial appropriation with the given subfunction, source and group.
    const auto p = [](const char* subfuncao, const char* fonte, const char* grupo) {
        Posting x = expense("522110100", 100, 0);
        x.subfuncao = subfuncao;
        x.fonte = fonte;
        x.grupo = grupo;
        return x;
    };
    for (const Posting& x : {p("122", "01", "220"), p("365", "05", "212"), p("361", "02", "262"),
                             p("361", "02", "261"), p("361", "01", "220")})
        post(ledger, x);
    compute(Table3Kind::Source);
    std::vector<std::tuple<int, QString, QString>> order;
    // Source and group are joined into one string, so a single comparison checks source before
    // group.
    for (int r : rows.visibleRows())
        order.emplace_back(
            rows.asInteger(r, QStringLiteral("QUADRO")), rows.asString(r, QStringLiteral("SUBFUNCAO")),
            rows.asString(r, QStringLiteral("FONGRUPO")) + rows.asString(r, QStringLiteral("VINGRUPO")));
    EXPECT_EQ(order, (std::vector<std::tuple<int, QString, QString>>{{1, "361", "01220"},
                                                                     {1, "361", "02261"},
                                                                     {1, "361", "02262"},
                                                                     {1, "365", "05212"},
                                                                     {2, "122", "01220"}}));
}

// The same commitment without an allocation is checked first under Report and then under Source.
// Because compute() resets the set each time, the Source result can only differ if the generator
// kept state from the Report call.
TEST_F(TEnsinoQ3Test, TwoGenerationsGiveTheSameRowsWhateverTheKindBefore) {
    post(ledger, expense("622130100", 0, 100));
    compute(Table3Kind::Report);
    // As the NoAllocation kind case shows, Report drops a commitment without an allocation.
    EXPECT_TRUE(all().empty()) << "no allocation: out of the own report";
    compute(Table3Kind::Source);
    EXPECT_EQ(only(), (Values{0, 0, 100, 0, 0}))
        << "the extra condition does not outlive the own report's call";
}

} // namespace
} // namespace tesmira
