#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

// Table 7 has no report of its own; this module only computes its rows so that the tool can
// show them.
class TdmQuadro7 : public TdmTable {
  public:
    RowSet cdsQ7;

    TableId id() const override { return TableId::Q7; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q7"), &cdsQ7}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
