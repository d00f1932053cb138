#pragma once

#include "data/Statement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// A line step as data: what an engine sums from the journal (CONDIA_TCE, alias P) and where the
// sum goes. The SQL writer (tables/SqlWriter.h) is the only code that turns it into statements.
namespace tesmira {

// The tables a statement looks journal lines up in. Each has one alias and one join condition,
// spelled by the writer.
enum class Lookup {
    SourceGroup,                 // FONGRUPO F by the line's source group
    ApplicationCode,             // VINCODIGO V by the line's application group and code
    ApplicationCodeLineFirst,    // VINCODIGO V by the line's codes, else its bank account's ('000')
    ApplicationCodeAccountFirst, // VINCODIGO V by the bank account's codes, else the line's ('000')
    Revenue,                     // RECTAB R by the revenue code
    Allocation,                  // DESDIS D, the budget allocation
    Commitment,                  // DESPES E, the commitment
    Category,                    // TABCATEC T by the classification expression
    Subfunction,                 // TABSUBFUNCAO S by the subfunction expression
    BankAccount,                 // DESCON C
    Entity,                      // TABEMPRESA E
};

// Classification expressions: a value read from the line, else from its allocation, commitment
// or bank account.
enum class Expr {
    Function,             // the line's function, else the allocation's, else the old programme's
    Subfunction,          // likewise for the subfunction
    Category,             // the line's economic category, else the commitment's, allocation's…
    GroupOrNone,          // the line's application group, '000' when it has none
    CodeOrNone,           // the line's application code, '000' when it has none
    GroupLineFirst,       // the line's application group, else its bank account's
    CodeLineFirst,        // the line's application code, else its bank account's
    GroupLineFirstOrNone, // GroupLineFirst, '000' when neither has one
    CodeLineFirstOrNone,  // CodeLineFirst, '000' when neither has one
    GroupAccountFirst,    // the bank account's application group, else the line's
};

// A value a statement reads: a journal column (P.<name>), a column of a lookup, or an expression.
struct Column {
    std::optional<Lookup> lookup; // set: a column of that lookup table
    std::optional<Expr> expr;     // set: an expression (name unused)
    QString name;
    bool number = false; // an integer column (compared with a key as its text)

    static Column line(const char* name) { return {std::nullopt, std::nullopt, QLatin1String(name)}; }
    static Column of(Lookup table, const char* name) { return {table, std::nullopt, QLatin1String(name)}; }
    static Column of(Expr e) { return {std::nullopt, e, QString()}; }
    bool operator==(const Column&) const = default;
};

enum class Op { Like, NotLike, Eq, Ne, Lt, Le, Gt, Ge, In };

// A condition: one comparison, or all / any of its parts, or not its single part. A value an
// engine owns (a code, a pattern) is written into the statement as a literal and is part of its
// shape; a value from the period or read from the ledger is bound (see `bound`), so that a
// statement's text is the same whatever the period.
struct Condition {
    enum class Kind { Term, All, Any, Not };
    Kind kind = Kind::All;
    Column column;
    Op op = Op::Eq;
    std::vector<Statement> values;
    std::vector<Condition> parts;

    bool operator==(const Condition&) const = default;
    bool isEmpty() const { return kind != Kind::Term && parts.empty(); }
};

// A quoted text literal, for an engine's own constant.
Statement text(const QString& value);
// A value bound as a parameter.
Statement bound(const QVariant& value);

Condition term(const Column& column, Op op, const Statement& value);
Condition term(const Column& column, Op op, int number);
// A date is always a value of the period: bound.
Condition term(const Column& column, Op op, const QDate& date);
Condition inList(const Column& column, const QStringList& texts);
// The column equals one of the values.
Condition oneOf(const Column& column, std::vector<Statement> values);
Condition allOf(std::vector<Condition> parts);
Condition anyOf(std::vector<Condition> parts);
Condition negated(Condition part);
// The line's account (P.BALCO) like each pattern, any of them.
Condition accountsLike(const QStringList& patterns);
// The line's revenue code (P.CODRE) like each pattern, any of them: a pattern ending in % is a
// prefix, any other an exact code.
Condition revenueCodes(const QStringList& patterns);

// What a step sums, per group of its rows.
enum class Amount { DebitMinusCredit, CreditMinusDebit, Debit, Credit };

// A selected column and the name its value comes under (empty: the column's own name).
struct Selected {
    Column column;
    QString as;
    bool operator==(const Selected&) const = default;
};

// The form of a line's statements: the columns selected before and after the amount, the
// lookups joined (in order), and how the groups come back ordered (1-based positions among the
// selected columns, the amount not counted; none: the server's grouping order).
struct StepShape {
    std::vector<Selected> before;
    std::vector<Selected> after;
    std::vector<Lookup> joins;
    std::vector<int> order;
    // The journal may be summed by its own columns before the joins (worth it when the joins
    // are lookups that every line would otherwise make).
    bool preSum = false;
    bool operator==(const StepShape&) const = default;
};

// One aggregate of a table line and where its amount goes. Its conditions hold: the accounts
// (terms on P.BALCO alone), and every one of `conditions`.
struct LineStep {
    QString caption; // what the step is, as the figure trace names it
    StepShape shape;
    Condition accounts;
    std::vector<Condition> conditions;
    Amount amount = Amount::DebitMinusCredit;
    QString column;        // result column holding the amount
    QString target;        // row field the rounded amount fills
    bool subtract = false; // on a row already there: subtract instead of replacing
    // Value fields set to 0 on a row this step appends, when they differ from the family's
    // (a field left out stays null until a later step fills it).
    std::optional<QStringList> zeroed = std::nullopt;
    bool absent = false; // the line has no such step

    static LineStep none() {
        LineStep s;
        s.absent = true;
        return s;
    }
};

// The steps of one data line as its engine sums them, in the builder's order.
struct LineSteps {
    int quadro = 0;
    int seq = 0;
    QString grupo; // Table 4's group caption; empty elsewhere
    QString title;
    std::vector<LineStep> steps;
    // The row key after QUADRO and SEQ: each field and the result column it is read from.
    std::vector<std::pair<QString, QString>> key;
};

} // namespace tesmira
