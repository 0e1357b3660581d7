#include "wq_app/captures/war_scenes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_base/numeric.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rails/rail.h"
#include "wq_view/air/wings.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// The view time the still frame is prepared at.
constexpr f32 CRASH_VIEW_TIME = 5.0f;
// The view time the cargo plane's shot is handed to the wing overlay at.
constexpr f32 SAM_PLANE_VIEW_TIME = 4.65f;
constexpr u32 SCENE_NO_END = std::numeric_limits<u32>::max();

u64 scene_sq_to(const sim::TileMap& map, u32 tile, i64 x, i64 y) {
  const i64 dx = static_cast<i64>(map.x_of(tile)) - x, dy = static_cast<i64>(map.y_of(tile)) - y;
  return static_cast<u64>(dx * dx) + static_cast<u64>(dy * dy);
}

std::string scene_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? m.players[realm].name : fmt::format("realm {}", realm);
}

// One tick of 0.1 s with both clocks at 2.6 s, the view's map upkeep after it.
void sam_plane_tick(CaptureWorld& w) {
  MatchSession& s = *w.session;
  s.tick_clock = 0;
  const AdvanceServices services{.hud = &w.hud, .audio = &w.audio, .after_tick = {}};
  advance_match(s, TICK_SECONDS, 2.6f, 2.6f, services);
  view::refresh_atlantis_and_flags(s.view, s.match);
}

}  // namespace

// ---- the jet crash

u16 crash_realm(const sim::Match& m) {
  for (usize r = 1; r < m.players.size(); ++r)
    if (m.players[r].alive) return static_cast<u16>(r);
  return 1;
}

u32 crash_sam_tile(const sim::Match& m, std::optional<u32> framed, f64 x, f64 z) {
  const sim::TileMap& map = *m.map;
  if (framed) {
    const auto best = view::nearest_sam_to_point(m, static_cast<f32>(map.x_of(*framed)), static_cast<f32>(map.y_of(*framed)));
    if (best) return best->second;
  }
  return view::land_on_ring(m, x, z).value_or(0);
}

std::array<sim::Event, 2> crash_events(const sim::Match& m, std::optional<u32> framed, f64 x, f64 z) {
  const u16 realm = crash_realm(m);
  ev::SamFired shot{.tile = crash_sam_tile(m, framed, x, z),
                    .owner = realm,
                    .target_owner = realm,
                    .x = x,
                    .y = z,
                    .hit = true,
                    .aim = {sim::SamAim::Flight{}},
                    .ticks = 0};
  ev::FlightHit hit{.owner = realm, .x = x, .y = z, .lost = 2, .by = realm, .downed = true};
  return {sim::Event(std::move(shot)), sim::Event(std::move(hit))};
}

void stage_crash(CaptureWorld& w, const Options& o) {
  if (!o.demo_crash || o.nuke_trace) return;
  const f64 x = w.camera.target.x, z = w.camera.target.z;
  const std::array<sim::Event, 2> events = crash_events(w.match(), framed_tile(w.match(), w.camera), x, z);
  // Only the overlay sees them: the match's own events, and so the feed, the
  // sounds and the replay, never do.
  view::advance_wings(w.view().wings, w.match(), CRASH_VIEW_TIME, events);
  w.say(fmt::format("staged a SAM shoot-down at ({:.0f},{:.0f})", x, z));
}

// ---- the SAM shot at a cargo plane

