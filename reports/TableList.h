#pragma once

#include "tables/TableId.h"

#include <vector>

namespace tesmira {

// One line of the table list. The list numbers the tables as the court's workbook does, which
// differs from the program's own numbering from the eighth line on.
struct TableListItem {
    const char* numero;        // "Nº"
    const char* quadro;        // "QUADRO"
    const char* demonstrativo; // "DEMONSTRATIVO"
    TableId table;             // the program's table that the line opens (Table 8 for "QUADRO 7")
};
// The desktop's table list and the web's, in the court's order.
const std::vector<TableListItem>& tableListItems();

} // namespace tesmira
