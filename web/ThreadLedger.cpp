/*
 * Keeps one ledger per thread, created from the settings on first use and destroyed by
 * dropThreadLedger or when the thread ends.
 */
#include "web/ThreadLedger.h"

#include "data/Tdm.h"

#include <memory>

namespace tesmira::web {

namespace {
thread_local std::unique_ptr<Tdm> ledger;
}

Tdm& threadLedger(const InstallSettings& settings) {
    if (!ledger) ledger = std::make_unique<Tdm>(settings);
    return *ledger;
}

void dropThreadLedger() {
    ledger.reset();
}

} // namespace tesmira::web
