#include "wq_app/captures/orbit_scenes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/options.h"
#include "wq_app/headless/narration.h"
#include "wq_audio/sfx.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// The beam comes down half a second before the capture's frame on the HUD's
// clock (the frame's passes run at 0 on it): its notice has faded in by then,
// and the still shows the face and the words whole, as the animation frames go
// on with it.
constexpr f32 BEAM_DOWN_HUD_TIME = -0.5f;

bool seated_alive(const sim::Match& m, usize realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

u16 orbit_tile_owner(const sim::Match& m, u32 tile) { return m.tile_owner[tile]; }

// The HUD player in both the world and the session (whose realm the HUD feed
// and the view look through).
void orbit_hud_player(CaptureWorld& w, u16 realm) {
  w.hud_player = realm;
  w.session->local_realm = realm;
}

// A made-up event handed to the sound: placed by the listener, its commands
// played at once.
void orbit_sound(CaptureWorld& w, std::span<const sim::Event> events) {
  MatchSession& s = *w.session;
  capture_tick_sound(s, events, sound_listener(s));
  apply_sound_commands(w.audio, audio::take_sound_commands(s.sound_mixer));
}

u32 put_satellite(sim::Match& m, u16 owner, u32 tile, sim::unit_data::Satellite craft) {
  return sim::create_unit(m, sim::UnitKind::Satellite, owner, tile, std::move(craft));
}

void stage_laser_walk(CaptureWorld& w, const Options& o, u32 framed) {
  const f64 fx = w.camera.target.x, fz = w.camera.target.z;
  const OrbitalLaser laser = put_orbital_laser(w.match(), framed, fx, fz, o.demo_laser_far);
  w.seat = laser.realm;
  // The sound is heard from the framed spot.
  w.session->camera_snapshot = CameraSnapshot{w.camera, w.size.first, w.size.second};
  orbit_sound(w, std::span<const sim::Event>(&laser.started, 1));
  w.say(fmt::format("an orbital laser is walking the front at ({:.0f},{:.0f})", fx, fz));
}

void stage_told_run(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const f64 fx = w.camera.target.x, fz = w.camera.target.z;
  const u16 victim = orbit_tile_owner(m, framed) == 0 ? 1 : orbit_tile_owner(m, framed);
  const u16 sender = beam_sender(m, victim);
  const sim::SatOrder order = sim::SatOrder::Tile{framed};
  const u32 craft = put_satellite(m, sender, framed,
                                  {.kind = sim::SatKind::Laser, .x = std::max(fx - 10.0, 0.0), .y = fz, .vx = 3.0,
                                   .vy = 0.0, .next_act = m.tick, .order = order});
  std::vector<u32> run = laser_walk_tiles_of(m, victim, map.x_of(framed), map.y_of(framed));
  const u32 fires = m.tick + 120;
  m.space->satellite_aims.push_back(sim::StrikeWarning{.satellite = craft,
                                                       .due = fires,
                                                       .owner = sender,
                                                       .victim = victim,
                                                       .side = 0,
                                                       .order = order,
                                                       .attack = std::nullopt,
                                                       .tile = framed,
                                                       .fired = false,
                                                       .path = run});
  const sim::Event told(
      ev::StrikeWarned{.owner = sender, .victim = victim, .unit = craft, .path = std::move(run), .at = fires});
  orbit_hud_player(w, victim);
  hud::hud_event_feed(w.hud, m, victim, std::span<const sim::Event>(&told, 1), 0.0f);
  w.say(fmt::format("{}'s laser run told over ({},{}), {}'s ground, firing at t{}", realm_name(m, sender),
                    map.x_of(framed), map.y_of(framed), realm_name(m, victim), fires));
}

void stage_beam_tuning(CaptureWorld& w, u32 framed) {
  sim::Match& m = w.match();
  const f64 fx = w.camera.target.x, fz = w.camera.target.z;
  const u16 victim = orbit_tile_owner(m, framed) == 0 ? 1 : orbit_tile_owner(m, framed);
  const u16 sender = beam_sender(m, victim);
  const u32 craft = put_satellite(m, sender, framed,
                                  {.kind = sim::SatKind::Beam, .x = std::max(fx - 10.0, 0.0), .y = fz, .vx = 3.0,
                                   .vy = 0.0, .next_act = m.tick, .order = sim::SatOrder::Realm{victim}});
  const u32 lands = m.tick + 90;
  m.space->beam_assignments.push_back(
      sim::BeamWarning{.satellite = craft, .due = lands, .tile = framed, .owner = sender, .victim = victim, .auto_ = false});
  const sim::Event warned(ev::BeamWarned{.owner = sender, .victim = victim, .unit = craft, .at = lands});
  orbit_hud_player(w, victim);
  hud::hud_event_feed(w.hud, m, victim, std::span<const sim::Event>(&warned, 1), 0.0f);
  w.say(fmt::format("{} tuning in to {}, landing at t{}", realm_name(m, sender), realm_name(m, victim), lands));
}

void stage_beam_down(CaptureWorld& w, const Options& o, std::optional<u32> framed) {
  sim::Match& m = w.match();
  const f64 fx = w.camera.target.x, fz = w.camera.target.z;
  u16 victim = 1;
  if (framed && orbit_tile_owner(m, *framed) != 0) victim = orbit_tile_owner(m, *framed);
  else if (w.hud_player) victim = *w.hud_player;
  const u16 sender = beam_sender(m, victim);
  // The world's copy only; the session keeps its realm.
  w.hud_player = victim;
  if (o.hud_as_player) w.seat = victim;
  m.jam_ends[victim] = m.tick + 66;
  const f64 bx = fx - 30.0, by = fz - 18.0;
  const sim::Event beamed(ev::Beamed{
      .owner = sender, .victim = victim, .from = {bx, by}, .spots = sim::front_geometry(m, victim, bx, by), .auto_ = false});
  const std::span<const sim::Event> events(&beamed, 1);
  scene_tell_orbit(w, events, 1.2f);
  hud::hud_event_feed(w.hud, m, w.hud_player, events, BEAM_DOWN_HUD_TIME);
  orbit_sound(w, events);
  w.say(fmt::format("brought the beam down on {}", realm_name(m, victim)));
}

}  // namespace

