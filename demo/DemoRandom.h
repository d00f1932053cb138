#pragma once

#include <QtGlobal>
#include <cmath>

namespace tesmira::demo {

// splitmix64: small, fast and the same on every compiler and standard library, which the
// golden files of the demo ledger depend on (the standard distributions are not).
class DemoRandom {
  public:
    explicit DemoRandom(quint64 seed) : state_(seed) {}

    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // In [0, 1), from the top 53 bits.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }

    // In [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }

    // In [low, high], both inclusive.
    int integer(int low, int high) {
        const quint64 span = quint64(qint64(high) - qint64(low) + 1);
        return int(qint64(low) + qint64(next() % span));
    }

    bool chance(double probability) { return unit() < probability; }

  private:
    quint64 state_;
};

// Reais to cents, rounded half away from zero.
inline qint64 toCents(double reais) {
    return qint64(std::llround(reais * 100.0));
}

} // namespace tesmira::demo
