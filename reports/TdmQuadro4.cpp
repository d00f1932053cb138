#include "reports/TdmQuadro4.h"

#include "tables/TEnsinoQ4.h"

namespace tesmira {

PeriodBounds& TdmQuadro4::engineBounds() {
    return TEnsinoQ4::bounds;
}

void TdmQuadro4::generate() {
    TEnsinoQ4::GeraQuadro(cdsQ4);
}

} // namespace tesmira
