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

    // The data lines (not headings or formulas) with their four steps for the period.
    static std::vector<LineSteps> DataLines(const PeriodBounds& period);

    // A heading line.
    static void AdicionaLinha(int quadro, int seq, const QString& title, RowSet& rows);
    // A data line: the rows of every revenue code its steps return.
    static void AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows);
    // A formula line; with a recording, what it adds is recorded as the line's figures.
    static void SomaLinhas(const QString& keyField, int target, const QString& formula, RowSet& rows,
                           FigureTerms* terms = nullptr);

    TEnsinoQ1() = delete;

  private:
    static void generate(const TableContext& context, const std::vector<LineSteps>& lines, RowSet& rows);
};

} // namespace tesmira
