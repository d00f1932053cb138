#pragma once

#include "tables/RowSet.h"

#include <QString>
#include <memory>

namespace tesmira {

// A row-set filter expression, compiled once against a row set's fields, then evaluated per
// row. The language is the data set framework's:
//   comparisons  FIELD op literal   with op one of = <> < > <= >=, and FIELD LIKE 'pattern'
//                (also literal op FIELD, and FIELD op FIELD)
//   literals     'quoted text' ('' is an apostrophe), numbers (leading zeros allowed: 0050 is 50)
//   a quoted text ending in * with = or <> is a prefix comparison ('251*' matches every
//                value that begins with 251; <> matches every value that does not)
//   LIKE patterns use % for any run of characters and _ for exactly one
//   FIELD IS NULL, FIELD IS NOT NULL
//   AND, OR, NOT and parentheses; keywords without regard to case; NOT binds tighter than
//   AND, AND tighter than OR
// Comparison with a null field value is false (and its NOT is true), as in the framework.
// Integer and float fields compare numerically with numbers (a quoted number too); text
// fields compare as text.
class RowFilter {
  public:
    // NOT and parentheses nest at most this deep; deeper is refused as a syntax error.
    static constexpr int kMaxNesting = 100;
    // Throws DbError naming the problem when the expression is not valid for these fields.
    static std::shared_ptr<const RowFilter> compile(const QString& expression, const RowSet& rows);
    virtual ~RowFilter() = default;
    virtual bool matches(const RowSet& rows, int row) const = 0;
};

} // namespace tesmira
