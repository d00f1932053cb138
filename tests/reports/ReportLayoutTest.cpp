/*
 * Tests the band layout engine on a 100 × 100 mm page. Small helpers build a row set, named bands
 * and a report definition, run layoutReport, and reduce each laid-out page to a short string of
 * band names, so that expected pagination can be compared as text. Parameterized flow cases cover
 * page breaks, group headers, keep-together and footer moves. Separate tests cover page counting,
 * empty and null row sets, sum scopes, visibility rules, suppressed repeats, sub-reports, margin
 * offsets and formatAmount in two locales. The definition holds its RowSet by address, so each
 * test keeps its rows alive until layoutReport returns.
 */
#include "reports/ReportLayout.h"

#include <gtest/gtest.h>

namespace tesmira::report {
namespace {

// A 100 × 100 mm page without margins: 10 mm page header and footer leave a body of 80 mm,
// eight 10 mm rows.
constexpr double kRow = 10;

// Builds one row per key. G holds the key and serves as the group key and the text that headers
// print. H is never set. V gets the matching entry of values when there is one.
RowSet rowsOf(const std::vector<const char*>& keys, const std::vector<std::optional<double>>& values = {}) {
    // The column order and types here are what fieldText, keyOf and c.sum look up by name in the
    // tests below.
    RowSet rows({{QStringLiteral("G"), FieldType::Text, 10},
                 {QStringLiteral("H"), FieldType::Text, 10},
                 {QStringLiteral("V"), FieldType::Float, 0}});
    for (size_t i = 0; i < keys.size(); ++i) {
        const int r = rows.append();
        rows.set(r, QStringLiteral("G"), QString::fromLatin1(keys[i]));
        // A missing or nullopt value leaves V unset on that row. The sum tests rely on this, since
        // such a row adds nothing to a total.
        if (i < values.size() && values[i]) rows.set(r, QStringLiteral("V"), *values[i]);
    }
    return rows;
}

// Returns a band with no items. Callers push items into the returned copy before handing it to a
// definition.
Band band(const char* name, double height) {
    Band b;
    b.name = QLatin1String(name);
    b.height = height;
    return b;
}

// FlowCase and several tests build this aggregate positionally as {use, startOnNewPage,
// repeatHeader, keepTogether, footerHeight}, so reordering the fields would silently change those
// cases.
struct GroupOptions {
    bool use = false;
    bool startOnNewPage = false;
    bool repeatHeader = false;
    bool keepTogether = false;
    // With the default 0 the group footer takes no height but is still placed, which is why
    // expected strings contain "f" even when nothing is printed.
    double footerHeight = 0;
};

// The body is 100 minus the 10 mm header and footer, so 80 mm: eight 10 mm detail rows, or a group
// header plus seven rows. The 5 mm summary fits only if at least 5 mm remain.
ReportDef smallReport(const RowSet& rows, const GroupOptions& g = {}) {
    ReportDef def;
    def.page = {100, 100, 0};
    // Only the address is stored, so rows must outlive the returned definition's use in
    // layoutReport.
    def.rows = &rows;
    def.pageHeader = band("P", 10);
    def.pageFooter = band("F", 10);
    // The footer's single text is the page description that PageFootersCountThePages reads back as
    // "Página n de m".
    def.pageFooter.items.push_back(
        textOf(0, 0, 100, [](const RowContext& c) { return pageDescription(c.page, c.pageCount); }));
    def.detail = band("d", kRow);
    def.summary = band("S", 5);
    // The group keys on column G. Its 10 mm header prints the G value, so describe renders it as
    // "h:" followed by the key.
    if (g.use) {
        Group group;
        group.name = QStringLiteral("G");
        group.key = keyOf(QStringLiteral("G"));
        group.header = band("h", kRow);
        group.header.items.push_back(fieldText(0, 0, 50, QStringLiteral("G")));
        // A zero height still creates the footer band, so "f" marks the end of each group in the
        // expected strings.
        group.footer = band("f", g.footerHeight);
        group.startOnNewPage = g.startOnNewPage;
        group.repeatHeader = g.repeatHeader;
        group.keepTogether = g.keepTogether;
        def.groups.push_back(std::move(group));
    }
    return def;
}

// "P h:a d0 d1 f F": bands of a page, with the group key of headers and the row of details.
QString describe(const Page& page) {
    // Detail bands are told apart by their row index and headers by the concatenated texts printed
    // in them. Every other band shows its name, including "noData" for the empty-report notice.
    QStringList out;
    for (const PlacedBand& b : page.bands) {
        if (b.name == QLatin1String("d"))
            out << QStringLiteral("d%1").arg(b.row);
        else if (b.name == QLatin1String("h"))
            out << QStringLiteral("h:") + page.texts(b).join(QString());
        else
            out << b.name;
    }
    return out.join(QLatin1Char(' '));
}

// pages holds one describe string per expected page. why is printed only when the comparison
// fails.
struct FlowCase {
    const char* name;
    std::vector<const char*> keys;
    GroupOptions group;
    std::vector<const char*> pages;
    const char* why;
};

class ReportFlowTest : public ::testing::TestWithParam<FlowCase> {};

// All pages are joined with " || " into one string, so a wrong break shows as a single readable
// diff rather than a count mismatch.
TEST_P(ReportFlowTest, BandsLandOnTheExpectedPages) {
    const FlowCase& c = GetParam();
    const RowSet rows = rowsOf(c.keys);
    const LaidOutReport r = layoutReport(smallReport(rows, c.group));
    QStringList got;
    for (const Page& p : r.pages)
        got << describe(p);
    QStringList want;
    for (const char* p : c.pages)
        want << QLatin1String(p);
    EXPECT_EQ(got.join(QStringLiteral(" || ")).toStdString(), want.join(QStringLiteral(" || ")).toStdString())
        << c.why;
}

// Twelve rows with one key are more than the eight a body holds, so they always span two pages.
// PageFootersCountThePages reuses them.
const std::vector<const char*> kTwelve = {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"};

// Worked numbers for the harder cases. KeepTogether: after header a, three rows and a 0 mm footer,
// 40 of 80 mm are used, and group b needs 10 + 5 × 10 = 60. FooterMovesWhenFull: header plus six
// rows use 70 mm, a seventh row makes 80, and the 5 mm footer no longer fits.
// TotalsTallerThanAPage: a 90 mm footer exceeds the 80 mm body even alone with one row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFlowTest,
    ::testing::Values(
        FlowCase{"EightRowsFillAPage",
                 {"a", "a", "a", "a", "a", "a", "a", "a"},
                 {},
                 {"P d0 d1 d2 d3 d4 d5 d6 F", "P d7 S F"},
                 "80 mm of rows fill the body exactly; the summary never moves on alone, its last row "
                 "goes with it"},
        FlowCase{"TwelveRows", kTwelve, {}, {"P d0 d1 d2 d3 d4 d5 d6 d7 F", "P d8 d9 d10 d11 S F"}, "8 + 4"},
        FlowCase{"StartOnNewPage",
                 {"a", "a", "b"},
                 {true, true, false, false, 0},
                 {"P h:a d0 d1 f F", "P h:b d2 f S F"},
                 "the second group opens its own page"},
        FlowCase{"FirstGroupDoesNotLeaveABlankPage",
                 {"a"},
                 {true, true, false, false, 0},
                 {"P h:a d0 f S F"},
                 "a group starting at the top of the body needs no new page"},
        FlowCase{"RepeatedHeader",
                 {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a"},
                 {true, false, true, false, 0},
                 {"P h:a d0 d1 d2 d3 d4 d5 d6 F", "P h:a d7 d8 d9 f S F"},
                 "the continuation page repeats the group's header"},
        FlowCase{"HeaderNotRepeated",
                 {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a"},
                 {true, false, false, false, 0},
                 {"P h:a d0 d1 d2 d3 d4 d5 d6 F", "P d7 d8 d9 f S F"},
                 "without repetition the rows continue alone"},
        FlowCase{"HeaderKeptWithItsFirstRow",
                 {"a", "a", "a", "a", "a", "a", "b", "b"},
                 {true, false, false, false, 0},
                 {"P h:a d0 d1 d2 d3 d4 d5 f F", "P h:b d6 d7 f S F"},
                 "10 mm left: header b alone would be orphaned at the bottom"},
        FlowCase{"KeepTogetherMovesTheGroup",
                 {"a", "a", "a", "b", "b", "b", "b", "b"},
                 {true, false, false, true, 0},
                 {"P h:a d0 d1 d2 f F", "P h:b d3 d4 d5 d6 d7 f S F"},
                 "group b (60 mm) fits on a fresh page but not in the 40 mm left"},
        FlowCase{"WithoutKeepTogetherTheGroupSplits",
                 {"a", "a", "a", "b", "b", "b", "b", "b"},
                 {true, false, false, false, 0},
                 {"P h:a d0 d1 d2 f h:b d3 d4 d5 F", "P d6 d7 f S F"},
                 "the same rows flow across the page"},
        FlowCase{"KeepTogetherLongerThanAPageFlows",
                 {"a", "b", "b", "b", "b", "b", "b", "b", "b", "b"},
                 {true, false, false, true, 0},
                 {"P h:a d0 f h:b d1 d2 d3 d4 d5 F", "P d6 d7 d8 d9 f S F"},
                 "group b (100 mm) cannot fit any page, so it does not move"},
        FlowCase{"FooterMovesWhenFull",
                 {"a", "a", "a", "a", "a", "a", "a"},
                 {true, false, true, false, 5},
                 {"P h:a d0 d1 d2 d3 d4 d5 F", "P h:a d6 f S F"},
                 "no room for the 5 mm footer: its last row goes with it, and the header comes along"},
        FlowCase{"TotalsTallerThanAPageFlow",
                 {"a", "a", "a", "a", "a", "a", "a"},
                 {true, false, true, false, 90},
                 {"P h:a d0 d1 d2 d3 d4 d5 d6 F", "P h:a f F", "P S F"},
                 "a footer no page can hold with its row does not drag the row along"},
        FlowCase{
            "EmptyReport", {}, {true, true, true, false, 5}, {"P noData F"}, "one page with the notice"}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

// Signatures after the last row: a blank top the summary may give up keeps them on the last page
// when they fit without it, rather than alone on a page of their own.
TEST(ReportLayoutTest, SignaturesGiveUpTheirBlankTopRatherThanTakeAPageAlone) {
    // Each case sets the number of rows, the blank top the summary may give up, the expected pages
    // and the failure note.
    struct Case {
        int rows;
        double giveWay;
        std::vector<const char*> pages;
        const char* why;
    };
    // The summary is 30 mm. Six rows end the body's 80 mm at 60, leaving 20: with 15 to give it
    // needs only 10 of them. Seven rows leave 10, so it would have to give 20, which exceeds 15.
    // Two rows leave 60, so nothing is given.
    const Case cases[] = {
        {6,
         0,
         {"P d0 d1 d2 d3 d4 d5 F", "P S F"},
         "30 mm asked, 20 left, nothing to give: a page of its own"},
        {6, 15, {"P d0 d1 d2 d3 d4 d5 S F"}, "10 mm of its blank top left out, the signatures fit"},
        {7, 15, {"P d0 d1 d2 d3 d4 d5 d6 F", "P S F"}, "20 mm over is more than it may give"},
        {2, 15, {"P d0 d1 S F"}, "room enough: printed as laid out"},
    };
    for (const Case& c : cases) {
        const RowSet rows = rowsOf(std::vector<const char*>(size_t(c.rows), "a"));
        ReportDef def = smallReport(rows);
        def.summary = band("S", 30);
        // A rule 25 mm down the summary stands for the signature line that must stay above the
        // footer.
        def.summary.items.push_back(hline(0, 25, 50));
        // Turned off here, so when the summary cannot fit, the last row stays behind and the
        // summary takes a page alone. Contrast EightRowsFillAPage, where the last row goes with
        // it.
        def.summaryHoldsTotals = false;
        def.summaryTopGiveWay = c.giveWay;
        const LaidOutReport r = layoutReport(def);
        QStringList got, want;
        for (const Page& p : r.pages)
            got << describe(p);
        for (const char* p : c.pages)
            want << QLatin1String(p);
        EXPECT_EQ(got.join(QStringLiteral(" || ")).toStdString(),
                  want.join(QStringLiteral(" || ")).toStdString())
            << c.why;
        // Whatever moved, the signature line stays on the page, above the footer.
        const Page& last = r.pages.back();
        for (const Primitive& item : last.items) {
            if (item.kind == Item::Kind::Line) {
                EXPECT_LE(item.box.top(), 90.0 + 1e-6) << c.why;
            }
        }
    }
}

TEST(ReportLayoutTest, PageFootersCountThePages) {
    const RowSet rows = rowsOf(kTwelve);
    const LaidOutReport r = layoutReport(smallReport(rows));
    // Twelve rows give eight on the first page and four plus the summary on the second, so the
    // count printed in every footer is 2.
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("F")), QStringList{QStringLiteral("Página 1 de 2")});
    EXPECT_EQ(r.pages[1].textsOf(QStringLiteral("F")), QStringList{QStringLiteral("Página 2 de 2")});
    // The footer is the last band placed on a page. Its top is page height minus footer height,
    // 100 − 10, however few rows are above it.
    EXPECT_DOUBLE_EQ(r.pages[0].bands.back().top, 90) << "the footer sits at the bottom of the page";
}

// With no rows, the only body band is the notice carrying noDataText under the name noData. The
// summary is not placed, yet the footer still counts one page.
TEST(ReportLayoutTest, EmptyReportShowsTheNoticeAndNoSummary) {
    const RowSet rows = rowsOf({});
    ReportDef def = smallReport(rows);
    def.noDataText = QStringLiteral("sem dados");
    const LaidOutReport r = layoutReport(def);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("noData")), QStringList{QStringLiteral("sem dados")});
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("F")), QStringList{QStringLiteral("Página 1 de 1")});
}

