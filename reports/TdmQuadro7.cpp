#include "reports/TdmQuadro7.h"

#include "tables/TEnsinoQ7.h"

namespace tesmira {

void TdmQuadro7::generate(const TableContext& context) {
    TEnsinoQ7::GeraQuadro(context, cdsQ7);
}

} // namespace tesmira
