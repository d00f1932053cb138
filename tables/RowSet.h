#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tesmira {

enum class FieldType { Integer, Text, Float };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // maximum length of a text field, in characters
};

// A field value: null, a 32-bit integer, a double or a text.
using Value = std::variant<std::monostate, qint32, double, QString>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

class RowFilter;

// A typed in-memory table that an engine fills by appending rows and a report prints.
// Rows keep their append order until index field names order them; a filter hides rows.
// Row numbers passed to the accessors are physical (append order) numbers.
class RowSet {
  public:
    RowSet();
    explicit RowSet(std::vector<FieldDef> fields);
    ~RowSet();
    RowSet(const RowSet&);
    RowSet& operator=(const RowSet&);
    RowSet(RowSet&&) noexcept;
    RowSet& operator=(RowSet&&) noexcept;

    // Field definitions are set once; an engine only adds them when the set has none.
    bool hasFields() const { return !fields_.empty(); }
    void setFields(std::vector<FieldDef> fields);
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const; // -1 when absent
    int field(const QString& name) const;      // throws DbError when absent
    const FieldDef& fieldDef(int index) const { return fields_[size_t(index)]; }

    // Removes every row (keeps fields, filter and index).
    void clear();
    // Appends a row whose fields are all null; returns its row number.
    int append();
    int rowCount() const { return int(rows_.size()); }

    // Values are converted to the field's type (a text is cut at the field's size; a number
    // given as text is parsed), as the data set does on assignment. Throws DbError when a
    // value cannot be converted.
    void set(int row, int field, const Value& v);
    void set(int row, const QString& field, const Value& v) { set(row, this->field(field), v); }
    const Value& get(int row, int field) const { return rows_[size_t(row)][size_t(field)]; }
    const Value& get(int row, const QString& field) const { return get(row, this->field(field)); }
    // Reads as the data set's AsFloat, AsInteger and AsString do: null gives 0 or empty text.
    double asFloat(int row, const QString& field) const;
    qint32 asInteger(int row, const QString& field) const;
    QString asString(int row, const QString& field) const;

    // The filter expression and whether it applies. Setting an expression checks its syntax
    // against the fields; throws DbError when it is not valid.
    void setFilter(const QString& expression);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on) { filtered_ = on; }
    bool filtered() const { return filtered_; }
    bool isVisible(int row) const;

    // Orders the visible rows by the named fields (";"-separated); empty keeps append order.
    // The order is stable: rows with equal keys stay in append order.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return indexNames_; }

    // Row numbers in the current order, after the filter when it is on.
    std::vector<int> visibleRows() const;

    // The first visible row, in the current order, whose fields equal the values (compared
    // as text after conversion to the field's type, as the data set's locate does).
    std::optional<int> locate(const QStringList& fields, const std::vector<Value>& values) const;

    // Sum of a float field over the visible rows, nulls as 0.
    double sum(const QString& field) const;

  private:
    std::vector<FieldDef> fields_;
    std::vector<std::vector<Value>> rows_;
    QString filterText_;
    std::shared_ptr<const RowFilter> filter_;
    bool filtered_ = false;
    QString indexNames_;
    std::vector<int> indexFields_;
};

// Text of a value as the data set shows it: integers in decimal, floats in the shortest
// form that reads back to the same double, null as empty text.
QString valueText(const Value& v);

} // namespace tesmira
