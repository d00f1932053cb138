#include "reports/TdmQuadro8.h"

#include "tables/TEnsinoQ8.h"

namespace tesmira {

void TdmQuadro8::generate(const TableContext& context) {
    TEnsinoQ8::GeraQuadro(context, cdsQ8);
}

} // namespace tesmira