void stage_sam_plane(CaptureWorld& w, f32 fx, f32 fz) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  // 1. The framed tile.
  const i32 cx = sat_cast<i32>(fx), cz = sat_cast<i32>(fz);
  if (cx < 0 || cz < 0 || static_cast<u32>(cx) >= map.width || static_cast<u32>(cz) >= map.height) return;
  // 2. The realm of the owned land nearest it.
  std::optional<std::pair<u64, u32>> owned;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (!map.is_land(t) || m.tile_owner[t] == 0) continue;
    const u64 d = scene_sq_to(map, t, cx, cz);
    if (!owned || d < owned->first) owned = {d, t};
  }
  if (!owned) return;
  const u16 sam_realm = m.tile_owner[owned->second];
  // 3. Its launcher, or the free tile for one.
  const std::optional<u32> launcher = nearest_built_sam(m, sam_realm, cx, cz, {~u64{0}, std::nullopt}).second;  // slot
  std::optional<u32> free_tile;
  if (!launcher)
    if (const auto found = view::nearest_free_land(m, view::TileRange::whole(m), sam_realm, cx, cz))
      free_tile = found->second;
  if (!launcher && !free_tile) return;
  const u32 sam_tile = launcher ? m.units[*launcher].tile : *free_tile;
  // 4. The plane's realm.
  if (m.players.size() < 2) return;
  std::optional<u16> plane_realm;
  for (usize r = 1; r < m.players.size() && !plane_realm; ++r) {
    const u16 realm = static_cast<u16>(r);
    const sim::Realm& p = m.players[r];
    if (!p.seated || !p.alive || realm == sam_realm || sim::realms_are_friends(m, realm, sam_realm)) continue;
    const bool flies_near = std::ranges::any_of(m.units, [&](const sim::Unit& u) {
      return u.alive && u.kind == sim::UnitKind::TradePlane && u.owner == realm &&
             sim::tile_distance(map, u.tile, sam_tile) <= 150.0;
    });
    if (!flies_near) plane_realm = realm;
  }
  if (!plane_realm) return;
  // 5. A launcher of level 1 on the free tile, when the realm had none.
  if (!launcher) {
    sim::Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = sim::UnitKind::SamLauncher;
    u.owner = sam_realm;
    u.tile = sam_tile;
    u.data = sim::unit_data::Structure{.level = 1, .cooldown_until = 0, .ready_at = 0, .pending = 0, .reloads = {}};
    m.units.push_back(std::move(u));
    m.tile_unit[sam_tile] = static_cast<u32>(m.units.size());
  }
  // 6. An endless embargo, so that the launcher may fire without a war.
  m.diplomacy->blocked_pairs[{*plane_realm, sam_realm}] = SCENE_NO_END;
  // 7. The farthest airport of another realm within 400 tiles.
  const std::optional<u32> airport = view::farthest_foreign_airport(m, *plane_realm, sam_tile, sam_tile);  // its slot
  if (!airport) {
    w.say("no airport within 400 tiles of the SAM to fly a cargo plane to");
    return;
  }
  const sim::Unit& dest = m.units[*airport];
  const u32 dest_id = sim::unit_id_of(m, *airport), dest_tile = dest.tile;
  const u16 dest_owner = dest.owner;
  // 8. 18 tiles west and 6 south of the SAM.
  const f64 px = static_cast<f64>(map.x_of(sam_tile)) + 0.5 - 18.0;
  const f64 py = static_cast<f64>(map.y_of(sam_tile)) + 0.5 + 6.0;
  const i64 tx = static_cast<i64>(std::floor(px)), ty = static_cast<i64>(std::floor(py));
  if (tx < 0 || ty < 0 || tx >= static_cast<i64>(map.width) || ty >= static_cast<i64>(map.height)) return;
  const u32 plane_tile = static_cast<u32>(tx) + static_cast<u32>(ty) * map.width;
  const f64 route_len = sim::tile_distance(map, plane_tile, dest_tile);
  // 9–10. The other SAMs, held back; the seat.
  const std::vector<u32> others = other_sam_tiles(m, sam_tile);
  w.seat = sam_realm;

  // 11–12. Up to 16 planes, until the SAM fires at one and misses.
  std::optional<ev::SamFired> shot;
  for (u32 attempt = 0; attempt < 16; ++attempt) {
    sim::Match& now = w.match();
    now.air->sam_ready_at.clear();
    for (const u32 t : others) now.air->sam_ready_at[t] = SCENE_NO_END;
    sim::Unit plane;
    plane.index = static_cast<u32>(now.units.size());
    plane.kind = sim::UnitKind::TradePlane;
    plane.owner = *plane_realm;
    plane.tile = plane_tile;
    plane.data = sim::unit_data::TradePlane{
        .x = px, .y = py, .dest_airport = dest_id, .dest_owner = dest_owner, .route_len = route_len};
    now.units.push_back(std::move(plane));
    sam_plane_tick(w);
    shot.reset();
    for (const sim::Event& e : w.match().events) {
      const auto* f = e.get_if<ev::SamFired>();
      if (f != nullptr && std::holds_alternative<sim::SamAim::CargoPlane>(f->aim.value) && f->tile == sam_tile &&
          f->target_owner == *plane_realm && std::abs(f->x - px) < 5.0 && std::abs(f->y - py) < 5.0) {
        shot = *f;
        break;
      }
    }
    if (shot && !shot->hit) break;
  }
  if (!shot) {
    w.say("no SAM shot at the staged cargo plane");
    return;
  }
  // 13–14. The missile for the overlay, and the line.
  const sim::Event event(*shot);
  view::advance_wings(w.view().wings, w.match(), SAM_PLANE_VIEW_TIME, std::span<const sim::Event>(&event, 1));
  w.say(fmt::format("staged a SAM shot at a cargo plane: {}'s SAM at ({},{}) at {}'s plane at ({:.0f},{:.0f}), {}",
                    scene_realm_name(w.match(), sam_realm), map.x_of(shot->tile), map.y_of(shot->tile),
                    scene_realm_name(w.match(), *plane_realm), shot->x, shot->y, shot->hit ? "a hit" : "a miss"));
}

