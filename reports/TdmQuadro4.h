#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro4 : public TdmTable {
  public:
    RowSet cdsQ4;

    QString table() const override { return QStringLiteral("4"); }
    std::vector<std::pair<QString, RowSet*>> rowSets() override { return {{QStringLiteral("Q4"), &cdsQ4}}; }

  protected:
    void generate(const TableContext& context) override;
};

} // namespace tesmira
