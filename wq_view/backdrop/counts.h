#pragma once
// The counter summary line of the diagnostic reports: the counters that are
// not zero, as "label count", joined by ", ".

#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::view::backdrop {

struct CountEntry {
  std::string_view label;
  u64 count = 0;
};

// "feed 3, wars told 12" for feed 3, sound cues 0, wars told 12; empty when every count is 0.
std::string nonzero_counts_line(std::span<const CountEntry> entries);

}  // namespace wq::view::backdrop
