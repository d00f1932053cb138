#pragma once

#include "data/Settings.h"

namespace tesmira {
class Tdm;
}

namespace tesmira::web {

// The request thread's own connection to the ledger, opened at its first request: the server's
// threads are the pool, so a long print holds one connection and never blocks the others.
// Throws LedgerNotFound when it cannot be opened.
Tdm& threadLedger(const InstallSettings& settings);
// Closes the thread's connection after a failure; the next request opens a new one.
void dropThreadLedger();

} // namespace tesmira::web
