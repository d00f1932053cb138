/*
 * Holds rows of Values typed by a list of field definitions, with fields found by name without
 * regard to case. set converts each value to its field's type on the way in. A filter, applied
 * only while filtered_ is on, and an index of field names decide which rows are visible and in
 * what order. visibleRows, locate and sum read through that view.
 */
#include "tables/RowSet.h"

#include "data/DbError.h"
#include "tables/RowFilter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tesmira {

RowSet::RowSet() = default;
RowSet::RowSet(std::vector<FieldDef> fields) {
    setFields(std::move(fields));
}
RowSet::~RowSet() = default;
RowSet::RowSet(const RowSet&) = default;
RowSet& RowSet::operator=(const RowSet&) = default;
RowSet::RowSet(RowSet&&) noexcept = default;
RowSet& RowSet::operator=(RowSet&&) noexcept = default;

// Rows, the filter and the index hold indices into the old fields, so they are all dropped and
// filtering is switched off.
void RowSet::setFields(std::vector<FieldDef> fields) {
    fields_ = std::move(fields);
    rows_.clear();
    filterText_.clear();
    filter_.reset();
    filtered_ = false;
    indexNames_.clear();
    indexFields_.clear();
}

int RowSet::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    // Returns -1 for an unknown name, whereas field throws.
    return -1;
}

int RowSet::field(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return i;
}

// Keeps the fields, the filter and the index.
void RowSet::clear() {
    rows_.clear();
}

int RowSet::append() {
    // The new row has one default Value per field. Its index is returned.
    rows_.emplace_back(fields_.size());
    return int(rows_.size()) - 1;
}

namespace {

double toDouble(const Value& v, const QString& fieldName) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint32>(&v)) return *i;
    bool ok = false;
    const double d = std::get<QString>(v).trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo %2.")
                          .arg(std::get<QString>(v), fieldName));
    return d;
}

qint32 toInteger(const Value& v, const QString& fieldName) {
    if (const auto* i = std::get_if<qint32>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // Rounds half away from zero (2.5 gives 3, -2.5 gives -3) and refuses results outside
        // qint32.
        const double r = std::round(*d);
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
            throw DbError(QStringLiteral("Valor fora do intervalo do campo %1.").arg(fieldName));
        return qint32(r);
    }
    bool ok = false;
    // A text must be a whole number, so "12.0" is refused.
    const qint32 i = std::get<QString>(v).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor inteiro válido para o campo %2.")
                          .arg(std::get<QString>(v), fieldName));
    return i;
}

} // namespace

QString valueText(const Value& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<qint32>(&v)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    return {};
}

void RowSet::set(int row, int field, const Value& v) {
    const FieldDef& def = fields_[size_t(field)];
    Value& slot = rows_[size_t(row)][size_t(field)];
    // A null empties the slot whatever the field's type.
    if (isNull(v)) {
        slot = std::monostate{};
        return;
    }
    switch (def.type) {
    case FieldType::Integer:
        slot = toInteger(v, def.name);
        break;
    case FieldType::Float:
        slot = toDouble(v, def.name);
        break;
    case FieldType::Text: {
        QString text = valueText(v);
        // A positive size truncates the text: with size 3, "25100" is stored as "251". Numbers are
        // stored as their valueText.
        if (def.size > 0 && text.size() > def.size) text.truncate(def.size);
        slot = std::move(text);
        break;
    }
    }
}

double RowSet::asFloat(int row, const QString& f) const {
    const Value& v = get(row, f);
    // A null reads as 0, here and in asInteger.
    return isNull(v) ? 0.0 : toDouble(v, f);
}

qint32 RowSet::asInteger(int row, const QString& f) const {
    const Value& v = get(row, f);
    return isNull(v) ? 0 : toInteger(v, f);
}

QString RowSet::asString(int row, const QString& f) const {
    return valueText(get(row, f));
}

void RowSet::setFilter(const QString& expression) {
    filterText_ = expression;
    // The expression is compiled at once, so an invalid one throws here. A blank one removes the
    // filter.
    filter_ = expression.trimmed().isEmpty() ? nullptr : RowFilter::compile(expression, *this);
}

bool RowSet::isVisible(int row) const {
    // A row is visible while filtering is off, when there is no filter, or when the filter matches
    // it.
    return !filtered_ || !filter_ || filter_->matches(*this, row);
}

void RowSet::setIndexFieldNames(const QString& names) {
    std::vector<int> idx;
    // Names are separated by semicolons. field throws on an unknown name before anything is
    // stored, so a bad list leaves the previous index in place.
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        idx.push_back(field(n.trimmed()));
    indexNames_ = names;
    indexFields_ = std::move(idx);
}

namespace {
// Nulls first, then by value.
int compareValues(const Value& a, const Value& b) {
    const bool na = isNull(a), nb = isNull(b);
    // Texts compare with QString::compare, with case. Integers and floats compare as doubles, so a
    // mix of the two orders correctly.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (const auto* sa = std::get_if<QString>(&a)) return sa->compare(std::get<QString>(b));
    const double da = std::holds_alternative<qint32>(a) ? double(std::get<qint32>(a)) : std::get<double>(a);
    const double db = std::holds_alternative<qint32>(b) ? double(std::get<qint32>(b)) : std::get<double>(b);
    return da < db ? -1 : (da > db ? 1 : 0);
}
} // namespace

std::vector<int> RowSet::visibleRows() const {
    std::vector<int> out;
    out.reserve(rows_.size());
    for (int r = 0; r < rowCount(); ++r)
        if (isVisible(r)) out.push_back(r);
    if (!indexFields_.empty()) {
        // A stable sort keeps rows with equal keys in insertion order. Without an index, rows stay
        // in insertion order.
        std::stable_sort(out.begin(), out.end(), [this](int a, int b) {
            for (int f : indexFields_) {
                const int c = compareValues(rows_[size_t(a)][size_t(f)], rows_[size_t(b)][size_t(f)]);
                if (c != 0) return c < 0;
            }
            return false;
        });
    }
    return out;
}

std::optional<int> RowSet::locate(const QStringList& names, const std::vector<Value>& values) const {
    std::vector<int> idx;
    std::vector<QString> wanted;
    for (int i = 0; i < names.size(); ++i) {
        idx.push_back(field(names.at(i)));
        // Compare in the field's own form: 0050 and 50 are the same line number.
        RowSet probe({fields_[size_t(idx.back())]});
        probe.append();
        probe.set(0, 0, values.at(size_t(i)));
        wanted.push_back(valueText(probe.get(0, 0)));
    }
    const auto matches = [&](int r) {
        for (size_t i = 0; i < idx.size(); ++i)
            if (valueText(rows_[size_t(r)][size_t(idx[i])]) != wanted[i]) return false;
        return true;
    };
    if (indexFields_.empty()) { // the common case while an engine builds: no ordering to apply
        for (int r = 0; r < rowCount(); ++r)
            if (isVisible(r) && matches(r)) return r;
        return std::nullopt;
    }
    // With an index, the first match in index order is returned, not the lowest row number.
    for (int r : visibleRows())
        if (matches(r)) return r;
    return std::nullopt;
}

double RowSet::sum(const QString& f) const {
    const int i = field(f);
    double total = 0;
    // Only visible rows are added, nulls are skipped, and the index order plays no part.
    for (int r = 0; r < rowCount(); ++r)
        if (isVisible(r) && !isNull(rows_[size_t(r)][size_t(i)]))
            total += toDouble(rows_[size_t(r)][size_t(i)], f);
    return total;
}

} // namespace tesmira
