/*
 * Checks RowSet against the Q1 layout: how stored values take each field's type and size, how rows
 * are found and ordered, and how SomaLinhas applies a line formula. table1 gives an empty set with
 * the Q1 fields. add appends one row and fills its key, code and three amount fields. The
 * parameterised suite builds one fixed set of rows and then varies only the formula and the target
 * line.
 */
#include "tables/RowSet.h"
#include "data/DbError.h"
#include "tables/Layouts.h"
#include "tables/LineBuilder.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

RowSet table1() {
    RowSet rows;
    rows.setFields(layoutFields(Layout::Q1));
    return rows;
}

// The amounts default to an empty Value, which leaves them null; the SomaLinhas fixture relies on
// this for its target row. Returns the new row's index.
int add(RowSet& rows, int quadro, int seq, const QString& receita, Value a = {}, Value b = {}, Value c = {}) {
    const int r = rows.append();
    rows.set(r, QStringLiteral("QUADRO"), qint32(quadro));
    rows.set(r, QStringLiteral("SEQ"), qint32(seq));
    rows.set(r, QStringLiteral("RECEITA"), receita);
    rows.set(r, QStringLiteral("PREV_INICIAL"), a);
    rows.set(r, QStringLiteral("PREV_ATUAL"), b);
    rows.set(r, QStringLiteral("ACUMULADO"), c);
    return r;
}

TEST(RowSetTest, ValuesTakeTheFieldsTypeAndSize) {
    RowSet rows = table1();
    const int r = rows.append();
    // The lower-case field name still reaches SEQ, and the text "0050" is stored as the integer
    // 50, as the first expectation shows.
    rows.set(r, QStringLiteral("seq"), QStringLiteral("0050"));
    // RECEITA keeps only its first 13 characters, so the stored value is "1234567890123".
    rows.set(r, QStringLiteral("RECEITA"), QStringLiteral("12345678901234567")); // 13 characters at most
    // ACUMULADO is a floating field, so the integer 7 reads back as 7.0.
    rows.set(r, QStringLiteral("ACUMULADO"), qint32(7));
    EXPECT_EQ(rows.get(r, QStringLiteral("SEQ")), Value(qint32(50)));
    EXPECT_EQ(rows.get(r, QStringLiteral("RECEITA")), Value(QStringLiteral("1234567890123")));
    EXPECT_EQ(rows.get(r, QStringLiteral("ACUMULADO")), Value(7.0));
    EXPECT_TRUE(isNull(rows.get(r, QStringLiteral("PREV_ATUAL"))));
    EXPECT_EQ(rows.asFloat(r, QStringLiteral("PREV_ATUAL")), 0.0) << "null reads as 0";
    // Text that does not parse as an integer throws rather than storing a null or a partial
    // number.
    EXPECT_THROW(rows.set(r, QStringLiteral("SEQ"), QStringLiteral("5x")), DbError);
    EXPECT_THROW(rows.get(r, QStringLiteral("NOPE")), DbError);
}

TEST(RowSetTest, LocateFindsTheFirstRowMatchingEveryField) {
    RowSet rows = table1();
    add(rows, 1, 4, QStringLiteral("11130311"));
    // Rows 1 and 2 both match QUADRO 2 and this code, so the expected answer shows that the
    // earlier row wins.
    const int second = add(rows, 2, 63, QStringLiteral("11130311"));
    add(rows, 2, 64, QStringLiteral("11130311"));
    EXPECT_EQ(rows.locate({QStringLiteral("QUADRO"), QStringLiteral("RECEITA")},
                          {Value(qint32(2)), Value(QStringLiteral("11130311"))}),
              std::optional<int>(second));
    // The integer 63 stored in SEQ matches the text "0063", so the lookup converts the value to
    // the field's type before comparing.
    EXPECT_EQ(rows.locate({QStringLiteral("SEQ")}, {Value(QStringLiteral("0063"))}),
              std::optional<int>(second))
        << "a line number given as text with leading zeros";
    EXPECT_EQ(rows.locate({QStringLiteral("QUADRO"), QStringLiteral("RECEITA")},
                          {Value(qint32(3)), Value(QStringLiteral("11130311"))}),
              std::nullopt);
}

