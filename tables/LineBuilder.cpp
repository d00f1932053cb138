#include "tables/LineBuilder.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"

namespace tesmira {

double ledgerAmount(const QueryResult& r, int rec, const QString& column, int divisor) {
    return Arredonda(2, r.number(rec, column) / divisor);
}

namespace {

std::optional<int> findRow(const RowSet& rows, const LineFamily& family, int quadro, const QueryResult& r, int rec) {
    QStringList fields{QStringLiteral("QUADRO")};
    std::vector<Value> values{Value(qint32(quadro))};
    for (const KeyField& k : family.key) {
        fields << k.field;
        values.emplace_back(k.fixed ? *k.fixed : r.text(rec, k.column));
    }
    return rows.locate(fields, values);
}

int appendRow(RowSet& rows, const LineFamily& family, const QueryResult& r, int rec, const LineStep& step,
              double amount) {
    const int row = rows.append();
    family.describe(rows, row, r, rec);
    for (const QString& f : family.valueFields)
        if (f.compare(step.target, Qt::CaseInsensitive) != 0)
            rows.set(row, f, 0.0);
    rows.set(row, step.target, amount);
    return row;
}

} // namespace

void addLineRows(RowSet& rows, const LineFamily& family, int quadro, const std::vector<LineStep>& steps, int divisor) {
    if (steps.empty() || steps.front().sql.isEmpty())
        return;
    for (size_t s = 0; s < steps.size(); ++s) {
        const LineStep& step = steps[s];
        if (step.sql.isEmpty())
            continue;
        const QueryResult r = dm->select(step.sql);
        for (int rec = 0; rec < r.size(); ++rec) {
            const double amount = ledgerAmount(r, rec, step.column, divisor);
            const std::optional<int> found = s == 0 ? std::nullopt : findRow(rows, family, quadro, r, rec);
            if (!found) {
                const int row = appendRow(rows, family, r, rec, step, amount);
                if (family.appended)
                    family.appended(rows, row, r, rec, int(s));
                continue;
            }
            if (step.subtract)
                rows.set(*found, step.target, rows.asFloat(*found, step.target) - amount);
            else
                rows.set(*found, step.target, amount);
            if (family.merged)
                family.merged(rows, *found, r, rec, int(s));
        }
    }
}

void SomaLinhas(RowSet& rows, const QString& keyField, int target, const QString& formula,
                const QStringList& valueFields) {
    std::vector<double> totals(size_t(valueFields.size()), 0.0);
    QString term;
    for (const QChar c : formula) {
        if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('*') && c != QLatin1Char('/')) {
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
            case '+': totals[i] += sums[i]; break;
            case '-': totals[i] -= sums[i]; break;
            case '*': totals[i] *= sums[i]; break;
            default: break;
            }
        }
        if (c == QLatin1Char('/')) {
            if (sums[0] == 0.0)
                std::fill(totals.begin(), totals.end(), 0.0);
            else
                for (size_t i = 0; i < totals.size(); ++i)
                    totals[i] = sums[i] == 0.0 ? 0.0 : totals[i] / sums[i]; // no formula divides; never infinity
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

} // namespace tesmira
