#pragma once

#include "tables/PeriodBounds.h"
#include "tables/RowSet.h"

namespace tesmira {

// Table 7: earmarked resources other than FUNDEB and FUNDEF, one row per application with the
// revenue realised and the balance carried over from earlier exercises. Table 9 reads it.
class TEnsinoQ7 {
  public:
    static PeriodBounds bounds;

    static void GeraQuadro(RowSet& rows);

    TEnsinoQ7() = delete;
};

} // namespace tesmira
