#pragma once

class QObject;

namespace tesmira {

// A session logging out (SIGTERM) or Ctrl+C in the terminal that started the program closes its
// windows as their close buttons do, so the program ends instead of waiting to be killed.
// Needs interruption::install() first; `parent` owns what watches.
void closeWindowsOnStopSignal(QObject* parent);

} // namespace tesmira
