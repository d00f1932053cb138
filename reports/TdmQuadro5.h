#pragma once

#include "reports/TdmTable.h"
#include "tables/TableTotals.h"

namespace tesmira {

class TdmQuadro5 : public TdmTable {
  public:
    // What part A leaves for the later parts of this module's prints.
    TableTotals totals;
    RowSet cdsQ5A;
    RowSet cdsQ5B;
    RowSet cdsQ5C;

    TableId id() const override { return TableId::Q5; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q5A"), &cdsQ5A},
                {QStringLiteral("Q5B"), &cdsQ5B},
                {QStringLiteral("Q5C"), &cdsQ5C}};
    }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
