/*
 * Fills Table 1's one row set; the revenue codes are rewritten only when asked.
 */
#include "reports/TdmQuadro1.h"

#include "reports/PrintFlow.h"
#include "tables/TEnsinoQ1.h"

namespace tesmira {

void TdmQuadro1::generate(const TableContext& context) {
    TEnsinoQ1::GeraQuadro(context, cdsQ1);
}

void TdmQuadro1::afterCheck() {
    // The flag is cleared for web readers without the change grant.
    if (rewritesRevenueCodes) normaliseRevenueCodes();
}

} // namespace tesmira
