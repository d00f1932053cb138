#pragma once

#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tesmira::web {

class SessionLedger;

// A random token for a cookie or a form: 32 bytes from the system's generator, as hex.
std::string randomToken();
// Equal tokens, compared in constant time.
bool sameToken(const std::string& a, const std::string& b);

struct Session {
    QString user;
    std::string formToken; // every form of the session carries it
    // With a ledger server: the user's own connections; none with a local ledger file.
    std::shared_ptr<SessionLedger> ledger;
};

// The signed-in sessions, each known by the random token of its cookie, ended by sign-out,
// after `idle` without a request or 12 hours after the sign-in; an ended session's connections
// close once its requests under way are answered. Safe to use from every request thread.
class SessionStore {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::hours kMaxAge{12};
    explicit SessionStore(std::chrono::seconds idle) : idle_(idle) {}

    // A new session for the user; its token.
    std::string create(const QString& user, std::shared_ptr<SessionLedger> ledger = {});
    // The session, its inactivity clock restarted; nothing when unknown or expired.
    std::optional<Session> touch(const std::string& token);
    void end(const std::string& token);
    // Ends every session of the user.
    void endUser(const QString& user);
    // Ends the sessions idle for longer than allowed; a timer calls it, so that an abandoned
    // session's connections do not wait for the next sign-in.
    void purgeExpired();

    // What the session's running print is doing, for its progress line; empty when idle.
    void setProgress(const std::string& token, const QString& text);
    QString progress(const std::string& token) const;

    // For tests: moves every session's last request back by `by` and its sign-in by `signIn`.
    void age(std::chrono::seconds by, std::chrono::seconds signIn = {});

  private:
    struct Entry {
        Session session;
        Clock::time_point signedIn;
        Clock::time_point lastSeen;
        QString progress;
        bool expired(Clock::time_point now, std::chrono::seconds idle) const {
            return now - lastSeen > idle || now - signedIn > kMaxAge;
        }
    };
    // The expired entries, taken out: the caller lets them go after unlocking, since closing a
    // connection waits for the server.
    std::vector<Entry> takeExpiredLocked(Clock::time_point now);

    std::chrono::seconds idle_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> sessions_;
};

} // namespace tesmira::web
