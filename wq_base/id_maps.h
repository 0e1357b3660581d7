#pragma once
// Maps keyed by unit or record ids that follow a live set of ids: the entries
// of ids that are gone are taken out.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq {

// Removes the entries whose id is not in `ids`, in ascending id order; returns them.
template <class Entry>
std::vector<std::pair<u32, Entry>> prune_missing_ids(std::map<u32, Entry>& entries, const std::set<u32>& ids) {
  std::vector<std::pair<u32, Entry>> removed;
  for (auto it = entries.begin(); it != entries.end();) {
    if (ids.contains(it->first)) {
      ++it;
      continue;
    }
    removed.emplace_back(it->first, std::move(it->second));
    it = entries.erase(it);
  }
  return removed;
}

}  // namespace wq
