#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tesmira::web {

// Slows down password guessing. One user name from one client address may fail a few times;
// after that each further attempt of the pair waits, twice as long after every failure (at most
// five minutes). One name from any address waits too after more failures, never more than a few
// seconds: a guesser spread over many addresses is slowed, and nobody can lock a known user out
// from elsewhere. An attempt is counted as it starts (checked and counted in one step), so that
// attempts at once cannot pass together; a success clears its own pair and name only.
class SignInThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeAttempts = 3;
    static constexpr int kMaxWaitSeconds = 300;
    static constexpr int kFreeNameAttempts = 10;
    static constexpr int kMaxNameWaitSeconds = 5;

    // 0 when the attempt may go on (counted as failed until succeeded() says otherwise); else the
    // seconds to wait, the attempt not counted.
    int attempt(const std::string& address, const QString& user);
    void succeeded(const std::string& address, const QString& user);

    // The name as the sign-in compares it: "Ana " and "ANA" are counted together.
    static QString normalName(const QString& user);

  private:
    struct Count {
        int failures = 0;
        Clock::time_point until; // no attempt before
        Clock::time_point last;  // the last failure
    };
    void fail(const std::string& key, Clock::time_point now, int free, int maxWait);
    int waitFor(const std::string& key, Clock::time_point now) const;

    std::mutex mutex_;
    std::map<std::string, Count> counts_;
};

} // namespace tesmira::web
