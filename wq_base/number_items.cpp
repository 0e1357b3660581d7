#include "wq_base/number_items.h"

#include <algorithm>
#include <limits>

namespace wq {

std::vector<std::string> range_value_items(std::span<const std::pair<u32, u32>> runs, std::span<const u32> values) {
  std::vector<std::string> out;
  out.reserve(std::min(runs.size(), values.size()));
  for (std::size_t i = 0; i < runs.size() && i < values.size(); ++i) {
    const auto [first, last] = runs[i];
    std::string item;
    append_int(item, u64{first});
    if (last != first && last != std::numeric_limits<u32>::max()) {
      item.push_back('-');
      append_int(item, u64{last});
    }
    item.push_back(':');
    append_int(item, u64{values[i]});
    out.push_back(std::move(item));
  }
  return out;
}

std::string nonzero_counts_line(std::span<const CountEntry> entries) {
  std::string line;
  for (const auto& [label, count] : entries) {
    if (count == 0) continue;
    if (!line.empty()) line += ", ";
    line += label;
    line += ' ';
    append_int(line, count);
  }
  return line;
}

}  // namespace wq
