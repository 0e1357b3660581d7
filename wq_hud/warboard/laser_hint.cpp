#include "wq_hud/warboard/laser_hint.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"

namespace wq::hud {

namespace {

constexpr u32 LEAD_SECONDS = 12;
constexpr f64 NEAR_RUN = 3.0;

bool counted_structure(sim::UnitKind kind) {
  using K = sim::UnitKind;
  switch (kind) {
    case K::City: case K::Port: case K::DefensePost: case K::MissileSilo: case K::SamLauncher: case K::Factory:
    case K::Airport: case K::Reactor: case K::Laboratory: case K::LaunchPad: return true;
    default: return false;
  }
}

}  // namespace


std::optional<LaserBurn> laser_burn_estimate(const sim::Match& match, u16 realm, u32 fight) {
  const std::optional<std::pair<f64, u16>> kill = sim::laser_front_preview(match, realm, fight);
  if (!kill) return std::nullopt;
  return LaserBurn{std::max(kill->first, 0.0), kill->second};
}

std::vector<u32> laser_run_tiles(const sim::Match& match, u16 realm, u32 fight) {
  return sim::strike_tiles(match, sim::laser_front_target(match, realm, fight));
}

u32 structures_near_laser_run(const sim::Match& match, u16 realm, u32 fight, u16 loser) {
  const std::vector<u32> run = laser_run_tiles(match, realm, fight);
  if (run.empty()) return 0;
  u32 count = 0;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner != loser || !counted_structure(u.kind)) continue;
    if (std::any_of(run.begin(), run.end(), [&](u32 t) { return sim::tile_distance(*match.map, t, u.tile) <= NEAR_RUN; }))
      ++count;
  }
  return count;
}

std::string laser_over_fight_hint(const sim::Match& match, u16 realm, u32 fight, std::optional<u32> ticks) {
  const std::optional<LaserBurn> burn = laser_burn_estimate(match, realm, fight);
  if (!burn) return "Nothing of theirs to burn there";
  const u32 near = structures_near_laser_run(match, realm, fight, burn->loser);
  const std::string structures = near > 0 ? fmt::format(" and {} of their structures", near) : std::string();
  const std::string_view loser = burn->loser < match.players.size() ? std::string_view(match.players[burn->loser].name)
                                                                     : std::string_view();
  return fmt::format(
      "Send your laser over this fight: it burns about {} of {}'s troops{}, and fires in {}, told to everyone {} s "
      "before.",
      game::format_compact_number(burn->troops), loser, structures, game::format_clock(ticks.value_or(0)), LEAD_SECONDS);
}

}  // namespace wq::hud
