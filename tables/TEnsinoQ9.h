#pragma once

#include "tables/RowSet.h"
#include "tables/TableContext.h"

namespace tesmira {

// Table 9: summary of the education minimums (part A, amounts as printed texts) and of the
// amounts applied with their percentages (part B), read from Tables 1, 5, 5.1, 6 and 7.
class TEnsinoQ9 {
  public:
    // Both parts compute the tables they read within the same context.
    static void GeraQuadroA(const TableContext& context, RowSet& rows);
    static void GeraQuadroB(const TableContext& context, RowSet& rows);

    TEnsinoQ9() = delete;
};

} // namespace tesmira
