#pragma once
// The steps of the front layer's tick, shared by its source files.

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_view/fronts/layer.h"

namespace wq::view {

// What one step learns of the match and passes on to its parts.
struct StepScratch {
  std::set<std::pair<u16, u16>> fighting;       // unordered pairs of realms with a running attack
  std::set<std::pair<u16, u16>> visible_pairs;  // unordered pairs of the visible attacks
  u32 road_events = 0;                           // groups and convoy attempts of this step, at most 4
  std::map<u16, u64> trucks;                     // trucks on the roads per realm (not leaving)
};

// What one side of a front wants, keyed (realm, enemy, side).
struct SpawnWish {
  u64 front = 0;  // front-row squads, at most 30
  u64 back = 0;   // back-row squads, at most 15
  std::vector<u32> tiles;
};
using SpawnMap = std::map<std::tuple<u16, u16, u8>, SpawnWish>;

bool realm_in_play(const sim::Match& m, u16 realm);
bool land_of(const sim::Match& m, u16 realm, i64 x, i64 z);
bool land_of_point(const sim::Match& m, u16 realm, Vec2 p);
Vec2 tile_centre(const sim::Match& m, u32 tile);

// Squads (squads.cpp).
void squads_find_front(FrontLayer& layer, const sim::Match& m, const StepScratch& w);
void rows_keep_spacing(FrontLayer& layer);
void choose_targets(FrontLayer& layer);
void move_squads(FrontLayer& layer, const sim::Match& m);
void squad_orders(FrontLayer& layer);
SpawnMap spawn_map(const FrontLayer& layer, const sim::Match& m);
void thin_squads(FrontLayer& layer, const SpawnMap& wants);
void spawn_squads(FrontLayer& layer, const sim::Match& m, const SpawnMap& wants);

// Roads (roads.cpp).
void march_columns(FrontLayer& layer, const sim::Match& m, StepScratch& w);
void convoys_arrive(FrontLayer& layer);
void supply_convoys(FrontLayer& layer, const sim::Match& m, const SpawnMap& wants, StepScratch& w);

// The per-kind figures of a squad.
struct KindTraits {
  f32 range, speed, turn, spread;
};
KindTraits kind_traits(u8 kind, f32 scale);
// How far behind its front point a squad stands.
f32 stand_off(const FrontLayer& layer, const FrontSquad& s);

// The frame step (draw.cpp).
void burn_squads_under_strikes(FrontLayer& layer, const sim::Match& m, f32 alpha);

}  // namespace wq::view
