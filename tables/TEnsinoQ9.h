#pragma once

#include "tables/PeriodBounds.h"
#include "tables/RowSet.h"

namespace tesmira {

// Table 9: summary of the education minimums (part A, amounts as printed texts) and of the
// amounts applied with their percentages (part B), read from Tables 1, 5, 5.1, 6 and 7.
class TEnsinoQ9 {
  public:
    static PeriodBounds bounds;

    static void GeraQuadroA(RowSet& rows);
    static void GeraQuadroB(RowSet& rows);

    TEnsinoQ9() = delete;
};

} // namespace tesmira
