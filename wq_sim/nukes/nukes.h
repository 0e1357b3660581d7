#pragma once
// Warheads: the launch from a Missile Silo with its price, checks and abort;
// the flight with the SAM Launchers' interception and the MIRV's split; the
// blast with its craters and fallout, and the tick's fallout stage that clears
// them again.
//
// A flying warhead is a unit of kind `Nuke`. Unit references a warhead holds
// (`rolled`) are slots; the unit compaction rewrites them.

#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// ---------------------------------------------------------------- launch

// What a passed launch check found.
struct LaunchPlan {
  f64 price = 0.0;
  f64 distance = 0.0;  // from the silo's tile to the target tile
  u32 silo = 0;        // the silo's slot
  u32 silo_tile = 0;
  u32 warheads = 0;    // taken from the silo's stock
  u16 target_owner = 0;
  bool allied = false;  // the launcher and the target's owner are allied
  friend bool operator==(const LaunchPlan&, const LaunchPlan&) = default;
};
using LaunchCheck = tl::expected<LaunchPlan, std::string_view>;

// Ticks a launched warhead waits in its silo, and between a launch and the free
// slot of its silo.
inline constexpr u32 NUKE_LAUNCH_DELAY = 20;
inline constexpr u32 SILO_RELOAD_TICKS = 90;
// In a Doomsday match: the ticks of fallout a blast leaves, and the last ticks
// before the bell, in which no bomb is launched.
inline constexpr u32 DOOMSDAY_FALLOUT_TICKS = 600;
inline constexpr u32 DOOMSDAY_LAST_LAUNCH_TICKS = 150;

f64 nuke_price(const Match& match, u16 realm, NukeKind kind);
// Warheads a launch takes from its silo's stock: Atom 1 (0 in a Doomsday
// match), Hydrogen 3, Mirv 8.
u32 warheads_needed(const Match& match, NukeKind kind);
// A live, finished Missile Silo whose cooldown is over.
bool silo_ready(const Match& match, const Unit& silo);
u32 count_ready_silos(const Match& match, u16 realm);
// Of the silos (slots, in unit order) whose stock holds `needed` warheads, the
// nearest to the target tile; the earlier one on equal distances.
std::optional<u32> nearest_stocked_silo(const Match& match, std::span<const u32> silos, u32 needed, u32 target);

LaunchCheck check_nuke_launch(const Match& match, u16 realm, NukeKind kind, u32 tile);
// The realm's ready silos (slots, in unit order), as the launch check gathers
// them; and the check over that list, for a caller that checks many targets
// while no unit changes.
std::vector<u32> ready_silo_slots(const Match& match, u16 realm);
LaunchCheck check_nuke_launch(const Match& match, u16 realm, NukeKind kind, u32 tile, std::span<const u32> ready);
// `check_nuke_launch`, then the realm's own and its teammates' land.
LaunchCheck check_nuke_target(const Match& match, u16 realm, NukeKind kind, u32 tile);
// The `Nuke` order.
Refusal apply_nuke_order(Match& match, u16 realm, NukeKind kind, u32 tile);
// The launch of a checked and paid plan: the silo reloads, the warhead waits in
// it, the launch is announced, and an alliance with the target's owner ends.
void fly_from_silo(Match& match, u16 realm, NukeKind kind, u32 tile, const LaunchPlan& plan);
// In a Neighbours match, why the neighbours' closed land may not be struck.
Refusal neighbours_land_refusal(const Match& match, u32 tile);
// The `AbortNuke` order; `unit` is the warhead's slot.
Refusal abort_nuke(Match& match, u16 realm, u32 unit);

// ---------------------------------------------------------------- flight

// Tiles a warhead of the kind flies in a tick.
f64 nuke_speed(NukeKind kind);
// The blast zone of a kind that the SAM Launchers guard: the outer radius.
f64 sam_blast_zone(NukeKind kind);
// The share of a Wanderburg's plating that a blast of the kind takes at the
// distance in tiles: whole inside the inner radius (1 for a hydrogen bomb), then
// falling linearly to the outer radius; none beyond it, and none for a MIRV.
// The first form takes the kind's own radii, the second those of the blast at
// hand (a Scorched Earth charge blows with an atom's shares in smaller radii).
std::optional<f64> blast_falloff(NukeKind kind, f64 distance);
std::optional<f64> blast_falloff(NukeKind kind, f64 distance, f64 inner, f64 outer);
// The tick's "nukes" stage: every warhead waits, flies, splits or lands, then
// the SAM Launchers fire at the bombs they can reach.
void nukes_stage(Match& match);
// The MIRV over (x, y) splits into warheads spread over the land around its
// aim tile; enemy SAM Launchers near the points stop some at once.
void mirv_split(Match& match, u16 owner, f64 x, f64 y, u32 aim_tile, u16 target_owner);

// ---------------------------------------------------------------- blast

struct BlastFigures {
  i32 inner = 0;
  i32 outer = 0;
  u32 fallout_ticks = 0;
  i32 crater = 0;
  friend bool operator==(const BlastFigures&, const BlastFigures&) = default;
};
// The kind's figures in this match (600 ticks of fallout in a Doomsday match).
BlastFigures blast_figures(const Match& match, NukeKind kind);
// The blast of `kind` around `centre` in the bomber's name.
void nuke_blast(Match& match, u16 bomber, NukeKind kind, u32 centre, const BlastFigures& figures);
// A warhead of the kind bursts over the tile in the realm's name, with its
// kind's figures in this match.
void detonate_kind(Match& match, u16 realm, NukeKind kind, u32 tile);
// Lays fallout on the tile for `ticks` (only ever moving its end later).
void set_fallout(Match& match, u32 tile, u32 ticks);
// The tick's "fallout" stage: fallout whose time is up clears, craters older
// than 500 ticks fade.
void fallout_stage(Match& match);
// Marks a tile's ground scorched and records the mark in one of the two timer
// maps (blast craters or burnt ground).
void scorch_tile(Match& match, u32 tile, std::map<u32, u32>& ticks, std::deque<std::pair<u32, u32>>& queue);
// Takes marks at least `age` ticks old off the front of a queue; the tile's
// ground stays scorched while the other map still holds it.
void fade_scorch(Match& match, std::map<u32, u32>& ticks, std::deque<std::pair<u32, u32>>& queue, u32 age,
                 const std::map<u32, u32>& other);

}  // namespace wq::sim
