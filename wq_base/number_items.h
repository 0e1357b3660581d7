#pragma once
// Item texts of counted runs and tallies for the report and summary lines:
// "5-9:2", "3:4", without spaces (the callers join them), and the counter line
// of the diagnostic reports.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/numfmt.h"
#include "wq_base/types.h"

namespace wq {

// Runs of (first, last) with a value each, as item texts: "5:2", "5-9:2"; a run
// whose last is its first, or the all-ones value (a run without end), shows its
// first alone. No spaces: the callers join the items.
std::vector<std::string> range_value_items(std::span<const std::pair<u32, u32>> runs, std::span<const u32> values);
// "key:value" for each entry of an ordered map of unsigned numbers, in key order.
template <class Map>
std::vector<std::string> map_value_items(const Map& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const auto& [key, value] : items) {
    std::string item;
    append_int(item, static_cast<u64>(key));
    item.push_back(':');
    append_int(item, static_cast<u64>(value));
    out.push_back(std::move(item));
  }
  return out;
}

// A named counter of a diagnostic line.
using CountEntry = std::pair<std::string_view, u64>;
// The counters that are not zero as "label count", in order, joined by ", ":
// "feed 3, wars told 12" for feed 3, sound cues 0, wars told 12; empty when
// every count is 0.
std::string nonzero_counts_line(std::span<const CountEntry> entries);

}  // namespace wq
