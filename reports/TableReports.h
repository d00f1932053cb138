#pragma once

#include "reports/ReportFrame.h"
#include "reports/ReportModel.h"

#include <optional>

namespace tesmira {
class TdmTable;
}

// One layout per table, over the table's row sets and the frame's data.
namespace tesmira::report {

ReportDef layoutQuadro1(const RowSet& q1, const FrameData& frame);
ReportDef layoutQuadro2(const RowSet& q2, const FrameData& frame);
ReportDef layoutQuadro3(const RowSet& q3, const FrameData& frame);
ReportDef layoutQuadro4(const RowSet& q4, const FrameData& frame);

// Whether the table ("1", "5.1", …) has a report layout.
bool hasLayout(const QString& table);
// The report of a computed table, or nothing for a table that has no layout yet.
std::optional<ReportDef> tableReport(TdmTable& table, const FrameData& frame);

} // namespace tesmira::report
