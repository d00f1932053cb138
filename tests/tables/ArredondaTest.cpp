#include "tables/Arredonda.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesmira {
namespace {

struct RoundCase {
    const char* name;
    double value;
    double expected;
    const char* why;
};

class ArredondaTest : public testing::TestWithParam<RoundCase> {};

TEST_P(ArredondaTest, RoundsHalfAwayFromZeroOnEighteenDigits) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(Arredonda(2, c.value), c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArredondaTest,
    testing::Values(
        RoundCase{"HalfUp", 0.125, 0.13, "0.125 is exact in binary: a true half rounds away from zero"},
        RoundCase{"HalfUpNegative", -0.125, -0.13, "the sign is applied after rounding the magnitude"},
        RoundCase{"BelowHalfInBinary", 1.005, 1.00, "1.005 is 1.00499999999999989 on 18 digits"},
        RoundCase{"CarryPropagates", 9.999, 10.00, "the added unit carries through every 9"},
        RoundCase{"NineNineFiveDouble", 9.995, 9.99,
                  "the double nearest 9.995 is 9.99499999999999922: the first dropped digit is 4"},
        RoundCase{"ThousandsHalfDown", 1234.50 / 1000, 1.23, "1.2345 drops 45: the first dropped digit is 4"},
        RoundCase{"ThousandsHalf", 1235.0 / 1000, 1.24, "1.235 on 18 digits is 1.23500000000000001"},
        RoundCase{"ThousandsHalfNegative", -1235.0 / 1000, -1.24, "half away from zero on the negative side"},
        RoundCase{"SmallestHalfCent", 0.005, 0.01, "0.005 on 18 digits is 0.00500000000000000010"},
        RoundCase{"BelowHalfCent", 0.0049, 0.0, "below half a unit of the last place gives 0"},
        RoundCase{"Tiny", 1e-9, 0.0, "far below a cent"}, RoundCase{"Zero", 0.0, 0.0, "zero stays zero"},
        RoundCase{"AlreadyRounded", 1334.57, 1334.57, "a ledger amount comes back unchanged"},
        RoundCase{"LargeAmount", 123456789012.345, 123456789012.35,
                  "eleven integer digits still round at the cent (…012.345000000 on 18 digits)"},
        RoundCase{"SumOfCents", 0.1 + 0.2, 0.30, "binary noise of a sum disappears"},
        RoundCase{"NegativeNoise", -(0.1 + 0.2), -0.30, "the same on the negative side"}),
    [](const testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

TEST(ArredondaOtherPlaces, RoundsAtTheRequestedPlace) {
    EXPECT_EQ(Arredonda(0, 2.5), 3.0);
    EXPECT_EQ(Arredonda(0, -2.5), -3.0);
    EXPECT_EQ(Arredonda(1, 0.25), 0.3);
    EXPECT_EQ(Arredonda(3, 1.0625), 1.063); // exact in binary: a true half
    EXPECT_EQ(Arredonda(3, 1.0005), 1.000); // 1.00049999999999994 on 18 digits
}

TEST(ArredondaOtherPlaces, LeavesNonFiniteValuesAlone) {
    EXPECT_TRUE(std::isnan(Arredonda(2, std::nan(""))));
    EXPECT_EQ(Arredonda(2, INFINITY), INFINITY);
}

} // namespace
} // namespace tesmira
