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

    // The data lines with their opening and movement filters for the period.
    static std::vector<LineFilters> DataLines(const PeriodBounds& period);

    // One line: opening balances from `opening`, entries and exits from `movement` (complete
    // WHERE clauses), then the current balance and its side for every row built so far.
    static void AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& grupo,
                              const QString& titulo, const QString& opening, const QString& movement,
                              RowSet& rows);

    TEnsinoQ4() = delete;

  private:
    static void generate(const TableContext& context, RowSet& rows);
};

} // namespace tesmira
