#include "web/Sessions.h"

#include <sodium.h>
#include <stdexcept>

namespace tesmira::web {

std::string randomToken() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

bool sameToken(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string SessionStore::create(const QString& user) {
    const std::string token = randomToken();
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    purgeLocked(now);
    sessions_[token] = Entry{Session{user, randomToken()}, now, {}};
    return token;
}

std::optional<Session> SessionStore::touch(const std::string& token) {
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    const Clock::time_point now = Clock::now();
    if (now - it->second.lastSeen > idle_) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->second.lastSeen = now;
    return it->second.session;
}

void SessionStore::end(const std::string& token) {
    const std::lock_guard lock(mutex_);
    sessions_.erase(token);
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

void SessionStore::age(std::chrono::seconds by) {
    const std::lock_guard lock(mutex_);
    for (auto& [token, entry] : sessions_)
        entry.lastSeen -= by;
}

void SessionStore::purgeLocked(Clock::time_point now) {
    std::erase_if(sessions_, [&](const auto& item) { return now - item.second.lastSeen > idle_; });
}

} // namespace tesmira::web
