#include "reports/TdmQuadro5.h"

#include "tables/TEnsinoQ2.h"
#include "tables/TEnsinoQ5.h"

namespace tesmira {

void TdmQuadro5::setExerciseYear(const QString& year) {
    TdmTable::setExerciseYear(year);
    TEnsinoQ2::bounds.AnoExercicio = year;
}

PeriodBounds& TdmQuadro5::engineBounds() {
    return TEnsinoQ5::bounds;
}

void TdmQuadro5::generate() {
    TEnsinoQ5::GeraQuadroA(cdsQ5A);
    TEnsinoQ5::GeraQuadroB(cdsQ5B);
    TEnsinoQ5::GeraQuadroC(cdsQ5C);
}

} // namespace tesmira
