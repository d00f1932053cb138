/*
 * Table 4's module: generate fills cdsQ4 through its engine.
 */
#include "reports/TdmQuadro4.h"

#include "tables/TEnsinoQ4.h"

namespace tesmira {

void TdmQuadro4::generate(const TableContext& context) {
    TEnsinoQ4::GeraQuadro(context, cdsQ4);
}

} // namespace tesmira
