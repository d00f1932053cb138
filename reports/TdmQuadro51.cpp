#include "reports/TdmQuadro51.h"

#include "data/Tdm.h"
#include "tables/TEnsinoQ51.h"

namespace tesmira {

PeriodBounds& TdmQuadro51::engineBounds() {
    return TEnsinoQ51::bounds;
}

void TdmQuadro51::generate() {
    // Part A dates its balance by the exercise year, which the parameter window would have set
    // on opening; without a window the client record gives it here.
    TEnsinoQ51::bounds.AnoExercicio = dm->cliente().MEXER.trimmed();
    TEnsinoQ51::GeraQuadroA(cdsQ51A);
    TEnsinoQ51::GeraQuadroB(cdsQ51B);
    TEnsinoQ51::GeraQuadroC(cdsQ51C);
}

} // namespace tesmira