u16 laser_realm(const sim::Match& m, u16 owner) {
  for (usize r = 1; r < m.players.size(); ++r)
    if (seated_alive(m, r) && r != owner && sim::realms_at_war(m, static_cast<u16>(r), owner)) return static_cast<u16>(r);
  for (usize r = 1; r < m.players.size(); ++r)
    if (seated_alive(m, r)) return static_cast<u16>(r);
  return 1;
}

u16 beam_sender(const sim::Match& m, u16 victim) {
  for (usize r = 1; r < m.players.size(); ++r)
    if (seated_alive(m, r) && r != victim) return static_cast<u16>(r);
  return 2;
}

OrbitalLaser put_orbital_laser(sim::Match& m, u32 framed, f64 fx, f64 fz, bool far) {
  const u16 realm = laser_realm(m, orbit_tile_owner(m, framed));
  const f64 cx = far ? fx - 260.0 : fx - 26.0, cy = far ? fz : fz - 14.0;
  const u32 craft = put_satellite(m, realm, framed,
                                  {.kind = sim::SatKind::Laser, .x = cx, .y = cy, .vx = 3.0, .vy = 0.0,
                                   .next_act = m.tick + 1200, .order = sim::SatOrder::Auto{}});
  LaserWalk walk = laser_walk(m, framed);
  const sim::Event started(ev::SweepStarted{.owner = realm,
                                            .victim = walk.struck,
                                            .attack = std::nullopt,
                                            .from_high = true,
                                            .tiles = static_cast<u32>(walk.path.size()),
                                            .total = walk.planned,
                                            .at = walk.first});
  // Staged 27 ticks into its walk.
  m.space->orbital_strikes.push_back(sim::Sweep{.owner = realm,
                                                .victim = walk.struck,
                                                .step = 27,
                                                .from_x = cx,
                                                .from_y = cy,
                                                .satellite = craft,
                                                .from_high = true,
                                                .gun = std::nullopt,
                                                .attack = std::nullopt,
                                                .planned = walk.planned,
                                                .killed = 0.0,
                                                .path = std::move(walk.path),
                                                .fortresses_hit = {},
                                                .flattened = 0,
                                                .levelled = {}});
  return OrbitalLaser{.realm = realm, .started = started};
}

