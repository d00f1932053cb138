/*
 * Lends a session's ledger connections to request threads one at a time. Idle drivers belong to no
 * thread, and a Lease takes one to its thread for its lifetime. While a lease is held, it also
 * stands in as the thread's main data module, dm.
 */
#include "web/SessionLedger.h"

#include "data/Tdm.h"

#include <QSqlDriver>
#include <QThread>

namespace tesmira::web {

namespace {

// Lets any thread take the connection next.
void release(QSqlDriver* driver) {
    driver->moveToThread(nullptr);
}

// Takes a connection that belongs to no thread to the calling one.
void adopt(QSqlDriver* driver) {
    driver->moveToThread(QThread::currentThread());
}

} // namespace

// Null entries are skipped, and open_ counts only real connections. If one of them is the current
// dm, dm is cleared so it does not point at a connection the pool now owns.
SessionLedger::SessionLedger(std::vector<std::unique_ptr<Tdm>> connections) {
    for (std::unique_ptr<Tdm>& tdm : connections) {
        if (!tdm) continue;
        if (dm == tdm.get()) dm = nullptr;
        QSqlDriver* driver = tdm->Conexao().driver();
        release(driver);
        idle_.push_back(Connection{std::move(tdm), driver});
    }
    open_ = int(idle_.size());
}

// Each driver is taken to the destroying thread before its Tdm is deleted.
SessionLedger::~SessionLedger() {
    // Every lease has ended: the pool's holders include them.
    for (Connection& c : idle_) {
        adopt(c.driver);
        c.tdm.reset();
    }
}

int SessionLedger::open() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

SessionLedger::Lease::Lease(std::shared_ptr<SessionLedger> pool, std::chrono::milliseconds wait)
    : pool_(std::move(pool)) {
    SessionLedger& p = *pool_;
    std::unique_lock lock(p.mutex_);
    // Waits until a connection is idle or none stays open. A timeout throws Busy, and waking with
    // none left throws Lost.
    if (!p.returned_.wait_for(lock, wait, [&p] { return !p.idle_.empty() || p.open_ == 0; })) throw Busy{};
    if (p.idle_.empty()) throw Lost{};
    held_ = std::move(p.idle_.back());
    p.idle_.pop_back();
    lock.unlock();
    adopt(held_.driver);
    // The lease restores the previous dm when it ends, so leases on one thread must end in reverse
    // order.
    previousMain_ = dm;
    dm = held_.tdm.get();
}

SessionLedger::Lease::~Lease() {
    dm = previousMain_;
    SessionLedger& p = *pool_;
    // A discarded connection is closed and no longer counted. The notify lets waiters see open_
    // reach 0 and throw Lost instead of waiting out their time.
    if (discard_) {
        held_.tdm.reset();
        const std::lock_guard lock(p.mutex_);
        --p.open_;
    } else {
        release(held_.driver);
        const std::lock_guard lock(p.mutex_);
        p.idle_.push_back(std::move(held_));
    }
    p.returned_.notify_all();
}

} // namespace tesmira::web
