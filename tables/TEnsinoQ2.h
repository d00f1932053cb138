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

    // The data lines with their four steps for the period.
    static std::vector<LineSteps> DataLines(const PeriodBounds& period);

    // One line: the rows of every source, application, revenue code and category its steps
    // return.
    static void AdicionaLinha(const TableContext& context, const LineSteps& line, RowSet& rows);

    TEnsinoQ2() = delete;
};

} // namespace tesmira