LaserWalk laser_walk(const sim::Match& m, u32 framed) {
  const sim::TileMap& map = *m.map;
  LaserWalk walk;
  walk.path = laser_walk_tiles(map, map.x_of(framed), map.y_of(framed));
  const usize n = walk.path.size(), middle = std::max<usize>(n, 1) / 2;
  walk.struck = middle < n ? m.tile_owner[walk.path[middle]] : u16{0};
  walk.planned = static_cast<f64>(std::max<usize>(n, 1)) * 90.0;
  walk.first = n > 0 ? walk.path.front() : framed;
  return walk;
}

void stage_orbital_scenes(CaptureWorld& w, const Options& o) {
  const std::optional<u32> framed = framed_tile(w.match(), w.camera);
  if (framed) {
    if (o.demo_laser) stage_laser_walk(w, o, *framed);
    if (o.demo_warn) stage_told_run(w, *framed);
    if (o.demo_beam_warm) stage_beam_tuning(w, *framed);
  }
  if (o.demo_beam) stage_beam_down(w, o, framed);
}

// ---- the Wanderburg scenes

namespace {

u32 put_hull(sim::Match& m, u16 owner, u32 tile, f64 health, u32 next_shot) {
  sim::unit_data::Fortress hull;
  hull.health = health;
  hull.next_shot = next_shot;
  hull.level = 1;
  return sim::create_unit(m, sim::UnitKind::Fortress, owner, tile, std::move(hull));
}

u32 hull_anchor(const sim::TileMap& map, u32 framed) {
  return view::map_tile_accessor(map, framed);
}

// The camera on the point halfway between two tiles (whole sums halved).
void frame_between(CaptureWorld& w, u32 a, u32 b) {
  const sim::TileMap& map = *w.match().map;
  const f32 x = static_cast<f32>(map.x_of(a) + map.x_of(b)) * 0.5f + 0.5f;
  const f32 z = static_cast<f32>(map.y_of(a) + map.y_of(b)) * 0.5f + 0.5f;
  move_capture_camera(w, x, z, w.camera.distance);
}

// A planned shot of the hull: its forecast, when it holds a target.
std::optional<sim::StrikeTarget> hull_forecast(const sim::Match& m, u32 hull) {
  const std::optional<sim::FortressBrief> brief = sim::fortress_forecast_brief(m, hull);
  if (!brief || brief->plan.target.kind == sim::TARGET_NONE) return std::nullopt;
  return brief->plan.target;
}

}  // namespace

void feed_staged_tick(CaptureWorld& w, std::span<const sim::Event> events) {
  MatchSession& s = *w.session;
  hud::hud_event_feed(w.hud, s.match, w.hud_player, events, 0.0f);
  turn_view_and_sound(s, events, 0.0f, true, false);
  apply_sound_commands(w.audio, audio::take_sound_commands(s.sound_mixer));
  view::refresh_atlantis_and_flags(s.view, s.match);
}

SceneTick staged_tick(CaptureWorld& w) {
  return [&w](std::vector<sim::Intent> orders, const TickChecks& checks) {
    const std::vector<sim::Event> events = sim::step_match(w.match(), orders);
    if (checks) checks(events);
    feed_staged_tick(w, events);
  };
}

