#pragma once

#include "tables/LineBuilder.h"
#include "tables/RowSet.h"

#include <QString>
#include <vector>

namespace tesmira {

// Table 1: tax revenues, the base of the education minimum.
class TEnsinoQ1 {
  public:
    static void GeraQuadro(const TableContext& context, RowSet& rows);

    // The data lines (not headings or formulas) with their four filters for the period.
    static std::vector<LineFilters> DataLines(const PeriodBounds& period);

    // One line: a heading when `initialForecast` is empty, else the rows of every revenue code
    // the four filters return. Each filter is a complete WHERE clause.
    static void AdicionaLinha(const TableContext& context, int quadro, int seq, const QString& title,
                              const QString& initialForecast, const QString& updatedForecast,
                              const QString& realised, const QString& deduction, RowSet& rows);
    static void SomaLinhas(const QString& keyField, int target, const QString& formula, RowSet& rows);

    TEnsinoQ1() = delete;

  private:
    static void generate(const TableContext& context, RowSet& rows);
};

} // namespace tesmira
