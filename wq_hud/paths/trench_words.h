#pragma once
// The words of post links: the caption of a tile a trench runs over, the note
// of trenches dug, and the note of a line cut at one of its posts, named by
// where that post lies on the line.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"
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
// "Trench dug · {} post(s) linked"
std::string dug_text(u32 count);
// "{} line is cut at the {} post": "Your" without a name; "middle" without a word.
std::string cut_text(std::optional<std::string_view> owner, std::optional<std::string_view> word);
// Where the post lies on its line of posts (map points): one of the eight
// compass words, or "middle" near the line's centre.
std::string_view line_position_word(std::span<const std::pair<f32, f32>> line, std::pair<f32, f32> post);

}  // namespace wq::hud::paths
