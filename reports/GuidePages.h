#pragma once

#include "tables/TableId.h"

#include <QString>
#include <QStringList>

namespace tesmira {

// The user guide's pages that the program opens by name (the guide lives in docs/guia).
inline constexpr const char* kGuideIndexPage = "index.html";

// The guide's page about a table ("5.1" → "quadro-5-1.html").
QString guidePageForTable(TableId table);

// Every page the program may open: the index and the page of each printable table.
QStringList guidePagesOpened();

} // namespace tesmira
