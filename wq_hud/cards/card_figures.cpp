#include "wq_hud/cards/card_figures.h"

#include <algorithm>

#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/cultures.h"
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
  std::vector<u8> projects;
  projects.reserve(plan.size());
  for (const sim::TechId t : plan) projects.push_back(static_cast<u8>(t));
  std::vector<sim::TechId> out;
  for (const u8 p : sim::adapt_plan(std::move(projects), static_cast<u8>(culture))) out.push_back(sim::TechId(p));
  return out;
}

}  // namespace wq::hud
