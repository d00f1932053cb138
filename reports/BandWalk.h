#pragma once

#include "reports/ReportModel.h"

#include <algorithm>
#include <vector>

namespace tesmira::report {

// The order in which a row set's bands print: a group's header where the group starts, a
// detail per row, a group's footer where it ends, each with the rows its sums add up. The
// layout pass places what it visits on pages; the table view turns it into lines. It holds the
// printed order the contexts point into, so it stays where it was made.
class BandWalk {
  public:
    // `base` gives the contexts their source, page and locale.
    BandWalk(const RowSet* rows, const std::vector<Group>& groups, const RowContext& base = {});
    BandWalk(const BandWalk&) = delete;
    BandWalk& operator=(const BandWalk&) = delete;

    int size() const { return int(order_.size()); }
    size_t levels() const { return ends_.size(); }
    const std::vector<int>& order() const { return order_; }

    // The outermost level whose group starts at `position`; levels() where none does.
    size_t firstStarting(int position) const;
    // Whether the group of `level` holding `position` ends with it.
    bool endsAt(size_t level, int position) const { return ends_[level][size_t(position)] == position + 1; }
    // One past the last position of the group of `level` holding `position`.
    int groupEnd(size_t level, int position) const { return ends_[level][size_t(position)]; }

    // The context of the row at `position` whose sums add up positions [begin, end); -1: no row.
    RowContext at(int position, int begin, int end) const;
    RowContext row(int position) const { return at(position, position, position + 1); }
    // The group of `level` starting at `begin`.
    RowContext group(size_t level, int begin) const { return at(begin, begin, groupEnd(level, begin)); }
    // No row, every row in scope: the summary's and a sub-report's header's.
    RowContext whole() const { return at(-1, 0, size()); }

    // Calls header(level, context), detail(context) and footer(level, context) in print order
    // over positions [begin, end) (-1: to the last), for groups from `fromLevel` inward; at
    // `begin` every one of those groups opens. A detail's context counts its position in
    // detailIndex; a footer's context is its group's.
    template <typename Header, typename Detail, typename Footer>
    void visit(Header&& header, Detail&& detail, Footer&& footer, size_t fromLevel = 0, int begin = 0,
               int end = -1) const {
        if (end < 0) end = size();
        std::vector<int> begins(levels(), begin);
        for (int i = begin; i < end; ++i) {
            const size_t first = i == begin ? fromLevel : std::max(fromLevel, firstStarting(i));
            for (size_t level = first; level < levels(); ++level) {
                begins[level] = i;
                header(level, group(level, i));
            }
            RowContext c = row(i);
            c.detailIndex = i;
            detail(c);
            for (size_t level = levels(); level-- > fromLevel;) {
                if (!endsAt(level, i)) break;
                footer(level, at(begins[level], begins[level], i + 1));
            }
        }
    }

  private:
    RowContext base_;
    std::vector<int> order_;
    std::vector<std::vector<int>> ends_;
};

} // namespace tesmira::report
