/*
 * Compiles a filter expression into a tree of RowFilter nodes that is then evaluated row by row.
 * The Parser reads the lexer's tokens by recursive descent, with OR over AND over NOT, parentheses
 * and single conditions, and looks up field names in the row set while compiling, so every node
 * holds field indices. The comparison mode is chosen once from the field types and the literal,
 * and a comparison of two literals becomes a constant. Evaluation goes through matches(rows, row)
 * down the tree, and a null on either side makes a comparison false.
 */
#include "tables/RowFilter.h"

#include "data/DbError.h"
#include "tables/RowFilterLexer.h"

#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

namespace tesmira {
namespace {

using Node = std::unique_ptr<const RowFilter>;

using rowfilter::Op;
using rowfilter::Token;

// The operator seen from the other side: 2 < SEQ is SEQ > 2.
Op mirrored(Op op) {
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    // Eq and Ne read the same from either side, so they come back unchanged.
    default:
        return op;
    }
}

// Maps a three-way result to the operator. Only its sign counts, because QStringView::compare may
// return any negative or positive number.
bool holds(Op op, int order) {
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Lt:
        return order < 0;
    case Op::Gt:
        return order > 0;
    case Op::Le:
        return order <= 0;
    case Op::Ge:
        return order >= 0;
    }
    // Reached only by a value outside the enum.
    return false;
}

