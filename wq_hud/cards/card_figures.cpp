#include "wq_hud/cards/card_figures.h"

#include <algorithm>

#include "wq_sim/air/air_figures.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/picks/picks.h"

namespace wq::hud {

u32 airport_fighters(u32 level) { return sim::AIRPORT_FIGHTERS_A_LEVEL * std::clamp<u32>(level, 1, 10); }

f64 wanderburg_plating(u32 level) {
  const u32 steps = level <= 1 ? 0 : std::min<u32>(level - 1, 2);
  return 40'000.0 + 15'000.0 * steps;
}

u32 silo_warhead_capacity(u32 level) { return 4 * std::max<u32>(level, 1); }

f64 sam_hit_chance(u32 level) { return sim::sam_level_hit_chance(level, false); }

f64 flak_hit_chance(u32 level) { return sim::sam_level_hit_chance(level, true); }

std::vector<sim::TechId> without_heritage(const std::vector<sim::TechId>& plan) {
  std::vector<sim::TechId> out;
  out.reserve(plan.size());
  for (const sim::TechId t : plan)
    if (t != sim::TechId::Heritage) out.push_back(t);
  return out;
}

std::vector<sim::TechId> heritage_research_order(const std::vector<sim::TechId>& plan, sim::Culture culture) {
  const std::optional<sim::PickKind> heritage = sim::heritage_pick(culture);
  if (!heritage) return plan;
  // The key project opens the regular paths of the heritage building's kind.
  const sim::UnitKind kind = sim::pick_def_full(*heritage).building;
  const u8 first = sim::all_kind_picks(kind)[0];
  if (first == sim::NO_BYTE) return plan;
  const u8 research = sim::pick_def_full(sim::PickKind(first)).research;
  if (research >= sim::TECH_COUNT) return plan;
  const sim::TechId key = sim::TechId(research);

  std::vector<sim::TechId> l = without_heritage(plan);
  auto at = std::ranges::find(l, key);
  usize i = static_cast<usize>(at - l.begin());
  if (at == l.end() || i >= 4) {
    if (at != l.end()) l.erase(at);
    i = std::min<usize>(l.size(), 2);
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(i), key);
  }
  const usize h = std::min(l.size(), std::max<usize>(i + 1, 2));
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(h), sim::TechId::Heritage);
  return l;
}

}  // namespace wq::hud
