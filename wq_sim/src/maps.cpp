#include "wq_sim/maps.h"

namespace wq::sim {

Result<Manifest> parse_manifest(std::string_view bytes) {
  auto m = json::from_text<Manifest>(bytes);
  if (!m) return tl::unexpected(Error(m.error().to_string()));
  return std::move(*m);
}

}  // namespace wq::sim
