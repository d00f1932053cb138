#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tesmira::web {

// Slows down password guessing: after a few failed sign-ins from one address or for one user,
// each further attempt must wait, twice as long after every failure (at most five minutes).
// A successful sign-in clears both counts.
class SignInThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeAttempts = 3;

    // Seconds before the address or the user may try again; 0 when they may now.
    int waitSeconds(const std::string& address, const QString& user);
    void failed(const std::string& address, const QString& user);
    void succeeded(const std::string& address, const QString& user);

  private:
    struct Count {
        int failures = 0;
        Clock::time_point until; // no attempt before
        Clock::time_point last;  // the last failure
    };
    void fail(const std::string& key, Clock::time_point now);
    int waitFor(const std::string& key, Clock::time_point now) const;

    std::mutex mutex_;
    std::map<std::string, Count> counts_;
};

} // namespace tesmira::web
