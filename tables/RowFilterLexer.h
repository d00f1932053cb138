#pragma once

#include <QString>
#include <vector>

// The tokenizer of RowFilter's expressions; used only by RowFilter.cpp.
namespace tesmira::rowfilter {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

struct Token {
    enum class Kind { End, Name, Text, Number, Open, Close, Compare, And, Or, Not, Like, Is, Null };
    Kind kind = Kind::End;
    qsizetype pos = 0; // index in the expression; End is at its length
    qsizetype length = 0;
    QString text; // a name or keyword as written, or a quoted text without its apostrophes
    double number = 0;
    Op op = Op::Eq;
};

inline bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Throws DbError quoting the expression and the 1-based position.
[[noreturn]] void syntaxError(const QString& expression, const QString& detail, qsizetype pos);

// The expression's tokens, ending with one End token. Throws DbError on an unterminated quote,
// a malformed number or a character that belongs to no token.
std::vector<Token> tokenize(const QString& expression);

} // namespace tesmira::rowfilter
