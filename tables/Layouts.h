#pragma once

#include "tables/RowSet.h"

#include <QString>
#include <vector>

namespace tesmira {

// Every table's row-set layout: its fields in order and the index field names set when the
// engine finishes.
enum class Layout { Q1, Q2, Q3, Q4, Q5A, Q5B, Expense, Q51A, Q51C, Q7, Q8, Q9A, Q9B };

const std::vector<FieldDef>& layoutFields(Layout layout);
QString layoutIndex(Layout layout); // empty: append order

// Engine preparation of a row set: the layout's fields when it has none, rows emptied.
void prepareRowSet(RowSet& rows, Layout layout);
// Engine completion: the layout's index field names, where it has any.
void finishRowSet(RowSet& rows, Layout layout);

} // namespace tesmira
