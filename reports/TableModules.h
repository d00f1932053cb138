#pragma once

#include "reports/TdmTable.h"
#include "tables/TableId.h"

#include <memory>

namespace tesmira {

// A new data module for the table: its row sets and the engines that fill them.
std::unique_ptr<TdmTable> createTableModule(TableId table);

} // namespace tesmira
