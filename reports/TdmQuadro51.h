#pragma once

#include "reports/TdmTable.h"
#include "tables/TableTotals.h"

namespace tesmira {

class TdmQuadro51 : public TdmTable {
  public:
    // What part A leaves for the later parts of this module's prints.
    TableTotals totals;
    RowSet cdsQ51A;
    RowSet cdsQ51B;
    RowSet cdsQ51C;

    TableId id() const override { return TableId::Q51; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q51A"), &cdsQ51A},
                {QStringLiteral("Q51B"), &cdsQ51B},
                {QStringLiteral("Q51C"), &cdsQ51C}};
    }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
