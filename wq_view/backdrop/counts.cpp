#include "wq_view/backdrop/counts.h"

#include <fmt/format.h>

namespace wq::view::backdrop {

std::string nonzero_counts_line(std::span<const CountEntry> entries) {
  std::string line;
  for (const CountEntry& e : entries) {
    if (e.count == 0) continue;
    if (!line.empty()) line += ", ";
    line += fmt::format("{} {}", e.label, e.count);
  }
  return line;
}

}  // namespace wq::view::backdrop
