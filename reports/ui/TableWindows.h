#pragma once

#include "reports/ui/TFrmQuadro.h"
#include "tables/TableId.h"

#include <memory>

namespace tesmira {

// The parameter window of a printable table, or null for a table without one (Table 7, which
// the other tables read but the court does not receive).
std::unique_ptr<TFrmQuadro> createParameterWindow(TableId table, ReportHooks hooks = {},
                                                  QWidget* parent = nullptr);

} // namespace tesmira
