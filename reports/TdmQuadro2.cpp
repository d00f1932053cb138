/*
 * Table 2's module: generate fills cdsQ2 through its engine.
 */
#include "reports/TdmQuadro2.h"

#include "tables/TEnsinoQ2.h"

namespace tesmira {

void TdmQuadro2::generate(const TableContext& context) {
    TEnsinoQ2::GeraQuadro(context, cdsQ2);
}

} // namespace tesmira