// The temporary RowSet passed to smallReport is never read, because its address is cleared before
// layout. A null rows pointer must yield the same single notice page as an empty set.
TEST(ReportLayoutTest, ANullRowSetIsAnEmptyReport) {
    ReportDef def = smallReport(RowSet());
    def.rows = nullptr;
    EXPECT_EQ(describe(layoutReport(def).pages.at(0)), QStringLiteral("P noData F"));
}

// Sums as plain numbers, so that the scope shows and not the number format.
Item rawSum(double left) {
    // QString::number prints in its default shortest form, so 3.75 shows as "3.75" and an empty
    // sum as "0", independent of any locale.
    return textOf(left, 0, 20,
                  [](const RowContext& c) { return QString::number(c.sum(QStringLiteral("V"))); });
}

TEST(ReportLayoutTest, SumsCoverTheirGroupAheadAndBehindAndTheWholeReport) {
    // Group a sums 1.5 + 2.25 = 3.75, b has only a null (0), and c is −4. The report total is 3.75
    // + 0 − 4 = −0.25.
    const RowSet rows = rowsOf({"a", "a", "b", "c"}, {1.5, 2.25, std::nullopt, -4});
    // A 1 mm footer makes each group footer print its sum. textsOf joins a band's texts with " |
    // ", giving "a | 3.75" for the header.
    ReportDef def = smallReport(rows, {true, false, false, false, 1});
    def.groups[0].header.items.push_back(rawSum(50));
    def.groups[0].footer.items.push_back(rawSum(50));
    def.summary.items.push_back(rawSum(50));
    const LaidOutReport r = layoutReport(def);
    ASSERT_EQ(r.pages.size(), 1u);
    // The header is placed before its rows yet already shows their total, so sums in a header look
    // ahead over the whole group.
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("h")),
              (QStringList{QStringLiteral("a | 3.75"), QStringLiteral("b | 0"), QStringLiteral("c | -4")}))
        << "a header sums the rows that follow it; a null adds nothing";
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("f")),
              (QStringList{QStringLiteral("3.75"), QStringLiteral("0"), QStringLiteral("-4")}));
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("S")), QStringList{QStringLiteral("-0.25")});
}

