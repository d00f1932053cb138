#pragma once

#include "tables/ExpenseFilter.h"
#include "tables/LineStep.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"
#include "tables/TableTotals.h"

namespace tesmira {

// Table 5.1: FUNDEF money left over from earlier years and its application in the year. Part A
// (balance and yields), part B (expenses, deductions, net), part C (balance still to apply).
class TEnsinoQ51 {
  public:
    // Part A leaves in `totals` the revenues to apply (TotalAplicar, unrounded), part B the net
    // committed expense (TotalAplicado, unrounded); part B's percentages and part C read them.
    static void GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals);
    static void GeraQuadroB(const TableContext& context, RowSet& rows, TableTotals& totals);
    static void GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& totals);

    // Part A line 1, the balance left from earlier years: the journal lines it sums (debit less
    // credit) up to the end of the exercise year's January. Line 2: the Table 2 rows of the
    // yields.
    static LineStep EarlierBalanceStep(const PeriodBounds& period);
    static QString YieldsFilter();

    // The Table 3 row filters part B sums, in its append order (the third deduction of each
    // subgroup shares the pensions' ORDEM), and its net lines.
    static std::vector<ExpenseFilter> ExpenseFilters();
    static std::vector<NetExpense> NetExpenses();

    TEnsinoQ51() = delete;
};

} // namespace tesmira
