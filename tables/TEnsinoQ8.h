#pragma once

#include "tables/PeriodBounds.h"
#include "tables/RowSet.h"

namespace tesmira {

// Table 8: the estimated ten-day transfer of the quarter, the tax revenue against what entered
// the education bank accounts. VALOR holds texts formatted for printing.
class TEnsinoQ8 {
  public:
    static PeriodBounds bounds;

    static void GeraQuadro(RowSet& rows);

    TEnsinoQ8() = delete;
};

} // namespace tesmira
