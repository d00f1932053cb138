#pragma once

#include "tables/LineStep.h"
#include "tables/PeriodBounds.h"
#include "tables/TableContext.h"
#include "tables/TableId.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

// The print plan: before a print (one table, a package of tables or the compliance check)
// computes anything, the steps of every line it will read, those of the tables it computes
// internally included, are collected once and answered with the fewest statements the
// connection's query mode allows. The answers go to the snapshot's memo, where the engines'
// own statements find them.
namespace tesmira {

class Tdm;

// The line steps a print of `tables` reads, each once (two steps with the same statement are
// one), in the order the engines first read them.
std::vector<LineStep> plannedSteps(const PeriodBounds& period, const std::vector<TableId>& tables);

// Answers every step that `tables` will read on the context's ledger, inside its snapshot: call
// it in the print's outermost snapshot before the tables are computed. Statement by statement
// it does nothing (that mode is the reference); with one snapshot per print the memo alone keeps
// a statement from going twice; with combined statements the steps of one shape go together,
// across tables. A step already answered in the snapshot is not sent again.
void planTables(const TableContext& context, const std::vector<TableId>& tables);

// The same for a print given by its dates (the period's money unit changes no statement).
void planTables(Tdm& db, const QDate& from, const QDate& to, const std::vector<TableId>& tables);

// The line's `column` is one of the keys (as a lookup gave them; bound): whole numbers in runs of
// consecutive keys as ranges, any other key in a list.
Condition keyListed(const Column& column, const QVariantList& keys);

// Value lists: the lookups that the steps' conditions on classification expressions read
// (allocations, commitments, bank accounts: small tables) read once, each as the keys whose
// row makes the condition hold, so that the journal is scanned with plain conditions on the
// line's own columns and keys instead of a lookup per line. A step keeps its own condition on
// the lookups too: the one on the line only keeps no line that the lookups would drop.
class ValueLists {
  public:
    // Reads the lookups the steps' conditions need, one statement per lookup table.
    ValueLists(Tdm& db, const std::vector<const LineStep*>& steps);
    // The condition tested on the line alone: the line's own value holds, or its key is listed
    // for a lookup whose value holds. None when a list would be too long or could not be read.
    std::optional<Condition> onLine(const Condition& c) const;
    // All of the step's conditions that can be tested on the line, so tested; none when it has none.
    std::optional<Condition> lineTest(const LineStep& step) const;

  private:
    std::vector<Condition> conditions_;
    // Per condition, per source of its expression: the listed keys (none: not listed).
    std::vector<std::vector<std::optional<QVariantList>>> keys_;
};

// Answers `steps` into the connection's memo, combined by shape (with `lists`, each combination's
// statement also keeps only the lines that one of its steps may keep, tested on the line); a step
// that gains nothing from company is left for its own statement.
void answerSteps(Tdm& db, const std::vector<const LineStep*>& steps, const ValueLists* lists = nullptr);

} // namespace tesmira
