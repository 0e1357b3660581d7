#include "wq_hud/paths/heritage.h"

namespace wq::hud::paths {

std::optional<CultureLine> pick_culture_line(const sim::Match& /*match*/, u16 /*realm*/, u8 /*kind*/) { return std::nullopt; }

std::optional<CultureLine> pick_culture_line_fallback(const sim::Match& /*match*/, u16 /*realm*/, u8 /*kind*/, bool /*phone*/) {
  return std::nullopt;
}

}  // namespace wq::hud::paths
