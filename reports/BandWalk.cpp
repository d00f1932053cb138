/*
 * Fixes the printed order of a row set's rows and, for each group level, where every row's group
 * ends; the constructor computes each level's key for every row once, groupEnds turns the keys
 * into end positions, and firstStarting, endsAt and visit read those ends while at() hands out
 * contexts pointing into the stored order.
 */
#include "reports/BandWalk.h"

#include "reports/PageBreaking.h"

namespace tesmira::report {

BandWalk::BandWalk(const RowSet* rows, const std::vector<Group>& groups, const RowContext& base)
    : base_(base) {
    base_.rows = rows;
    if (rows) order_ = rows->visibleRows();
    const int n = size();
    std::vector<std::vector<QString>> keys(groups.size(), std::vector<QString>(size_t(n)));
    for (size_t level = 0; level < groups.size(); ++level)
        for (int i = 0; i < n; ++i)
            keys[level][size_t(i)] = groups[level].key(row(i));
    ends_ = groupEnds(keys);
}

size_t BandWalk::firstStarting(int position) const {
    for (size_t level = 0; level < levels(); ++level)
        if (groupStarts(ends_, level, position)) return level;
    return levels();
}

RowContext BandWalk::at(int position, int begin, int end) const {
    RowContext c = base_;
    c.order = &order_;
    c.row = position >= 0 ? order_[size_t(position)] : -1;
    c.scopeBegin = begin;
    c.scopeEnd = end;
    return c;
}

} // namespace tesmira::report
