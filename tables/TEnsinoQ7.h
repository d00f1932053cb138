#pragma once

#include "tables/RowSet.h"
#include "tables/TableContext.h"

#include <vector>

namespace tesmira {

// Table 7: earmarked resources other than FUNDEB and FUNDEF, one row per application with the
// revenue realised and the balance carried over from earlier exercises. Table 9 reads it.
class TEnsinoQ7 {
  public:
    static void GeraQuadro(const TableContext& context, RowSet& rows);

    // Where each row comes from, in append order: the Table 2 row of its revenue (-1 when the
    // row opens with a balance) and the Table 4 rows whose opening balances it adds up, as
    // physical rows of `q2` and `q4` (the engines' output for the same period).
    struct Origin {
        int revenueRow = -1;
        std::vector<int> balanceRows;
    };
    static std::vector<Origin> Origins(const RowSet& q2, const RowSet& q4);

    TEnsinoQ7() = delete;
};

} // namespace tesmira
