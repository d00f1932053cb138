#include "tables/PrintPlan.h"

#include "data/DbError.h"
#include "data/Tdm.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ1.h"
#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"
#include "tables/TEnsinoQ8.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

namespace tesmira {

namespace {

// The sets of line steps the engines read from the journal.
enum class Lines { Q1, Q2, Q3Report, Q3Source, Q4, Q8Transfers };

// What a table's print reads: its own lines and those of every table it computes internally
// (Table 9 computes Tables 1 to 8's parts; Tables 5, 5.1 and 6 compute Tables 1 to 3).
std::vector<Lines> linesOf(TableId table) {
    switch (table) {
    case TableId::Q1:
        return {Lines::Q1};
    case TableId::Q2:
        return {Lines::Q2};
    case TableId::Q3:
        return {Lines::Q3Report};
    case TableId::Q4:
        return {Lines::Q4};
    case TableId::Q5:
    case TableId::Q6:
        return {Lines::Q1, Lines::Q2, Lines::Q3Source};
    case TableId::Q51:
        return {Lines::Q2, Lines::Q3Source};
    case TableId::Q7:
        return {Lines::Q2, Lines::Q4};
    case TableId::Q8:
        return {Lines::Q1, Lines::Q8Transfers};
    case TableId::Q9:
        return {Lines::Q1, Lines::Q2, Lines::Q3Source, Lines::Q4};
    }
    return {};
}

std::vector<LineStep> stepsOf(Lines lines, const PeriodBounds& period) {
    std::vector<LineSteps> data;
    switch (lines) {
    case Lines::Q1:
        data = TEnsinoQ1::DataLines(period);
        break;
    case Lines::Q2:
        data = TEnsinoQ2::DataLines(period);
        break;
    case Lines::Q3Report:
        data = TEnsinoQ3::DataLines(period, Table3Kind::Report);
        break;
    case Lines::Q3Source:
        data = TEnsinoQ3::DataLines(period, Table3Kind::Source);
        break;
    case Lines::Q4:
        data = TEnsinoQ4::DataLines(period);
        break;
    case Lines::Q8Transfers:
        return {TEnsinoQ8::TransfersStep(period)};
    }
    std::vector<LineStep> out;
    for (LineSteps& line : data)
        for (LineStep& step : line.steps)
            if (!step.absent) out.push_back(std::move(step));
    return out;
}

// One statement is kept to a size the server parses quickly.
constexpr size_t kStepsPerStatement = 32;
// The server refuses a statement over 64 KB, or with more than 32,767 values; a combination is
// split well before.
constexpr qsizetype kMaxStatementLength = 48 * 1024;
constexpr qsizetype kMaxStatementValues = 16 * 1024;
// A longer list is not written: the step keeps its lookups alone. The server takes at most
// 1,500 values in one IN list.
constexpr int kMaxListed = 1000;
static_assert(kMaxListed <= 1500);

bool wholeNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

Condition keyListed(const Column& column, const QVariantList& keys) {
    // Whole numbers in runs of consecutive keys are tested as ranges: the server tests a list one
    // value after another on every line, and most lookups number their keys in blocks. Keys are
    // bound as they were read: a number stays a number, a text a text.
    std::vector<qlonglong> numbers;
    for (const QVariant& k : keys) {
        if (!wholeNumber(k)) {
            std::vector<Statement> values;
            for (const QVariant& v : keys)
                values.push_back(bound(v));
            return oneOf(column, std::move(values));
        }
        numbers.push_back(k.toLongLong());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    constexpr size_t kShortestRange = 3;
    std::vector<Condition> parts;
    std::vector<Statement> single;
    for (size_t from = 0; from < numbers.size();) {
        size_t to = from + 1;
        while (to < numbers.size() && numbers[to] == numbers[to - 1] + 1)
            ++to;
        if (to - from >= kShortestRange) {
            parts.push_back(allOf(
                {term(column, Op::Ge, bound(numbers[from])), term(column, Op::Le, bound(numbers[to - 1]))}));
        } else {
            for (size_t i = from; i < to; ++i)
                single.push_back(bound(numbers[i]));
        }
        from = to;
    }
    if (!single.empty()) parts.push_back(oneOf(column, std::move(single)));
    return parts.size() == 1 ? parts.front() : anyOf(std::move(parts));
}

ValueLists::ValueLists(Tdm& db, const std::vector<const LineStep*>& steps) {
    // The conditions on expressions that read lookups, and per lookup the sources they test.
    std::map<Lookup, std::vector<std::pair<size_t, size_t>>> tested; // condition, source
    for (const LineStep* step : steps)
        for (const Condition& c : step->conditions) {
            if (!sql::joined(c)) continue;
            const std::optional<Expr> e = sql::onlyExpression(c);
            if (!e || std::find(conditions_.begin(), conditions_.end(), c) != conditions_.end()) continue;
            const std::vector<sql::ExprSource> sources = sql::expressionSources(*e);
            if (sources.empty()) continue;
            conditions_.push_back(c);
            keys_.emplace_back(sources.size());
            for (size_t s = 0; s < sources.size(); ++s)
                if (sources[s].lookup) tested[*sources[s].lookup].push_back({conditions_.size() - 1, s});
        }
    // Each lookup read once: its key where any of the conditions holds for one of its sources,
    // with which ones do (the server tests them, with its own comparisons).
    for (const auto& [lookup, pairs] : tested) {
        std::vector<Statement> flags, any;
        QString key;
        for (const auto& [c, s] : pairs) {
            const sql::ExprSource source = sql::expressionSources(*sql::onlyExpression(conditions_[c]))[s];
            key = source.lookupKey;
            const Statement holds = sql::overLookup(conditions_[c], source.value);
            flags.push_back(Statement::format(QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END"), {holds}));
            any.push_back(holds);
        }
        QueryResult r;
        try {
            r = db.select(Statement::format(
                QStringLiteral("SELECT %1.%2, %3 FROM %4 WHERE %5"),
                {sql::lookupAlias(lookup), key, Statement::join(flags, QStringLiteral(", ")),
                 sql::lookupTable(lookup), Statement::join(any, QStringLiteral(" OR "))}));
        } catch (const DbError&) {
            // A lookup value the server cannot compare: the steps keep testing it on their joins
            // alone, where only the lines' own lookups are compared.
            for (const auto& [c, s] : pairs)
                keys_[c][s] = std::nullopt;
            continue;
        }
        for (size_t f = 0; f < pairs.size(); ++f) {
            const auto [c, s] = pairs[f];
            QVariantList listed;
            for (int rec = 0; rec < r.size(); ++rec)
                if (r.value(rec, int(f) + 1).toInt() == 1) listed << r.value(rec, 0);
            if (listed.size() > kMaxListed)
                keys_[c][s] = std::nullopt;
            else
                keys_[c][s] = listed;
        }
    }
}

std::optional<Condition> ValueLists::onLine(const Condition& c) const {
    const auto it = std::find(conditions_.begin(), conditions_.end(), c);
    if (it == conditions_.end()) return std::nullopt;
    const size_t index = size_t(it - conditions_.begin());
    const std::vector<sql::ExprSource> sources = sql::expressionSources(*sql::onlyExpression(c));
    std::vector<Condition> parts;
    for (size_t s = 0; s < sources.size(); ++s) {
        if (!sources[s].lookup) {
            parts.push_back(sql::overLine(c, sources[s].value));
            continue;
        }
        const std::optional<QVariantList>& keys = keys_[index][s];
        if (!keys) return std::nullopt;
        if (keys->isEmpty()) continue; // no lookup row gives the line a value that holds
        parts.push_back(keyListed(Column::line(qPrintable(sources[s].lineKey)), *keys));
    }
    return parts.size() == 1 ? parts.front() : anyOf(std::move(parts));
}

std::optional<Condition> ValueLists::lineTest(const LineStep& step) const {
    std::vector<Condition> tests;
    for (const Condition& c : step.conditions)
        if (sql::joined(c))
            if (std::optional<Condition> line = onLine(c)) tests.push_back(std::move(*line));
    if (tests.empty()) return std::nullopt;
    return tests.size() == 1 ? tests.front() : allOf(std::move(tests));
}

std::vector<LineStep> plannedSteps(const PeriodBounds& period, const std::vector<TableId>& tables) {
    std::vector<Lines> wanted;
    for (TableId t : tables)
        for (Lines l : linesOf(t))
            if (std::find(wanted.begin(), wanted.end(), l) == wanted.end()) wanted.push_back(l);
    std::vector<LineStep> out;
    QSet<QString> seen;
    for (Lines l : wanted)
        for (LineStep& step : stepsOf(l, period)) {
            const QString statement = sql::statement(step).identity();
            if (seen.contains(statement)) continue;
            seen.insert(statement);
            out.push_back(std::move(step));
        }
    return out;
}

namespace {

// Sends steps `part` of `sent` as one statement, or in halves while the statement is longer than
// the server takes, and remembers each step's rows under its own statement.
void sendCombined(Tdm& db, const std::vector<LineStep>& sent, const std::vector<Statement>& statements,
                  const std::vector<size_t>& part) {
    std::vector<const LineStep*> steps;
    for (size_t i : part)
        steps.push_back(&sent[i]);
    const sql::Combination c = sql::combined(steps);
    if ((c.sql.size() > kMaxStatementLength || c.sql.values().size() > kMaxStatementValues) &&
        part.size() > 1) {
        const auto half = part.begin() + qsizetype(part.size() / 2);
        sendCombined(db, sent, statements, std::vector<size_t>(part.begin(), half));
        sendCombined(db, sent, statements, std::vector<size_t>(half, part.end()));
        return;
    }
    const QueryResult result = db.select(c.sql);
    for (size_t n = 0; n < part.size(); ++n)
        db.remember(statements[part[n]], sql::stepResult(result, c, int(n) + 1));
}

} // namespace

void answerSteps(Tdm& db, const std::vector<const LineStep*>& steps, const ValueLists* lists) {
    // The steps as they are sent (with their conditions also tested on the line where value lists
    // allow), each remembered under its own statement.
    std::vector<LineStep> sent;
    std::vector<Statement> statements;
    QSet<QString> seen;
    for (const LineStep* step : steps) {
        const Statement statement = sql::statement(*step);
        if (seen.contains(statement.identity()) || db.remembers(statement)) continue;
        seen.insert(statement.identity());
        sent.push_back(*step);
        statements.push_back(statement);
    }
    std::vector<std::vector<size_t>> combinations;
    for (size_t i = 0; i < sent.size(); ++i) {
        auto it = std::find_if(combinations.begin(), combinations.end(),
                               [&](const auto& c) { return sql::sameCombination(sent[c.front()], sent[i]); });
        if (it == combinations.end()) it = combinations.emplace(combinations.end());
        it->push_back(i);
    }
    // Totals read from lines that another combination groups anyway (a step of it reads the same
    // accounts) are summed from its groups instead of reading those lines again: the package's
    // transfers, from Table 4's bank lines.
    for (auto it = combinations.begin(); it != combinations.end();) {
        const auto into = std::find_if(combinations.begin(), combinations.end(), [&](const auto& c) {
            return &c != &*it && std::all_of(it->begin(), it->end(), [&](size_t i) {
                return sql::sumsInto(sent[i], sent[c.front()]) &&
                       std::any_of(c.begin(), c.end(),
                                   [&](size_t k) { return sent[k].accounts == sent[i].accounts; });
            });
        });
        if (into == combinations.end()) {
            ++it;
            continue;
        }
        // Right after the first step, whose shape the statement takes, so they go with it.
        into->insert(into->begin() + 1, it->begin(), it->end());
        it = combinations.erase(it);
    }
    for (const auto& all : combinations) {
        // Alone, a step is sent as it is when it asks for it.
        if (all.size() < 2 && !sql::worthAlone(sent[all.front()])) continue;
        // The lines any step of the combination may keep, tested on the line alone through the
        // value lists, once for all of them: each step still tests its own conditions after.
        if (lists) {
            std::vector<Condition> any;
            bool everyStep = true;
            for (size_t i : all) {
                const std::optional<Condition> test = lists->lineTest(sent[i]);
                if (!test) {
                    everyStep = false;
                    break;
                }
                if (std::find(any.begin(), any.end(), *test) == any.end()) any.push_back(*test);
            }
            if (everyStep) {
                const Condition test = any.size() == 1 ? any.front() : anyOf(any);
                for (size_t i : all)
                    sent[i].conditions.push_back(test);
            }
        }
        for (size_t from = 0; from < all.size(); from += kStepsPerStatement)
            sendCombined(db, sent, statements,
                         std::vector<size_t>(all.begin() + qsizetype(from),
                                             all.begin() +
                                                 qsizetype(std::min(all.size(), from + kStepsPerStatement))));
    }
}

void planTables(const TableContext& context, const std::vector<TableId>& tables) {
    Tdm& db = context.ledger.db;
    // Outside a snapshot nothing could be remembered; one by one is the reference; with a
    // snapshot per print the memo already sends each statement once.
    if (db.queryMode != QueryMode::Combined || !db.inSnapshot()) return;
    const std::vector<LineStep> steps = plannedSteps(context.period, tables);
    std::vector<const LineStep*> pointers;
    for (const LineStep& s : steps)
        if (!db.remembers(sql::statement(s))) pointers.push_back(&s);
    if (pointers.empty()) return; // a table of a package already planned
    const ValueLists lists(db, pointers);
    answerSteps(db, pointers, &lists);
}

void planTables(Tdm& db, const QDate& from, const QDate& to, const std::vector<TableId>& tables) {
    const PeriodBounds period{from.year(), from, to, 1};
    planTables(TableContext{period, LedgerSession(db), TableSettings{db.forecastSetting}}, tables);
}

} // namespace tesmira
