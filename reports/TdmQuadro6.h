#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro6 : public TdmTable {
  public:
    RowSet cdsQ6A;
    RowSet cdsQ6B;
    RowSet cdsQ6C;

    QString table() const override { return QStringLiteral("6"); }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q6A"), &cdsQ6A},
                {QStringLiteral("Q6B"), &cdsQ6B},
                {QStringLiteral("Q6C"), &cdsQ6C}};
    }
    // The window also gives Table 1's engine the year.
    void setExerciseYear(const QString& year) override;

  protected:
    PeriodBounds& engineBounds() override;
    void generate() override;
};

} // namespace tesmira
