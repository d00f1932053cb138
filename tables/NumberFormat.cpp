/*
 * Formats a double by a simple digit pattern. The value first becomes signed ten-thousandths, then
 * is rounded half away from zero to the pattern's decimals. The digits are split into whole and
 * fraction parts and grouped by threes when the pattern has a comma. They are joined with the
 * locale's signs, followed by any text after the last digit.
 */
#include "tables/NumberFormat.h"

#include "data/DbError.h"

#include <cmath>
#include <cstdint>

namespace tesmira {

namespace {

// The fixed-point currency range: 64-bit integers of ten-thousandths.
constexpr double kCurrencyLimit = 922337203685477.5807;

qint64 toCurrency(double value) {
    // Non-finite values and values beyond the range throw instead of overflowing the qint64
    // conversion.
    if (!std::isfinite(value) || std::fabs(value) > kCurrencyLimit)
        throw DbError(QStringLiteral("%1 is not a valid currency value").arg(value, 0, 'g', 17));
    // Ties go to the even unit, as the floating-point unit rounds on conversion.
    return qint64(std::nearbyint(value * 10000.0));
}

} // namespace

QString FormatFloat(const QString& pattern, double value, const QLocale& locale) {
    const qsizetype lastDigit =
        std::max(pattern.lastIndexOf(QLatin1Char('0')), pattern.lastIndexOf(QLatin1Char('#')));
    const QString number = pattern.left(lastDigit + 1);
    const QString suffix = pattern.mid(lastDigit + 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(number.size() - point - 1);
    const bool grouped = number.contains(QLatin1Char(','));

    const qint64 units = toCurrency(value);
    // Negating units+1 before widening keeps the smallest qint64 from overflowing.
    quint64 magnitude = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    quint64 scale = 1;
    // With two decimals the scale is 100, so 1.2345 gives 12345 units, and (12345+50)/100 = 123
    // prints as "1.23".
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    magnitude = (magnitude + scale / 2) / scale; // half away from zero at the last kept place

    QString digits = QString::number(magnitude);
    // The zeros keep a leading whole digit: magnitude 5 with two decimals becomes "005", giving
    // "0" and "05".
    if (digits.size() <= decimals) digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    const QString fraction = digits.right(decimals);
    QString whole = digits.left(digits.size() - decimals);
    if (grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());

    // A value that rounds to zero has no sign, so -0.001 prints "0.00".
    QString text = magnitude != 0 && units < 0 ? locale.negativeSign() : QString();
    text += whole;
    if (decimals > 0) text += locale.decimalPoint() + fraction;
    return text + suffix;
}

} // namespace tesmira
