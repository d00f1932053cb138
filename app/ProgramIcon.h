#pragma once

#include <QIcon>

namespace tesmira {

// The program's icon, the picture the package installs (a ledger page with a bar chart),
// painted here so that windows need no image plug-in to show it.
QIcon programIcon();

} // namespace tesmira
