/*
 * Pure page decisions in mm for the layout pass. fits compares a block's bottom with a limit, with
 * a small tolerance. breakBefore builds on fits, and keepTogetherBreak builds on breakBefore.
 * groupEnds turns per-level row keys into group ends that groupStarts reads back, and
 * suppressRepeated blanks a value equal to the previous one. stackedTops places sub-report blocks
 * inside a band, and grownHeight reuses it to size the band; nothing is shared between calls.
 */
#include "reports/PageBreaking.h"

#include <algorithm>

namespace tesmira::report {

namespace {
// Absorbs floating-point rounding, so bands whose heights sum exactly to the limit still fit.
constexpr double kTolerance = 1e-6;
}

bool fits(double top, double height, double limit) {
    return top + height <= limit + kTolerance;
}

bool breakBefore(double top, double height, double limit, double bodyTop) {
    // A block already at the body's top never breaks, since a fresh page would give it no more
    // room and the layout would loop on empty pages.
    return !fits(top, height, limit) && top > bodyTop + kTolerance;
}

bool keepTogetherBreak(double top, double height, double limit, double bodyTop) {
    return breakBefore(top, height, limit, bodyTop) && fits(bodyTop, height, limit);
}

std::vector<std::vector<int>> groupEnds(const std::vector<std::vector<QString>>& keys) {
    std::vector<std::vector<int>> ends(keys.size());
    if (keys.empty()) return ends;
    // Every level is read with the outermost level's length.
    const int n = int(keys.front().size());
    // A boundary before position i at a level exists when that level or an outer one changes.
    std::vector<bool> outerBreak(size_t(n), false);
    // Example with one level ["a","a","b"]: brk is [f,f,t] and the ends are [2,2,3]. Each level's
    // brk inherits the outer breaks through outerBreak, so inner groups never span an outer
    // boundary.
    for (size_t level = 0; level < keys.size(); ++level) {
        std::vector<bool> brk(size_t(n), false);
        for (int i = 1; i < n; ++i)
            brk[size_t(i)] = outerBreak[size_t(i)] || keys[level][size_t(i)] != keys[level][size_t(i - 1)];
        ends[level].assign(size_t(n), n);
        int end = n;
        for (int i = n - 1; i >= 0; --i) {
            ends[level][size_t(i)] = end;
            if (brk[size_t(i)]) end = i;
        }
        outerBreak = brk;
    }
    return ends;
}

bool groupStarts(const std::vector<std::vector<int>>& ends, size_t level, int position) {
    // With ends [2,2,3], position 2 starts a group because ends[1] is 2.
    return position == 0 || ends[level][size_t(position - 1)] == position;
}

QString suppressRepeated(const std::optional<QString>& previous, const QString& current) {
    return previous && *previous == current ? QString() : current;
}

std::vector<double> stackedTops(const std::vector<StackedBlock>& blocks) {
    std::vector<double> tops(blocks.size(), 0);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int b = blocks[i].below;
        // Only an earlier block can be followed; otherwise the block falls to the last branch and
        // is placed from the band's top.
        if (b >= 0 && size_t(b) < i) {
            tops[i] = tops[size_t(b)] + blocks[size_t(b)].height + blocks[i].top;
        } else if (b == kBelowAll && i > 0) {
            // Example: blocks of height 10 and 20 at top 0, then a kBelowAll block with top 2,
            // give tops 0, 0 and 22.
            double bottom = 0;
            for (size_t j = 0; j < i; ++j)
                bottom = std::max(bottom, tops[j] + blocks[j].height);
            tops[i] = bottom + blocks[i].top;
        } else
            tops[i] = blocks[i].top;
    }
    return tops;
}

double grownHeight(double ownHeight, const std::vector<StackedBlock>& blocks) {
    const std::vector<double> tops = stackedTops(blocks);
    double h = ownHeight;
    for (size_t i = 0; i < blocks.size(); ++i)
        h = std::max(h, tops[i] + blocks[i].height);
    return h;
}

} // namespace tesmira::report
