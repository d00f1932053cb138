#include "reports/PageBreaking.h"

#include <gtest/gtest.h>

namespace tesmira::report {
namespace {

struct BreakCase {
    const char* name;
    double top, height, limit, bodyTop;
    bool fits, breakBefore, keepTogether;
    const char* why;
};

class PageBreakingTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PageBreakingTest, DecidesWhereBlocksGo) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(fits(c.top, c.height, c.limit), c.fits) << c.why;
    EXPECT_EQ(breakBefore(c.top, c.height, c.limit, c.bodyTop), c.breakBefore) << c.why;
    EXPECT_EQ(keepTogetherBreak(c.top, c.height, c.limit, c.bodyTop), c.keepTogether) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBreakingTest,
    ::testing::Values(
        BreakCase{"RoomLeft", 50, 10, 100, 30, true, false, false, "ends at 60 before the limit"},
        BreakCase{"EndsExactlyAtLimit", 90, 10, 100, 30, true, false, false,
                  "touching the footer still fits"},
        BreakCase{"RoundingHair", 90.0000001, 10, 100, 30, true, false, false,
                  "sums of mm carry rounding noise"},
        BreakCase{"Overflows", 95, 10, 100, 30, false, true, true, "moves; a fresh page holds it"},
        BreakCase{"OverflowsAtBodyTop", 30, 80, 100, 30, false, false, false,
                  "at the top of a body a new page would not help"},
        BreakCase{"LongerThanAPage", 60, 90, 100, 30, false, true, false,
                  "a band breaks, but a group longer than a page flows from where it is"}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

struct GroupCase {
    const char* name;
    std::vector<std::vector<QString>> keys;
    std::vector<std::vector<int>> ends;
    const char* why;
};

class GroupEndsTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupEndsTest, GroupsEndWhereTheirKeyOrAnOuterKeyChanges) {
    const GroupCase& c = GetParam();
    EXPECT_EQ(groupEnds(c.keys), c.ends) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEndsTest,
    ::testing::Values(
        GroupCase{"NoLevels", {}, {}, "no groups, nothing to end"},
        GroupCase{"OneLevel", {{"a", "a", "b"}}, {{2, 2, 3}}, "a covers 0-1, b covers 2"},
        GroupCase{"InnerBreaksWithOuter",
                  {{"1", "1", "2", "2"}, {"x", "x", "x", "y"}},
                  {{2, 2, 4, 4}, {2, 2, 3, 4}},
                  "inner x continues in value across the outer break but is a new group"},
        GroupCase{"SameKeyAfterGap", {{"a", "b", "a"}}, {{1, 2, 3}}, "a key coming back is a new group"},
        GroupCase{"EmptyRows", {{}}, {{}}, "no rows"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST(GroupStartsTest, FollowsTheEnds) {
    const auto ends = groupEnds({{"1", "1", "2"}});
    EXPECT_TRUE(groupStarts(ends, 0, 0));
    EXPECT_FALSE(groupStarts(ends, 0, 1));
    EXPECT_TRUE(groupStarts(ends, 0, 2));
}

TEST(SuppressRepeatedTest, BlanksOnlyAnEqualRepeat) {
    EXPECT_EQ(suppressRepeated(std::nullopt, QStringLiteral("1,00")), QStringLiteral("1,00"))
        << "first shows";
    EXPECT_EQ(suppressRepeated(QStringLiteral("1,00"), QStringLiteral("1,00")), QString()) << "repeat blank";
    EXPECT_EQ(suppressRepeated(QStringLiteral("1,00"), QStringLiteral("2,00")), QStringLiteral("2,00"))
        << "changed";
}

struct StackCase {
    const char* name;
    double ownHeight;
    std::vector<StackedBlock> blocks;
    std::vector<double> tops;
    double height;
    const char* why;
};

class StackedBlocksTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackedBlocksTest, PlacesSubReportsAndGrowsTheBand) {
    const StackCase& c = GetParam();
    EXPECT_EQ(stackedTops(c.blocks), c.tops) << c.why;
    EXPECT_DOUBLE_EQ(grownHeight(c.ownHeight, c.blocks), c.height) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackedBlocksTest,
    ::testing::Values(
        StackCase{"None", 5, {}, {}, 5, "a band without blocks keeps its height"},
        StackCase{"SideBySide", 5, {{1, 30, -1}, {1, 50, -1}}, {1, 1}, 51, "the taller one decides"},
        StackCase{"FollowingBlockBelow",
                  5,
                  {{1, 30, -1}, {1, 50, -1}, {2, 10, 0}},
                  {1, 1, 33},
                  51,
                  "the third sits 2 below the first, still inside the second's reach"},
        StackCase{"BelowGrowsTheBand", 5, {{0, 30, -1}, {2, 40, 0}}, {0, 32}, 72, "chain grows"},
        StackCase{"BelowAllClearsTheTallerSide",
                  5,
                  {{1, 47, -1}, {1, 46, -1}, {1, 10, kBelowAll}},
                  {1, 1, 49},
                  59,
                  "under the lowest of the side-by-side blocks, whichever of them is taller"},
        StackCase{
            "BelowAllFirstBlock", 5, {{2, 10, kBelowAll}}, {2}, 12, "nothing before it: from the band's top"},
        StackCase{"ForwardReferenceIgnored",
                  5,
                  {{3, 10, 1}, {0, 4, -1}},
                  {3, 0},
                  13,
                  "a block may only follow an earlier one"},
        StackCase{"ShorterThanTheBand", 60, {{0, 30, -1}}, {0}, 60, "the band never shrinks"}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.name; });

} // namespace
} // namespace tesmira::report
