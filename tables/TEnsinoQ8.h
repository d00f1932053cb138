#pragma once

#include "tables/ExpenseFilter.h"
#include "tables/LineStep.h"
#include "tables/RowSet.h"
#include "tables/TableContext.h"

namespace tesmira {

// Table 8: the estimated ten-day transfer of the quarter, the tax revenue against what entered
// the education bank accounts. VALOR holds texts formatted for printing.
class TEnsinoQ8 {
  public:
    static void GeraQuadro(const TableContext& context, RowSet& rows);
    // The journal lines of the transfers (VALOR of row 2): debits of the year's movement in the
    // bank accounts whose application group begins with 2, up to the period's last day.
    static LineStep TransfersStep(const PeriodBounds& period);

    TEnsinoQ8() = delete;
};

} // namespace tesmira