// Sorting on QUADRO, then SEQ, then RECEITA puts row 3 (1,3) first and then the three (1,4) rows
// as null, "11130311", "11180231", which is rows 4, 2, 1. Row 0 (QUADRO 2) comes last.
TEST(RowSetTest, IndexOrdersStablyWithNullsFirstAndKeepsAppendOrderOtherwise) {
    RowSet rows = table1();
    add(rows, 2, 61, QString());
    add(rows, 1, 4, QStringLiteral("11180231"));
    add(rows, 1, 4, QStringLiteral("11130311"));
    add(rows, 1, 3, QString());
    // This row never has RECEITA set, so it stays null. That is the case sorted ahead of the text
    // codes.
    const int nullReceita = rows.append();
    rows.set(nullReceita, QStringLiteral("QUADRO"), qint32(1));
    rows.set(nullReceita, QStringLiteral("SEQ"), qint32(4));
    EXPECT_EQ(rows.visibleRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    rows.setIndexFieldNames(QStringLiteral("QUADRO;SEQ;RECEITA"));
    EXPECT_EQ(rows.visibleRows(), (std::vector<int>{3, 4, 2, 1, 0}));
    // An unknown name anywhere in the list throws.
    EXPECT_THROW(rows.setIndexFieldNames(QStringLiteral("QUADRO;NOPE")), DbError);
}

// Formula lines: totals of the rows of each term, combined by its operator.
struct FormulaCase {
    // Also used as the instantiated test's name suffix.
    const char* name;
    const char* formula;
    int target;
    std::vector<double> expected; // the target heading's three values afterwards; empty: untouched
    // Printed with any failed expectation.
    const char* why;
};

class SomaLinhasTest : public testing::TestWithParam<FormulaCase> {};

TEST_P(SomaLinhasTest, WritesTheTargetHeading) {
    const FormulaCase& c = GetParam();
    RowSet rows = table1();
    // Row 0 is the target because it is the first SEQ 9 row. The later SEQ 9 row keeps its 7s,
    // which shows that only one row is written.
    const int target = add(rows, 1, 9, QString());
    add(rows, 1, 4, QString(), 10.0, 20.0, 30.0);
    add(rows, 1, 4, QStringLiteral("1"), 0.125, 0.0, Value{}); // null counts as 0
    add(rows, 2, 5, QString(), 2.0, 4.0, 5.0);                 // other group, same key field
    add(rows, 1, 6, QString(), 0.0, 1.0, 1.0);
    add(rows, 1, 9, QStringLiteral("X"), 7.0, 7.0, 7.0); // a later row of the target line
    // SEQ is the field the formula's line numbers are matched against. The three names are the
    // amount fields the formula totals and writes.
    SomaLinhas(rows, QStringLiteral("SEQ"), c.target, QLatin1String(c.formula),
               {QStringLiteral("PREV_INICIAL"), QStringLiteral("PREV_ATUAL"), QStringLiteral("ACUMULADO")});
    if (c.expected.empty()) {
        EXPECT_TRUE(isNull(rows.get(target, QStringLiteral("PREV_INICIAL")))) << c.why;
        return;
    }
    EXPECT_EQ(rows.get(target, QStringLiteral("PREV_INICIAL")), Value(c.expected[0])) << c.why;
    EXPECT_EQ(rows.get(target, QStringLiteral("PREV_ATUAL")), Value(c.expected[1])) << c.why;
    EXPECT_EQ(rows.get(target, QStringLiteral("ACUMULADO")), Value(c.expected[2])) << c.why;
    // The formula's row selection must not be left applied, or later readers would see a filtered
    // set.
    EXPECT_FALSE(rows.filtered()) << "the filter is switched off afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SomaLinhasTest,
    testing::Values(
        FormulaCase{
            "OneTerm", "4+", 9, {10.13, 20.0, 30.0}, "every row of line 4, rounded half up: 10.125 → 10.13"},
        FormulaCase{"AcrossGroups", "4+5+", 9, {12.13, 24.0, 35.0}, "a term sees the line in both groups"},
        FormulaCase{"Minus", "4+5-", 9, {8.13, 16.0, 25.0}, "'-' subtracts the term"},
        FormulaCase{"Times", "4+5*", 9, {20.25, 80.0, 150.0}, "'*' multiplies the running total"},
        FormulaCase{"DivideByZeroFirstField",
                    "4+6/",
                    9,
                    {0.0, 0.0, 0.0},
                    "a divisor whose first field sums to 0 zeroes all three"},
        FormulaCase{"Divide", "4+5/", 9, {5.06, 5.0, 6.0}, "'/' divides each total by the term's own sum"},
        FormulaCase{"MissingLine", "4+77+", 9, {10.13, 20.0, 30.0}, "a line without rows adds 0"},
        FormulaCase{"TrailingDigitsIgnored",
                    "4+5",
                    9,
                    {10.13, 20.0, 30.0},
                    "digits after the last operator are ignored"},
        FormulaCase{"NoTargetRow", "4+", 99, {}, "a target without a row writes nothing"}),
    [](const testing::TestParamInfo<FormulaCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira
