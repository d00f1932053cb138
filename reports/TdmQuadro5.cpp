#include "reports/TdmQuadro5.h"

#include "tables/TEnsinoQ5.h"

namespace tesmira {

void TdmQuadro5::generate(const TableContext& context) {
    step(QStringLiteral("Parte A"));
    TEnsinoQ5::GeraQuadroA(context, cdsQ5A, totals);
    step(QStringLiteral("Parte B"));
    TEnsinoQ5::GeraQuadroB(context, cdsQ5B);
    step(QStringLiteral("Parte C"));
    TEnsinoQ5::GeraQuadroC(context, cdsQ5C, totals);
}

} // namespace tesmira
