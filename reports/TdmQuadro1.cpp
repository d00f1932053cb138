#include "reports/TdmQuadro1.h"

#include "reports/PrintFlow.h"
#include "tables/TEnsinoQ1.h"

namespace tesmira {

PeriodBounds& TdmQuadro1::engineBounds() {
    return TEnsinoQ1::bounds;
}

void TdmQuadro1::generate() {
    TEnsinoQ1::GeraQuadro(cdsQ1);
}

void TdmQuadro1::afterCheck() {
    normaliseRevenueCodes();
}

} // namespace tesmira
