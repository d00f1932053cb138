#include "web/SignInThrottle.h"

#include <algorithm>

namespace tesmira::web {

namespace {

constexpr int kMaxWaitSeconds = 300;
// Counts are forgotten this long after their last failure, which bounds the table however many
// addresses try.
constexpr std::chrono::hours kForget{1};

std::string addressKey(const std::string& address) {
    return "a:" + address;
}
std::string userKey(const QString& user) {
    return "u:" + user.left(64).toStdString();
}

} // namespace

int SignInThrottle::waitFor(const std::string& key, Clock::time_point now) const {
    const auto it = counts_.find(key);
    if (it == counts_.end() || it->second.until <= now) return 0;
    return int(std::chrono::ceil<std::chrono::seconds>(it->second.until - now).count());
}

int SignInThrottle::waitSeconds(const std::string& address, const QString& user) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    return std::max(waitFor(addressKey(address), now), waitFor(userKey(user), now));
}

void SignInThrottle::fail(const std::string& key, Clock::time_point now) {
    Count& c = counts_[key];
    ++c.failures;
    c.last = now;
    if (c.failures >= kFreeAttempts) {
        const int shift = std::min(c.failures - kFreeAttempts, 9);
        c.until = now + std::chrono::seconds(std::min(1 << shift, kMaxWaitSeconds));
    }
}

void SignInThrottle::failed(const std::string& address, const QString& user) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    std::erase_if(counts_, [&](const auto& item) {
        return item.second.last + kForget < now && item.second.until <= now;
    });
    fail(addressKey(address), now);
    fail(userKey(user), now);
}

void SignInThrottle::succeeded(const std::string& address, const QString& user) {
    const std::lock_guard lock(mutex_);
    counts_.erase(addressKey(address));
    counts_.erase(userKey(user));
}

} // namespace tesmira::web
