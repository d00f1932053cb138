#include "reports/TdmQuadro8.h"

#include "tables/TEnsinoQ8.h"

namespace tesmira {

PeriodBounds& TdmQuadro8::engineBounds() {
    return TEnsinoQ8::bounds;
}

void TdmQuadro8::generate() {
    TEnsinoQ8::GeraQuadro(cdsQ8);
}

} // namespace tesmira
