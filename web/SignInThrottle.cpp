/*
 * Slows repeated sign-ins by counting failures per address-and-name pair and per name alone.
 * attempt() counts each try as a failure before the password is checked, and succeeded() erases
 * both counts.
 */
#include "web/SignInThrottle.h"

#include <algorithm>

namespace tesmira::web {

namespace {

// Counts are forgotten this long after their last failure, which bounds the table however many
// addresses try.
constexpr std::chrono::hours kForget{1};

// The "p:" and "n:" prefixes keep the two kinds of key apart in one map.
std::string pairKey(const std::string& address, const QString& user) {
    return "p:" + address + "\n" + SignInThrottle::normalName(user).toStdString();
}
std::string nameKey(const QString& user) {
    return "n:" + SignInThrottle::normalName(user).toStdString();
}

} // namespace

// "Ana " and "ANA" share one count: names are trimmed, cut to 128 characters and case-folded.
QString SignInThrottle::normalName(const QString& user) {
    return user.trimmed().left(128).toCaseFolded();
}

int SignInThrottle::waitFor(const std::string& key, Clock::time_point now) const {
    const auto it = counts_.find(key);
    if (it == counts_.end() || it->second.until <= now) return 0;
    return int(std::chrono::ceil<std::chrono::seconds>(it->second.until - now).count());
}

// With free = 3, failures 1 and 2 cost nothing; the 3rd blocks for 1 s, the 4th for 2 s and the
// 5th for 4 s. The shift stops at 9, so the wait is at most 512 s, and never more than maxWait.
void SignInThrottle::fail(const std::string& key, Clock::time_point now, int free, int maxWait) {
    Count& c = counts_[key];
    ++c.failures;
    c.last = now;
    if (c.failures >= free) {
        const int shift = std::min(c.failures - free, 9);
        c.until = now + std::chrono::seconds(std::min(1 << shift, maxWait));
    }
}

int SignInThrottle::attempt(const std::string& address, const QString& user) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    const std::string pair = pairKey(address, user), name = nameKey(user);
    // A blocked attempt returns the longer remaining wait, rounded up to whole seconds, and adds
    // no count.
    if (const int wait = std::max(waitFor(pair, now), waitFor(name, now)); wait > 0) return wait;
    // Drops counts idle for over an hour that no longer block anyone.
    std::erase_if(counts_, [&](const auto& item) {
        return item.second.last + kForget < now && item.second.until <= now;
    });
    fail(pair, now, kFreeAttempts, kMaxWaitSeconds);
    fail(name, now, kFreeNameAttempts, kMaxNameWaitSeconds);
    return 0;
}

void SignInThrottle::succeeded(const std::string& address, const QString& user) {
    const std::lock_guard lock(mutex_);
    counts_.erase(pairKey(address, user));
    counts_.erase(nameKey(user));
}

} // namespace tesmira::web
