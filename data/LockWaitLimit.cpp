/*
 * A watcher thread cancels the statement running on a connection's attachment once an armed
 * deadline passes. arm() sets the deadline and disarm() clears it. Both bump round_ under the
 * mutex and wake the watcher, which then starts its wait again. After one expiry the watcher ends,
 * and the destructor clears any cancellation still pending.
 */
#include "data/LockWaitLimit.h"

#include "data/Attachment.h"

namespace tesmira {

// attachment_ is declared unsigned, so the handle type must have the same size.
static_assert(sizeof(isc_db_handle) == sizeof(unsigned));

LockWaitLimit::LockWaitLimit(const QSqlDatabase& db, std::chrono::milliseconds limit) : limit_(limit) {
    attachment_ = attachmentHandle(db);
    // Without an attachment (another driver, a closed connection) there is nothing to cancel.
    if (attachment_ != 0) watcher_ = std::thread([this] { watch(); });
}

LockWaitLimit::~LockWaitLimit() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (watcher_.joinable()) watcher_.join();
    // The watcher has been joined, so expired_ is read here without the lock.
    if (expired_) {
        // A cancellation that arrived between two statements would cancel the connection's next
        // one: disabling and enabling cancellation clears it.
        ISC_STATUS_ARRAY status;
        isc_db_handle attachment = attachment_;
        fb_cancel_operation(status, &attachment, fb_cancel_disable);
        fb_cancel_operation(status, &attachment, fb_cancel_enable);
    }
}

void LockWaitLimit::arm() {
    {
        const std::lock_guard lock(mutex_);
        armed_ = true;
        deadline_ = std::chrono::steady_clock::now() + limit_;
        // A changed round_ wakes the watcher from its wait on the old deadline, so a re-arm gets a
        // full limit.
        ++round_;
    }
    wake_.notify_one();
}

void LockWaitLimit::disarm() {
    {
        const std::lock_guard lock(mutex_);
        armed_ = false;
        ++round_;
    }
    wake_.notify_one();
}

bool LockWaitLimit::expired() const {
    const std::lock_guard lock(mutex_);
    return expired_;
}

void LockWaitLimit::watch() {
    std::unique_lock lock(mutex_);
    // Once expired_ is set the thread exits, so later arms never cancel again.
    while (!stopping_ && !expired_) {
        const unsigned round = round_;
        if (!armed_) {
            wake_.wait(lock, [&] { return stopping_ || round_ != round; });
            continue;
        }
        // True means stopping or a new arm/disarm; false means the deadline passed with the round
        // unchanged.
        if (wake_.wait_until(lock, deadline_, [&] { return stopping_ || round_ != round; })) continue;
        expired_ = true;
        ISC_STATUS_ARRAY status;
        isc_db_handle attachment = attachment_;
        fb_cancel_operation(status, &attachment, fb_cancel_raise);
    }
}

} // namespace tesmira
