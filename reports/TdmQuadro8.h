#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro8 : public TdmTable {
  public:
    RowSet cdsQ8;

    TableId id() const override { return TableId::Q8; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q8"), &cdsQ8}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
