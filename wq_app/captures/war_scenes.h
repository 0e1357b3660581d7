#pragma once
// The staged war scenes of a capture that need no play to reach them: a jet
// crash drawn by the wing overlay alone, and a SAM's shot at a hostile cargo
// plane played tick by tick, the nuclear strikes and a rocket off its pad
// written straight into the match. Each runs once in the staged scenes, on the
// capture's world, and prints its fixed line.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"

namespace wq::sim {
struct Match;
struct TileMap;
}

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- the jet crash (`--demo-crash`)

// The first realm from realm 1 on whose alive flag is set; realm 1 when none is.
u16 crash_realm(const sim::Match& match);
// The live SAM Launcher (any owner) nearest the framed tile when one lies
// closer than 40 tiles (the first in the unit list among equals); otherwise the
// first land tile of 16 points on a ring of 13 round the spot; 0 when neither.
u32 crash_sam_tile(const sim::Match& match, std::optional<u32> framed, f64 x, f64 z);
// The made-up shot that downs a wing and the wing's loss, both at the spot.
std::array<sim::Event, 2> crash_events(const sim::Match& match, std::optional<u32> framed, f64 x, f64 z);
// Hands the two events to the view's wing overlay alone (never to the match,
// the feed or the sounds) and prints "staged a SAM shoot-down at (x,z)".
void stage_crash(CaptureWorld& world, const Options& options);

// Hands made-up events to the view's orbit overlay alone, at `time` seconds:
// its satellites, rockets and beams take them in (the match never sees them).
void scene_tell_orbit(CaptureWorld& world, std::span<const sim::Event> events, f32 time);

// ---- the SAM shot at a cargo plane (`--demo-sam-plane`)

// A hostile cargo plane over the SAM of the realm nearest the spot, played a
// tick at a time (at most 16 planes) until that SAM fires at it; the seat
// becomes the SAM's realm.
void stage_sam_plane(CaptureWorld& world, f32 x, f32 z);
void stage_sam_plane(CaptureWorld& world, const Options& options);

// ---- the nuclear strikes and the rocket

// Whose ground a staged bomb falls on (the framed tile's owner, realm 1 when
// unowned) and whose bomb it is (the lowest other realm, the victim when none).
struct StrikeRealms {
  u16 victim = 1;
  u16 striker = 1;
  friend bool operator==(const StrikeRealms&, const StrikeRealms&) = default;
};
StrikeRealms strike_realms(const sim::Match& match, u32 framed);
// The silo of the bomb in its hold: 60 columns west of the framed tile (the
// framed tile itself nearer the west edge), then the nearest land to it.
u32 hold_silo_tile(const sim::Match& match, u32 framed);
// The convoy's way along the framed row, from 6 columns west to 26 east; none
// when either end is off the map.
std::optional<std::pair<u32, u32>> convoy_ends(const sim::Match& match, u32 framed);
// After `--demo-sam-plane`, in their order at the framed tile: `--demo-nuke`, `--demo-mirv`, `--demo-nuke-hold`, `--demo-convoy` and
// `--demo-launch`, each with its line.
void stage_strikes(CaptureWorld& world, const Options& options);

// ---- a staged hull's march (`--demo-fortress --route X,Y`)

// The route the hull set off on (its last tile the destination), the hull's
// slot, the tile it stood on at the last look and its owner.
struct RouteState {
  std::vector<u32> route;
  u32 slot = 0;
  u32 last_tile = 0;
  u16 owner = 0;
};
// The route's length in tiles: 1 a straight step, 1.414 a diagonal one.
f64 route_length_tiles(const sim::TileMap& map, std::span<const u32> route);
// The ticks the hull in the slot would take to walk to the tile from now.
u32 wanderburg_travel_ticks(const sim::Match& match, u32 slot, u32 tile);
// Orders the realm's hull (in the slot) to (x, y) and plays scene ticks until it is `lead`
// steps from arriving (at most 1200), with its lines, the camera between the
// hull and the destination; none when it could not set off.
std::optional<RouteState> run_hull_route(CaptureWorld& world, u16 realm, u32 hull, i32 x, i32 y, u32 lead);
// After a tick: a hull its owner sent elsewhere goes back to the tile it stood
// on and onto its route from there (stopped where it is put when that tile is
// off the route), with its line.
void hold_hull_to_route(sim::Match& match, RouteState& state, const std::function<void(std::string_view)>& say);
// The bombs of `--bombs N` on the marching hull: the plating held for it, the
// hull's slot, the warheads, the bombing realm and its silo's tile.
struct BombsStage {
  f64 hold_health = 40'000.0;
  u32 hull = 0;
  u32 warheads = 0;
  u16 bomber = 0;
  u32 silo = 0;
};
// Stands a silo of the hull's nearest rival (else the first seated, live realm
// that is no friend of its owner) loaded with N warheads on the bomber's
// ground 80 to 150 tiles from the hull, pays for the bombs, holds the owner's
// SAMs and sets the marching hull's plating, with its lines; none when no
// bomber or no ground for the silo is found.
std::optional<BombsStage> stage_bombs(sim::Match& match, u16 owner, u32 hull, u32 warheads,
                                      const std::function<void(std::string_view)>& say);
// What the animation strip's ticks keep of a hull scene: the hull watched (a
// unit slot), the plating last reported, the bombs left and the bombing realm.
struct HullWatch {
  std::optional<u32> watched;
  f64 plating = 0.0;
  u32 bombs_left = 0;
  u16 bomber = 0;
};
// The watch of the staged bombs, from the hull's plating as it stands now.
HullWatch hull_watch_of(const sim::Match& match, const BombsStage& bombs);
// Where the realm's atom bomb should fall on the hull's route ahead: the first
// tile from the hull's own on that its ready silos reach, that is neither its
// own nor a friend's ground, and that the hull is not past when a bomb
// launched now at it bursts (the route's last tile, where the hull stops,
// never is); with the steps ahead of the hull. None when no tile will do.
struct BombAim {
  u32 tile = 0;
  u32 steps = 0;
  friend bool operator==(const BombAim&, const BombAim&) = default;
};
std::optional<BombAim> bomb_aim_ahead(const sim::Match& match, u16 realm, u32 hull);
// The tile the Wanderburg stands on when a warhead of the kind launched now
// over `distance` tiles bursts: the ticks to the burst (the launch, the wait in
// the silo and the flight), less those it still stands, each give it 500
// movement points on top of its gait; a straight step costs 1000, a diagonal
// one 1414.
u32 fortress_position_after(const sim::Match& match, u32 hull, sim::NukeKind kind, f64 distance);
// The animation strip's hook after every tick of a hull scene (the staged
// march of `--route`): the hull kept to its route, its plating and its end
// reported, and while bombs are left and no bomb flies, the next
// atom bomb launched at once onto its way, with its lines.
void watch_hull(RouteState& route, HullWatch& watch, sim::Match& match,
                const std::function<void(std::string_view)>& say);
}  // namespace wq::app
