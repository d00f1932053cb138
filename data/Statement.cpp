/*
 * Builds statement text together with its bound values, so that appending, joining and filling a
 * pattern keep each value in the order its `?` stands in the text. Equality and `identity()` both
 * take the text plus each value's type into account.
 */
#include "data/Statement.h"

#include <stdexcept>

namespace tesmira {

Statement& Statement::operator+=(const Statement& other) {
    text_ += other.text_;
    values_ += other.values_;
    return *this;
}

bool Statement::operator==(const Statement& other) const {
    // The type is compared before the value, so int 1 and double 1.0, which QVariant may call
    // equal, count as different questions.
    if (text_ != other.text_ || values_.size() != other.values_.size()) return false;
    for (qsizetype i = 0; i < values_.size(); ++i)
        if (values_[i].metaType() != other.values_[i].metaType() || values_[i] != other.values_[i])
            return false;
    return true;
}

Statement Statement::join(const std::vector<Statement>& pieces, const QString& separator) {
    Statement out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The separator goes into the text only and carries no values.
        if (i > 0) out.text_ += separator;
        out += pieces[i];
    }
    return out;
}

Statement Statement::format(const QString& pattern, std::initializer_list<Statement> pieces) {
    const std::vector<Statement> args(pieces);
    Statement out;
    qsizetype from = 0;
    // Only one digit is read after `%`, so "%12" is piece 1 followed by a literal "2". A lone `%`
    // at the end is copied as text.
    for (qsizetype i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('%') || !pattern[i + 1].isDigit()) continue;
        const int n = pattern[i + 1].digitValue();
        // "%0" and any number above the piece count throw here.
        if (n < 1 || size_t(n) > args.size())
            throw std::logic_error("a statement pattern names a missing piece");
        out.text_ += pattern.mid(from, i - from);
        out += args[size_t(n) - 1];
        from = i + 2;
        // Skips the digit just consumed.
        ++i;
    }
    out.text_ += pattern.mid(from);
    return out;
}

QString Statement::identity() const {
    QString key = text_;
    for (const QVariant& v : values_) {
        // A 0x1F separates values and a 0x1E separates a type from its text. A null is written as
        // "null" whatever its type.
        key += QChar(0x1F);
        key += v.isNull() ? QStringLiteral("null") : QLatin1String(v.typeName()) + QChar(0x1E) + v.toString();
    }
    return key;
}

} // namespace tesmira
