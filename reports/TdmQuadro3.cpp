#include "reports/TdmQuadro3.h"

#include "tables/TEnsinoQ3.h"

namespace tesmira {

PeriodBounds& TdmQuadro3::engineBounds() {
    return TEnsinoQ3::bounds;
}

// Table 3's own report: kind "3" leaves some commitments out of the execution columns.
void TdmQuadro3::generate() {
    TEnsinoQ3::GeraQuadro(cdsQ3, QStringLiteral("3"));
}

} // namespace tesmira
