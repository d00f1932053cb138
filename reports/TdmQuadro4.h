#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro4 : public TdmTable {
  public:
    RowSet cdsQ4;

    TableId id() const override { return TableId::Q4; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q4"), &cdsQ4}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
