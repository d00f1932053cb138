/*
 * Fills a table's row set from journal queries, one line at a time. Each step of a line runs a
 * ledger statement and either appends a row per returned key or updates the row an earlier step
 * made for that key. KeyIndex finds those rows by key text without scanning the set. generateLines
 * wraps a generation in a database snapshot, can reuse a finished part from the cache, and in
 * combined query mode hands all steps to answerSteps first. SomaLinhas forms a total row from
 * other rows by a small formula over the key field.
 */
#include "tables/LineBuilder.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/PrintPlan.h"
#include "tables/SqlWriter.h"

#include <algorithm>

#include <QHash>
#include <QList>
#include <QSet>

namespace tesmira {

// Divides by the unit before rounding to the cent. Example: 1334.57 with divisor 1000 gives
// 1.33457, stored as 1.33.
double ledgerAmount(const QueryResult& r, int rec, const QString& column, int divisor) {
    return Arredonda(2, r.number(rec, column) / divisor);
}

namespace {

// The rows of the set by key, so that a step finds its row without a scan per record. Keys are
// compared as `locate` compares them: as text, after conversion to the field's type.
class KeyIndex {
  public:
    // Holds row numbers of `rows`, which must outlive the index; rows appended later are seen only
    // after add. The probe is a one-row set with the key fields' definitions, so lookup values
    // pass through the same type conversion as stored ones before being compared as text.
    KeyIndex(const RowSet& rows, const LineFamily& family, int quadro) : rows_(rows), quadro_(quadro) {
        fields_ << QStringLiteral("QUADRO");
        for (const KeyField& k : family.key)
            fields_ << k.field;
        std::vector<FieldDef> defs;
        for (const QString& f : fields_) {
            columns_.push_back(rows.field(f));
            defs.push_back(rows.fieldDef(columns_.back()));
        }
        probe_ = RowSet(std::move(defs));
        probe_.append();
        for (int row = 0; row < rows.rowCount(); ++row)
            add(row);
    }

    // Field texts are joined with the unit separator, so the keys ("1", "23") and ("12", "3") stay
    // distinct.
    void add(int row) {
        QString key;
        for (int c : columns_)
            key += valueText(rows_.get(row, c)) + kSeparator;
        rowsByKey_[key].push_back(row);
    }

    std::optional<int> find(const LineFamily& family, const QueryResult& r, int rec) {
        // QUADRO comes first, then each key field, taken from the record unless the family fixes
        // its value.
        std::vector<Value> values{Value(qint32(quadro_))};
        for (const KeyField& k : family.key)
            values.emplace_back(k.fixed ? *k.fixed : r.text(rec, k.column));
        if (rows_.filtered()) // visibility depends on the values: nothing to gain from the index
            return rows_.locate(fields_, values);
        QString key;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto* text = std::get_if<QString>(&values[i]);
            // An empty text bound for a non-text field is set as a null value instead of being
            // converted from the empty text.
            const bool emptyNumber =
                text && text->isEmpty() && probe_.fieldDef(int(i)).type != FieldType::Text;
            probe_.set(0, int(i), emptyNumber ? Value() : values[i]);
            key += valueText(probe_.get(0, int(i))) + kSeparator;
        }
        const auto it = rowsByKey_.constFind(key);
        if (it == rowsByKey_.cend()) return std::nullopt;
        // With a single match, or with a set that has no index field names and so keeps append
        // order, the first row added under that key is returned.
        if (it->size() == 1 || rows_.indexFieldNames().isEmpty()) return it->front();
        // Rows sharing a key in an ordered set (a set generated again): the first in that order.
        for (int row : rows_.visibleRows())
            if (it->contains(row)) return row;
        return std::nullopt;
    }

  private:
    static constexpr QChar kSeparator{0x1F};
    const RowSet& rows_;
    int quadro_;
    QStringList fields_;
    std::vector<int> columns_;
    RowSet probe_;
    QHash<QString, QList<int>> rowsByKey_;
};

// Zeroes the step's own zeroed list when it has one, else the family's value fields, skipping the
// target by a case-insensitive match. The new row then holds this step's amount and zero in the
// other listed fields.
int appendRow(RowSet& rows, const LineFamily& family, const QueryResult& r, int rec, const LineStep& step,
              double amount) {
    const int row = rows.append();
    family.describe(rows, row, r, rec);
    for (const QString& f : step.zeroed ? *step.zeroed : family.valueFields)
        if (f.compare(step.target, Qt::CaseInsensitive) != 0) rows.set(row, f, 0.0);
    rows.set(row, step.target, amount);
    return row;
}

} // namespace

