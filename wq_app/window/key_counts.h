#pragma once
// The key that the most records carry: the capture run frames the attack with
// the most fighter wings on station by it.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_hud/lists/lent_helpers.h"

namespace wq::app {

// One record counted under its key, with its point.
struct KeyedPoint {
  u32 key = 0;
  f64 x = 0, y = 0;
};

// The records counted per key: the key with the most of them (the greatest key
// among equal counts), its count and the point of its first record; none
// without records.
std::optional<hud::CountedEntry> most_frequent_key(std::span<const KeyedPoint> records);

}  // namespace wq::app
