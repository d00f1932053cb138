#pragma once

#include "data/QueryResult.h"
#include "tables/LineStep.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The one place where line steps become SQL. Every join, classification expression and amount
// is spelled here; the engines, the figure trace and the account consultation take them from
// here. Nothing reads SQL text back: steps are combined by comparing their structure.
namespace tesmira::sql {

QString expression(Expr e);
QString column(const Column& c);
// "LEFT JOIN <table> <alias> ON …" for each lookup, in order.
QString joins(const std::vector<Lookup>& lookups);
Statement condition(const Condition& c);
// Whether a condition reads a lookup (so it can only be tested after the joins).
bool joined(const Condition& c);

// Value lists: a condition on a classification expression holds for a line only if it holds
// for one of the sources the expression takes its value from. Each source is the line's own
// column, or a column of a lookup reached by a key of the line.
struct ExprSource {
    std::optional<Lookup> lookup; // none: the line's column `value`
    QString value;                // the source's value, over the lookup's alias
    QString lineKey;              // the line's column that reaches the lookup (or the line's column)
    QString lookupKey;            // the lookup's key column the line's key matches
};
// The sources of an expression that reads lookups, in the order it tries them; none for one that
// reads the line alone or ends in a constant.
std::vector<ExprSource> expressionSources(Expr e);
// The one expression that every term of a condition compares, if they all compare the same.
std::optional<Expr> onlyExpression(const Condition& c);
// The condition with every term comparing the line's column instead.
Condition overLine(const Condition& c, const QString& lineColumn);
// The condition written over a lookup source's value instead (for a statement on the lookup).
Statement overLookup(const Condition& c, const QString& value);
// "<table> <alias>" of a lookup, for a statement of its own, and that alias.
QString lookupTable(Lookup l);
QString lookupAlias(Lookup l);

// An amount over sums of debits and credits (or of any two columns): a null sum counts as 0, so
// that a group's debits never vanish because its credits are all null.
Statement amountOver(Amount a, const Statement& debits, const Statement& credits);

// The step's whole condition: its accounts, then every other condition, all of them.
Statement where(const LineStep& step);

// The step's own statement, as it is sent statement by statement.
Statement statement(const LineStep& step);

// Steps answered together by one statement, and how to read each one's rows out of it.
struct Combination {
    std::vector<const LineStep*> steps;
    // Per step its amount and its line count (a step's groups are those with lines).
    Statement sql;
};

// Whether two steps can share a statement: they have the same shape. The conditions they share
// are tested once; each step's sum tests the rest of its own.
bool sameCombination(const LineStep& a, const LineStep& b);
// Whether a step that sums its lines into one total can be answered by the statement of `other`'s
// combination, from the sum of its groups: every lookup the two join differently is one the
// total does not read, joined on its key (so it neither adds nor drops a line).
bool sumsInto(const LineStep& total, const LineStep& other);
// Whether a step with no other of its shape still gains from the combined (pre-summed) form.
bool worthAlone(const LineStep& step);
// The statement that answers `steps` (all of one combination) together: the lines summed first
// by every column the steps compare, then per step n its amount "TSM_A<n>" and its line count
// "TSM_N<n>" over the groups it keeps.
Combination combined(const std::vector<const LineStep*>& steps);
// Step n's (1-based) own rows out of the combined result, as its own statement gives them.
QueryResult stepResult(const QueryResult& combined, const Combination& c, int n);

// The journal lines a step sums within one of its groups: the group's key columns (result
// column names of the step's shape) compared with the key's values, bound (an empty value
// matches null). Gives the lines' date, account, debit, credit, codes, bank account, entity and
// IE, by date and account.
Statement postingsStatement(const LineStep& step, const QStringList& keyColumns,
                            const QStringList& keyValues);

} // namespace tesmira::sql
