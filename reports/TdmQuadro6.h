#pragma once

#include "reports/TdmTable.h"
#include "tables/TableTotals.h"

namespace tesmira {

class TdmQuadro6 : public TdmTable {
  public:
    // What part A leaves for the later parts of this module's prints.
    TableTotals totals;
    RowSet cdsQ6A;
    RowSet cdsQ6B;
    RowSet cdsQ6C;

    TableId id() const override { return TableId::Q6; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q6A"), &cdsQ6A},
                {QStringLiteral("Q6B"), &cdsQ6B},
                {QStringLiteral("Q6C"), &cdsQ6C}};
    }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
