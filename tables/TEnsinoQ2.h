#pragma once

#include "tables/LineBuilder.h"
#include "tables/RowSet.h"

#include <QString>
#include <vector>

namespace tesmira {

// Table 2: revenues earmarked for education, by source, application and revenue code.
class TEnsinoQ2 {
  public:
    // The context's forecast setting does not change the rows.
    static void GeraQuadro(const TableContext& context, RowSet& rows);

    // The data lines with their four filters for the period.
    static std::vector<LineFilters> DataLines(const PeriodBounds& period);

    // One line: a heading when `initialForecast` is empty, else the rows of every source,
    // application, revenue code and category the four filters return. Each filter is a
    // complete WHERE clause.
    static void AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& title,
                              const QString& initialForecast, const QString& updatedForecast,
                              const QString& realised, const QString& deduction, RowSet& rows);

    TEnsinoQ2() = delete;

  private:
    static void generate(const TableContext& context, RowSet& rows);
};

} // namespace tesmira
