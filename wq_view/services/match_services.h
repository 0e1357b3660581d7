#pragma once
// Small questions the view, the captures and the scripted seats ask of a
// match, and the one arc the shot effects fly along. None changes the match.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/orders/orders.h"

namespace wq::view {

// The straight path from p to q lifted by a parabola that stands `height`
// above it at t = 0.5: (p + (q - p) t) + (0, 4 height t (1 - t), 0).
render::Vec3 arc_point(render::Vec3 p, render::Vec3 q, f32 height, f32 t);

// A copy of the realm's name (empty for an id past the realm list).
std::string realm_name_of(const sim::Match& match, u16 realm);

// Whether the tile is a coast that the realm may strike from `reference`:
// unowned (with `unowned_only`) or owned by another realm it may aim at, a
// shore tile, and at least 30 and below 150 tiles from the reference tile.
bool shore_target_test(const sim::Match& match, u16 realm, u32 reference, bool unowned_only, u32 tile);
// Every tile that passes the test, ascending.
std::vector<u32> shore_targets(const sim::Match& match, u16 realm, u32 reference, bool unowned_only);

// The realm's tile whose centre lies nearest the point (tile units): the
// squared distance, not its root; ties keep the lower tile.
struct NearestOwned {
  f64 distance_sq = 0.0;
  u16 realm = 0;
  friend bool operator==(const NearestOwned&, const NearestOwned&) = default;
};
std::optional<NearestOwned> nearest_owned_tile(const sim::Match& match, const sim::Realm& realm, f64 x, f64 y);

// A band of tile distances: [min, max) or [min, max].
struct DistanceBand {
  f64 min = 0.0;
  f64 max = 0.0;
  bool max_excluded = true;
};
// Land that holds no unit, inside the band around the reference tile.
bool free_land_in_band(const sim::Match& match, u32 reference, DistanceBand band, u32 tile);

// A patrolling warship within 400 tiles of the reference tile.
struct WarshipPatrol {
  f64 distance = 0.0;  // from its patrol centre to the reference tile
  u32 unit = 0;        // its id
  u32 centre = 0;
  u32 radius = 150;  // 225 with rocketry
  friend bool operator==(const WarshipPatrol&, const WarshipPatrol&) = default;
};
// For the warship in `slot`: not mending, not held at its post, its patrol
// centre within 400 tiles of the reference; else none.
std::optional<WarshipPatrol> warship_patrol_near(const sim::Match& match, u32 reference, u32 slot);
// The patrol centre of the warship in `slot` (not held at its post), reduced
// modulo the tile count.
std::optional<u32> warship_patrol_tile(const sim::Match& match, u32 slot);

// What a scripted seat's orders pass through on their way into its turn:
// under control 3 the seat plays by rules of its own (its letter list and
// circle rules), which `allows` answers for an order (empty: every order);
// the research it never takes is dropped under any control.
struct ScriptedSeat {
  u8 control = 0;
  std::vector<sim::TechId> refused_research;
  std::function<bool(const sim::Match&, const sim::Action&)> allows;
};
// The order sink of a scripted seat's turn: appends the action, as the
// realm's intent, to `turn` unless the seat's rules drop it; whether it did.
bool emit_seat_order(const ScriptedSeat& seat, const sim::Match& match, u16 realm, const sim::Action& action,
                     std::vector<sim::Intent>& turn);

// "Sent", "Home" or "Follow".
std::string_view fortress_mode_name(sim::FortressOrder mode);

}  // namespace wq::view
