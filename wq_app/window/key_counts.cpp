#include "wq_app/window/key_counts.h"

#include <map>
#include <utility>

namespace wq::app {

std::optional<hud::CountedEntry> most_frequent_key(std::span<const KeyedPoint> records) {
  std::map<u32, hud::CountedPoint> counts;
  for (const KeyedPoint& r : records) ++counts.try_emplace(r.key, hud::CountedPoint{0, r.x, r.y}).first->second.count;
  if (counts.empty()) return std::nullopt;
  const auto first = counts.begin();
  const hud::CountedEntry start{first->first, first->second};
  counts.erase(first);
  return hud::most_counted_entry(start, std::move(counts));
}

}  // namespace wq::app
