#include "reports/TdmQuadro9.h"

#include "tables/TEnsinoQ9.h"

namespace tesmira {

void TdmQuadro9::generate(const TableContext& context) {
    cdsQ9A1 = RowSet();
    cdsQ9A2 = RowSet();
    step(QStringLiteral("Parte A"));
    TEnsinoQ9::GeraQuadroA(context, cdsQ9A1);
    step(QStringLiteral("Parte B"));
    TEnsinoQ9::GeraQuadroB(context, cdsQ9B);
    cdsQ9A = cdsQ9A1;
    cdsQ9A2 = cdsQ9A1;
    cdsQ9A1.setFilter(QStringLiteral(" (SEQ  <= 21) "));
    cdsQ9A1.setFiltered(true);
    cdsQ9A2.setFilter(QStringLiteral(" (SEQ  > 21) "));
    cdsQ9A2.setFiltered(true);
    cdsQ9A1.setIndexFieldNames(QStringLiteral("SEQ"));
    cdsQ9A2.setIndexFieldNames(QStringLiteral("SEQ"));
}

} // namespace tesmira