// Ten rows of 1.0 split as seven on the first page and three on the second. The repeated header
// must still show the whole group's 10, not the 3 rows left.
TEST(ReportLayoutTest, RepeatedHeaderKeepsItsLookAheadSum) {
    std::vector<const char*> keys(10, "a");
    const RowSet rows = rowsOf(keys, std::vector<std::optional<double>>(10, 1.0));
    ReportDef def = smallReport(rows, {true, false, true, false, 0});
    def.groups[0].header.items.push_back(rawSum(50));
    const LaidOutReport r = layoutReport(def);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[1].textsOf(QStringLiteral("h")), QStringList{QStringLiteral("a | 10")});
}

// The detail band's rule drops the "skip" row entirely, and the item's own rule blanks the G text
// only on row b while the band stays.
TEST(ReportLayoutTest, InvisibleBandsAndItemsTakeNoPlace) {
    const RowSet rows = rowsOf({"a", "skip", "b"});
    ReportDef def = smallReport(rows);
    def.detail.visible = [](const RowContext& c) {
        return c.text(QStringLiteral("G")) != QLatin1String("skip");
    };
    Item g = fieldText(0, 0, 20, QStringLiteral("G"));
    g.visible = [](const RowContext& c) { return c.text(QStringLiteral("G")) != QLatin1String("b"); };
    def.detail.items.push_back(g);
    const LaidOutReport r = layoutReport(def);
    const Page& p = r.pages.at(0);
    EXPECT_EQ(describe(p), QStringLiteral("P d0 d2 S F"));
    // bands are P, d0, d2: d2 starts at 10 mm of page header plus one 10 mm row, with no gap left
    // for the hidden row.
    EXPECT_DOUBLE_EQ(p.bands[2].top, 20) << "row 2 follows row 0 directly";
    EXPECT_EQ(p.texts(p.bands[1]), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(p.texts(p.bands[2]).isEmpty()) << "the item's rule hides it on row b";
}

// Rows 0, 2 and 3 are printed, and their detailIndex reads 0, 1, 2, so hidden rows are not
// counted.
TEST(ReportLayoutTest, DetailIndexCountsPrintedRowsOnly) {
    const RowSet rows = rowsOf({"a", "skip", "b", "c"});
    ReportDef def = smallReport(rows);
    def.detail.visible = [](const RowContext& c) {
        return c.text(QStringLiteral("G")) != QLatin1String("skip");
    };
    def.detail.items.push_back(
        textOf(0, 0, 20, [](const RowContext& c) { return QString::number(c.detailIndex); }));
    const LaidOutReport r = layoutReport(def);
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("d")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

// Keys a and b each give header, row (40 mm). Header c and three rows fill the remaining 40 mm,
// and the other four c rows go under a repeated header on page two.
TEST(ReportLayoutTest, SuppressedRepeatsBlankInNewGroupsButNotInRepeatedHeaders) {
    // Keys a, b, c with header values X, X, Y; group c runs onto a second page.
    std::vector<const char*> keys = {"a", "b", "c", "c", "c", "c", "c", "c", "c"};
    const RowSet rows = rowsOf(keys);
    ReportDef def = smallReport(rows, {true, false, true, false, 0});
    Item v = textOf(50, 0, 20, [](const RowContext& c) {
        return c.text(QStringLiteral("G")) == QLatin1String("c") ? QStringLiteral("Y") : QStringLiteral("X");
    });
    // With suppression, b's header value X equals a's and prints empty, hence "b | ". c's Y
    // differs and prints.
    v.suppressRepeated = true;
    def.groups[0].header.items.push_back(v);
    const LaidOutReport r = layoutReport(def);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[0].textsOf(QStringLiteral("h")),
              (QStringList{QStringLiteral("a | X"), QStringLiteral("b | "), QStringLiteral("c | Y")}));
    // The repeated header on the continuation page prints Y again instead of treating it as a
    // repeat of the previous header.
    EXPECT_EQ(r.pages[1].textsOf(QStringLiteral("h")), QStringList{QStringLiteral("c | Y")})
        << "a continuation page shows the value in full";
}

// Sub-reports A and B both start 1 mm into the summary, at x 0 and 50. C is placed 2 mm below
// sub-report index 0 (A). The 3 mm summary grows to hold the lowest one.
TEST(ReportLayoutTest, SubReportsSitSideBySideAndTheBandGrows) {
    const RowSet main = rowsOf({"m"});
    const RowSet left = rowsOf({"l1", "l2", "l3"}, {1, 2, 3});
    const RowSet right = rowsOf({"r1"});
    const RowSet under = rowsOf({"u1"});
    // The arguments are name, rows, x, vertical offset and below. Below is −1 for an offset from
    // the band top, or the index of the sub-report to follow. Each has a 4 mm detail printing G
    // and a 5 mm summary printing the sum of V.
    auto sub = [](const char* name, const RowSet& rows, double x, double top, int below) {
        SubReport s;
        s.name = QLatin1String(name);
        s.rows = &rows;
        s.left = x;
        s.top = top;
        s.below = below;
        Band d = band("sd", 4);
        d.items.push_back(fieldText(0, 0, 20, QStringLiteral("G")));
        s.detail.push_back(d);
        Band sum = band("ss", 5);
        sum.items.push_back(rawSum(0));
        s.summary.push_back(sum);
        return s;
    };
    ReportDef def = smallReport(main);
    def.summary.height = 3;
    def.summary.subReports = {sub("A", left, 0, 1, -1), sub("B", right, 50, 1, -1), sub("C", under, 0, 2, 0)};
    const LaidOutReport r = layoutReport(def);
    ASSERT_EQ(r.pages.size(), 1u);
    const Page& p = r.pages[0];
    // The footer is always the last band, so the summary is the one before it.
    const PlacedBand& s = p.bands.at(p.bands.size() - 2);
    ASSERT_EQ(s.name, QStringLiteral("S"));
    // A: 1 + 3 rows × 4 + 5 = 18; C below A: 18 + 2, 4 + 5 tall, ends at 29.
    EXPECT_DOUBLE_EQ(s.height, 29);
    // Items come in sub-report order: A's rows and sum 1 + 2 + 3 = 6, then B and C, whose rows
    // have no V and sum to 0.
    EXPECT_EQ(p.texts(s), (QStringList{QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"),
                                       QStringLiteral("6"), QStringLiteral("r1"), QStringLiteral("0"),
                                       QStringLiteral("u1"), QStringLiteral("0")}));
    // Searches only the summary band's item range [firstItem, endItem). It returns an empty
    // rectangle when the text is absent, which then fails the position check.
    auto boxOf = [&](const QString& text) {
        for (size_t i = s.firstItem; i < s.endItem; ++i)
            if (p.items[i].text == text) return p.items[i].box;
        return QRectF();
    };
    EXPECT_EQ(boxOf(QStringLiteral("r1")).topLeft(), QPointF(50, s.top + 1)) << "B beside A";
    EXPECT_EQ(boxOf(QStringLiteral("u1")).topLeft(), QPointF(0, s.top + 20)) << "C under A";
}

TEST(ReportLayoutTest, SubReportGroupsHaveTheirOwnSumsAndRules) {
    const RowSet main = rowsOf({"m"});
    // Values 1, 2, 4, 8 give groups x (sum 3), y (4) and skip (8).
    const RowSet part = rowsOf({"x", "x", "y", "skip"}, {1, 2, 4, 8});
    SubReport sub;
    sub.rows = &part;
    Group g;
    g.key = keyOf(QStringLiteral("G"));
    g.header = band("sh", 5);
    g.header.items.push_back(fieldText(0, 0, 20, QStringLiteral("G")));
    g.header.items.push_back(rawSum(20));
    g.footer = band("sf", 3);
    g.footer.items.push_back(rawSum(20));
    // A group whose name says it has no total hides its footer, as Table 5 does.
    g.footer.visible = [](const RowContext& c) { return c.text(QStringLiteral("G")) != QLatin1String("y"); };
    sub.groups.push_back(g);
    Band d = band("sd", 4);
    // The detail rule hides the skip row, but its group header and footer still print with sum 8.
    // Inside a detail the sum covers just that row, hence "1" and "2" under x.
    d.visible = [](const RowContext& c) { return c.text(QStringLiteral("G")) != QLatin1String("skip"); };
    d.items.push_back(
        textOf(0, 0, 20, [](const RowContext& c) { return QString::number(c.sum(QStringLiteral("V"))); }));
    sub.detail.push_back(d);
    // A fixed block with no rows of its own, following the grouped part.
    SubReport block;
    // below 0 places the block under sub-report index 0, the grouped part, with top adding a 1 mm
    // gap. Having no rows, it prints only its header band.
    block.below = 0;
    block.top = 1;
    Band heading = band("bh", 6);
    heading.items.push_back(label(0, 0, 50, QStringLiteral("DESPESAS")));
    block.header.push_back(heading);
    ReportDef def = smallReport(main);
    def.summary.subReports = {sub, block};
    const LaidOutReport r = layoutReport(def);
    const Page& p = r.pages.at(0);
    const PlacedBand& s = p.bands.at(p.bands.size() - 2);
    ASSERT_EQ(s.name, QStringLiteral("S"));
    EXPECT_EQ(p.texts(s), (QStringList{QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("1"),
                                       QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("y"),
                                       QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("skip"),
                                       QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("DESPESAS")}))
        << "x: header, two rows, footer; y: header, row, no footer; skip: header and footer only";
    // x: 5 + 4 + 4 + 3; y: 5 + 4; skip: 5 + 3 = 33; the block 1 below: 34 + 6.
    EXPECT_DOUBLE_EQ(s.height, 40);
    // The last item of the summary is the block's label. It starts at 33 mm of grouped bands plus
    // the 1 mm gap.
    EXPECT_DOUBLE_EQ(p.items[s.endItem - 1].box.top(), s.top + 34);
}

TEST(ReportLayoutTest, PrimitivesArePlacedFromTheMarginsInMillimetres) {
    const RowSet rows = rowsOf({"a"});
    ReportDef def = smallReport(rows);
    // Every position is offset by the margin on both axes: the field at x 12 lands at 6.35 + 12 =
    // 18.35. Its y is margin + 10 mm page header + 1 mm item offset.
    def.page.margin = 6.35;
    def.detail.items.push_back(fieldText(12, 1, 30, QStringLiteral("G")));
    def.detail.items.push_back(hline(2, 3, 40, 1.5));
    const LaidOutReport r = layoutReport(def);
    const Page& p = r.pages.at(0);
    // Band 0 is the page header, so index 1 is the single detail row holding the two pushed items
    // in push order.
    const PlacedBand& d = p.bands.at(1);
    ASSERT_EQ(d.endItem - d.firstItem, 2u);
    EXPECT_EQ(p.items[d.firstItem].box.topLeft(), QPointF(18.35, 6.35 + 10 + 1));
    EXPECT_EQ(p.items[d.firstItem + 1].kind, Item::Kind::Line);
    EXPECT_DOUBLE_EQ(p.items[d.firstItem + 1].box.width(), 40);
    EXPECT_DOUBLE_EQ(p.items[d.firstItem + 1].penPt, 1.5);
}

// The expected text of one value is given twice: brazil under the Portuguese-Brazil locale and c
// under the C locale.
struct AmountCase {
    const char* name;
    Value value;
    AmountFormat format;
    const char* brazil;
    const char* c;
};

class FormatAmountTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(FormatAmountTest, FollowsTheLocale) {
    const AmountCase& a = GetParam();
    EXPECT_EQ(formatAmount(a.value, a.format, QLocale(QLocale::Portuguese, QLocale::Brazil)),
              QString::fromUtf8(a.brazil));
    EXPECT_EQ(formatAmount(a.value, a.format, QLocale::c()), QString::fromUtf8(a.c));
}

// Unsigned drops the sign, and a value that rounds to zero prints without a minus. Percent keeps
// group separators and adds " %". A null Value prints empty, and an integer Value is formatted
// like a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAmountTest,
    ::testing::Values(
        AmountCase{"Signed", 1234.56, AmountFormat::Signed, "1.234,56", "1,234.56"},
        AmountCase{"SignedNegative", -1234567.891, AmountFormat::Signed, "-1.234.567,89", "-1,234,567.89"},
        AmountCase{"UnsignedNegative", -1234.5, AmountFormat::Unsigned, "1.234,50", "1,234.50"},
        AmountCase{"Zero", 0.0, AmountFormat::Signed, "0,00", "0.00"},
        AmountCase{"TinyNegativeHasNoSign", -0.001, AmountFormat::Signed, "0,00", "0.00"},
        AmountCase{"Percent", 25.0, AmountFormat::Percent, "25,00 %", "25.00 %"},
        AmountCase{"PercentThousands", 6728.76, AmountFormat::Percent, "6.728,76 %", "6,728.76 %"},
        AmountCase{"NullPrintsNothing", Value(), AmountFormat::Signed, "", ""},
        AmountCase{"Integer", Value(qint32(-7)), AmountFormat::Signed, "-7,00", "-7.00"}),
    [](const ::testing::TestParamInfo<AmountCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira::report
