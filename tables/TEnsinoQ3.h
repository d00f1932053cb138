#pragma once

#include "tables/LineBuilder.h"
#include "tables/RowSet.h"

#include <QString>
#include <vector>

namespace tesmira {

// Which rows Table 3 gives: its own report's, or those the other engines read (whose execution
// columns keep what the report leaves out).
enum class Table3Kind { Report, Source };

// Table 3: education expenses (function 12) by subfunction, source, application and category.
class TEnsinoQ3 {
  public:
    static void GeraQuadro(const TableContext& context, RowSet& rows, Table3Kind kind);

    // The data lines with their five steps for the period and `kind` (as GeraQuadro).
    static std::vector<LineSteps> DataLines(const PeriodBounds& period, Table3Kind kind);

    // One line: the rows of every classification its steps return (initial and updated
    // appropriation, committed, liquidated, paid).
    static void AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows);

    TEnsinoQ3() = delete;
};

} // namespace tesmira
