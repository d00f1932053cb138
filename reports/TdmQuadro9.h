#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro9 : public TdmTable {
  public:
    // Part A as computed, in SEQ order: the tool's "Q9A".
    RowSet cdsQ9A;
    // Part A split for the report's two columns: lines up to 21 left, the rest right.
    RowSet cdsQ9A1;
    RowSet cdsQ9A2;
    RowSet cdsQ9B;

    TableId id() const override { return TableId::Q9; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q9A"), &cdsQ9A}, {QStringLiteral("Q9B"), &cdsQ9B}};
    }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
