#pragma once
// Space: launch pads send up satellites; a laser satellite warns, then sweeps a
// front or a border with its beam, burning ground, killing troops and
// flattening buildings; a propaganda satellite jams a realm it is at war with;
// the victims' anti-satellite SAMs may shoot either down while a warning is
// pending. Also the fronts as targets (which side a realm stands on, which
// tiles a strike reaches), the satellites' flight, martial law and the tick's
// "space" stage.
//
// Satellites, warnings and sweeps refer to units by slot; the unit compaction
// rewrites them (`remap_space_units`).

#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// ---------------------------------------------------------------- figures

inline constexpr f64 LAUNCH_PRICE = 2'000'000.0;
inline constexpr u32 LAUNCH_TICKS = 300;
inline constexpr u32 FIRST_ACT_TICKS = 300;
inline constexpr u32 CRAFT_LIMIT = 4;
inline constexpr f64 SATELLITE_SPEED = 3.0;
inline constexpr u32 STRIKE_LEAD = 120;
inline constexpr u32 BEAM_LEAD = 150;
inline constexpr u32 SWEEP_STEPS = 60;
inline constexpr u32 BURN_TICKS = 600;
inline constexpr u32 ASAT_COOLDOWN = 1500;
inline constexpr u32 JAM_TICKS = 100;
inline constexpr u32 BEAM_COOLDOWN = 600;
inline constexpr u32 MARTIAL_LAW_TICKS = 300;

// ---------------------------------------------------------------- fronts as targets

// Which side of a front a realm stands on: bits 0-15 the foe (0 for none), bits
// 16-23 the role (0 the realm is the attack's target, 1 its attacker, 2 a third
// party at war), bits 24-25 the side (0 attacking, 1 defending, 2 none).
u32 front_side(const Match& match, u16 realm, const AttackState& attack, bool filter, u16 only_foe);
inline constexpr u8 SIDE_NONE = 2;
inline u16 side_foe(u32 side) { return static_cast<u16>(side & 0xFFFF); }
inline u8 side_role(u32 side) { return static_cast<u8>((side >> 16) & 0xFF); }
inline u8 side_of(u32 side) { return static_cast<u8>((side >> 24) & 3); }

// What a strike aims at.
inline constexpr u32 TARGET_TILE = 0;
inline constexpr u32 TARGET_FRONT = 1;
inline constexpr u32 TARGET_NONE = 2;
struct StrikeTarget {
  u32 kind = TARGET_NONE;
  u32 attack = 0;  // a front's attack id
  u32 tile = 0;    // the aimed tile (for a front: the chosen front tile)
  u16 foe = 0;
  u8 side = 0;     // 0 the striker attacks on this front, 1 it defends; 0 for a tile
  friend bool operator==(const StrikeTarget&, const StrikeTarget&) = default;
};

// The first attack in the list with the id, when there is one.
const AttackState* attack_by_id(const Match& match, u32 id);
// The front tiles of an attack (ascending), or around a tile: its owner's
// border tiles within 30 tiles of it (all its tiles there with `all_tiles`).
std::vector<u32> front_tiles(const Match& match, bool by_attack, u32 attack, u32 tile, bool all_tiles);
// The radius walk of `front_tiles`: the owner's tiles within `radius` of the
// tile in the walk's order, all of them or only those on the owner's border.
std::vector<u32> owner_tiles_in_radius(const Match& match, u32 tile, i32 radius, u16 owner, bool all_tiles);
// `front_tiles` is not empty, found without listing them.
bool any_front_tiles(const Match& match, bool by_attack, u32 attack, u32 tile, bool all_tiles);
// The realm's border tile whose centre lies nearest the point, within 120 tiles.
std::optional<u32> nearest_border_tile(const Match& match, u16 realm, f64 x, f64 y);
// A beam aimed near the point may look for a front spot of the realm: its
// `nearest_border_tile` finds one, found without weighing them all.
bool beam_target_allowed(const Match& match, u16 realm, f64 x, f64 y);
// The tile of the set whose centre lies nearest the point; the first on ties.
std::optional<u32> nearest_tile_in_set(const Match& match, std::span<const u32> tiles, f64 x, f64 y);
// Up to 65 samples of an ascending set, nearest the point across the map's
// east-west seam.
std::optional<u32> nearest_sampled_tile(const Match& match, std::span<const u32> tiles, f64 x, f64 y);
StrikeTarget front_target(const Match& match, u16 realm, u32 attack, f64 x, f64 y);
StrikeTarget laser_front_target(const Match& match, u16 realm, u32 attack);
// The planned kill of the realm's laser on the attack's front, with the foe.
std::optional<std::pair<f64, u16>> laser_front_preview(const Match& match, u16 realm, u32 attack);

