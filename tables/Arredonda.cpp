#include "tables/Arredonda.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tesmira {

double Arredonda(int decimals, double value) {
    if (!std::isfinite(value) || value == 0.0) return value == 0.0 ? 0.0 : value;
    const bool negative = value < 0;
    // d.ddddddddddddddddde±x: 18 significant digits, correctly rounded from the double.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    char digits[18];
    int n = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = char(*p - '0');
    const int exponent = std::atoi(p + 1); // place value of digits[i] is 10^(exponent - i)

    // Digits kept: those whose place value is at least 10^-decimals.
    const int kept = exponent + decimals + 1;
    if (kept < 0) return 0.0;
    if (kept >= 18) return value; // no digit below the kept places: nothing to round
    // The kept digits, rounded up at the first dropped digit with the carry propagating.
    int kd[20] = {0};
    for (int i = 0; i < kept; ++i)
        kd[i + 1] = digits[i];
    if (digits[kept] >= 5) {
        int i = kept;
        while (kd[i] == 9)
            kd[i--] = 0;
        ++kd[i];
    }
    // Reading the rounded decimal back gives its nearest double. The text has no decimal
    // point, so the workstation's locale plays no part.
    char text[48];
    int t = 0;
    for (int i = 0; i <= kept; ++i)
        text[t++] = char('0' + kd[i]);
    std::snprintf(text + t, sizeof text - size_t(t), "e-%d", decimals);
    const double magnitude = std::strtod(text, nullptr);
    return negative ? -magnitude : magnitude;
}

} // namespace tesmira
