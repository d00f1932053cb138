/*
 * Table 3's data module. Its single row set, cdsQ3, is listed under "Q3" and is filled for the
 * report.
 */
#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro3 : public TdmTable {
  public:
    RowSet cdsQ3;

    TableId id() const override { return TableId::Q3; }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q3"), &cdsQ3}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