std::optional<GunFraming> stage_fortress_gun(CaptureWorld& w, const Options& o, const SceneTick& tick) {
  const std::optional<u32> framed = framed_tile(w.match(), w.camera);
  if (!framed) return std::nullopt;
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const u32 anchor = hull_anchor(map, *framed);
  const u16 owner = m.tile_owner[*framed] == 0 ? 1 : m.tile_owner[*framed];
  // 1–3. The neighbour, the hull, whose eyes.
  const std::optional<u16> neighbour = main_enemy_near(m, owner, anchor, 40);
  const u32 hull = put_hull(m, owner, anchor, 32'000.0, m.tick + 4);
  w.seat = neighbour && o.as_victim ? *neighbour : owner;
  if (!o.as_victim) w.selected_unit = hull;
  const auto follow_seat = [&w, &o] {
    if (o.hud_as_player) orbit_hud_player(w, *w.seat);
  };
  follow_seat();
  // 4. The attack beside it.
  std::vector<sim::Intent> orders;
  if (neighbour) {
    w.say(fmt::format("{} attacks {} beside its Wanderburg at ({},{})", realm_name(m, *neighbour), realm_name(m, owner),
                      map.x_of(anchor), map.y_of(anchor)));
    orders.push_back(sim::Intent{.player = *neighbour, .action = sim::Action::Attack{.tile = anchor}});
  } else {
    w.say(fmt::format("no neighbour borders {} near ({},{}); the gun takes what it finds", realm_name(m, owner),
                      map.x_of(anchor), map.y_of(anchor)));
  }
  // 5. Staged ticks until the gun fires (or starts charging).
  bool charged = false, fired = false;
  const TickChecks checks = [&](std::span<const sim::Event> events) {
    const sim::Match& now = w.match();
    for (const sim::Event& e : events)
      if (const auto* c = e.get_if<ev::FortressCharging>(); c != nullptr && c->unit == hull) {
        const std::optional<sim::StrikeTarget> forecast = hull_forecast(now, hull);
        w.say(fmt::format("its gun began charging at t{}, to fire at t{}{}", now.tick, c->fires_at,
                          forecast ? on_realm_note(now, forecast->foe) : std::string()));
        if (o.from_charge && forecast && o.as_victim) {
          w.seat = forecast->foe;
          follow_seat();
        }
        charged = true;
        break;
      }
    for (const sim::Event& e : events)
      if (const auto* s = e.get_if<ev::SweepStarted>(); s != nullptr && s->owner == owner) {
        if (o.as_victim) {
          w.seat = s->victim;
          follow_seat();
        }
        w.say(fmt::format("its gun fired at t{} on {}: {} tiles, about {:.0f} to burn", now.tick,
                          realm_name(now, s->victim), s->tiles, s->total));
        fired = true;
        break;
      }
  };
  for (u32 i = 0; i < 70 && !fired && !(o.from_charge && charged); ++i) tick(std::exchange(orders, {}), checks);
  // 6–7. The framing tile.
  const sim::Match& now = w.match();
  std::optional<u32> middle;
  for (const sim::Sweep& s : now.space->orbital_strikes)
    if (s.gun == hull && !s.path.empty()) {
      middle = s.path[s.path.size() / 2];
      break;
    }
  if (!middle && charged)
    if (const std::optional<sim::StrikeTarget> forecast = hull_forecast(now, hull)) middle = forecast->tile;
  if (!middle) {
    if (!fired) w.say("its gun found nothing to fire at");
    return std::nullopt;
  }
  return GunFraming{.run_middle = *middle, .hull_tile = anchor};
}

std::optional<RouteState> stage_fortress_route(CaptureWorld& w, const Options& o) {
  if (!o.route) return std::nullopt;
  const std::optional<u32> framed = framed_tile(w.match(), w.camera);
  if (!framed) return std::nullopt;
  sim::Match& m = w.match();
  const u32 anchor = hull_anchor(*m.map, *framed);
  const u16 owner = m.tile_owner[*framed] == 0 ? 1 : m.tile_owner[*framed];
  // 1–2. The hull, whose eyes.
  const u32 hull = put_hull(m, owner, anchor, 32'000.0, m.tick + 750);
  w.seat = owner;
  w.selected_unit = hull;
  if (o.hud_as_player) orbit_hud_player(w, owner);
  // 3. The march, to `--route-lead` steps before it arrives (10 without).
  const u32 lead = static_cast<u32>(std::min<u64>(o.route_lead.value_or(10), std::numeric_limits<u32>::max()));
  std::optional<RouteState> state = run_hull_route(w, owner, hull, o.route->x, o.route->y, lead);
  // 4. The neighbour's bombs on the march, which the animation strip sends.
  if (state && o.bombs > 0)
    if (const std::optional<BombsStage> bombs = stage_bombs(w.match(), owner, state->slot, o.bombs, say_of(w)))
      w.hull_watch = hull_watch_of(w.match(), *bombs);
  if (!state || state->route.empty()) return state;
  // 5. The camera a third of the way from where it set off to where it goes.
  const sim::TileMap& map = *w.match().map;
  const f64 sx = map.x_of(state->route.front()), sy = map.y_of(state->route.front());
  const f64 lx = map.x_of(state->route.back()), ly = map.y_of(state->route.back());
  move_capture_camera(w, static_cast<f32>(sx + (lx - sx) / 3.0 + 0.5), static_cast<f32>(sy + (ly - sy) / 3.0 + 0.5),
                      w.camera.distance);
  return state;
}

void stage_fortress(CaptureWorld& w, const Options& o) {
  if (!o.demo_fortress) return;
  if (o.route) {
    w.route_plan = stage_fortress_route(w, o);
    return;
  }
  const std::optional<GunFraming> framing = stage_fortress_gun(w, o, staged_tick(w));
  if (framing) frame_between(w, framing->run_middle, o.frame_run ? framing->run_middle : framing->hull_tile);
}

std::optional<u32> duel_site(const sim::Match& m, u16 realm, u32 region, u32 tile) {
  return view::tile_in_region_near(m, view::TileRange::whole(m), realm, region, tile);
}

std::optional<DuelOutcome> play_duel(sim::Match& m, u32 framed, const std::function<void(std::string_view)>& say) {
  const sim::TileMap& map = *m.map;
  const u32 anchor = hull_anchor(map, framed);
  const u16 owner = m.tile_owner[framed] == 0 ? 1 : m.tile_owner[framed];
  // 1–3. The neighbour, its site, the two hulls.
  const std::optional<u16> found = main_enemy_near(m, owner, anchor, 60);
  if (!found) {
    say(fmt::format("no neighbour borders {} near the framed ground", realm_name(m, owner)));
    return std::nullopt;
  }
  const u16 neighbour = *found;
  const u32 site = duel_site(m, neighbour, map.land_labels[anchor], anchor).value_or(anchor);
  const u32 a = put_hull(m, owner, anchor, 40'000.0, m.tick + 30);
  const u32 b = put_hull(m, neighbour, site, 40'000.0, m.tick + 30);
  // 4–5. B sent at A, an embargo between them; bare ticks until B is halted.
  std::vector<sim::Intent> orders = {
      sim::Intent{.player = neighbour, .action = sim::Action::MoveFortress{.unit = b, .tile = anchor}},
      sim::Intent{.player = owner, .action = sim::Action::Embargo{.target = neighbour, .on = true}}};
  bool halted = false;
  for (u32 i = 0; i < 600 && !halted; ++i) {
    const std::vector<sim::Event>& events = sim::step_match(m, std::exchange(orders, {}));
    halted = std::ranges::any_of(events, [b](const sim::Event& e) {
      const auto* blocked = e.get_if<ev::FortressBlocked>();
      return blocked != nullptr && blocked->unit == b;
    });
  }
  // 6. Its attack, and 30 ticks more.
  orders = {sim::Intent{.player = neighbour, .action = sim::Action::Attack{.tile = anchor}}};
  for (u32 i = 0; i < 30; ++i) sim::step_match(m, std::exchange(orders, {}));
  // 7–8. How far apart they stand.
  const u32 ta = m.units[a].tile, tb = m.units[b].tile;
  say(fmt::format("{}'s hull at ({},{}), {}'s at ({},{}), {:.1f} tiles apart{}", realm_name(m, owner), map.x_of(ta),
                  map.y_of(ta), realm_name(m, neighbour), map.x_of(tb), map.y_of(tb), sim::tile_distance(map, ta, tb),
                  halted ? ", halted by the spacing rule" : ""));
  return DuelOutcome{.hull_a = a, .hull_b = b, .neighbour = neighbour, .halted = halted};
}

void stage_duel(CaptureWorld& w, const Options& o) {
  if (!o.demo_duel) return;
  const std::optional<u32> framed = framed_tile(w.match(), w.camera);
  if (!framed) return;
  const std::optional<DuelOutcome> duel = play_duel(w.match(), *framed, say_of(w));
  if (!duel) return;
  // 9–10. The camera between them, whose eyes.
  frame_between(w, w.match().units[duel->hull_a].tile, w.match().units[duel->hull_b].tile);
  w.seat = duel->neighbour;
  w.selected_unit = duel->hull_b;
  if (o.hud_as_player) orbit_hud_player(w, duel->neighbour);
}

}  // namespace wq::app
