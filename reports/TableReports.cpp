#include "reports/TableReports.h"

#include "reports/TdmTable.h"

namespace tesmira::report {

namespace {
using Layout = ReportDef (*)(const RowSet&, const FrameData&);
const std::pair<const char*, Layout> kLayouts[] = {
    {"1", layoutQuadro1}, {"2", layoutQuadro2}, {"3", layoutQuadro3}, {"4", layoutQuadro4}};
} // namespace

bool hasLayout(const QString& table) {
    for (const auto& entry : kLayouts)
        if (table == QLatin1String(entry.first)) return true;
    return false;
}

std::optional<ReportDef> tableReport(TdmTable& table, const FrameData& frame) {
    for (const auto& [name, layout] : kLayouts)
        if (table.table() == QLatin1String(name)) {
            const auto sets = table.rowSets();
            return layout(*sets.front().second, frame);
        }
    return std::nullopt;
}

} // namespace tesmira::report
