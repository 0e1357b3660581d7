#include "wq_hud/phone/texts.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"

namespace wq::hud {

std::string phone_clock_text(u32 tick) {
  const u32 seconds = tick / 10;
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

u8 phone_speed_step(f32 speed) { return speed >= 4 ? 4 : speed >= 2 ? 2 : 1; }

ui::Color32 phone_speed_colour(f32 speed, bool paused) { return speed > 1 && !paused ? phone::GOLD : phone::TEXT; }

std::string phone_cut_name(std::string_view name, usize limit, usize keep) {
  // Characters, not bytes: a name's letters may take more than one byte.
  std::vector<usize> starts;
  for (usize i = 0; i < name.size(); ++i)
    if ((static_cast<u8>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= limit) return std::string(name);
  return std::string(name.substr(0, starts[keep])) + "\u2026";
}

std::optional<std::string> phone_standing_text(const sim::Match& match, std::optional<u16> local) {
  const std::vector<u16> order = sim::standings_realm_view(match);
  if (order.empty()) return std::nullopt;
  // The share in whole percent: the chip is the strip's shortest text.
  auto share = [&](u16 realm) { return sim::realm_land_percent(match, realm).percent; };
  if (local)
    if (auto it = std::ranges::find(order, *local); it != order.end())
      return fmt::format("You #{} \u00b7 {:.0f}%", (it - order.begin()) + 1, share(*local));
  const u16 first = order.front();
  return fmt::format("#1 {} \u00b7 {:.0f}%", phone_cut_name(match.players[first].name, 12, 11), share(first));
}

std::string phone_army_text(const sim::Match& match, u16 realm) {
  const f64 cap = std::max(sim::realm_troop_cap(match, realm), 1.0);
  return fmt::format("{:.0f}% of cap", match.players[realm].troops / cap * 100);
}

std::optional<GrowthFigure> phone_growth_figure(const sim::Match& match, u16 realm) {
  const f64 rate = sim::population_growth(match, realm) * 10;
  if (!(rate > 0)) return std::nullopt;
  const sim::Realm& r = match.players[realm];
  const f64 cap = std::max(sim::realm_troop_cap(match, realm), 1.0);
  return GrowthFigure{fmt::format("+{}/s", game::format_compact_number(rate)), 1 - (r.troops + r.workers) / cap > 0.25};
}

std::pair<std::string, std::string> phone_goal_block(const sim::Match& match, u16 realm) {
  const std::string text = goal_gauge(match, realm).compact;
  const usize space = text.find(' ');
  if (space == std::string::npos) return {text, ""};
  std::string figure = text.substr(space + 1);
  if (figure.starts_with("\u00b7 ")) figure.erase(0, std::string_view("\u00b7 ").size());
  return {text.substr(0, space), figure};
}

std::string phone_share_text(f32 share) { return fmt::format("{:.0f}%", static_cast<f64>(share) * 100); }

}  // namespace wq::hud
