#include "reports/TdmQuadro2.h"

#include "data/Tdm.h"
#include "tables/TEnsinoQ2.h"

namespace tesmira {

PeriodBounds& TdmQuadro2::engineBounds() {
    return TEnsinoQ2::bounds;
}

void TdmQuadro2::generate() {
    TEnsinoQ2::GeraQuadro(cdsQ2, dm->forecastSetting);
}

} // namespace tesmira
