#include "data/Version.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

TEST(VersionTest, FourNumbersWithoutLeadingZeros) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.0.0.1", "1.0.0.1"},        // the usual form
        {"01.02.003.0004", "1.2.3.4"}, // leading zeros dropped
        {"2.5", "2.5.0.0"},            // missing parts are 0
        {"", "0.0.0.0"},               // no version at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatVersion(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
    EXPECT_EQ(VersaoSistema().count(QLatin1Char('.')), 3) << "the build's version has four parts";
}

} // namespace
} // namespace tesmira