void addLineRows(const LedgerSession& ledger, RowSet& rows, const LineFamily& family, int quadro,
                 const std::vector<LineStep>& steps, int divisor) {
    // An absent first step disables the whole line, not just that step.
    if (steps.empty() || steps.front().absent) return;
    KeyIndex index(rows, family, quadro);
    for (size_t s = 0; s < steps.size(); ++s) {
        const LineStep& step = steps[s];
        if (step.absent) continue;
        const QueryResult r = ledger.db.select(sql::statement(step));
        for (int rec = 0; rec < r.size(); ++rec) {
            const double amount = ledgerAmount(r, rec, step.column, divisor);
            // The first step never looks up, so each of its records appends a row, even two
            // records with one key. Later steps merge into any row with their key, including a row
            // the same step appended earlier.
            const std::optional<int> found = s == 0 ? std::nullopt : index.find(family, r, rec);
            if (!found) {
                const int row = appendRow(rows, family, r, rec, step, amount);
                if (family.appended) family.appended(rows, row, r, rec, int(s));
                index.add(row);
                continue;
            }
            // A deduction subtracts from the row's value; any other step overwrites the target, so
            // a second adding step on the same column replaces the value rather than adding to it.
            if (step.subtract)
                rows.set(*found, step.target, rows.asFloat(*found, step.target) - amount);
            else
                rows.set(*found, step.target, amount);
            if (family.merged) family.merged(rows, *found, r, rec, int(s));
        }
    }
}

void generateLines(const TableContext& context, RowSet& rows, const PartCache::Key& part,
                   const std::vector<LineSteps>& lines, const Generation& generate) {
    Tdm& db = context.ledger.db;
    // Statement-by-statement mode runs the generation as it is: no snapshot, no cache and no steps
    // answered ahead.
    if (db.queryMode == QueryMode::StatementByStatement) {
        generate(context, rows);
        return;
    }
    const Tdm::Snapshot snapshot(db);
    // Only a print's own snapshot keeps the rows equal from one reading to the next.
    const bool cached = context.parts && !context.terms && rows.rowCount() == 0;
    // The cache is skipped while terms are recorded, because the engine must run to record them.
    // It is also skipped when the set already has rows, which a cached copy would overwrite.
    if (cached) {
        if (const RowSet* done = context.parts->find(part)) {
            // The kept copy replaces the whole set, fields included.
            rows = *done;
            return;
        }
    }
    if (db.queryMode == QueryMode::Combined) {
        std::vector<const LineStep*> steps;
        for (const LineSteps& line : lines)
            for (const LineStep& step : line.steps)
                if (!step.absent) steps.push_back(&step);
        // Every present step of every line goes to answerSteps in one call, before generate reads
        // the steps one by one.
        answerSteps(db, steps);
    }
    generate(context, rows);
    if (cached) context.parts->keep(part, rows);
}

QueryResult selectStep(const LedgerSession& ledger, const LineStep& step) {
    Tdm& db = ledger.db;
    const Statement statement = sql::statement(step);
    // A one-step combination is used only in combined mode, for a statement the database has not
    // remembered and that sql::worthAlone accepts; in every other case a plain select runs.
    if (db.queryMode != QueryMode::Combined || db.remembers(statement) || !sql::worthAlone(step))
        return db.select(statement);
    const sql::Combination c = sql::combined({&step});
    return sql::stepResult(db.select(c.sql), c, 1);
}

// Each operator applies the term written before it to a running total that starts at 0:
// "10+11+12-" gives rows 10 + 11 - 12, and text after the last operator is ignored. A term selects
// rows through the filter "keyField = term", and those rows are summed per value field.
std::optional<int> SomaLinhas(RowSet& rows, const QString& keyField, int target, const QString& formula,
                              const QStringList& valueFields, std::vector<std::pair<int, int>>* added) {
    std::vector<double> totals(size_t(valueFields.size()), 0.0);
    bool linear = true;
    QString term;
    for (const QChar c : formula) {
        if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('*') &&
            c != QLatin1Char('/')) {
            term += c;
            continue;
        }
        rows.setFilter(keyField + QStringLiteral(" = ") + term);
        rows.setFiltered(true);
        std::vector<double> sums;
        for (const QString& f : valueFields)
            sums.push_back(rows.sum(f));
        // '*' and '/' act on the running total, so a formula whose first operator is either one
        // stays at 0.
        linear = linear && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (added)
            for (int r : rows.visibleRows())
                added->push_back({r, c == QLatin1Char('-') ? -1 : 1});
        for (size_t i = 0; i < totals.size(); ++i) {
            switch (c.unicode()) {
            case '+':
                totals[i] += sums[i];
                break;
            case '-':
                totals[i] -= sums[i];
                break;
            case '*':
                totals[i] *= sums[i];
                break;
            default:
                break;
            }
        }
        if (c == QLatin1Char('/')) {
            // A zero sum in the first value field zeroes every total, whatever the other fields
            // hold. Otherwise each field divides on its own, giving 0 for a zero divisor.
            if (sums[0] == 0.0)
                std::fill(totals.begin(), totals.end(), 0.0);
            else
                for (size_t i = 0; i < totals.size(); ++i)
                    totals[i] =
                        sums[i] == 0.0 ? 0.0 : totals[i] / sums[i]; // no formula divides; never infinity
        }
        term.clear();
    }
    // The filter is cleared before the target is located, so a term's filter cannot hide the
    // target row.
    rows.setFilter(QString());
    rows.setFiltered(false);
    const std::optional<int> row = rows.locate({keyField}, {Value(qint32(target))});
    // Without a target row nothing is written and nullopt is returned, though `added` still lists
    // the rows the terms selected.
    if (row)
        for (size_t i = 0; i < totals.size(); ++i)
            rows.set(*row, valueFields.at(qsizetype(i)), Arredonda(2, totals[i]));
    // Signed rows describe the total only when it is a sum of + and - terms, so after any * or /
    // the list is emptied.
    if (added && !linear) added->clear();
    return row;
}

} // namespace tesmira
