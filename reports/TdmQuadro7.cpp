#include "reports/TdmQuadro7.h"

#include "tables/TEnsinoQ7.h"

namespace tesmira {

PeriodBounds& TdmQuadro7::engineBounds() {
    return TEnsinoQ7::bounds;
}

void TdmQuadro7::generate() {
    TEnsinoQ7::GeraQuadro(cdsQ7);
}

} // namespace tesmira
