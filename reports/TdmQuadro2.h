/*
 * Table 2's data module. Its single row set, cdsQ2, is listed under "Q2", which generate fills.
 */
#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro2 : public TdmTable {
  public:
    RowSet cdsQ2;

    TableId id() const override { return TableId::Q2; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q2"), &cdsQ2}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
