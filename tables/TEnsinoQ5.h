#pragma once

#include "tables/ExpenseFilter.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"
#include "tables/TableTotals.h"

#include <QString>
#include <vector>

namespace tesmira {

// Table 5: FUNDEB receipts and minimums (part A), retentions against transfers (part B) and
// the expenses paid from FUNDEB with their deductions and net amounts (part C).
class TEnsinoQ5 {
  public:
    // Part A leaves the bases of part C's percentages in `totals` (FundebPrevisto,
    // FundebArrecadado, FundebArrecadadoBruto); part C reads them.
    static void GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals);
    static void GeraQuadroB(const TableContext& context, RowSet& rows);
    static void GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& totals);

    // The Table 3 row filters part C sums, in its append order, and its net lines (30 to 32;
    // lines 40 to 42 repeat their amounts over the unrounded receipts).
    using ExpenseFilter = tesmira::ExpenseFilter;
    static std::vector<ExpenseFilter> ExpenseFilters();
    static std::vector<NetExpense> NetExpenses();

    TEnsinoQ5() = delete;
};

} // namespace tesmira
