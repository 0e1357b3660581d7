#pragma once
// The words of post links: the caption of a tile a trench runs over. The
// notes of trenches dug and lines cut are the status words' (line_words.h).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/status/line_words.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::paths {

struct LinkEnd {
  std::string owner;  // "your" or "{}'s" with the realm's name
  std::optional<sim::PickKind> pick;
};

// "Trench: links {} (+1 each)" with the two ends.
std::string link_caption_text(const LinkEnd& a, const LinkEnd& b);
// The caption of a hovered map tile that a trench runs over; none elsewhere.
std::optional<std::string> link_caption(const sim::Match& match, std::optional<u16> local, u32 tile);
}  // namespace wq::hud::paths