// Gives -1 or 1 when one side is less, and 0 when neither is.
int order(double a, double b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Plain decimal notation only, so that texts such as "inf" or "1e3" in a text field are not
// taken for numbers.
std::optional<double> parseNumber(QStringView s) {
    // Allows at most one leading minus, then digits with at most one point, and needs at least one
    // digit. " -.5 " gives -0.5 and "0050" gives 50. "+5", "-", "1.2.3" and "1e3" give none.
    s = s.trimmed();
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (rowfilter::isAsciiDigit(s[i]))
            digits = true;
        else if (s[i] == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits) return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Integers and floats are used as they are and texts must parse as plain decimals. Any other
// alternative, null among them, gives none.
std::optional<double> numberOf(const Value& v) {
    if (const auto* i = std::get_if<qint32>(&v)) return double(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<QString>(&v)) return parseNumber(*s);
    return std::nullopt;
}

// Text fields are read in place; only a number shown as text needs a conversion.
template <class F> bool withText(const Value& v, F&& test) {
    // The view points into the stored string, or into a temporary text that lives until the test
    // returns. An integer 251 is therefore tested as "251".
    if (const auto* s = std::get_if<QString>(&v)) return test(QStringView(*s));
    const QString text = valueText(v);
    return test(QStringView(text));
}

// % matches any run, _ one character. On a mismatch only the latest % is widened: an earlier
// % can never need to absorb more, so this stays linear on the patterns in use.
bool likeMatch(QStringView text, QStringView pattern) {
    // starP is the latest % in the pattern and starT is the text position up to which it has
    // absorbed. For "abXc" against "a%c", 'a' matches, then % is recorded, then 'c' fails on 'b'
    // and on 'X' and each time the % absorbs one more character, until 'c' meets 'c'. Characters
    // are compared exactly, so case counts.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // A trailing % matches the empty rest. An empty text therefore matches "" and "%" but not "_".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// A fixed result, used for an empty expression and for a comparison of two literals.
class Constant final : public RowFilter {
  public:
    explicit Constant(bool value) : value_(value) {}
    bool matches(const RowSet&, int) const override { return value_; }

  private:
    bool value_;
};

class AllOf final : public RowFilter {
  public:
    explicit AllOf(std::vector<Node> parts) : parts_(std::move(parts)) {}
    // Stops at the first part that fails. The parser always gives it two or more parts.
    bool matches(const RowSet& rows, int row) const override {
        for (const Node& p : parts_)
            if (!p->matches(rows, row)) return false;
        return true;
    }

  private:
    std::vector<Node> parts_;
};

class AnyOf final : public RowFilter {
  public:
    explicit AnyOf(std::vector<Node> parts) : parts_(std::move(parts)) {}
    // Stops at the first part that holds.
    bool matches(const RowSet& rows, int row) const override {
        for (const Node& p : parts_)
            if (p->matches(rows, row)) return true;
        return false;
    }

  private:
    std::vector<Node> parts_;
};

class Negation final : public RowFilter {
  public:
    explicit Negation(Node inner) : inner_(std::move(inner)) {}
    // Because a comparison on a null is false, its negation is true on that row.
    bool matches(const RowSet& rows, int row) const override { return !inner_->matches(rows, row); }

  private:
    Node inner_;
};

class NullTest final : public RowFilter {
  public:
    NullTest(int field, bool wantNull) : field_(field), wantNull_(wantNull) {}
    bool matches(const RowSet& rows, int row) const override {
        // wantNull is true for IS NULL and false for IS NOT NULL.
        return isNull(rows.get(row, field_)) == wantNull_;
    }

  private:
    int field_;
    bool wantNull_;
};

// NOT LIKE is an operator of its own: like <>, it is false on a null value.
class Like final : public RowFilter {
  public:
    Like(int field, QString pattern, bool negated)
        : field_(field), pattern_(std::move(pattern)), negated_(negated) {}
    bool matches(const RowSet& rows, int row) const override {
        const Value& v = rows.get(row, field_);
        // A null is false whether or not the test is negated. Any other value is matched on its
        // text form.
        return !isNull(v) &&
               withText(v, [this](QStringView t) { return likeMatch(t, pattern_); }) != negated_;
    }

  private:
    int field_;
    QString pattern_;
    bool negated_;
};

// How a comparison reads its two sides; chosen once from the field types and the literal.
enum class Mode {
    Number, // both sides as numbers (a text that is no number makes the comparison false)
    Text,   // both sides texts, ordinal and case-sensitive
    Prefix, // the field's text begins with the literal (=) or does not (<>)
};

class Comparison final : public RowFilter {
  public:
    Comparison(int left, Op op, Mode mode, int right, Value literal)
        : left_(left), right_(right), op_(op), mode_(mode), literal_(std::move(literal)) {}

    // The right side is a field of the same row when right_ is set, otherwise the literal.
    bool matches(const RowSet& rows, int row) const override {
        const Value& a = rows.get(row, left_);
        const Value& b = right_ >= 0 ? rows.get(row, right_) : literal_;
        if (isNull(a) || isNull(b)) return false;
        switch (mode_) {
        case Mode::Number: {
            const auto x = numberOf(a);
            const auto y = numberOf(b);
            // False when either side is a text that is no plain decimal, so that text never counts
            // as equal or unequal.
            return x && y && holds(op_, order(*x, *y));
        }
        case Mode::Text: {
            const auto* x = std::get_if<QString>(&a);
            const auto* y = std::get_if<QString>(&b);
            // The mode is Text only when both sides are text, but a value that is not a QString
            // still fails here.
            return x && y && holds(op_, QStringView(*x).compare(QStringView(*y)));
        }
        case Mode::Prefix: {
            // Prefix is only built with a quoted literal, so the literal is a QString. For <>,
            // true means the value does not begin with it.
            const QString& prefix = std::get<QString>(b);
            const bool begins = withText(a, [&prefix](QStringView t) { return t.startsWith(prefix); });
            return begins == (op_ == Op::Eq);
        }
        }
        return false;
    }

  private:
    int left_;
    int right_; // -1: the literal is the right side
    Op op_;
    Mode mode_;
    Value literal_;
};

// One side of a comparison, either a field index or a literal. quoted tells a text literal from a
// number, and pos and source go into error messages.
struct Operand {
    int field = -1; // -1: a literal
    bool quoted = false;
    QString text;
    double number = 0;
    qsizetype pos = 0;
    QString source;
};

class Parser {
  public:
    // tokenize always ends the list with one End token, so peek never reads past it.
    Parser(const QString& expression, const RowSet& rows)
        : expr_(expression), rows_(rows), tokens_(rowfilter::tokenize(expression)) {}

    Node parse() {
        // An empty or blank expression matches every row.
        if (peek().kind == Token::Kind::End) return std::make_unique<Constant>(true);
        Node root = parseOr();
        const Token& t = peek();
        // Anything left after a full OR expression is an error: a stray ')' or two conditions
        // without a connective, as in "A = 1 B = 2".
        if (t.kind == Token::Kind::Close) syntaxError(QStringLiteral("')' sem '(' correspondente"), t.pos);
        if (t.kind != Token::Kind::End)
            syntaxError(QStringLiteral("AND ou OR esperado antes de '%1'").arg(sourceOf(t)), t.pos);
        return root;
    }

  private:
    [[noreturn]] void syntaxError(const QString& detail, qsizetype pos) const {
        rowfilter::syntaxError(expr_, detail, pos);
    }

    QString sourceOf(const Token& t) const { return expr_.mid(t.pos, t.length); }

    QString where(const Token& t) const {
        return t.kind == Token::Kind::End ? QStringLiteral("no fim da expressão")
                                          : QStringLiteral("antes de '%1'").arg(sourceOf(t));
    }

    const Token& peek() const { return tokens_[next_]; }
    // Stays on the End token instead of moving past it, so peek stays valid after the input is
    // used up.
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }
    bool accept(Token::Kind kind) {
        if (peek().kind != kind) return false;
        take();
        return true;
    }

    Node parseOr() {
        // A single operand is returned as it is, so a plain condition gets no AnyOf node.
        Node first = parseAnd();
        if (peek().kind != Token::Kind::Or) return first;
        std::vector<Node> parts;
        parts.push_back(std::move(first));
        while (accept(Token::Kind::Or))
            parts.push_back(parseAnd());
        return std::make_unique<AnyOf>(std::move(parts));
    }

    Node parseAnd() {
        Node first = parseNot();
        if (peek().kind != Token::Kind::And) return first;
        std::vector<Node> parts;
        parts.push_back(std::move(first));
        while (accept(Token::Kind::And))
            parts.push_back(parseNot());
        return std::make_unique<AllOf>(std::move(parts));
    }

    // Each NOT and each parenthesis is one more level of recursion here, in the evaluation and in
    // the release of the tree: a bound keeps a hostile expression from exhausting the stack.
    class Level {
      public:
        // Counts one level on entry and uncounts it on scope exit. With a limit of 100, the 101st
        // nested NOT or parenthesis throws.
        Level(Parser& p, const Token& t) : p_(p) {
            if (++p_.depth_ > RowFilter::kMaxNesting)
                p_.syntaxError(
                    QStringLiteral("mais de %1 níveis de parênteses ou NOT").arg(RowFilter::kMaxNesting),
                    t.pos);
        }
        ~Level() { --p_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

      private:
        Parser& p_;
    };

    Node parseNot() {
        // The token is taken before accept moves on, so that a depth error points at this NOT or
        // '('.
        const Token& t = peek();
        if (accept(Token::Kind::Not)) {
            const Level level(*this, t);
            // NOT applies to the next NOT, parenthesis or condition only, so "NOT A = 1 AND B = 2"
            // reads as (NOT A = 1) AND B = 2.
            return std::make_unique<Negation>(parseNot());
        }
        if (accept(Token::Kind::Open)) {
            const Level level(*this, t);
            Node inner = parseOr();
            if (!accept(Token::Kind::Close))
                syntaxError(QStringLiteral("')' esperado %1").arg(where(peek())), peek().pos);
            // A parenthesis adds no node of its own.
            return inner;
        }
        return parseCondition();
    }

    Node parseCondition() {
        const Operand left = parseOperand(QStringLiteral("condição esperada %1").arg(where(peek())));
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::Is: {
            take();
            const bool negated = accept(Token::Kind::Not);
            if (!accept(Token::Kind::Null))
                syntaxError(QStringLiteral("NULL esperado %1").arg(where(peek())), peek().pos);
            requireField(left, QStringLiteral("IS NULL"));
            return std::make_unique<NullTest>(left.field, !negated);
        }
        // A NOT after an operand can only begin NOT LIKE, as in "NAME NOT LIKE 'x%'".
        case Token::Kind::Not:
        case Token::Kind::Like: {
            const bool negated = accept(Token::Kind::Not);
            if (!accept(Token::Kind::Like))
                syntaxError(QStringLiteral("LIKE esperado %1").arg(where(peek())), peek().pos);
            const Token& pattern = peek();
            if (pattern.kind != Token::Kind::Text)
                syntaxError(QStringLiteral("padrão entre apóstrofos esperado %1").arg(where(pattern)),
                            pattern.pos);
            // The field check comes after the syntax checks, so a malformed LIKE is reported as a
            // syntax error first.
            requireField(left, QStringLiteral("LIKE"));
            return std::make_unique<Like>(left.field, take().text, negated);
        }
        case Token::Kind::Compare: {
            const Token& opToken = take();
            const Operand right = parseOperand(
                QStringLiteral("valor esperado após '%1' %2").arg(sourceOf(opToken), where(peek())));
            return comparison(left, opToken.op, right);
        }
        default:
            // syntaxError does not return, so this case needs no return value.
            syntaxError(QStringLiteral("operador esperado após '%1'").arg(left.source), t.pos);
        }
    }

    void requireField(const Operand& o, const QString& what) const {
        if (o.field < 0) syntaxError(QStringLiteral("%1 exige um campo à esquerda").arg(what), o.pos);
    }

    Operand parseOperand(const QString& missing) {
        const Token& t = peek();
        Operand o;
        o.pos = t.pos;
        o.source = sourceOf(t);
        switch (t.kind) {
        case Token::Kind::Name:
            o.field = fieldIndex(t);
            break;
        case Token::Kind::Text:
            o.quoted = true;
            o.text = t.text;
            break;
        case Token::Kind::Number:
            o.number = t.number;
            break;
        case Token::Kind::Null:
            // syntaxError does not return, so this case does not fall into the next one.
            syntaxError(QStringLiteral("NULL só é aceito após IS"), t.pos);
        default:
            syntaxError(missing, t.pos);
        }
        // Consumes the operand's token only once it is known to be a valid operand.
        take();
        return o;
    }

    // Looks up names without regard to case, and the first match wins. An unknown field throws a
    // DbError that is not a syntax error, with a 1-based position.
    int fieldIndex(const Token& name) const {
        const std::vector<FieldDef>& fields = rows_.fields();
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name.text, Qt::CaseInsensitive) == 0) return int(i);
        throw DbError(QStringLiteral("Campo '%1' não encontrado no filtro \"%2\" (posição %3).")
                          .arg(name.text, expr_, QString::number(name.pos + 1)));
    }

    Node comparison(Operand left, Op op, Operand right) const {
        // "'5' = SEQ" is turned round to "SEQ = '5'", so every case below has a field on the left.
        if (left.field < 0 && right.field >= 0) {
            std::swap(left, right);
            op = mirrored(op);
        }
        if (left.field < 0) { // two literals: decided now
            const auto number = [](const Operand& o) {
                return o.quoted ? parseNumber(o.text) : std::optional<double>(o.number);
            };
            // Two quoted literals compare as texts. Any other pair compares as numbers, where a
            // quoted text that is no plain decimal makes the result false.
            if (left.quoted && right.quoted)
                return std::make_unique<Constant>(holds(op, QStringView(left.text).compare(right.text)));
            const auto x = number(left);
            const auto y = number(right);
            return std::make_unique<Constant>(x && y && holds(op, order(*x, *y)));
        }
        const FieldDef& def = rows_.fieldDef(left.field);
        // Integer and Float fields count as numeric.
        const bool numeric = def.type != FieldType::Text;
        if (right.field >= 0) {
            // A field compared with a field compares as text only when both are text fields.
            // Otherwise both sides are read as numbers.
            const bool bothText = !numeric && rows_.fieldDef(right.field).type == FieldType::Text;
            return std::make_unique<Comparison>(left.field, op, bothText ? Mode::Text : Mode::Number,
                                                right.field, Value());
        }
        // An unquoted number always gives a numeric comparison, even on a text field. There, a
        // text "0050" equals 50, and a text that is no number fails.
        if (!right.quoted)
            return std::make_unique<Comparison>(left.field, op, Mode::Number, -1, Value(right.number));
        // Only = and <> with a trailing * compare prefixes: '251*' keeps "251" as the prefix. With
        // < or >, the * is an ordinary character.
        if ((op == Op::Eq || op == Op::Ne) && right.text.endsWith(u'*'))
            return std::make_unique<Comparison>(left.field, op, Mode::Prefix, -1,
                                                Value(right.text.chopped(1)));
        // On a text field, a quoted literal compares ordinally and with case.
        if (!numeric) return std::make_unique<Comparison>(left.field, op, Mode::Text, -1, Value(right.text));
        const auto number = parseNumber(right.text);
        // On a numeric field, a quoted literal must be a plain decimal. SEQ = '0050' compares with
        // 50, and SEQ = 'abc' is refused while compiling.
        if (!number)
            throw DbError(QStringLiteral("Valor '%1' inválido para o campo numérico %2 no filtro \"%3\" "
                                         "(posição %4).")
                              .arg(right.text, def.name, expr_, QString::number(right.pos + 1)));
        return std::make_unique<Comparison>(left.field, op, Mode::Number, -1, Value(*number));
    }

    // A reference to the caller's string, which outlives the Parser because compile uses it only
    // for the one call.
    const QString& expr_;
    const RowSet& rows_;
    std::vector<Token> tokens_;
    size_t next_ = 0;
    // The nesting depth is counted by Level.
    int depth_ = 0;
};

} // namespace

// The compiled tree holds the field indices of `rows`, so it must be evaluated against a row set
// with the same fields.
std::shared_ptr<const RowFilter> RowFilter::compile(const QString& expression, const RowSet& rows) {
    return Parser(expression, rows).parse();
}

} // namespace tesmira
