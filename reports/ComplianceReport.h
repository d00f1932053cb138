#pragma once

#include "reports/AuditReport.h"
#include "reports/ReportFrame.h"
#include "reports/ReportLayout.h"

#include <QString>

// The compliance check printed as the tables are: the entity's header, one row per legal
// minimum, the conclusion and the entity's signatures, on one landscape page.
namespace tesmira::report {

// The frame of the check of `period` in `divisor` (1 or 1000) for the client's entity; the
// signature check may ask, as a table's print does.
FrameData complianceFrameData(Tdm& dm, const AuditPeriod& period, int divisor);

LaidOutReport complianceReport(const ComplianceResult& result, const FrameData& frame);

// The name a saved check is proposed under, without extension, after the period.
QString complianceFileBaseName(const AuditPeriod& period);

} // namespace tesmira::report
