/*
 * Tests the row filter that compiles a filter expression against a row set's fields and then
 * answers, row by row, whether a row passes. A sixteen-row set from fixture() is the input to
 * three parameterised suites. The first compiles each expression and compares the rows that match
 * with an expected list of row indices. The second expects compile to throw DbError with an exact
 * message that includes a character position. The third builds deeply nested expressions and
 * checks that nesting is accepted up to RowFilter::kMaxNesting and refused past it. Every expected
 * list refers to rows by their position in fixture(), so that order is shared by all the cases.
 */
#include "tables/RowFilter.h"

#include "data/DbError.h"
#include "tables/RowSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace tesmira {
namespace {

// Must equal the number of entries in fixture()'s lines[]. The test asserts rowCount against it,
// and allBut enumerates 0 to kRows-1 from it, so adding a fixture line means raising this and
// rechecking every expected list that uses allBut.
constexpr int kRows = 16;
// Position of the only line with null text pointers. Cases that exclude it or expect only it
// assume this index, so it must move if that line moves.
constexpr int kNullRow = 11;

// Rows shaped like Tables 2, 3 and 5.1 rows, so that the engines' own filter texts can be run as
// they are. Row 11 is null in every field but QUADRO and SEQ; row 3 holds empty texts instead.
RowSet fixture() {
    // Field names match the engines' filter texts, because compile resolves names against these
    // fields and rejects any other name, as the UnknownField cases show. The declared types decide
    // how comparisons behave: SEQ is an Integer, so '0050' compares as the number 50, while
    // COD_EMPRESA is Text, so '1' and '01' differ.
    RowSet rows({{"QUADRO", FieldType::Integer},
                 {"SEQ", FieldType::Integer},
                 {"ORDEM", FieldType::Integer},
                 {"FONGRUPO", FieldType::Text, 3},
                 {"VINGRUPO", FieldType::Text, 3},
                 {"SUBFUNCAO", FieldType::Text, 3},
                 {"CATEC", FieldType::Text, 13},
                 {"COD_EMPRESA", FieldType::Text, 6},
                 {"TITULO", FieldType::Text, 40},
                 {"VALOR", FieldType::Float}});
    // One fixture row as plain values. The text pointers are UTF-8 literals or null.
    struct Line {
        int quadro, seq, ordem;
        // Only fon is tested for null in the loop below, so a line meant to be null needs fon
        // null, and its other fields are then ignored.
        const char *fon, *vin, *sub, *catec, *empresa, *titulo;
        double valor;
    };
    // A row's index is its position here, and every expected list in filterCases depends on it.
    // Row 3 holds empty texts for COD_EMPRESA and TITULO, and row 11 is the null row. For example,
    // row 10 (SEQ 50) is the only row with SEQ above 21, which is why Table9RightColumn expects
    // just {10}.
    static const Line lines[] = {
        {1, 2, 1, "02", "253", "361", "3.1.90.11.01", "1", "Receitas", 10.5},
        {1, 2, 2, "01", "251", "361", "3.1.90.13.00", "01", "RECEITAS", 0.0},
        {2, 2, 3, "05", "251", "365", "3.1.90.92.31", "10", "receitas de capital", 1000.0},
        {2, 3, 10, "02", "251", "361", "3.1.90.01.05", "", "", -2.25},
        {1, 3, 11, "01", "252", "122", "3.1.90.03.00", "2", "D'Água", 7.0},
        {2, 4, 20, "02", "250", "361", "3.1.90.05.22", "1", "Transferências", 3.5},
        {2, 7, 21, "02", "200", "361", "3.1.71.70.00", "3", "Outras", 100.0},
        {2, 7, 30, "05", "261", "361", "3.1.91.01.00", "7", "Outras", -0.75},
        {2, 7, 31, "01", "201", "361", "3.1.91.13.10", "007", "Outras", 2.5},
        {1, 7, 32, "02", "200", "361", "3.3.90.39.00", "A1", "Outras", 20.0},
        {2, 50, 40, "02", "252", "361", "3.1.90.91.10", "11", "Outras", 1334.57},
        {2, 21, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0},
        {2, 7, 42, "02", "270", "361", "3.1.90.04.00", "12", "Outras", 5.0},
        {1, 4, 11, "02", "251", "361", "3.1.90.03.01", "4", "Outras", 50.0},
        {1, 4, 20, "01", "252", "361", "3.1.90.01.00", "5", "Outras", 60.0},
        {1, 5, 12, "05", "251", "366", "3.1.91.13.12", "6", "Outras", 0.25},
    };
    // Rows are appended in array order, so the index returned by append matches the position in
    // lines[].
    for (const Line& l : lines) {
        const int r = rows.append();
        rows.set(r, "QUADRO", l.quadro);
        rows.set(r, "SEQ", l.seq);
        // Skipping the remaining fields leaves ORDEM, the texts and VALOR unset on this row. The
        // IS NULL cases expect those fields to read as null, while QUADRO and SEQ still hold
        // numbers, so LiteralFirst can select row 11 through QUADRO = 2.
        if (!l.fon) continue; // the null row
        rows.set(r, "ORDEM", l.ordem);
        // fromUtf8 keeps the accented letters of D'Água and Transferências, which TextApostrophe,
        // TextBelow and TextAbove compare character for character.
        rows.set(r, "FONGRUPO", QString::fromUtf8(l.fon));
        rows.set(r, "VINGRUPO", QString::fromUtf8(l.vin));
        rows.set(r, "SUBFUNCAO", QString::fromUtf8(l.sub));
        rows.set(r, "CATEC", QString::fromUtf8(l.catec));
        rows.set(r, "COD_EMPRESA", QString::fromUtf8(l.empresa));
        rows.set(r, "TITULO", QString::fromUtf8(l.titulo));
        // Stored as a double. FloatEquals expects the literal 1334.57 to parse to exactly this
        // value, and FloatNoSpaceBeforeSign expects -2.25 and -0.75 to fall below -0.5.
        rows.set(r, "VALOR", l.valor);
    }
    // Each call builds a fresh set, so no case can see changes made by another.
    return rows;
}

// Returns every row index from 0 to kRows-1 that is not in excluded, in ascending order, which is
// the order the test collects matches in. For example, allBut({10}) gives 0 to 9 and 11 to 15 (15
// indices), and allBut({}) gives all 16.
std::vector<int> allBut(std::vector<int> excluded) {
    std::vector<int> out;
    // A linear search is enough for these lists of at most a few indices.
    for (int r = 0; r < kRows; ++r)
        if (std::find(excluded.begin(), excluded.end(), r) == excluded.end()) out.push_back(r);
    return out;
}

// The retired and pensioner categories of Table 5.1, each compared for equality in its own
// parentheses, the comparisons joined by OR inside one pair, as the engine writes them.
std::string inactiveCategories() {
    // Twenty-two category codes written out in full. No trailing star is used, so each comparison
    // is exact.
    static const char* const codes[] = {
        "3.1.90.05.21", "3.1.90.05.22", "3.1.90.05.23", "3.1.90.05.25", "3.1.90.05.27", "3.1.90.91.10",
        "3.1.90.91.16", "3.1.90.91.30", "3.1.90.91.36", "3.1.90.91.47", "3.1.90.91.54", "3.1.90.91.57",
        "3.1.90.91.59", "3.1.90.94.13", "3.1.91.13.10", "3.1.91.13.12", "3.1.91.13.21", "3.1.91.13.23",
        "3.1.91.92.06", "3.1.91.92.10", "3.1.91.92.18", "3.1.91.92.22"};
    // The text starts as "(", so size() > 1 is false only before the first code and every later
    // code gets " OR " in front. The first two steps give "((CATEC = '3.1.90.05.21')" and then "
    // OR (CATEC = '3.1.90.05.22')".
    std::string text = "(";
    for (const char* code : codes)
        text += std::string(text.size() > 1 ? " OR " : "") + "(CATEC = '" + code + "')";
    // Closes the outer parenthesis, so the whole OR chain stays one term when a case joins it with
    // AND.
    return text + ")";
}

const std::string kExclusions =
    "((NOT CATEC LIKE '_._.71%') AND (NOT CATEC LIKE '_._.73%') AND (NOT CATEC "
    "LIKE '_._.74%') AND ((NOT CATEC LIKE '_._.91%') OR (CATEC LIKE '3.1.91.13%'))) ";

// name becomes the gtest name, so it must be unique and use only letters, digits and underscores.
// rows must be ascending because it is compared to the collected vector as a whole, and why is
// printed only on failure.
struct FilterCase {
    std::string name;
    std::string expression;
    std::vector<int> rows;
    std::string why;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its name and
// expression instead of raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name << ": " << c.expression;
}

// Every expected list was worked out against fixture(). For example, in TextAsNumberNotEqual rows
// 0, 1 and 5 (1, 01, 1) equal 1, rows 3 (empty) and 9 (A1) are not numbers, and row 11 is null.
// That leaves {2, 4, 6, 7, 8, 10, 12, 13, 14, 15}.
std::vector<FilterCase> filterCases() {
    // The first group is the engines' filter texts, kept as written, with their odd blanks and
    // zero-padded numbers such as 0003. The rest each isolate one rule of the grammar or of
    // comparison.
    return {
        // The engines' own texts.
        {"Table2Line3", "QUADRO = 2 AND SEQ = 0003", {3}, "row 4 has SEQ 3 in the other group"},
        {"Table2Line4", "QUADRO = 2 AND SEQ = 0004", {5}, "rows 13 and 14 are line 4 of group 1"},
        {"Table2Line2Group253",
         "QUADRO = 1 AND SEQ = 0002 AND VINGRUPO = '253*'",
         {0},
         "row 1 is line 2 of group 1 but application group 251"},
        {"Table4PreviousYears",
         " (QUADRO = 2) AND (SEQ = 0007) AND  (VINGRUPO = '2*') AND  (VINGRUPO = '200' OR VINGRUPO = '210' "
         "OR VINGRUPO = '220' OR   VINGRUPO = '230' OR VINGRUPO = '240' OR VINGRUPO = '25*' OR VINGRUPO = "
         "'26*')",
         {6, 7},
         "200 is listed and 261 begins with 26; 201 and 270 begin with 2 but are not listed; row 9 is group "
         "1"},
        {"Table1Line50", " (SEQ = 0050) ", {10}, "0050 is line 50"},
        {"FormulaTerm", "SEQ = 4", {5, 13, 14}, "a formula term sees its line in both groups"},
        {"Table9LeftColumn", " (SEQ  <= 21) ", allBut({10}),
         "two blanks after SEQ; only line 50 is above 21"},
        {"Table9RightColumn", " (SEQ  > 21) ", {10}, "two blanks after SEQ"},
        {"SignatureEntity",
         " COD_EMPRESA = '1'",
         {0, 5},
         "a quoted text is compared as text: 01 and 10 differ"},
        {"Table51D1",
         " (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361')",
         {0, 3, 5, 6, 7, 9, 10, 12, 13},
         "sources 02 and 05 in subfunction 361; rows 2 and 15 have other subfunctions, 1 and 8 source 01"},
        {"Table51E1",
         " (VINGRUPO = '251*' OR VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*') ",
         {0, 1, 2, 3, 4, 5, 10, 13, 14, 15},
         "every application group from 250 to 253"},
        {"Table51D2",
         " (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361') AND (CATEC = '3.1.90.11*' OR CATEC = "
         "'3.1.90.13*' OR CATEC = '3.1.90.96*' OR CATEC = '3.1.90.92*' OR CATEC = '3.1.91.13*' OR CATEC = "
         "'3.1.90.04*' OR CATEC = '3.1.90.16*') AND " +
             kExclusions,
         {0, 12},
         "teachers' pay elements; row 2 (3.1.90.92) is subfunction 365 and row 8 (3.1.91.13) source 01"},
        {"Table51E2",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (SUBFUNCAO = '361')  AND (VINGRUPO = '251*')  AND "
         "(CATEC "
         "LIKE '_.1.%')  AND (NOT CATEC LIKE '_._.__.91%')  AND " +
             kExclusions,
         {3, 13},
         "personnel of group 251 from sources 02 and 05 in subfunction 361"},
        {"Table51D3",
         " (FONGRUPO = '02' OR FONGRUPO = '05') AND (SUBFUNCAO = '361*') AND (NOT CATEC = '3.1.90.11*') AND "
         "(NOT CATEC = '3.1.90.13*') AND (NOT CATEC = '3.1.90.96*') AND (NOT CATEC = '3.1.90.92*') AND (NOT "
         "CATEC = '3.1.91.13*') AND (NOT CATEC = '3.1.90.04*') AND (NOT CATEC = '3.1.90.16*')  AND " +
             kExclusions,
         {3, 5, 9, 10, 13},
         "D1 rows without teachers' pay (0, 12), modality 71 (6) or modality 91 other than 3.1.91.13 (7)"},
        {"Table51E3",
         " (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*') ",
         {0, 4, 5, 10, 14},
         "group 251 left out"},
        {"Table51K10",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND ((CATEC = '3.1.90.01*') OR "
         "(CATEC "
         "= '3.1.90.92.31*'))",
         {2, 3},
         "retirement (row 3) and 3.1.90.92.31 (row 2) of group 251"},
        {"Table51K11",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND (CATEC = '3.1.90.03*')",
         {13},
         "the pension of row 4 is group 252"},
        {"Table51K11b",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '251*')  AND " + inactiveCategories(),
         {15},
         "3.1.91.13.12 is listed; rows 5, 8 and 10 are listed but in other groups or source 01"},
        {"Table51K20",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = "
         "'253*')  AND (CATEC = '3.1.90.01*')",
         {},
         "the retirement of row 14 is group 252 but source 01"},
        {"Table51K21",
         " (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = '253*')  AND (CATEC = '3.1.90.03*')",
         {4},
         "no source condition: the source 01 pension of group 252 counts"},
        {"Table51K21b",
         " (FONGRUPO = '02' OR FONGRUPO = '05')  AND (VINGRUPO = '252*' OR VINGRUPO = '250*' OR VINGRUPO = "
         "'253*')  AND " +
             inactiveCategories(),
         {5, 10},
         "3.1.90.05.22 and 3.1.90.91.10 are listed; row 0 (3.1.90.11.01) is not"},
        {"Table51Net30Minuend", "(ORDEM = 1)", {0}, "the first row"},
        {"Table51Net30Subtrahend",
         " (ORDEM = 10 OR ORDEM = 11 OR ORDEM = 20 OR ORDEM = 21)",
         {3, 4, 5, 6, 13, 14},
         "ORDEM 11 and 20 are carried by two rows each"},
        {"Table51Net31Minuend", " (ORDEM = 2)", {1}, "leading blank"},
        {"Table51Net31Subtrahend", "(ORDEM = 10 OR ORDEM = 11)", {3, 4, 13}, "both rows with ORDEM 11"},
        {"Table51Net32Minuend", "(ORDEM = 3)", {2}, "no blanks"},
        {"Table51Net32Subtrahend", "(ORDEM = 20 OR ORDEM = 21)", {5, 6, 14}, "both rows with ORDEM 20"},

        // Prefix comparison with a trailing *.
        {"PrefixEquals", "VINGRUPO = '251*'", {1, 2, 3, 13, 15}, "values beginning with 251"},
        {"PrefixNotEquals", "CATEC <> '3.1.90.11*'", allBut({0, kNullRow}),
         "rows not beginning with it; the null row is no comparison"},
        {"PrefixNegated", "NOT CATEC = '3.1.90.11*'", allBut({0}),
         "NOT of a comparison with null is true, unlike <>"},
        {"PrefixShort", "VINGRUPO <> '25*'", {6, 7, 8, 9, 12}, "groups not beginning with 25"},
        {"WithoutStarIsExact", "VINGRUPO = '25'", {}, "no * means the whole value"},
        {"StarAloneMatchesAnyText", "VINGRUPO = '*'", allBut({kNullRow}), "an empty prefix"},
        {"LeadingStarIsOrdinary", "VINGRUPO = '*53'", {}, "only a trailing * means a prefix"},
        {"MiddleStarIsOrdinary", "VINGRUPO = '2*3'", {}, "only a trailing * means a prefix"},
        {"StarWithOrderingIsOrdinary",
         "VINGRUPO >= '25*'",
         {0, 1, 2, 3, 4, 5, 7, 10, 12, 13, 14, 15},
         "* sorts before 0, so 250 and up; 200 and 201 are below"},
        {"PrefixOnNumberField", "SEQ = '5*'", {10, 15}, "the number's text 5 and 50 begin with 5"},
        {"PrefixLiteralFirst", "'253*' = VINGRUPO", {0}, "the literal may come first"},

        // LIKE.
        {"LikeModality71", "CATEC LIKE '_._.71%'", {6}, "3.1.71.70.00"},
        {"LikeUnderscores",
         "CATEC LIKE '3.1.90.0_.__'",
         {3, 4, 5, 12, 13, 14},
         "each _ is one character and the whole value must match"},
        {"LikeUnderscoreIsExactlyOne", "VINGRUPO LIKE '2_'", {}, "two characters never match three"},
        {"LikeThreeUnderscores", "VINGRUPO LIKE '2__'", allBut({kNullRow}), "every three-character group"},
        {"LikeWholeValue", "VINGRUPO LIKE '25'", {}, "no wildcard: the whole value"},
        {"LikeSuffix", "VINGRUPO LIKE '%1'", {1, 2, 3, 7, 8, 13, 15}, "% may open the pattern"},
        {"LikeInner", "CATEC LIKE '%.91.%'", {7, 8, 10, 15}, "backtracks over several candidate starts"},
        {"LikeDotIsLiteral", "VINGRUPO LIKE '2.1'", {}, "a dot is no wildcard"},
        {"LikeStarIsLiteral", "VINGRUPO LIKE '25*'", {}, "* means nothing to LIKE"},
        {"LikeCaseSensitive", "TITULO LIKE 'Receitas%'", {0}, "RECEITAS and receitas differ"},
        {"LikePercentMatchesEmpty", "TITULO LIKE '%'", allBut({kNullRow}),
         "the empty text of row 3 matches %"},
        {"LikeEmptyPattern", "TITULO LIKE ''", {3}, "only the empty text"},
        {"NotLike", "CATEC NOT LIKE '3.1.90%'", {6, 7, 8, 9, 15}, "the null row is no comparison"},
        {"NegatedLike", "NOT CATEC LIKE '3.1.90%'", {6, 7, 8, 9, kNullRow, 15}, "NOT of null's false"},
        {"LikeOnNumberField", "SEQ LIKE '5%'", {10, 15}, "matched against the number's text"},

        // Numbers.
        {"LeadingZerosOrdem", "ORDEM = 010", {3}, "010 is 10, not octal"},
        {"QuotedNumberOnIntegerField", "SEQ = '0050'", {10}, "a quoted number compares numerically"},
        {"IntegerAgainstDecimal", "SEQ < 2.5", {0, 1, 2}, "an integer field against a decimal"},
        {"IntegerEqualsDecimalForm", "SEQ = 3.0", {3, 4}, "3.0 is 3"},
        {"IntegerNeverEqualsFraction", "SEQ = 3.5", {}, "no rounding"},
        {"NegativeLiteral", "SEQ > -1", allBut({}), "a negative literal"},
        {"FloatEquals", "VALOR = 1334.57", {10}, "the literal parses to the stored double"},
        {"FloatNegative", "VALOR = -2.25", {3}, "negative decimal"},
        {"FloatRange", "VALOR > -1 AND VALOR < 1", {1, 7, 15}, "0, -0.75 and 0.25"},
        {"FloatNoSpaceBeforeSign", "VALOR<-0.5", {3, 7}, "the sign belongs to the number"},
        {"FloatLeadingPoint", "VALOR = .25", {15}, "a number may start with its point"},
        {"FloatQuoted", "VALOR = '10.5'", {0}, "a quoted number compares numerically"},
        {"FloatZeroIsNotNull", "VALOR = 0", {1}, "the null row is no comparison"},
        {"FloatNotZero", "VALOR <> 0", allBut({1, kNullRow}), "null is not different from 0 either"},
        {"FloatNegatedZero", "NOT VALOR = 0", allBut({1}), "NOT turns the null row's false into true"},

        // A text field against an unquoted number: the value read as a number.
        {"TextAsNumber", "COD_EMPRESA = 1", {0, 1, 5}, "1 and 01 are the number 1; 10 is not"},
        {"TextAsNumberNotEqual",
         "COD_EMPRESA <> 1",
         {2, 4, 6, 7, 8, 10, 12, 13, 14, 15},
         "the empty text and A1 are no numbers, so neither equal nor different"},
        {"TextAsNumberOrder", "COD_EMPRESA > 9", {2, 10, 12}, "numerically 10, 11 and 12 exceed 9"},
        {"TextOrder", "COD_EMPRESA > '9'", {9}, "as text only A1 sorts after 9"},
        {"TextKeepsLeadingZeros", "FONGRUPO = '2'", {}, "as text 02 is not 2"},
        {"TextLeadingZerosAsNumber", "FONGRUPO = 2", {0, 3, 5, 6, 9, 10, 12, 13}, "as a number 02 is 2"},
        {"TextNotNumeric", "CATEC = 3", {}, "category codes are no numbers"},

        // Texts.
        {"TextCaseSensitive", "TITULO = 'RECEITAS'", {1}, "ordinal, case-sensitive"},
        {"TextEmptyIsNotNull", "TITULO = ''", {3}, "the empty text is a value"},
        {"TextApostrophe", "TITULO = 'D''Água'", {4}, "'' is one apostrophe; accents kept"},
        {"TextBelow",
         "TITULO < 'R'",
         {3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15},
         "the empty text, D'Água and Outras; RECEITAS is longer, lower case sorts after upper"},
        {"TextAbove", "TITULO > 'Receitas'", {2, 5}, "receitas de capital and Transferências"},

        // Nulls.
        {"IsNull", "CATEC IS NULL", {kNullRow}, "the null row"},
        {"EmptyTextIsNotNull", "TITULO IS NULL", {kNullRow}, "row 3's empty title is not null"},
        {"IsNotNull", "ORDEM IS NOT NULL", allBut({kNullRow}), "every row but the null one"},
        {"NotIsNull", "NOT CATEC IS NULL", allBut({kNullRow}), "NOT before IS NULL"},

        // Two fields, and literals on both sides.
        {"FieldAgainstField", "ORDEM < SEQ", {0, 10}, "1 < 2 and 40 < 50; the null ORDEM is no comparison"},
        {"TextFieldAgainstNumberField", "COD_EMPRESA = QUADRO", {0, 1}, "1 and 01 against group 1"},
        {"TextFieldAgainstTextField", "SUBFUNCAO > VINGRUPO", allBut({4, kNullRow}),
         "compared as texts: 122 < 252"},
        {"LiteralFirst", "2 = QUADRO", {2, 3, 5, 6, 7, 8, 10, 11, 12}, "the literal may come first"},
        {"LiteralFirstMirrorsOrder", "21 < SEQ", {10}, "21 < SEQ is SEQ > 21"},
        {"LiteralsOnly", "1 = 1", allBut({}), "decided once"},
        {"LiteralsOnlyFalse", "'a' = 'b' OR 2 < 1", {}, "decided once"},

        // Precedence and grouping.
        {"AndBeforeOr",
         "QUADRO = 1 OR QUADRO = 2 AND SEQ = 7",
         {0, 1, 4, 6, 7, 8, 9, 12, 13, 14, 15},
         "group 1, plus line 7 of group 2"},
        {"ParenthesesFirst",
         "(QUADRO = 1 OR QUADRO = 2) AND SEQ = 7",
         {6, 7, 8, 9, 12},
         "line 7 of both groups"},
        {"NotBeforeAnd", "NOT QUADRO = 1 AND SEQ = 2", {2}, "(NOT group 1) AND line 2"},
        {"NotOfGroup", "NOT (QUADRO = 1 AND SEQ = 2)", allBut({0, 1}), "NOT of the parenthesis"},
        {"OrAfterAnd", "SEQ = 2 OR SEQ = 3 AND QUADRO = 2", {0, 1, 2, 3}, "line 2, plus line 3 of group 2"},
        {"DoubleNot", "NOT NOT QUADRO = 1", {0, 1, 4, 9, 13, 14, 15}, "NOT NOT cancels"},
        {"NestedParentheses", "((SEQ = 2))", {0, 1, 2}, "redundant parentheses"},
        {"OrGroupInsideAndChain",
         "SEQ = 2 AND FONGRUPO = '01' AND (VINGRUPO = '251' OR VINGRUPO = '252') AND CATEC LIKE '3.1.90.1%'",
         {1},
         "the parenthesised OR stays one term of the AND chain"},

        // Spelling.
        {"KeywordsAndFieldsAnyCase",
         "quadro = 2 and seq = 0003",
         {3},
         "keywords and names without regard to case"},
        {"MixedCase", "Seq = 4 oR sEq = 50", {5, 10, 13, 14}, "mixed case"},
        {"LowerCaseNotLike", "catec not like '_._.71%'", allBut({6, kNullRow}), "lower-case NOT LIKE"},
        {"LowerCaseIsNotNull", "vingrupo is not null", allBut({kNullRow}), "lower-case IS NOT NULL"},
        {"TabsAndNewLines", "\tQUADRO\t=\t2\nAND\r\nSEQ=0003  ", {3}, "any blank separates"},
        {"NoBlanks",
         "VINGRUPO='25*'AND(SEQ=4)",
         {5, 13, 14},
         "no blank needed around quotes and parentheses"},
        {"NotTouchingParenthesis", "NOT(QUADRO=1)", {2, 3, 5, 6, 7, 8, 10, 11, 12}, "NOT before ("},
        {"Blank", "   ", allBut({}), "a blank expression hides nothing"},
    };
}

// The suite needs nothing beyond the parameter, so the class body is empty.
class RowFilterSelects : public testing::TestWithParam<FilterCase> {};

TEST_P(RowFilterSelects, ExactlyTheseRows) {
    const FilterCase& c = GetParam();
    // A fresh fixture per case, so the compiled filter sees exactly the rows the expected list was
    // derived from.
    const RowSet rows = fixture();
    // Stops the case early if the fixture and kRows disagree, since every index list would
    // otherwise be misread.
    ASSERT_EQ(rows.rowCount(), kRows);
    // compile gets the row set so that field names and types are resolved once, before matching. A
    // malformed expression throws DbError here, which this suite does not catch, so such a case
    // fails as an unexpected exception.
    const auto filter = RowFilter::compile(QString::fromStdString(c.expression), rows);
    std::vector<int> selected;
    // Rows are visited in ascending order, so selected is ascending like the expected lists.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (filter->matches(rows, r)) selected.push_back(r);
    // Vector equality checks both the indices and how many there are. A missing row and an extra
    // row both fail with the case's why text.
    EXPECT_EQ(selected, c.rows) << c.why;
}

// Each case is named from FilterCase::name, so two cases with the same name would clash in the
// suite.
INSTANTIATE_TEST_SUITE_P(RowFilter, RowFilterSelects, testing::ValuesIn(filterCases()),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// message is the whole expected text. Its position counts characters from 1: an error inside the
// text points at the offending token, and an error at the end points one past the last character.
// For example, "SEQ =" has five characters, so it reports position 6.
struct ErrorCase {
    const char* name;
    const char* expression;
    const char* message;
};

// Prints only the name and expression; the long expected message would add nothing.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name << ": " << c.expression;
}

class RowFilterRejects : public testing::TestWithParam<ErrorCase> {};

TEST_P(RowFilterRejects, WithAMessageThatShowsWhere) {
    const ErrorCase& c = GetParam();
    const RowSet rows = fixture();
    // Only DbError is caught. Any other exception type escapes and fails the case.
    try {
        RowFilter::compile(QString::fromUtf8(c.expression), rows);
        // Reached only when compile returned normally. This records a non-fatal failure, and the
        // catch below is then skipped.
        ADD_FAILURE() << "accepted: " << c.expression;
    } catch (const DbError& e) {
        // Exact text match, so wording, quoting, accents and the position number must all agree.
        EXPECT_EQ(e.text().toStdString(), c.message);
    }
}

// Positions traced on the cases: in "VINGRUPO = '25*" the unclosed quote opens at character 12. In
// "TITULO = 'D''" the doubled apostrophe is read as one escaped apostrophe, so the quote opened at
// 10 never closes. "CATEC LIKE '%1' AND (SEQ = 1" has 28 characters, so the missing ')' is
// reported at 29; the % inside the quotes does not disturb the scan.
INSTANTIATE_TEST_SUITE_P(
    RowFilter, RowFilterRejects,
    testing::Values(
        ErrorCase{"UnknownField", "XYZ = 1", "Campo 'XYZ' não encontrado no filtro \"XYZ = 1\" (posição 1)."},
        ErrorCase{
            "UnknownFieldLater", "QUADRO = 1 AND VinGrupo2 = '1'",
            "Campo 'VinGrupo2' não encontrado no filtro \"QUADRO = 1 AND VinGrupo2 = '1'\" (posição 16)."},
        ErrorCase{"UnknownFieldOnTheRight", "SEQ = ORDEM2",
                  "Campo 'ORDEM2' não encontrado no filtro \"SEQ = ORDEM2\" (posição 7)."},
        ErrorCase{"UnclosedParenthesis", "(SEQ = 1",
                  "Erro de sintaxe no filtro \"(SEQ = 1\": ')' esperado no fim da expressão (posição 9)."},
        ErrorCase{"UnopenedParenthesis", "SEQ = 1)",
                  "Erro de sintaxe no filtro \"SEQ = 1)\": ')' sem '(' correspondente (posição 8)."},
        ErrorCase{
            "UnterminatedQuote", "VINGRUPO = '25*",
            "Erro de sintaxe no filtro \"VINGRUPO = '25*\": apóstrofo de fechamento ausente (posição 12)."},
        ErrorCase{
            "QuoteClosedByDoubledApostrophe", "TITULO = 'D''",
            "Erro de sintaxe no filtro \"TITULO = 'D''\": apóstrofo de fechamento ausente (posição 10)."},
        ErrorCase{
            "MissingValue", "SEQ =",
            "Erro de sintaxe no filtro \"SEQ =\": valor esperado após '=' no fim da expressão (posição 6)."},
        ErrorCase{
            "MissingValueBeforeAnd", "SEQ <= AND QUADRO = 1",
            "Erro de sintaxe no filtro \"SEQ <= AND QUADRO = 1\": valor esperado após '<=' antes de 'AND' "
            "(posição 8)."},
        ErrorCase{
            "MissingConditionAtEnd", "SEQ = 1 AND",
            "Erro de sintaxe no filtro \"SEQ = 1 AND\": condição esperada no fim da expressão (posição 12)."},
        ErrorCase{"MissingConditionAtStart", "OR SEQ = 1",
                  "Erro de sintaxe no filtro \"OR SEQ = 1\": condição esperada antes de 'OR' (posição 1)."},
        ErrorCase{"EmptyParentheses", "()",
                  "Erro de sintaxe no filtro \"()\": condição esperada antes de ')' (posição 2)."},
        ErrorCase{"MissingOperator", "SEQ 1",
                  "Erro de sintaxe no filtro \"SEQ 1\": operador esperado após 'SEQ' (posição 5)."},
        ErrorCase{
            "MissingJoin", "SEQ = 1 SEQ = 2",
            "Erro de sintaxe no filtro \"SEQ = 1 SEQ = 2\": AND ou OR esperado antes de 'SEQ' (posição 9)."},
        ErrorCase{"UnknownCharacter", "SEQ # 1",
                  "Erro de sintaxe no filtro \"SEQ # 1\": caractere inesperado '#' (posição 5)."},
        ErrorCase{
            "DoubleQuotes", "VINGRUPO = \"251\"",
            "Erro de sintaxe no filtro \"VINGRUPO = \"251\"\": caractere inesperado '\"' (posição 12)."},
        ErrorCase{"BadNumber", "SEQ = 12abc",
                  "Erro de sintaxe no filtro \"SEQ = 12abc\": número inválido '12abc' (posição 7)."},
        ErrorCase{"TwoPoints", "VALOR = 1.2.3",
                  "Erro de sintaxe no filtro \"VALOR = 1.2.3\": número inválido '1.2.3' (posição 9)."},
        ErrorCase{
            "TextForNumberField", "QUADRO = 'abc'",
            "Valor 'abc' inválido para o campo numérico QUADRO no filtro \"QUADRO = 'abc'\" (posição 10)."},
        ErrorCase{"LikeWithoutQuotes", "CATEC LIKE 3",
                  "Erro de sintaxe no filtro \"CATEC LIKE 3\": padrão entre apóstrofos esperado antes de '3' "
                  "(posição 12)."},
        ErrorCase{
            "LikeOnLiteral", "'abc' LIKE 'a%'",
            "Erro de sintaxe no filtro \"'abc' LIKE 'a%'\": LIKE exige um campo à esquerda (posição 1)."},
        ErrorCase{"NotWithoutLike", "SEQ NOT = 1",
                  "Erro de sintaxe no filtro \"SEQ NOT = 1\": LIKE esperado antes de '=' (posição 9)."},
        ErrorCase{"IsWithoutNull", "SEQ IS 1",
                  "Erro de sintaxe no filtro \"SEQ IS 1\": NULL esperado antes de '1' (posição 8)."},
        ErrorCase{"EqualsNull", "CATEC = NULL",
                  "Erro de sintaxe no filtro \"CATEC = NULL\": NULL só é aceito após IS (posição 9)."},
        ErrorCase{
            "PercentInPattern", "CATEC LIKE '%1' AND (SEQ = 1",
            "Erro de sintaxe no filtro \"CATEC LIKE '%1' AND (SEQ = 1\": ')' esperado no fim da expressão "
            "(posição 29)."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Nesting: up to the bound an expression parses and means what its innermost condition means
// (an even number of NOTs); past it the parser refuses at the first opener too many, however deep
// the input goes, instead of overflowing the stack.
struct NestingCase {
    // Used as the test name.
    const char* name;
    // Text repeated openers times before the innermost condition.
    const char* opener;
    // Text repeated the same number of times after it. It is empty for bare NOTs, which need no
    // closing.
    const char* closer;
    // Nesting levels one opener adds: 1 for "(" or "NOT ", and 2 for "NOT (", which nests a NOT
    // and a parenthesis.
    int levelsPerOpener;
    // How many times the opener is repeated. Levels in total are levelsPerOpener times openers,
    // for example 2 × 51 = 102 for NotParenthesesOneOver.
    int openers;
    // The refused opener is the first one whose levels pass the bound. Its position is the
    // opener's length times the count of openers before it, plus 1. For "NOT " (four characters)
    // that gives 4 × 100 + 1 = 401, and for "NOT (" it gives 5 × 50 + 1 = 251.
    int refusedAt; // position of the refused opener; 0: parses
};

// Prints only the name, because the expressions can run to hundreds of thousands of characters.
void PrintTo(const NestingCase& c, std::ostream* os) {
    *os << c.name;
}

class RowFilterNesting : public testing::TestWithParam<NestingCase> {};

TEST_P(RowFilterNesting, ParsesUpToTheBoundAndRefusesPastIt) {
    const NestingCase& c = GetParam();
    const RowSet rows = fixture();
    QString expression;
    // Builds the openers, then "SEQ = 1", then the same number of closers, so the parentheses
    // always balance and only depth is under test.
    for (int i = 0; i < c.openers; ++i)
        expression += QLatin1String(c.opener);
    expression += QStringLiteral("SEQ = 1");
    for (int i = 0; i < c.openers; ++i)
        expression += QLatin1String(c.closer);
    // Ties each case's table row to the real bound: a case must expect refusal exactly when its
    // levels exceed kMaxNesting. The cases take the bound as 100, as the message checked below
    // also states.
    ASSERT_EQ(c.levelsPerOpener * c.openers > RowFilter::kMaxNesting, c.refusedAt > 0);
    // Every accepted case has an even number of NOTs (100, or 50 in NotParenthesesAtTheBound), so
    // the nested filter must pick the same rows as plain "SEQ = 1", compared row by row.
    if (c.refusedAt == 0) {
        const auto filter = RowFilter::compile(expression, rows);
        const auto plain = RowFilter::compile(QStringLiteral("SEQ = 1"), rows);
        for (int r = 0; r < rows.rowCount(); ++r)
            EXPECT_EQ(filter->matches(rows, r), plain->matches(rows, r)) << "row " << r;
        // Skips the refusal checks below, which apply only to cases past the bound.
        return;
    }
    try {
        // Must throw. The hundred-thousand cases also show that the refusal comes before the depth
        // could exhaust the stack.
        RowFilter::compile(expression, rows);
        ADD_FAILURE() << "accepted " << c.openers << " openers";
    } catch (const DbError& e) {
        // Only the start of the message is checked, because the quoted expression inside it can be
        // very long. left(80) keeps the failure output short.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Erro de sintaxe no filtro \"") + c.opener))
            << e.text().left(80).toStdString();
        // The end of the message carries the position of the first opener past the bound. For the
        // hundred-thousand cases that is the same position as for one over (101 and 401), however
        // much input follows.
        EXPECT_TRUE(e.text().endsWith(
            QStringLiteral("\": mais de 100 níveis de parênteses ou NOT (posição %1).").arg(c.refusedAt)))
            << e.text().right(80).toStdString();
    }
}

// Pairs of cases at the bound and one over, for each opener shape, fix both sides of the limit.
// The two deep cases are run with the same refusal positions as their one-over pairs.
INSTANTIATE_TEST_SUITE_P(RowFilter, RowFilterNesting,
                         testing::Values(NestingCase{"ParenthesesAtTheBound", "(", ")", 1, 100, 0},
                                         NestingCase{"ParenthesesOneOver", "(", ")", 1, 101, 101},
                                         NestingCase{"NotsAtTheBound", "NOT ", "", 1, 100, 0},
                                         NestingCase{"NotsOneOver", "NOT ", "", 1, 101, 401},
                                         NestingCase{"NotParenthesesAtTheBound", "NOT (", ")", 2, 50, 0},
                                         NestingCase{"NotParenthesesOneOver", "NOT (", ")", 2, 51, 251},
                                         // Far deeper than any stack would hold.
                                         NestingCase{"ParenthesesHundredThousand", "(", ")", 1, 100000, 101},
                                         NestingCase{"NotsHundredThousand", "NOT ", "", 1, 100000, 401}),
                         [](const testing::TestParamInfo<NestingCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira
