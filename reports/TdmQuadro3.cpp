#include "reports/TdmQuadro3.h"

#include "tables/TEnsinoQ3.h"

namespace tesmira {

// Table 3's own report leaves some commitments out of the execution columns.
void TdmQuadro3::generate(const TableContext& context) {
    TEnsinoQ3::GeraQuadro(context, cdsQ3, Table3Kind::Report);
}

} // namespace tesmira
