#pragma once

#include "tables/ExpenseFilter.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"
#include "tables/TableTotals.h"

namespace tesmira {

// Table 6: own tax revenues (part A), the constitutional minimum of 25 % (part B) and the
// education expenses from own resources with their deductions and net amounts (part C).
class TEnsinoQ6 {
  public:
    // Part A leaves in `totals` the tax revenues forecast and realised (ImpostosPrevistos,
    // ImpostosArrecadados: unrounded, FUNDEB retentions not subtracted); parts B and C read them.
    static void GeraQuadroA(const TableContext& context, RowSet& rows, TableTotals& totals);
    static void GeraQuadroB(const TableContext& context, RowSet& rows, const TableTotals& totals);
    static void GeraQuadroC(const TableContext& context, RowSet& rows, const TableTotals& partA);

    // Part C's total expenses, in its append order: Table 3 filters of infantile (ORDEM 2) and
    // fundamental (ORDEM 1) education. The income deductions: Table 2 filters of the realised
    // financial income, infantile (ORDEM 20) then fundamental (ORDEM 10), as `execution`.
    static std::vector<ExpenseFilter> ExpenseFilters();
    static std::vector<ExpenseFilter> IncomeFilters();

    TEnsinoQ6() = delete;
};

} // namespace tesmira
