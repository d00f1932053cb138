/*
 * Builds the pieces a line step is made of. Text literals are quoted into the statement, while
 * other values are bound as parameters. Comparison terms are combined into All, Any and Not trees.
 * The account and revenue-code pattern helpers are built on a shared Like builder.
 */
#include "tables/LineStep.h"

namespace tesmira {

Statement text(const QString& value) {
    QString quoted = value;
    // Each single quote is doubled so the value stays one text literal, for example a'b becomes
    // 'a''b'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

Statement bound(const QVariant& value) {
    return Statement::bound(value);
}

Condition term(const Column& column, Op op, const Statement& value) {
    Condition c;
    c.kind = Condition::Kind::Term;
    c.column = column;
    c.op = op;
    c.values = {value};
    return c;
}

// The number is written as literal text, so it is part of the statement's shape. Only the QDate
// overload binds its value.
Condition term(const Column& column, Op op, int number) {
    return term(column, op, Statement(QString::number(number)));
}

Condition term(const Column& column, Op op, const QDate& date) {
    return term(column, op, bound(date));
}

Condition oneOf(const Column& column, std::vector<Statement> values) {
    Condition c;
    c.kind = Condition::Kind::Term;
    c.column = column;
    c.op = Op::In;
    c.values = std::move(values);
    return c;
}

Condition inList(const Column& column, const QStringList& texts) {
    std::vector<Statement> values;
    for (const QString& t : texts)
        values.push_back(text(t));
    return oneOf(column, std::move(values));
}

Condition allOf(std::vector<Condition> parts) {
    Condition c;
    c.kind = Condition::Kind::All;
    c.parts = std::move(parts);
    return c;
}

Condition anyOf(std::vector<Condition> parts) {
    Condition c;
    c.kind = Condition::Kind::Any;
    c.parts = std::move(parts);
    return c;
}

Condition negated(Condition part) {
    Condition c;
    c.kind = Condition::Kind::Not;
    // A Not condition always holds exactly one part, the one it negates.
    c.parts.push_back(std::move(part));
    return c;
}

namespace {
Condition anyLike(const char* column, const QStringList& patterns) {
    std::vector<Condition> parts;
    for (const QString& p : patterns)
        parts.push_back(term(Column::line(column), Op::Like, text(p)));
    // One pattern gives a bare Like term. An empty list gives an Any with no parts, which
    // Condition::isEmpty reports as empty.
    return parts.size() == 1 ? parts.front() : anyOf(std::move(parts));
}
} // namespace

Condition accountsLike(const QStringList& patterns) {
    return anyLike("BALCO", patterns);
}

Condition revenueCodes(const QStringList& patterns) {
    return anyLike("CODRE", patterns);
}

} // namespace tesmira
