#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tesmira::web {

// A random token for a cookie or a form: 32 bytes from the system's generator, as hex.
std::string randomToken();
// Equal tokens, compared in constant time.
bool sameToken(const std::string& a, const std::string& b);

struct Session {
    QString user;
    std::string formToken; // every form of the session carries it
};

// The signed-in sessions, each known by the random token of its cookie, ended by sign-out or
// after `idle` without a request. Safe to use from every request thread.
class SessionStore {
  public:
    using Clock = std::chrono::steady_clock;
    explicit SessionStore(std::chrono::seconds idle) : idle_(idle) {}

    // A new session for the user; its token.
    std::string create(const QString& user);
    // The session, its inactivity clock restarted; nothing when unknown or expired.
    std::optional<Session> touch(const std::string& token);
    void end(const std::string& token);

    // What the session's running print is doing, for its progress line; empty when idle.
    void setProgress(const std::string& token, const QString& text);
    QString progress(const std::string& token) const;

    // For tests: moves the clock of every session back by `by`.
    void age(std::chrono::seconds by);

  private:
    struct Entry {
        Session session;
        Clock::time_point lastSeen;
        QString progress;
    };
    void purgeLocked(Clock::time_point now);

    std::chrono::seconds idle_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> sessions_;
};

} // namespace tesmira::web
