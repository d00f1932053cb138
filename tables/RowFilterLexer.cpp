/*
 * Splits a filter expression into tokens, each with its position and length in the text so that
 * errors can point at it. Blanks are skipped, keywords are recognized without regard to case, and
 * quoted texts are unescaped. A list always ends with one End token. Every malformed input throws
 * through syntaxError.
 */
#include "tables/RowFilterLexer.h"

#include "data/DbError.h"

#include <QStringView>
#include <utility>

namespace tesmira::rowfilter {

// The position is shown 1-based.
void syntaxError(const QString& expression, const QString& detail, qsizetype pos) {
    // One multi-argument arg(): a % in the expression (LIKE '%1') is never taken for a marker.
    throw DbError(QStringLiteral("Erro de sintaxe no filtro \"%1\": %2 (posição %3).")
                      .arg(expression, detail, QString::number(pos + 1)));
}

namespace {

// Only space, tab, carriage return and line feed count as blanks.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isNameChar(QChar c) {
    // Unicode letters and digits count, so accented names are read as names.
    return c.isLetterOrNumber() || c == u'_';
}

Token::Kind keywordKind(QStringView word) {
    static const std::pair<const char16_t*, Token::Kind> keywords[] = {
        {u"AND", Token::Kind::And},   {u"OR", Token::Kind::Or}, {u"NOT", Token::Kind::Not},
        {u"LIKE", Token::Kind::Like}, {u"IS", Token::Kind::Is}, {u"NULL", Token::Kind::Null}};
    for (const auto& [keyword, kind] : keywords)
        if (word.compare(QStringView(keyword), Qt::CaseInsensitive) == 0) return kind;
    return Token::Kind::Name;
}

} // namespace

std::vector<Token> tokenize(const QString& expr) {
    std::vector<Token> tokens;
    const qsizetype n = expr.size();
    // Gives a null QChar past the end, so lookahead needs no bound check.
    const auto at = [&](qsizetype i) { return i < n ? expr[i] : QChar(); };
    // Returns the new token so the caller can set its text, number or operator. The reference is
    // used at once, before the next emplace_back.
    const auto push = [&](Token::Kind kind, qsizetype pos, qsizetype length) -> Token& {
        Token& t = tokens.emplace_back();
        t.kind = kind;
        t.pos = pos;
        t.length = length;
        return t;
    };
    qsizetype i = 0;
    for (;;) {
        while (i < n && isBlank(expr[i]))
            ++i;
        if (i >= n) {
            push(Token::Kind::End, n, 0);
            return tokens;
        }
        const qsizetype start = i;
        const QChar c = expr[i];
        if (c == u'(' || c == u')') {
            push(c == u'(' ? Token::Kind::Open : Token::Kind::Close, start, 1);
            ++i;
        } else if (c == u'\'') {
            QString text;
            for (++i;; ++i) {
                if (i >= n) syntaxError(expr, QStringLiteral("apóstrofo de fechamento ausente"), start);
                if (expr[i] == u'\'') {
                    if (at(i + 1) != u'\'') break;
                    ++i; // '' stands for one apostrophe
                }
                text += expr[i];
            }
            ++i;
            push(Token::Kind::Text, start, i - start).text = std::move(text);
        } else if (c == u'=' || c == u'<' || c == u'>') {
            // "<>" gives Ne, "<=" gives Le and ">=" gives Ge. "=<" and "=>" become two Compare
            // tokens, which the parser then refuses.
            Op op = c == u'=' ? Op::Eq : (c == u'<' ? Op::Lt : Op::Gt);
            ++i;
            if (c == u'<' && at(i) == u'>') {
                op = Op::Ne;
                ++i;
            } else if (c != u'=' && at(i) == u'=') {
                op = c == u'<' ? Op::Le : Op::Ge;
                ++i;
            }
            push(Token::Kind::Compare, start, i - start).op = op;
        } else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(at(i + 1))) ||
                   (c == u'-' &&
                    (isAsciiDigit(at(i + 1)) || (at(i + 1) == u'.' && isAsciiDigit(at(i + 2)))))) {
            // No arithmetic in the language, so a - before a digit is always a sign.
            if (c == u'-') ++i;
            // Reads digits, an optional point, then more digits, so "-.5" and "0050" are both
            // numbers.
            while (isAsciiDigit(at(i)))
                ++i;
            if (at(i) == u'.') ++i;
            while (isAsciiDigit(at(i)))
                ++i;
            const qsizetype end = i;
            // Name characters or points right after the number make the whole run an invalid
            // number, as in "12abc" or "1.2.3".
            while (i < n && (isNameChar(expr[i]) || expr[i] == u'.'))
                ++i;
            if (i != end) // 12abc, 1.2.3
                syntaxError(expr, QStringLiteral("número inválido '%1'").arg(expr.mid(start, i - start)),
                            start);
            push(Token::Kind::Number, start, i - start).number =
                QStringView(expr).mid(start, i - start).toDouble();
        } else if (c.isLetter() || c == u'_') {
            // A name begins with a letter or an underscore and may then contain digits.
            while (i < n && isNameChar(expr[i]))
                ++i;
            const QStringView word = QStringView(expr).mid(start, i - start);
            push(keywordKind(word), start, i - start).text = word.toString();
        } else {
            // Any other character, such as '!', '"' or '*' outside quotes, belongs to no token.
            syntaxError(expr, QStringLiteral("caractere inesperado '%1'").arg(c), start);
        }
    }
}

} // namespace tesmira::rowfilter
