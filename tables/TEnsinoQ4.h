#pragma once

#include "tables/LineBuilder.h"
#include "tables/RowSet.h"

#include <QString>
#include <vector>

namespace tesmira {

// Table 4: financial movement of education: cash, bank and investment accounts (group 1) and
// the availability-of-resources control accounts (group 2).
class TEnsinoQ4 {
  public:
    static void GeraQuadro(const TableContext& context, RowSet& rows);

    // The data lines with their opening, entries and exits steps for the period.
    static std::vector<LineSteps> DataLines(const PeriodBounds& period);

    // One line: opening balances, entries and exits from its steps, then the current balance and
    // its side for every row built so far.
    static void AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows);

    TEnsinoQ4() = delete;
};

} // namespace tesmira
