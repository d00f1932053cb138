#pragma once

#include "reports/TdmTable.h"

#include <QStringList>
#include <memory>

namespace tesmira {

// The printable tables by the name the tool and the table list use ("1", "5.1", …).
QStringList tableNames();
// A new data module for the table, or null for an unknown name.
std::unique_ptr<TdmTable> createTableModule(const QString& table);

} // namespace tesmira