void stage_sam_plane(CaptureWorld& w, const Options& o) {
  if (!o.demo_sam_plane) return;
  stage_sam_plane(w, w.camera.target.x, w.camera.target.z);
}

// ---- the nuclear strikes and the rocket

namespace {

// The first land tile on the rings round the tile (itself when land); the tile
// when none lies within them.
u32 scene_land_near(const sim::TileMap& map, u32 tile) {
  return view::map_tile_accessor(map, tile);
}

// A structure of level 2 on the tile, linked to it.
void scene_put_structure(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile) {
  sim::Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.kind = kind;
  u.owner = owner;
  u.tile = tile;
  u.data = sim::unit_data::Structure{.level = 2, .cooldown_until = 0, .ready_at = 0, .pending = 0, .reloads = {}};
  m.units.push_back(std::move(u));
  m.tile_unit[tile] = static_cast<u32>(m.units.size());
}

void scene_put_mover(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data) {
  put_scene_unit(m, kind, owner, tile, std::move(data));
}

// Made-up events for the view alone: never the feed, never the sound.
void scene_tell_view(CaptureWorld& w, std::span<const sim::Event> events, f32 time) {
  turn_view_and_sound(*w.session, events, time, false, false);
}

usize scene_live_bombs(const sim::Match& m) {
  return static_cast<usize>(
      std::ranges::count_if(m.units, [](const sim::Unit& u) { return u.alive && u.kind == sim::UnitKind::Nuke; }));
}

void stage_atom_bomb(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const u16 owner = m.tile_owner[framed] == 0 ? 1 : m.tile_owner[framed];
  sim::detonate_kind(m, owner, sim::NukeKind::Atom, framed);
  const std::vector<sim::Event> events = std::exchange(m.events, {});
  scene_tell_view(w, events, 4.8f);
  for (u32 i = 0; i < 2; ++i) capture_tick(w);
  u64 scarred = 0;
  for (const u8 b : w.match().scorched) scarred += b;
  w.say(fmt::format("detonated an atom bomb on the framed spot: {} fallout tiles, {} scarred",
                    w.match().fallout_tiles, scarred));
}

void stage_mirv_rain(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const StrikeRealms realms = strike_realms(m, framed);
  const f64 x = static_cast<f64>(std::max<i64>(static_cast<i64>(map.x_of(framed)) - 300, 0)) + 0.5;
  const f64 y = static_cast<f64>(map.y_of(framed)) + 0.5;
  sim::mirv_split(m, realms.striker, x, y, framed, realms.victim);
  const usize first = scene_live_bombs(m);
  for (u32 i = 0; i < 12; ++i) capture_tick(w);
  w.say(fmt::format("split a MIRV west of the framed spot: {} warheads, {} still falling after 1.2 s", first,
                    scene_live_bombs(w.match())));
}

void stage_bomb_hold(CaptureWorld& w, u32 framed) {
  constexpr u32 HOLD = 20;
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const StrikeRealms realms = strike_realms(m, framed);
  const u32 silo = hold_silo_tile(m, framed);
  scene_put_structure(m, sim::UnitKind::MissileSilo, realms.striker, silo);
  scene_put_mover(m, sim::UnitKind::Nuke, realms.striker, silo,
            sim::unit_data::Nuke{.kind = sim::NukeKind::Atom,
                                 .x = static_cast<f64>(map.x_of(silo)) + 0.5,
                                 .y = static_cast<f64>(map.y_of(silo)) + 0.5,
                                 .target = framed,
                                 .target_owner = realms.victim,
                                 .from = silo,
                                 .launch_at = m.tick + HOLD,
                                 .doomed_at = 0,
                                 .doomed_by = 0,
                                 .rolled = {},
                                 .cost = 500'000.0});
  const sim::Event launched(ev::NukeLaunched{.owner = realms.striker,
                                             .kind = sim::NukeKind::Atom,
                                             .target = framed,
                                             .target_owner = realms.victim,
                                             .cost = 0,
                                             .silo = silo});
  scene_tell_view(w, std::span<const sim::Event>(&launched, 1), 5.0f);
  w.say(fmt::format("staged a bomb on its silo at ({},{}), holding {} more ticks, aimed at ({},{})", map.x_of(silo),
                    map.y_of(silo), HOLD, map.x_of(framed), map.y_of(framed)));
}

void stage_warhead_convoy(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const std::optional<std::pair<u32, u32>> ends = convoy_ends(m, framed);
  if (!ends) return;
  std::optional<std::vector<u32>> route = sim::rail_route(m, ends->first, ends->second, true, 9);
  if (!route || route->size() < 7) return;
  const u16 owner = m.tile_owner[ends->first] == 0 ? 1 : m.tile_owner[ends->first];
  const u32 sea = count_water_tiles(*m.map, *route);
  const u32 first = route->front(), last = route->back();
  scene_put_mover(m, sim::UnitKind::Convoy, owner, first, sim::unit_data::Convoy{.path = std::move(*route), .step = 0, .dest = last});
  w.say(fmt::format("sent a warhead convoy of {} across the framed spot ({} tiles of it by sea)", scene_realm_name(m, owner),
                    sea));
}

void stage_rocket_launch(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const u32 pad = scene_land_near(map, framed);
  const u16 owner = m.tile_owner[framed] == 0 ? 1 : m.tile_owner[framed];
  scene_put_structure(m, sim::UnitKind::LaunchPad, owner, pad);
  m.space->satellite_launches.push_back(
      sim::LaunchEntry{.toward = std::nullopt, .pad = pad, .due = m.tick + 40, .owner = owner, .kind = sim::SatKind::Laser});
  const sim::Event up(ev::SatelliteUp{.owner = owner, .kind = sim::SatKind::Laser, .tile = pad});
  scene_tell_orbit(w, std::span<const sim::Event>(&up, 1), 3.9f);
  w.say(fmt::format("lit a rocket off a pad at ({},{})", map.x_of(framed), map.y_of(framed)));
}

}  // namespace

void scene_tell_orbit(CaptureWorld& w, std::span<const sim::Event> events, f32 time) {
  const sim::Match& m = w.match();
  view::note_orbit_events(w.view().orbit, m, time, events, [&m](u16 realm) {
    return realm != 0 && realm < m.players.size() ? ui::realm_colour(m.players[realm]) : view::Rgba4{0.6f, 0.6f, 0.6f, 1.0f};
  });
}

StrikeRealms strike_realms(const sim::Match& m, u32 framed) {
  StrikeRealms r;
  r.victim = m.tile_owner[framed] == 0 ? 1 : m.tile_owner[framed];
  r.striker = r.victim;
  for (usize id = 1; id < m.players.size(); ++id)
    if (id != r.victim) {
      r.striker = static_cast<u16>(id);
      break;
    }
  return r;
}

u32 hold_silo_tile(const sim::Match& m, u32 framed) {
  const sim::TileMap& map = *m.map;
  return scene_land_near(map, map.x_of(framed) >= 60 ? framed - 60 : framed);
}

std::optional<std::pair<u32, u32>> convoy_ends(const sim::Match& m, u32 framed) {
  const sim::TileMap& map = *m.map;
  const i64 x = map.x_of(framed), y = map.y_of(framed);
  if (x - 6 < 0 || x - 6 >= map.width || y >= map.height || x + 26 >= map.width) return std::nullopt;
  const u32 row = static_cast<u32>(y) * map.width;
  return std::pair<u32, u32>{row + static_cast<u32>(x - 6), row + static_cast<u32>(x + 26)};
}

void stage_strikes(CaptureWorld& w, const Options& o) {
  const std::optional<u32> framed = framed_tile(w.match(), w.camera);
  if (!framed) return;
  if (o.demo_nuke) stage_atom_bomb(w, *framed);
  if (o.demo_mirv) stage_mirv_rain(w, *framed);
  if (o.demo_nuke_hold) stage_bomb_hold(w, *framed);
  if (o.demo_convoy) stage_warhead_convoy(w, *framed);
  if (o.demo_launch) stage_rocket_launch(w, *framed);
}

}  // namespace wq::app
