/*
 * Checks the SQL building for the tables. It covers which line steps may share one combined
 * statement (sameCombination), which totals may be summed from another statement's groups
 * (sumsInto), the checks on lookup joins, how conditions render, and how a Statement's bound
 * values follow its text. The cases are built from the real steps of tables 1 to 4 and the table 8
 * transfers, over a first-quarter-2020 period, and stepOf picks one step by line number and
 * position. The last test checks that the period reaches a statement only as bound values, never
 * in its text.
 */
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"
#include "tables/TEnsinoQ8.h"

#include <gtest/gtest.h>
#include <stdexcept>

// Which steps share one combined statement is decided from their structure: a wrong answer either
// sums a step over lines it must not read (rows change) or sends more statements than needed.
namespace tesmira {
namespace {

// The first quarter of 2020. The last test compares it with the fourth quarter.
PeriodBounds period() {
    PeriodBounds b;
    b.AnoExercicio = 2020;
    b.DataIni = QDate(2020, 1, 1);
    b.DataFim = QDate(2020, 3, 31);
    return b;
}

// Finds the first line with this seq and returns its step at that position. It throws
// std::out_of_range when the line is missing or has too few steps.
const LineStep& stepOf(const std::vector<LineSteps>& lines, int seq, size_t step) {
    for (const LineSteps& l : lines)
        if (l.seq == seq) return l.steps.at(step);
    throw std::out_of_range("no such line");
}

struct CombinationCase {
    const char* name;
    // These are references into the step vectors built in the test, so those vectors must outlive
    // the cases array.
    const LineStep& a;
    const LineStep& b;
    bool together;
    const char* why;
};

TEST(SqlWriterTest, StepsShareAStatementWhenTheyHaveTheSameShape) {
    const auto q1 = TEnsinoQ1::DataLines(period());
    const auto q2 = TEnsinoQ2::DataLines(period());
    const auto q3 = TEnsinoQ3::DataLines(period(), Table3Kind::Report);
    const auto q3source = TEnsinoQ3::DataLines(period(), Table3Kind::Source);
    const auto q4 = TEnsinoQ4::DataLines(period());
    const CombinationCase cases[] = {
        {"table 1, forecast and realised of one line", stepOf(q1, 4, 0), stepOf(q1, 4, 2), true,
         "same codes, only the accounts differ"},
        {"table 1, line 41 forecast and realised", stepOf(q1, 41, 0), stepOf(q1, 41, 2), true,
         "the codes differ: each step's sum tests its own"},
        {"table 1, two lines", stepOf(q1, 4, 0), stepOf(q1, 11, 0), true, "each sum tests its line's codes"},
        {"table 2, forecast and realised of line 3", stepOf(q2, 3, 0), stepOf(q2, 3, 2), true,
         "the application group is tested in the realised step's sum"},
        {"table 3, initial and committed", stepOf(q3, 1, 0), stepOf(q3, 1, 2), true,
         "pre-summed: the application group is tested in the inner sums"},
        {"table 3, the report's and the source rows' committed", stepOf(q3, 1, 2), stepOf(q3source, 1, 2),
         true, "pre-summed: the report's extra category test is made per step on the sums"},
        {"table 4, entries and exits", stepOf(q4, 2, 1), stepOf(q4, 2, 2), true, "the very same lines"},
        {"table 4, opening and entries", stepOf(q4, 2, 0), stepOf(q4, 2, 1), true,
         "the entries join the source group on its key and read nothing of it: the same groups"},
        {"table 4, cash and control entries", stepOf(q4, 1, 1), stepOf(q4, 6, 1), false,
         "the control accounts select the source"},
        {"tables 1 and 2", stepOf(q1, 4, 0), stepOf(q2, 3, 0), false, "other columns, other lookups"},
    };
    // Sharing a statement is a symmetric relation, so each pair is checked in both orders.
    for (const CombinationCase& c : cases) {
        EXPECT_EQ(sql::sameCombination(c.a, c.b), c.together) << c.name << ": " << c.why;
        EXPECT_EQ(sql::sameCombination(c.b, c.a), c.together) << c.name << " (reversed)";
    }
}

// A total is summed from the groups of another statement only where that statement reads every line
// the total reads, once: the lookups they join differently are read by neither and joined on a key.
TEST(SqlWriterTest, ATotalIsSummedFromAnotherStatementOnlyWhereItsLinesAreTheSame) {
    const auto q3 = TEnsinoQ3::DataLines(period(), Table3Kind::Source);
    const auto q4 = TEnsinoQ4::DataLines(period());
    const LineStep transfers = TEnsinoQ8::TransfersStep(period());
    const CombinationCase cases[] = {
        {"transfers into table 4's cash entries", transfers, stepOf(q4, 1, 1), true,
         "the same bank account and entity; the application code and source are read by neither"},
        {"transfers into table 4's control entries", transfers, stepOf(q4, 6, 1), true,
         "the control rows join the source group on its key"},
        {"transfers into table 3", transfers, stepOf(q3, 1, 2), false,
         "the transfers read the bank account, which the expense statement does not join"},
        {"table 4 into the transfers", stepOf(q4, 1, 1), transfers, false, "table 4 selects its groups"},
        {"transfers into transfers", transfers, transfers, false, "a total has no groups to sum"},
    };
    // sumsInto is not symmetric. The transfers sum into table 4's cash entries, but table 4 does
    // not sum into the transfers, so each case is checked in its stated direction only.
    for (const CombinationCase& c : cases)
        EXPECT_EQ(sql::sumsInto(c.a, c.b), c.together) << c.name << ": " << c.why;
}

TEST(SqlWriterTest, AJoinWithoutTheLookupItReadsOrTwoLookupsUnderOneAliasAreRefused) {
    EXPECT_THROW(sql::joins({Lookup::Category}), std::logic_error); // reads the commitment and allocation
    EXPECT_THROW(sql::joins({Lookup::ApplicationCodeLineFirst}), std::logic_error); // reads the bank account
    EXPECT_THROW(sql::joins({Lookup::Commitment, Lookup::Entity}), std::logic_error); // both E
    // With the commitment and allocation present, the category lookup is accepted, and here the
    // lookup listed before it is not the one it depends on.
    EXPECT_NO_THROW(sql::joins({Lookup::Allocation, Lookup::Commitment, Lookup::Category}));
}

// Every term and every combination is wrapped in its own parentheses, so grouping survives any
// nesting. Texts are quoted with an inner quote doubled ('0''1'), and the integer 7 stays bare.
TEST(SqlWriterTest, ConditionsKeepTheirGroupingAndQuoteTheirTexts) {
    const Column group = Column::line("VINGRUPO");
    const Condition c =
        negated(allOf({anyOf({term(group, Op::Like, text(QStringLiteral("26%"))), term(group, Op::Eq, 7)}),
                       inList(Column::line("FONGRUPO"), {QStringLiteral("0'1")})}));
    EXPECT_EQ(sql::condition(c).text().toStdString(),
              "(NOT (((P.VINGRUPO LIKE '26%') OR (P.VINGRUPO = 7)) AND (P.FONGRUPO IN ('0''1'))))");
    // Conditions on plain line columns count as not joined. The category expression counts as
    // joined, and GroupOrNone does not.
    EXPECT_FALSE(sql::joined(c));
    EXPECT_TRUE(sql::joined(term(Column::of(Expr::Category), Op::Like, text(QStringLiteral("3%")))));
    EXPECT_FALSE(sql::joined(term(Column::of(Expr::GroupOrNone), Op::Like, text(QStringLiteral("2%")))));
}

// Pieces join with their values in the order their text stands in the statement, whatever order
// they were built in: a pattern that wraps an outer piece around an inner one puts the outer
// piece's values around the inner piece's.
TEST(StatementTest, ValuesFollowTheTextOrder) {
    // Built in two separate pieces, each carrying its own bound value, so the test can check how
    // the values follow the combined text.
    const Statement inner =
        Statement(QStringLiteral("SELECT * FROM T WHERE D <= ")) + Statement::bound(QDate(2020, 3, 31));
    const Statement flag = Statement(QStringLiteral("X = ")) + Statement::bound(7);
    // %2 stands twice in the pattern, so flag's value 7 is bound twice, on both sides of the inner
    // date, following the text order.
    const Statement wrapped = Statement::format(
        QStringLiteral("SELECT CASE WHEN %2 THEN 1 END FROM (%1) P WHERE %2"), {inner, flag});
    EXPECT_EQ(wrapped.text(),
              QStringLiteral("SELECT CASE WHEN X = ? THEN 1 END FROM (SELECT * FROM T WHERE D <= ?) P "
                             "WHERE X = ?"));
    EXPECT_EQ(wrapped.values(), (QVariantList{7, QDate(2020, 3, 31), 7}));
    // join keeps the pieces' order, so the values come out as 7 and then the date.
    EXPECT_EQ(Statement::join({flag, inner}, QStringLiteral(" ; ")).values(),
              (QVariantList{7, QDate(2020, 3, 31)}));
    // Identity is text and values with their types.
    EXPECT_FALSE(Statement::bound(1) == Statement::bound(QStringLiteral("1")));
    // Equal text with values of another type, or of another date, gives a different identity.
    EXPECT_NE(Statement::bound(1).identity(), Statement::bound(QStringLiteral("1")).identity());
    EXPECT_NE(Statement::bound(QDate(2020, 1, 31)).identity(),
              Statement::bound(QDate(2020, 3, 31)).identity());
}

// A step's statement is the same text for every period; the period's dates are its values.
TEST(SqlWriterTest, TheStatementTextIsTheSameForEveryPeriod) {
    // Same year, fourth quarter: only the start and end dates differ from period().
    PeriodBounds q4 = period();
    q4.DataIni = QDate(2020, 10, 1);
    q4.DataFim = QDate(2020, 12, 31);
    const std::vector<LineSteps> first = TEnsinoQ2::DataLines(period());
    const std::vector<LineSteps> last = TEnsinoQ2::DataLines(q4);
    ASSERT_EQ(first.size(), last.size());
    for (size_t l = 0; l < first.size(); ++l)
        for (size_t s = 0; s < first[l].steps.size(); ++s) {
            // Absent steps have no statement to compare.
            if (first[l].steps[s].absent) continue;
            const Statement a = sql::statement(first[l].steps[s]);
            const Statement b = sql::statement(last[l].steps[s]);
            EXPECT_EQ(a.text(), b.text());
            EXPECT_TRUE(a.values().contains(QVariant(QDate(2020, 3, 31)))) << a.text().toStdString();
            EXPECT_TRUE(b.values().contains(QVariant(QDate(2020, 12, 31)))) << b.text().toStdString();
            // The year is bound as a value too. Otherwise the text would differ between years.
            EXPECT_FALSE(a.text().contains(QStringLiteral("2020"))) << a.text().toStdString();
        }
    const sql::Combination c = sql::combined({&first[0].steps[0]});
    // Each '?' in the combined text must have exactly one value, or the placeholders would bind
    // out of step.
    EXPECT_EQ(c.sql.text().count(QLatin1Char('?')), c.sql.values().size());
}

} // namespace
} // namespace tesmira
