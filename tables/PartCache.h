#pragma once

#include "tables/RowSet.h"
#include "tables/TableId.h"

#include <map>
#include <utility>

namespace tesmira {

// The rows of Tables 1 to 4 as one print computed them: the derived tables read them many times
// over (a Table 9 print reads Table 2 in eight places, Table 3 in five), and within one snapshot
// of the ledger, for one period, they are the same rows each time. Owned by whoever opens the
// print's snapshot and hands its context down; it must not outlive that snapshot.
class PartCache {
  public:
    // Which rows of a table: Table 3 is read as its report prints it and as the other tables read it.
    using Key = std::pair<TableId, int>;

    const RowSet* find(const Key& key) const {
        const auto it = rows_.find(key);
        return it == rows_.end() ? nullptr : &it->second;
    }
    void keep(const Key& key, const RowSet& rows) {
        rows_.insert_or_assign(key, rows);
        ++computed_[key];
    }
    // How many times the rows were computed (for tests: once per print).
    int computed(const Key& key) const {
        const auto it = computed_.find(key);
        return it == computed_.end() ? 0 : it->second;
    }

  private:
    std::map<Key, RowSet> rows_;
    std::map<Key, int> computed_;
};

} // namespace tesmira
