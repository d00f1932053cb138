#pragma once

#include <QSqlDatabase>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tesmira {

// Bounds how long a statement on `db` may run, which in practice is how long it waits for rows
// another program holds: the driver starts its transactions waiting without limit, and has no
// way to ask for a lock timeout. A statement still running when the limit passes is cancelled on
// the server (it then fails with a cancellation error, and its transaction is to be rolled back).
// restart() gives the next statement a full limit of its own.
class LockWaitLimit {
  public:
    LockWaitLimit(const QSqlDatabase& db, std::chrono::milliseconds limit);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

    void restart();
    // Whether a statement was cancelled for running past the limit.
    bool expired() const;

  private:
    void watch();

    unsigned attachment_ = 0;
    std::chrono::milliseconds limit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    bool expired_ = false;
    std::thread watcher_;
};

} // namespace tesmira