// The best front to strike near a point.
struct StrikeSpot {
  u32 attack = 0;
  u32 tile = 0;
  u8 side = 0;
  f64 value = 0.0;  // the planned kill
  u8 role = 0;
  u16 foe = 0;
  friend bool operator==(const StrikeSpot&, const StrikeSpot&) = default;
};
// Over the fronts on which the realm takes a side (only against `only_foe` when
// given), the front tile nearest the point within the radius, weighted by the
// realm's role there (its own ground first, or its attacks with
// `prefer_attack`); the best weighted kill of at least `minimum` wins.
std::optional<StrikeSpot> best_front_strike(const Match& match, u16 realm, f64 x, f64 y, f64 radius,
                                            std::optional<u16> only_foe, bool prefer_attack, f64 minimum,
                                            bool from_high);
// The front spot a Wanderburg's guns at (x, y) would strike for the realm, as
// a staged scene previews it: the attack and its front tile within the gun reach
// of 60, a kill of at least 0.002 of the realm's troops; none for a realm
// outside the match or no such spot.
std::optional<std::pair<u32, u32>> front_strike_preview(const Match& match, u16 realm, f64 x, f64 y, bool prefer_attack);
// A front spot as the target a strike takes: the spot's attack, front tile,
// foe and side.
inline StrikeTarget resolve_strike_spot(const StrikeSpot& spot) {
  return {.kind = TARGET_FRONT, .attack = spot.attack, .tile = spot.tile, .foe = spot.foe, .side = spot.side};
}
// A laser hunting `prey`: the best front strike on it near the point, when its
// border lies within 120 tiles.
StrikeTarget beam_front_aim(const Match& match, u16 owner, u16 prey, f64 x, f64 y);
// The planned kill of a strike on the target; none when it would kill nothing.
std::optional<f64> beam_effect(const Match& match, u16 owner, const StrikeTarget& target, bool from_high);
// The planned kill of a beam on the tile (the troops its owner would lose); 0
// for a tile nobody owns or one the beam would do nothing to.
f64 beam_effect_on_tile(const Match& match, u32 tile, bool from_high);
bool beam_allowed(const Match& match, u16 owner, const StrikeTarget& target, bool from_high);
// The run of at most 48 tiles that a strike on the target burns.
std::vector<u32> attack_path_tiles(const Match& match, const StrikeTarget& target, bool all_tiles);
// The tiles a strike on the target burns (`attack_path_tiles` along the
// border); none without a target.
std::vector<u32> strike_tiles(const Match& match, const StrikeTarget& target);

// ---------------------------------------------------------------- flight

struct FlightStep {
  f64 x = 0.0;
  f64 y = 0.0;
  f64 vx = 0.0;  // the step taken (none when it reached the target)
  f64 vy = 0.0;
  bool moved = false;
};
// One step of a satellite toward the target across the map's east-west seam.
FlightStep flight_step(f64 x, f64 y, f64 tx, f64 ty, u32 width, u32 height);
// The point a live satellite's order sends it to; none while it holds.
std::optional<std::pair<f64, f64>> satellite_aim_point(const Match& match, u32 slot);
// When the satellite in the slot will act on `order`'s target; none when it
// cannot.
std::optional<u32> flight_entry_of(const Match& match, u32 slot, const SatOrder& order);
// The realm the satellite is going to hit and when.
std::optional<std::pair<u16, u32>> satellite_target_of(const Match& match, u32 slot);
// The land war's timer of the realm, its claim pause (no claim of its own
// before that tick): the stored tick and whether it still lies ahead; none
// while the realm has none set or is outside the match.
std::optional<std::pair<u32, bool>> realm_timer(const Match& match, u16 realm);

// ---------------------------------------------------------------- satellites and orders

