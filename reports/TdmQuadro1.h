#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro1 : public TdmTable {
  public:
    RowSet cdsQ1;

    TableId id() const override { return TableId::Q1; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q1"), &cdsQ1}}; }

  protected:
    void generate(const TableContext& context) override;
    bool waitBeforeCheck() const override { return true; }
    void afterCheck() override;
};

} // namespace tesmira
