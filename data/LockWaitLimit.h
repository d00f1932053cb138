#pragma once

#include <QSqlDatabase>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tesmira {

// Bounds how long a statement on `db` may run, which in practice is how long it waits for rows
// another program holds: the driver starts its transactions waiting without limit, and has no
// way to ask for a lock timeout. A statement run between arm() and disarm() and still running when
// the limit passes is cancelled on the server (it then fails with a cancellation error, and its
// transaction is to be rolled back). Each arm() gives a full limit.
class LockWaitLimit {
  public:
    LockWaitLimit(const QSqlDatabase& db, std::chrono::milliseconds limit);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

    void arm();
    void disarm();
    // Whether a statement was cancelled for running past the limit.
    bool expired() const;

  private:
    void watch();

    unsigned attachment_ = 0;
    std::chrono::milliseconds limit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    unsigned round_ = 0; // changes with every arm() and disarm()
    bool stopping_ = false;
    bool expired_ = false;
    std::thread watcher_;
};

} // namespace tesmira
