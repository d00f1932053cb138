#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tesmira {

// The whole result of one select, read into memory (the engines read a query to its end
// before starting the next one). Column names are matched without regard to case.
class QueryResult {
  public:
    QueryResult() = default;
    QueryResult(QStringList columns, std::vector<std::vector<QVariant>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const QStringList& columns() const { return columns_; }
    int column(const QString& name) const; // throws DbError when the column is not there

    const QVariant& value(int row, int col) const { return rows_[size_t(row)][size_t(col)]; }
    const QVariant& value(int row, const QString& col) const { return value(row, column(col)); }
    bool isNull(int row, const QString& col) const { return value(row, col).isNull(); }
    // Text as stored; null reads as empty text.
    QString text(int row, const QString& col) const;
    // An exact decimal (or any number) as a double; null reads as 0. Throws DbError on text
    // that is not a number.
    double number(int row, const QString& col) const;

  private:
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
};

} // namespace tesmira
