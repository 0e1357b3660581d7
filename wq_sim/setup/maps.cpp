#include "wq_sim/setup/maps.h"

#include <algorithm>
#include <array>

namespace wq::sim {

Result<Manifest> parse_manifest(std::string_view bytes) {
  auto m = json::from_text<Manifest>(bytes);
  if (!m) return tl::unexpected(Error(m.error().to_string()));
  return std::move(*m);
}

u8 modes_extras_field_id(std::string_view key) {
  static constexpr std::array<std::string_view, 7> KEYS{"doors", "mountains", "sides", "vs_ai", "atlantis", "aliens", "moon"};
  const auto it = std::find(KEYS.begin(), KEYS.end(), key);
  return static_cast<u8>(it - KEYS.begin());
}

}  // namespace wq::sim
