#include "tables/LineBuilder.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/CombinedStatement.h"

#include <algorithm>

#include <QHash>
#include <QList>
#include <QSet>

namespace tesmira {

QString AggregateParts::sql(const QString& column) const {
    return head + amount + QStringLiteral(" AS \"") + column + QLatin1Char('"') + rest + filter + tail;
}

double ledgerAmount(const QueryResult& r, int rec, const QString& column, int divisor) {
    return Arredonda(2, r.number(rec, column) / divisor);
}

namespace {

// The rows of the set by key, so that a step finds its row without a scan per record. Keys are
// compared as `locate` compares them: as text, after conversion to the field's type.
class KeyIndex {
  public:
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

    void add(int row) {
        QString key;
        for (int c : columns_)
            key += valueText(rows_.get(row, c)) + kSeparator;
        rowsByKey_[key].push_back(row);
    }

    std::optional<int> find(const LineFamily& family, const QueryResult& r, int rec) {
        std::vector<Value> values{Value(qint32(quadro_))};
        for (const KeyField& k : family.key)
            values.emplace_back(k.fixed ? *k.fixed : r.text(rec, k.column));
        if (rows_.filtered()) // visibility depends on the values: nothing to gain from the index
            return rows_.locate(fields_, values);
        QString key;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto* text = std::get_if<QString>(&values[i]);
            const bool emptyNumber =
                text && text->isEmpty() && probe_.fieldDef(int(i)).type != FieldType::Text;
            probe_.set(0, int(i), emptyNumber ? Value() : values[i]);
            key += valueText(probe_.get(0, int(i))) + kSeparator;
        }
        const auto it = rowsByKey_.constFind(key);
        if (it == rowsByKey_.cend()) return std::nullopt;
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

// One statement is kept to a size the server parses quickly.
constexpr size_t kStepsPerStatement = 32;

// Answers the steps that share a shape with one statement per shape, and leaves each step's
// own result with the connection for when the step asks for it.
void fetchCombined(Tdm& db, const std::vector<LineStep>& steps) {
    std::vector<std::pair<QString, std::vector<const LineStep*>>> shapes;
    QSet<QString> seen;
    for (const LineStep& step : steps) {
        if (step.sql.isEmpty() || seen.contains(step.sql) || db.remembers(step.sql) || !combinable(step))
            continue;
        seen.insert(step.sql);
        const QString shape = combinationShape(step);
        auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.first == shape; });
        if (it == shapes.end()) it = shapes.insert(shapes.end(), {shape, {}});
        it->second.push_back(&step);
    }
    for (const auto& [shape, all] : shapes) {
        if (all.size() < 2 && !soloWorthCombining(*all.front())) continue; // alone it is sent as it is
        for (size_t from = 0; from < all.size(); from += kStepsPerStatement) {
            const std::vector<const LineStep*> chunk(
                all.begin() + qsizetype(from),
                all.begin() + qsizetype(std::min(all.size(), from + kStepsPerStatement)));
            const QueryResult combined = db.select(combinedStatement(chunk));
            for (size_t n = 0; n < chunk.size(); ++n)
                db.remember(chunk[n]->sql, stepResult(combined, *chunk[n], int(n) + 1));
        }
    }
}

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
    if (steps.empty() || steps.front().sql.isEmpty()) return;
    if (ledger.collecting) {
        ledger.collecting->insert(ledger.collecting->end(), steps.begin(), steps.end());
        return;
    }
    KeyIndex index(rows, family, quadro);
    for (size_t s = 0; s < steps.size(); ++s) {
        const LineStep& step = steps[s];
        if (step.sql.isEmpty()) continue;
        const QueryResult r = ledger.db.select(step.sql);
        for (int rec = 0; rec < r.size(); ++rec) {
            const double amount = ledgerAmount(r, rec, step.column, divisor);
            const std::optional<int> found = s == 0 ? std::nullopt : index.find(family, r, rec);
            if (!found) {
                const int row = appendRow(rows, family, r, rec, step, amount);
                if (family.appended) family.appended(rows, row, r, rec, int(s));
                index.add(row);
                continue;
            }
            if (step.subtract)
                rows.set(*found, step.target, rows.asFloat(*found, step.target) - amount);
            else
                rows.set(*found, step.target, amount);
            if (family.merged) family.merged(rows, *found, r, rec, int(s));
        }
    }
}

void generateLines(const TableContext& context, RowSet& rows, const Generation& generate) {
    Tdm& db = context.ledger.db;
    if (db.queryMode == QueryMode::StatementByStatement || context.ledger.collecting) {
        generate(context, rows);
        return;
    }
    const Tdm::Snapshot snapshot(db);
    if (db.queryMode == QueryMode::Combined) {
        std::vector<LineStep> steps;
        {
            TableContext collecting = context;
            collecting.ledger.collecting = &steps;
            RowSet scratch;
            generate(collecting, scratch);
        }
        fetchCombined(db, steps);
    }
    generate(context, rows);
}

QueryResult selectAggregate(const LedgerSession& ledger, const AggregateParts& parts, const QString& column) {
    Tdm& db = ledger.db;
    LineStep step{parts.sql(column), column, column, false, std::nullopt, parts};
    if (db.queryMode != QueryMode::Combined || db.remembers(step.sql) || !combinable(step) ||
        !soloWorthCombining(step))
        return db.select(step.sql);
    return stepResult(db.select(combinedStatement({&step})), step, 1);
}

void SomaLinhas(RowSet& rows, const QString& keyField, int target, const QString& formula,
                const QStringList& valueFields) {
    std::vector<double> totals(size_t(valueFields.size()), 0.0);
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
            if (sums[0] == 0.0)
                std::fill(totals.begin(), totals.end(), 0.0);
            else
                for (size_t i = 0; i < totals.size(); ++i)
                    totals[i] =
                        sums[i] == 0.0 ? 0.0 : totals[i] / sums[i]; // no formula divides; never infinity
        }
        term.clear();
    }
    rows.setFilter(QString());
    rows.setFiltered(false);
    const std::optional<int> row = rows.locate({keyField}, {Value(qint32(target))});
    if (row)
        for (size_t i = 0; i < totals.size(); ++i)
            rows.set(*row, valueFields.at(qsizetype(i)), Arredonda(2, totals[i]));
}

LineStep combinableStep(const QString& filter, const std::function<AggregateParts(const QString&)>& statement,
                        const char* column, const char* target, bool subtract) {
    if (filter.isEmpty()) return LineStep{};
    AggregateParts parts = statement(filter);
    QString sql = parts.sql(QLatin1String(column));
    return LineStep{std::move(sql), QLatin1String(column), QLatin1String(target),
                    subtract,       std::nullopt,          std::move(parts)};
}

} // namespace tesmira
