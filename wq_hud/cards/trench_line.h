#pragma once
// The last line of a building card's path section: how many trench links the
// post has, in which compass directions they run, and whether the ceiling
// holds its defence back; hovering it explains the rule.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/status/line_words.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The words of the other ends of the trenches touching the post, in the trenches' order.
std::vector<std::string_view> trench_directions(const sim::Match& match, u32 tile);
// "Linked: +{}", " ({})" with the directions, " · held to x{}" when capped.
std::string trench_link_text(u32 links, std::span<const std::string_view> directions, bool capped, u32 multiplier);
std::string trench_help_text();
// The post's multiplier and whether the ceiling holds it: base 7 (8 at Mark II)
// for Bastion and Seilbahn, else 5, plus the links, at most 9 (10 at Mark II).
struct TrenchMultiplier {
  u32 value = 0;
  bool capped = false;
};
TrenchMultiplier trench_multiplier(const sim::Match& match, u32 slot, u32 links);
void trench_line(ui::Ui& ui, const sim::Match& match, u32 slot);

}  // namespace wq::hud
