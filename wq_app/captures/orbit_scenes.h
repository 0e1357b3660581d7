#pragma once
// The staged scenes of a capture that put a satellite's work or a Wanderburg
// into the match at the framed spot: an orbital laser walking a front, a laser
// run told to its victim, a propaganda beam tuning in and one brought down
// (none of them plays a tick); a Wanderburg's gun played until it fires; and
// two Wanderburgs of neighbouring realms brought face to face. Each runs once
// in the staged scenes, on the capture's world, and prints its fixed lines.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_app/captures/war_scenes.h"
#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- the satellites' scenes (`--demo-laser`, `--demo-warn`, `--demo-beam-warm`,
// `--demo-beam`)

// Whose laser walks the front over ground of `owner` (0 when unowned): the
// first seated, alive realm from realm 1 that is not the owner and is at war
// with it; else the first seated, alive realm; else realm 1.
u16 laser_realm(const sim::Match& match, u16 owner);
// Who sends a told run or a beam on the victim: the first seated, alive realm
// from realm 1 that is not the victim; realm 2 when there is none.
u16 beam_sender(const sim::Match& match, u16 victim);

// The laser's walk across the front of the framed tile: its path, the realm
// its middle tile belongs to, the burn it plans (90 a tile, at least one) and
// the tile it starts from (the framed tile when the path is empty).
struct LaserWalk {
  std::vector<u32> path;
  u16 struck = 0;
  f64 planned = 0;
  u32 first = 0;
  friend bool operator==(const LaserWalk&, const LaserWalk&) = default;
};
LaserWalk laser_walk(const sim::Match& match, u32 framed);

// The laser's craft over the framed tile, its sweep staged 27 ticks into the
// walk and the event that tells of it: the craft 26 tiles west and 14 north
// of the framed spot (x, z), or 260 west level with it when `far`.
struct OrbitalLaser {
  u16 realm = 0;
  sim::Event started;
};
OrbitalLaser put_orbital_laser(sim::Match& match, u32 framed, f64 x, f64 z, bool far);

// In their order, each with its flag: the laser walking the front, the run
// told over the framed spot and the beam tuning in (all three at the framed
// tile), and the beam brought down.
void stage_orbital_scenes(CaptureWorld& world, const Options& options);

// ---- the Wanderburg scenes (`--demo-fortress`, `--demo-duel`)

// The checks a scene makes on a tick's events, after the step and before the
// interface hears of them.
using TickChecks = std::function<void(std::span<const sim::Event>)>;
// A tick a scene plays with its orders.
using SceneTick = std::function<void(std::vector<sim::Intent>, const TickChecks&)>;
// The staged tick: the step with the scene's orders, the scene's checks, the
// HUD feed for the HUD player, the view stepped at the time 0 with its terrain
// and flag upkeep, and the tick's sounds.
SceneTick staged_tick(CaptureWorld& world);
// The staged tick after its step and the scene's own work: the tick's events
// to the HUD feed and the view, the view's terrain and flag upkeep, the sound.
void feed_staged_tick(CaptureWorld& world, std::span<const sim::Event> events);

// A Wanderburg of the framed realm on its ground with a neighbour attacking
// beside it, played a tick at a time (at most 70) until its gun fires (with
// `--from-charge`, until it starts charging); the middle tile of the beam's run
// (or of the shot it charges for) to frame, with the hull's tile; none when
// there is nothing to frame.
struct GunFraming {
  u32 run_middle = 0;
  u32 hull_tile = 0;
};
std::optional<GunFraming> stage_fortress_gun(CaptureWorld& world, const Options& options, const SceneTick& tick);
// With `--route X,Y`: a Wanderburg of the framed realm on the anchor tile
// marched to (X, Y) until it is `--route-lead` steps (10 without) from
// arriving, seen through its owner's eyes and selected; the camera a third of
// the way from where it set off to where it goes. The march's state; none
// without a framed tile or when the march could not set off.
std::optional<RouteState> stage_fortress_route(CaptureWorld& world, const Options& options);
// The gun scene in staged ticks, then the camera on the run (`--frame-run`) or
// halfway between the run and the hull; with `--route` the march instead.
void stage_fortress(CaptureWorld& world, const Options& options);

// Two Wanderburgs of neighbouring realms on the match, the neighbour's sent at
// the framed realm's until the spacing rule halts it (at most 600 ticks), then
// 30 ticks of its attack; the line says how far apart they stand. Their slots,
// the neighbour and whether the rule halted it; none (and the refusal line)
// without a neighbour.
// The realm's tile in the region whose distance to the tile is nearest 70
// (the lowest tile of equals; the view's `tile_in_region_near` over the whole
// map); none when the realm holds none there.
std::optional<u32> duel_site(const sim::Match& match, u16 realm, u32 region, u32 tile);
struct DuelOutcome {
  u32 hull_a = 0;
  u32 hull_b = 0;
  u16 neighbour = 0;
  bool halted = false;
};
std::optional<DuelOutcome> play_duel(sim::Match& match, u32 framed, const std::function<void(std::string_view)>& say);
// The duel at the framed tile, the camera halfway between the hulls, the
// neighbour's eyes and its hull selected.
void stage_duel(CaptureWorld& world, const Options& options);

}  // namespace wq::app
