#pragma once

#include <QString>
#include <optional>
#include <vector>

// The decisions the layout pass takes about pages, as small pure functions. Heights and
// positions in mm.
namespace tesmira::report {

// Whether a block of `height` starting at `top` ends before `limit` (a hair of tolerance, so
// that bands summing exactly to the page fit).
bool fits(double top, double height, double limit);

// Whether a block must move to a new page: it does not fit where it is, and the page already
// holds something of the body (at the top of a body a new page would not help).
bool breakBefore(double top, double height, double limit, double bodyTop);

// Keep-together: whether a whole group moves to a new page; only when it does not fit here
// and would fit on a fresh page (a group longer than a page flows from where it is).
bool keepTogetherBreak(double top, double height, double limit, double bodyTop);

// Group boundaries over rows in printed order. keys[level][position] is the group key of a
// row; a level's group also ends wherever an outer level's group ends. The answer holds, for
// each level and position, the end (one past the last position) of the group containing it.
std::vector<std::vector<int>> groupEnds(const std::vector<std::vector<QString>>& keys);

// Whether the group of `level` starts at `position`.
bool groupStarts(const std::vector<std::vector<int>>& ends, size_t level, int position);

// Suppression of a repeated value: blank when the text equals the previous one.
QString suppressRepeated(const std::optional<QString>& previous, const QString& current);

// Sub-reports inside a band: each at its own top, or `gap` below the one it follows.
struct StackedBlock {
    double top = 0;    // from the band's top, or from the bottom of `below`
    double height = 0; // laid-out height of the sub-report
    int below = -1;    // index of an earlier block, kBelowAll, or -1
};
// `below` value of a block placed under the lowest of the blocks before it, so that blocks
// side by side of different heights never run into it.
inline constexpr int kBelowAll = -2;
// The blocks' tops from the band's top; a block following a later or unknown block is
// placed from the band's top.
std::vector<double> stackedTops(const std::vector<StackedBlock>& blocks);
// The height of a band of `ownHeight` that grows to hold the blocks.
double grownHeight(double ownHeight, const std::vector<StackedBlock>& blocks);

} // namespace tesmira::report
