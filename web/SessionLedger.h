#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QSqlDriver;

namespace tesmira {
class Tdm;
}

namespace tesmira::web {

// A signed-in user's own connections to the ledger server, opened at the sign-in with that
// user's password, which none of them keeps: every request of the session reads through one of
// them, so the server's users and grants decide what the pages show. They close when the last
// holder lets go of the pool (the session ended or expired, its requests answered).
//
// A connection serves one thread at a time and Qt ties it to the thread that uses it: an idle
// connection belongs to no thread, and the request that borrows it takes it to its own.
class SessionLedger {
  public:
    // Takes the connections opened on the calling thread.
    explicit SessionLedger(std::vector<std::unique_ptr<Tdm>> connections);
    ~SessionLedger();
    SessionLedger(const SessionLedger&) = delete;
    SessionLedger& operator=(const SessionLedger&) = delete;

  private:
    struct Connection {
        std::unique_ptr<Tdm> tdm;
        QSqlDriver* driver = nullptr;
    };

  public:
    // One connection of the pool for the calling thread while the lease lives; also the thread's
    // main data module meanwhile.
    class Lease {
      public:
        // Waits at most `wait` for a free connection. Throws Busy when none frees in time and
        // Lost when the session has none left.
        Lease(std::shared_ptr<SessionLedger> pool, std::chrono::milliseconds wait);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Tdm& ledger() { return *held_.tdm; }
        // The connection failed: it is closed instead of going back to the pool.
        void discard() { discard_ = true; }

      private:
        std::shared_ptr<SessionLedger> pool_;
        Connection held_;
        Tdm* previousMain_ = nullptr;
        bool discard_ = false;
    };
    struct Busy {};
    struct Lost {};

    // Connections still open, lent or idle.
    int open() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<Connection> idle_;
    int open_ = 0;
};

} // namespace tesmira::web
