#include "reports/TdmQuadro51.h"

#include "tables/TEnsinoQ51.h"

namespace tesmira {

PeriodBounds& TdmQuadro51::engineBounds() {
    return TEnsinoQ51::bounds;
}

void TdmQuadro51::generate() {
    TEnsinoQ51::GeraQuadroA(cdsQ51A);
    TEnsinoQ51::GeraQuadroB(cdsQ51B);
    TEnsinoQ51::GeraQuadroC(cdsQ51C);
}

} // namespace tesmira
