#include "wq_hud/lists/fixed_texts.h"

#include <fmt/format.h>

namespace wq::hud {

std::array<std::string, 3> minutes_texts(const std::array<u32, 3>& minutes) {
  std::array<std::string, 3> out;
  for (usize i = 0; i < 3; ++i) out[i] = fmt::format("{} min", minutes[i]);
  return out;
}

}  // namespace wq::hud
