#include "data/Cp1252.h"

#include <QStringDecoder>
#include <array>

namespace tesmira::cp1252 {

namespace {
// 0x80..0x9F; 0 marks the five undefined positions, kept as the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t toUnicode(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) {
        const char16_t u = kHigh[c - 0x80];
        return u ? u : char16_t(c);
    }
    return char16_t(c);
}
} // namespace

QString decode(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes)
        out.append(QChar(toUnicode(static_cast<unsigned char>(ch))));
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char found = '?';
        for (int i = 0; i < 32; ++i) {
            const char16_t mapped = kHigh[i] ? kHigh[i] : char16_t(0x80 + i);
            if (mapped == u) {
                found = char(0x80 + i);
                break;
            }
        }
        out.append(found);
    }
    return out;
}

QString decodeGuess(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return decode(bytes);
}

} // namespace tesmira::cp1252
