#include "reports/TdmQuadro51.h"

#include "tables/TEnsinoQ51.h"

namespace tesmira {

void TdmQuadro51::generate(const TableContext& context) {
    step(QStringLiteral("Parte A"));
    TEnsinoQ51::GeraQuadroA(context, cdsQ51A, totals);
    step(QStringLiteral("Parte B"));
    TEnsinoQ51::GeraQuadroB(context, cdsQ51B, totals);
    step(QStringLiteral("Parte C"));
    TEnsinoQ51::GeraQuadroC(context, cdsQ51C, totals);
}

} // namespace tesmira
