/*
 * Holds the signed-in sessions in a map keyed by cookie token, guarded by one mutex. Each call
 * that may drop sessions first moves them into a local variable declared before the lock guard.
 * That variable is destroyed after the lock is released, so the release of a session's ledger, and
 * any connection close it triggers, never happens while the mutex is held. Expiry is checked
 * lazily, on create and touch, and by purgeExpired.
 */
#include "web/Sessions.h"

#include <sodium.h>
#include <stdexcept>

namespace tesmira::web {

// 32 bytes become 64 hex characters plus the terminator. sodium_init may be called repeatedly;
// after the first call it returns 1, which passes the check.
std::string randomToken() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// An empty first token never matches, so an empty cookie cannot equal an empty stored token.
bool sameToken(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string SessionStore::create(const QString& user, std::shared_ptr<SessionLedger> ledger) {
    const std::string token = randomToken();
    // Declared before the lock so expired entries are destroyed after it is released.
    std::vector<Entry> expired;
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    expired = takeExpiredLocked(now);
    // Each session gets a second, independent random token for its forms.
    sessions_[token] = Entry{Session{user, randomToken(), std::move(ledger)}, now, now, {}};
    return token;
}

std::optional<Session> SessionStore::touch(const std::string& token) {
    std::optional<Entry> expired;
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    const Clock::time_point now = Clock::now();
    if (it->second.expired(now, idle_)) {
        expired = std::move(it->second);
        sessions_.erase(it);
        return std::nullopt;
    }
    it->second.lastSeen = now;
    // Returns a copy, whose ledger pointer keeps the connections alive for the request even if the
    // session ends meanwhile.
    return it->second.session;
}

void SessionStore::end(const std::string& token) {
    std::optional<Entry> ended;
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) return;
    ended = std::move(it->second);
    sessions_.erase(it);
}

void SessionStore::endUser(const QString& user) {
    std::vector<Entry> ended;
    const std::lock_guard lock(mutex_);
    // Users compare with exact QString equality, so case matters here.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->second.session.user == user) {
            ended.push_back(std::move(it->second));
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

void SessionStore::purgeExpired() {
    std::vector<Entry> expired;
    const std::lock_guard lock(mutex_);
    expired = takeExpiredLocked(Clock::now());
}

void SessionStore::setProgress(const std::string& token, const QString& text) {
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it != sessions_.end()) it->second.progress = text;
}

QString SessionStore::progress(const std::string& token) const {
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    return it == sessions_.end() ? QString() : it->second.progress;
}

void SessionStore::age(std::chrono::seconds by, std::chrono::seconds signIn) {
    const std::lock_guard lock(mutex_);
    for (auto& [token, entry] : sessions_) {
        entry.lastSeen -= by;
        entry.signedIn -= signIn;
    }
}

// Caller must hold mutex_ and destroy the result only after unlocking.
std::vector<SessionStore::Entry> SessionStore::takeExpiredLocked(Clock::time_point now) {
    std::vector<Entry> expired;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->second.expired(now, idle_)) {
            expired.push_back(std::move(it->second));
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

} // namespace tesmira::web
