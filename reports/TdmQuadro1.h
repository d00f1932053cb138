#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro1 : public TdmTable {
  public:
    RowSet cdsQ1;
    // Whether the print first writes RECTAB's digits-only revenue codes; a web reader without the
    // change grant (who on a server may not write RECTAB) reads what is stored.
    bool rewritesRevenueCodes = true;

    TableId id() const override { return TableId::Q1; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q1"), &cdsQ1}}; }

  protected:
    void generate(const TableContext& context) override;
    bool waitBeforeCheck() const override { return true; }
    void afterCheck() override;
};

} // namespace tesmira
