#pragma once

#include "reports/TdmTable.h"

namespace tesmira {

class TdmQuadro5 : public TdmTable {
  public:
    RowSet cdsQ5A;
    RowSet cdsQ5B;
    RowSet cdsQ5C;

    QString table() const override { return QStringLiteral("5"); }
    std::vector<std::pair<QString, RowSet*>> rowSets() override {
        return {{QStringLiteral("Q5A"), &cdsQ5A},
                {QStringLiteral("Q5B"), &cdsQ5B},
                {QStringLiteral("Q5C"), &cdsQ5C}};
    }
    // The window also gives Table 2's engine the year.
    void setExerciseYear(const QString& year) override;

  protected:
    PeriodBounds& engineBounds() override;
    void generate() override;
};

} // namespace tesmira
