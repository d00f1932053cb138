#include "reports/TdmQuadro6.h"

#include "tables/TEnsinoQ6.h"

namespace tesmira {

void TdmQuadro6::generate(const TableContext& context) {
    step(QStringLiteral("Parte A"));
    TEnsinoQ6::GeraQuadroA(context, cdsQ6A, totals);
    step(QStringLiteral("Parte B"));
    TEnsinoQ6::GeraQuadroB(context, cdsQ6B, totals);
    step(QStringLiteral("Parte C"));
    TEnsinoQ6::GeraQuadroC(context, cdsQ6C, totals);
}

} // namespace tesmira
