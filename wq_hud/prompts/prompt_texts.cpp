#include "wq_hud/prompts/prompt_texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_sim/fortress/plating.h"
#include "wq_sim/leader.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {
// How much less the defenders lose while the leader is in the bunker, and how
// much near the leader without it.
constexpr u32 prompt_percent_cut(f64 scale) { return static_cast<u32>((1 - scale) * 100 + 0.5); }
constexpr u32 BUNKER_CUT = prompt_percent_cut(sim::LEADER_BUNKER_LOSS_SCALE), LEADER_CUT = prompt_percent_cut(sim::LEADER_EYE_LOSS_SCALE);
}  // namespace

std::string bunker_prompt(std::string_view who, bool send) {
  const std::string first =
      send ? fmt::format("Send {0} in, walking {0} here first", who) : fmt::format("Walk {} to the bunker and in", who);
  return fmt::format(
      "{}: safe from the land and from bombs while it stands, and your defenders everywhere lose {}% fewer (not {}% "
      "near {}).",
      first, BUNKER_CUT, LEADER_CUT, who);
}

std::string plating_warning_text() { return plating_warning_text(sim::PLATING_ALARM_LEVELS); }

std::string plating_warning_text(std::span<const u32> levels) {
  if (levels.empty()) return {};
  if (levels.size() == 1) return fmt::format("{}%", levels[0]);
  return fmt::format("{} and {}%", fmt::join(levels.first(levels.size() - 1), ", "), levels.back());
}

std::array<u8, 4> realm_colour_rgba(const sim::Realm& realm) {
  const ui::Rgba c = ui::realm_colour(realm);
  std::array<u8, 4> out{0, 0, 0, 255};
  for (usize i = 0; i < 3; ++i) out[i] = ui::channel_byte(c[i]);
  return out;
}

}  // namespace wq::hud