u32 count_satellites_by_kind(const Match& match, u16 realm, SatKind kind);
// Its satellites in orbit and its launches on their way.
u32 count_realm_satellites(const Match& match, u16 realm);
u32 launch_pad_capacity(const Match& match, u16 realm);
// The realm's ASAT cooldown: whether it runs, and its end.
std::pair<bool, u32> realm_mark_until(const Match& match, u16 realm);

Refusal check_launch_craft(const Match& match, u16 realm, SatKind kind);
// The `Launch` order (no `toward`) and the `LaunchToward` order.
Refusal launch_craft(Match& match, u16 realm, SatKind kind, std::optional<u32> toward);
Refusal check_beam_order(const Match& match, u16 realm, u32 slot, const SatOrder& order);
// The `UnitOrder` order for a satellite.
Refusal order_satellite(Match& match, u16 realm, u32 slot, const SatOrder& order);
// The `HoldFire` order: a Wanderburg's gun or a satellite.
Refusal hold_fire(Match& match, u16 realm, u32 slot, bool hold);
std::optional<u32> laser_satellite_of(const Match& match, u16 realm);
// A ready `UnitOrder` that beams `target` with one of the realm's propaganda
// satellites, or why none can.
tl::expected<Action, std::string_view> free_propaganda_craft(const Match& match, u16 realm, u16 target);
// The realm's gun aims: a Wanderburg's aim tile with its end, a laser's tile.
std::vector<std::pair<u32, std::optional<u32>>> gun_aims_of(const Match& match, u16 realm);

// ---------------------------------------------------------------- strikes

Refusal check_strike_tile(const Match& match, u16 realm, u32 tile);
Refusal check_hold_gun(const Match& match, u16 realm, u32 tile);
// The `AimLaser` order; NO_TILE stands every aim down.
Refusal aim_laser(Match& match, u16 realm, u32 tile);
struct AsatSam {
  u32 tile = 0;
  u16 owner = 0;
};
std::vector<AsatSam> asat_sams(const Match& match);
std::optional<AsatSam> find_interceptor(const Match& match, std::span<const AsatSam> sams, u16 satellite_owner,
                                        std::span<const u32> targets);
// The SAM on `sam_tile` of `sam_owner` shoots the satellite in the slot down.
void satellite_downed(Match& match, u32 slot, u16 satellite_owner, u32 sam_tile, u16 sam_owner);

// ---------------------------------------------------------------- sweeps

// Starts a sweep along `path` (a beam from (x, y); `from_high` for a satellite,
// whose slot is `unit`, else a Wanderburg's gun). False, changing nothing, when
// the strike is not allowed or would kill nothing.
bool launch_strike(Match& match, u16 owner, const StrikeTarget& target, f64 x, f64 y, bool from_high, u32 unit,
                 std::vector<u32> path);
// `launch_strike`, refused first unless `beam_allowed` passes for the target.
bool try_launch_strike(Match& match, u16 owner, const StrikeTarget& target, f64 x, f64 y, bool from_high, u32 unit,
                       std::vector<u32> path);
// Every running sweep fired by the unit in the slot ends now.
void cut_unit_strikes(Match& match, u32 slot);
void sweep_step(Match& match);
void burn_expiry(Match& match);

// ---------------------------------------------------------------- beams and jams

std::pair<bool, u32> jammed_until(const Match& match, u16 realm);
std::pair<bool, u32> jam_immune_until(const Match& match, u16 realm);
std::pair<bool, u32> beam_cooldown_until(const Match& match, u16 realm);
Refusal check_martial_law(const Match& match, u16 realm);
// The `MartialLaw` order.
Refusal declare_martial_law(Match& match, u16 realm);
// Up to three spots of the victim's fronts at least 60 tiles apart, or its
// border tile nearest the point.
std::vector<u32> front_geometry(const Match& match, u16 victim, f64 x, f64 y);

// ---------------------------------------------------------------- the stage

// The tick's "space" stage.
void space_stage(Match& match);
// Rewrites the slots the space lists hold after a unit compaction (`remap`: old
// slot to new, 0xFFFFFFFF for a dropped unit).
void remap_space_units(Match& match, std::span<const u32> remap);

}  // namespace wq::sim
