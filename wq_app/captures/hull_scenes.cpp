#include "wq_app/captures/hull_scenes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <set>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/session.h"
#include "wq_hud/feed/wanderburg_watch.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/war/attack.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

// The camera distances the scenes frame at (kept with `--phone`).
constexpr f32 LIMP_DISTANCE = 35.0f;
constexpr f32 SINK_DISTANCE = 30.0f;
constexpr f32 YARD_DISTANCE = 45.0f;
// Below the warship's retreat health (750) even after the mending that a ship
// near its realm's port gets first in its tick (1 a tick), so that it turns
// for port.
constexpr f64 LIMP_HEALTH = 748.0;
// A push beside a Wanderburg: where its neighbour is looked for, the share of
// the neighbour's ground wanted in the hull's disc, the disc and the band
// beyond, the push's share of the army, the distance it is framed from.
constexpr u32 PUSH_NEIGHBOUR_REACH = 60;
constexpr f64 PUSH_SHARE = 0.2;
constexpr f64 PUSH_DISC = 30.0;
constexpr f64 PUSH_BAND = 90.0;
constexpr f64 PUSH_RATIO = 0.3;
constexpr f32 PUSH_DISTANCE = 150.0f;
constexpr usize PUSH_FRONT_MOST = 20000;

bool hull_slot_live(const sim::Match& m, u32 slot) { return slot < m.units.size() && m.units[slot].alive; }

// A warship on patrol about its own tile.
u32 hull_put_warship(sim::Match& m, u16 owner, u32 tile, f64 health) {
  return put_scene_unit(m, sim::UnitKind::Warship, owner, tile,
                        sim::unit_data::Warship{.health = health, .patrol_center = tile, .patrol_target = tile});
}

void hull_tell_messages(const CaptureWorld& w, std::string_view prefix) {
  for (const hud::FeedMessage& message : w.hud.messages) w.say(fmt::format("{}told {}", prefix, message.text));
}

// The realm's live Wanderburg in the slot, else its first in unit order.
std::optional<u32> route_hull(const sim::Match& m, u16 realm, u32 slot) {
  const auto ours = [&](u32 s) {
    return hull_slot_live(m, s) && m.units[s].owner == realm && m.units[s].kind == sim::UnitKind::Fortress;
  };
  if (ours(slot)) return slot;
  for (u32 s = 0; s < m.units.size(); ++s)
    if (ours(s)) return s;
  return std::nullopt;
}

u64 route_steps_left(const sim::unit_data::Fortress* f) {
  return f == nullptr || f->step + 1 >= f->path.size() ? 0 : f->path.size() - f->step - 1;
}

}  // namespace

// ---- what the scenes share

u32 put_scene_unit(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data) {
  const u32 slot = static_cast<u32>(m.units.size());
  m.units.push_back(sim::Unit{.data = std::move(data), .index = slot, .tile = tile, .owner = owner, .alive = true, .kind = kind});
  return slot;
}

std::vector<DiscTile> disc_walk(const sim::TileMap& map, u32 centre, u32 radius) {
  std::vector<DiscTile> out;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r = radius;
  const i64 bottom = std::min<i64>(cy + r, i64{map.height} - 1), right = std::min<i64>(cx + r, i64{map.width} - 1);
  for (i64 y = std::max<i64>(cy - r, 0); y <= bottom; ++y)
    for (i64 x = std::max<i64>(cx - r, 0); x <= right; ++x) {
      const i64 sq = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (sq > r * r) continue;
      out.push_back({static_cast<u32>(y * map.width + x), sq == 0 ? 0.0 : sim::det_sqrt(static_cast<f64>(sq))});
    }
  return out;
}

std::vector<sim::Event> scene_tick(CaptureWorld& w, std::vector<sim::Intent> orders) {
  for (sim::Intent& order : orders) w.session->pending.push_back(std::move(order));
  std::vector<sim::Event> events;
  capture_tick(w, [&events](MatchSession&, std::span<const sim::Event> tick) { events.assign(tick.begin(), tick.end()); });
  return events;
}

FramedRealm framed_realm(const sim::Match& m, u32 framed) {
  const u16 owner = m.tile_owner[framed];
  return {owner == 0 ? u16{1} : owner, view::map_tile_accessor(*m.map, framed)};
}

void take_scene_seat(CaptureWorld& w, u16 realm, bool hud_as_player) {
  w.seat = realm;
  if (!hud_as_player) return;
  w.hud_player = realm;
  w.session->local_realm = realm < w.match().players.size() ? std::optional<u16>(realm) : std::nullopt;
  w.view().viewer = w.session->local_realm;
}

void frame_scene_tile(CaptureWorld& w, u32 tile, f32 distance, bool phone) {
  const sim::TileMap& map = *w.match().map;
  move_capture_camera(w, static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f,
                      phone ? w.camera.distance : distance);
}

// ---- the limping warship

std::optional<u32> nearest_port(const sim::Match& m, u16 realm, u32 tile) {
  std::optional<std::pair<f64, u32>> best;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.kind != sim::UnitKind::Port || u.owner != realm) continue;
    const f64 d = sim::tile_distance(*m.map, u.tile, tile);
    if (!best || d < best->first) best = std::pair{d, slot};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::optional<u32> find_open_water_off_port(const sim::Match& m, u32 port_tile, u32 body) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> last;
  for (const DiscTile& t : disc_walk(map, port_tile, 22))
    if (!map.is_land(t.tile) && sim::water_body(m, t.tile) == body && t.d >= 12.0 && t.d <= 22.0) last = t.tile;
  return last;
}

std::string warship_mode_text(const sim::ShipMend& mode) {
  return std::visit(
      [](const auto& m) -> std::string {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, sim::ShipMend::Retreat>) return fmt::format("Retreat {{ port: {} }}", m.port);
        else if constexpr (std::is_same_v<T, sim::ShipMend::Docked>) return fmt::format("Docked {{ port: {} }}", m.port);
        else return "Patrol";
      },
      mode.value);
}

void stage_limp_scene(CaptureWorld& w, bool phone, bool hud_as_player, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  const std::optional<u32> port = nearest_port(m, f.realm, f.anchor);
  if (!port) return w.say("the framed realm has no port to run for");
  const u32 port_tile = m.units[*port].tile;
  const std::optional<u32> beside = sim::water_neighbour(*m.map, port_tile);
  if (!beside) return w.say("its port has no water beside it");
  sim::refresh_map_after_terrain_change(m);
  const std::optional<u32> spot = find_open_water_off_port(m, port_tile, sim::water_body(m, *beside));
  if (!spot) return w.say("no open water far enough off the framed realm's port");
  take_scene_seat(w, f.realm, hud_as_player);
  const u32 slot = hull_put_warship(m, f.realm, *spot, LIMP_HEALTH);
  w.selected_unit = slot;
  const auto ship = [&]() { return w.match().units[slot].data.get_if<sim::unit_data::Warship>(); };
  for (u32 i = 0; i < 40; ++i) {
    scene_tick(w, {});
    if (!hull_slot_live(w.match(), slot)) break;
    if (ship() != nullptr && std::holds_alternative<sim::ShipMend::Retreat>(ship()->mend.value)) break;
  }
  if (slot >= w.match().units.size()) return;
  const sim::Unit& u = w.match().units[slot];
  const sim::TileMap& map = *w.match().map;
  w.say(fmt::format("t{}: the warship at ({},{}) is {}", w.match().tick, map.x_of(u.tile), map.y_of(u.tile),
                    ship() != nullptr ? warship_mode_text(ship()->mend) : warship_mode_text({})));
  frame_scene_tile(w, u.tile, LIMP_DISTANCE, phone);
}

// ---- the sinking warship

std::optional<u16> sink_shooter(const sim::Match& m, u16 realm) {
  for (usize r = 1; r < m.players.size(); ++r) {
    const sim::Realm& p = m.players[r];
    if (r != realm && p.seated && p.alive && !sim::realms_are_friends(m, realm, static_cast<u16>(r)))
      return static_cast<u16>(r);
  }
  return std::nullopt;
}

std::optional<u32> find_quiet_water(const sim::Match& m, u32 centre) {
  const sim::TileMap& map = *m.map;
  std::vector<u32> ships;
  for (const sim::Unit& u : m.units)
    if (u.alive && (u.kind == sim::UnitKind::Warship || u.kind == sim::UnitKind::Transport ||
                    u.kind == sim::UnitKind::TradeShip))
      ships.push_back(u.tile);
  for (u32 r = 60; r <= 500; r += 40) {
    const f64 inner = r > 35 ? static_cast<f64>(r - 35) : 0.0;
    for (const DiscTile& t : disc_walk(map, centre, r)) {
      if (map.is_land(t.tile) || t.d < inner) continue;
      if (std::ranges::none_of(ships, [&](u32 s) { return sim::tile_distance(map, s, t.tile) <= 355.0; }))
        return t.tile;
    }
  }
  return std::nullopt;
}

std::optional<u32> find_escort_water(const sim::TileMap& map, u32 spot) {
  for (const DiscTile& t : disc_walk(map, spot, 10))
    if (!map.is_land(t.tile) && t.d >= 4.0 && t.d <= 8.0) return t.tile;
  return std::nullopt;
}

void stage_sink_scene(CaptureWorld& w, bool phone, bool hud_as_player, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  const std::optional<u16> shooter = sink_shooter(m, f.realm);
  if (!shooter) return w.say("no other realm to shoot it");
  const u32 centre = sim::water_neighbour(*m.map, f.anchor).value_or(f.anchor);
  const std::optional<u32> spot = find_quiet_water(m, centre);
  if (!spot) return w.say("no quiet water far enough from other ships to stage a clean sinking");
  const std::optional<u32> escort = find_escort_water(*m.map, *spot);
  if (!escort) return w.say("no room for a second warship near the staged spot");
  take_scene_seat(w, f.realm, hud_as_player);
  const u32 a = hull_put_warship(m, f.realm, *spot, 1.0);
  const u32 b = hull_put_warship(m, *shooter, *escort, 1000.0);
  m.navy->held_ships.insert(a);
  m.navy->held_ships.insert(b);
  w.selected_unit = a;
  bool sank = false;
  for (u32 i = 0; i < 25 && !sank; ++i) {
    scene_tick(w, {});
    sank = !hull_slot_live(w.match(), a);
  }
  const u32 tick = w.match().tick;
  if (!sank) w.say(fmt::format("t{}: the warship never sank; try a different framed spot", tick));
  hull_tell_messages(w, fmt::format("t{}: ", tick));
  if (a < w.match().units.size()) frame_scene_tile(w, w.match().units[a].tile, SINK_DISTANCE, phone);
}

// ---- the Wanderburg's yard

std::optional<u32> find_yard_tile(const sim::Match& m, u16 realm, u32 anchor) {
  std::optional<std::pair<f64, u32>> best;
  for (const DiscTile& t : disc_walk(*m.map, anchor, 40)) {
    if (sim::build_refusal(m, realm, sim::UnitKind::Fortress, t.tile)) continue;
    const f64 d = sim::tile_distance(*m.map, t.tile, anchor);
    if (!best || d < best->first) best = std::pair{d, t.tile};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

void stage_yard_scene(CaptureWorld& w, bool phone, bool hud_as_player, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  // Out of the way: an old hull, the missing project, the price, the instant builds.
  if (const std::optional<u32> old = sim::fortress_of(m, f.realm)) m.units[*old].alive = false;
  if (f.realm < m.realm_rules.size()) m.realm_rules[f.realm].research |= 1u << static_cast<u32>(sim::TechId::Wanderburg);
  if (f.realm < m.players.size()) m.players[f.realm].gold += sim::unit_cost(sim::UnitKind::Fortress, 0);
  m.settings.instant_build = false;
  const std::optional<u32> yard = find_yard_tile(m, f.realm, f.anchor);
  if (!yard) return w.say("no room for a yard near the framed spot");
  take_scene_seat(w, f.realm, hud_as_player);
  u32 hull = 0;
  for (u32 i = 0; i < 410; ++i) {
    std::vector<sim::Intent> orders;
    if (i == 0) orders.push_back({f.realm, sim::Action::Build{sim::UnitKind::Fortress, *yard}});
    const std::vector<sim::Event> events = scene_tick(w, std::move(orders));
    const sim::Match& now = w.match();
    if (i == 0) {
      const std::optional<u32> built = sim::fortress_of(now, f.realm);
      if (!built)
        return w.say(fmt::format("t{}: the yard was refused: {}", now.tick, sim::event_list_debug_text(events)));
      hull = *built;
    }
    if (!hull_slot_live(now, hull) || sim::fortress_held_until(now, hull) <= now.tick + 20) break;
  }
  const sim::Match& now = w.match();
  w.selected_unit = hull;
  const sim::TileMap& map = *now.map;
  w.say(fmt::format("t{}: the Wanderburg's yard at ({},{}), up at t{}", now.tick, map.x_of(*yard), map.y_of(*yard),
                    hull < now.units.size() ? sim::fortress_held_until(now, hull) : 0));
  hull_tell_messages(w, "  ");
  frame_scene_tile(w, *yard, YARD_DISTANCE, phone);
}

// ---- the hull's route

f64 route_length_tiles(const sim::TileMap& map, std::span<const u32> route) {
  u64 length = 0;
  for (usize i = 1; i < route.size(); ++i)
    length += map.x_of(route[i]) == map.x_of(route[i - 1]) || map.y_of(route[i]) == map.y_of(route[i - 1]) ? 1000 : 1414;
  return static_cast<f64>(length) / 1000.0;
}

u32 wanderburg_travel_ticks(const sim::Match& m, u32 slot, u32 tile) {
  if (slot >= m.units.size()) return 0;
  const auto* f = m.units[slot].data.get_if<sim::unit_data::Fortress>();
  if (f == nullptr) return 0;
  const std::optional<std::vector<u32>> path = sim::fortress_path(m, m.units[slot].tile, tile);
  if (!path) return 0;
  const u32 may_move = std::max({f->stunned_until, f->ready_at, f->refit_until});
  return sim::path_ticks(m.tick, may_move, f->gait, *path, *m.map);
}

void hold_hull_to_route(sim::Match& m, RouteState& s, const std::function<void(std::string_view)>& say) {
  if (s.route.empty()) return;
  const std::optional<u32> found = route_hull(m, s.owner, s.slot);
  if (!found) return;
  s.slot = *found;
  sim::Unit& u = m.units[s.slot];
  auto* f = u.data.get_if<sim::unit_data::Fortress>();
  if (f == nullptr) return;
  if (!f->path.empty() && f->path.back() != s.route.back()) {
    u.tile = s.last_tile;
    const auto at = std::ranges::find(s.route, s.last_tile);
    const usize i = static_cast<usize>(at - s.route.begin());
    if (at != s.route.end() && i + 1 < s.route.size()) {
      f->path = s.route;
      f->step = i;
    } else {
      f->path.clear();
      f->step = 0;
    }
    if (say) say(fmt::format("t{}: its owner sent the hull elsewhere; held to its route", m.tick));
  }
  s.last_tile = u.tile;
}

namespace {

// The bombing silo: a finished Missile Silo of the bomber on the tile, linked
// from it; its slot.
u32 place_stage_unit(sim::Match& m, u16 owner, u32 tile) {
  const u32 slot = put_scene_unit(m, sim::UnitKind::MissileSilo, owner, tile, sim::unit_data::Structure{});
  m.tile_unit[tile] = slot + 1;
  return slot;
}

}  // namespace

std::optional<BombsStage> stage_bombs(sim::Match& m, u16 owner, u32 hull, u32 warheads,
                                      const std::function<void(std::string_view)>& say) {
  if (hull >= m.units.size()) return std::nullopt;
  const sim::TileMap& map = *m.map;
  const u32 centre = m.units[hull].tile;
  std::optional<u16> bomber = nearest_rival_realm(m, owner, centre, 200);
  for (u16 r = 1; !bomber && r < m.players.size(); ++r)
    if (r != owner && m.players[r].seated && m.players[r].alive && !sim::realms_are_friends(m, r, owner)) bomber = r;
  if (!bomber) return std::nullopt;
  std::optional<u32> silo;
  for (u32 t = 0; t < map.tile_count() && !silo; t += 3) {
    if (m.tile_owner[t] != *bomber || m.tile_unit[t] != 0) continue;
    const f64 d = sim::tile_distance(map, centre, t);
    if (d >= 80.0 && d <= 150.0) silo = t;
  }
  if (!silo) {
    say(fmt::format("--bombs: {} has no ground 80 to 150 tiles from the hull for a silo", realm_name_or_nobody(m, *bomber)));
    return std::nullopt;
  }
  place_stage_unit(m, *bomber, *silo);
  m.ready_rounds[*silo] = warheads;
  m.players[*bomber].gold += static_cast<f64>(warheads) * 500'000.0;
  for (sim::Unit& u : m.units)
    if (u.alive && u.owner == owner && u.kind == sim::UnitKind::SamLauncher)
      if (auto* plain = u.data.get_if<sim::unit_data::Structure>()) plain->ready_at = m.tick + 100'000;
  const BombsStage stage{.hull = hull, .warheads = warheads, .bomber = *bomber, .silo = *silo};
  if (auto* f = m.units[hull].data.get_if<sim::unit_data::Fortress>(); f != nullptr && !f->path.empty()) {
    f->health = stage.hold_health;
    const auto held_by = [&](u16 realm) {
      return std::ranges::count_if(f->path, [&](u32 t) { return m.tile_owner[t] == realm; });
    };
    say(fmt::format("the route ahead: {} tiles, {} its owner's, {} the bomber's", f->path.size(), held_by(owner),
                    held_by(*bomber)));
  }
  say(fmt::format("{} stands a silo at ({},{}), {:.0f} tiles from the hull, with {} warheads; {}'s SAMs are held",
                  realm_name_or_nobody(m, *bomber), map.x_of(*silo), map.y_of(*silo),
                  sim::tile_distance(map, centre, *silo), warheads, realm_name_or_nobody(m, owner)));
  return stage;
}

HullWatch hull_watch_of(const sim::Match& m, const BombsStage& b) {
  const auto* f = b.hull < m.units.size() ? m.units[b.hull].data.get_if<sim::unit_data::Fortress>() : nullptr;
  return HullWatch{.watched = b.hull, .plating = f ? f->health : 0.0, .bombs_left = b.warheads, .bomber = b.bomber};
}

namespace {

// Ticks from a launch now to the warhead's blast: the launch takes the next
// tick, the warhead waits in its silo, then flies.
f64 bomb_ticks(sim::NukeKind kind, f64 distance) {
  return 1.0 + sim::NUKE_LAUNCH_DELAY + std::ceil(distance / sim::nuke_speed(kind));
}

// The index on its route the Wanderburg has reached after `ticks` more ticks.
usize route_index_after(const sim::Match& m, const sim::unit_data::Fortress& f, f64 ticks) {
  const sim::TileMap& map = *m.map;
  const u32 stands_to = std::max({f.stunned_until, f.ready_at, f.refit_until});
  const f64 standing = stands_to > m.tick ? static_cast<f64>(stands_to - m.tick) : 0.0;
  const f64 moving = std::floor(ticks) - standing;
  usize at = f.step;
  if (moving <= 0) return at;
  f64 points = static_cast<f64>(f.gait) + moving * 500.0;
  while (at + 1 < f.path.size()) {
    const u32 from = f.path[at], to = f.path[at + 1];
    const f64 cost = map.x_of(from) == map.x_of(to) || map.y_of(from) == map.y_of(to) ? 1000.0 : 1414.0;
    if (points < cost) break;
    points -= cost;
    ++at;
  }
  return at;
}

}  // namespace

std::optional<BombAim> bomb_aim_ahead(const sim::Match& m, u16 realm, u32 hull) {
  if (hull >= m.units.size()) return std::nullopt;
  const sim::Unit& u = m.units[hull];
  const auto* f = u.data.get_if<sim::unit_data::Fortress>();
  if (f == nullptr) return std::nullopt;
  if (f->step >= f->path.size()) {
    if (!sim::check_nuke_target(m, realm, sim::NukeKind::Atom, u.tile)) return std::nullopt;
    return BombAim{u.tile, 0};
  }
  for (usize k = f->step; k < f->path.size(); ++k) {
    const sim::LaunchCheck check = sim::check_nuke_target(m, realm, sim::NukeKind::Atom, f->path[k]);
    if (!check) continue;
    if (route_index_after(m, *f, bomb_ticks(sim::NukeKind::Atom, check->distance)) <= k)
      return BombAim{f->path[k], static_cast<u32>(k - f->step)};
  }
  return std::nullopt;
}

u32 fortress_position_after(const sim::Match& m, u32 hull, sim::NukeKind kind, f64 distance) {
  const sim::Unit& u = m.units[hull];
  const auto* f = u.data.get_if<sim::unit_data::Fortress>();
  if (f == nullptr || f->step >= f->path.size()) return u.tile;
  return f->path[route_index_after(m, *f, bomb_ticks(kind, distance))];
}

void watch_hull(RouteState& route, HullWatch& watch, sim::Match& m, const std::function<void(std::string_view)>& say) {
  // 1. The route keeper.
  hold_hull_to_route(m, route, say);
  // 2. Only a Fortress is watched.
  if (!watch.watched || *watch.watched >= m.units.size()) return;
  const u32 slot = *watch.watched;
  const sim::Unit& hull = m.units[slot];
  const auto* f = hull.data.get_if<sim::unit_data::Fortress>();
  if (hull.kind != sim::UnitKind::Fortress || f == nullptr) return;
  const sim::TileMap& map = *m.map;
  const u32 x = map.x_of(hull.tile), y = map.y_of(hull.tile), t = m.tick;
  // 3. Its end, reported once.
  if (!hull.alive) {
    if (watch.plating > 0) say(fmt::format("t{}: the hull at ({},{}) is destroyed", t, x, y));
    watch.plating = 0;
    return;
  }
  // 4. Its plating, when it moved by more than 500.
  const f64 p = f->health;
  if (std::abs(p - watch.plating) > 500.0)
    say(fmt::format("t{}: the hull at ({},{}) has {:.0f} plating, guns cold to t{}", t, x, y, p,
                    sim::fortress_reload_until(m, slot)));
  watch.plating = p;
  // 5. One bomb in the air at a time, while bombs and a ready silo are left.
  const u16 bomber = watch.bomber;
  const bool in_flight = std::ranges::any_of(
      m.units, [&](const sim::Unit& u) { return u.alive && u.owner == bomber && u.kind == sim::UnitKind::Nuke; });
  if (in_flight || watch.bombs_left == 0 || sim::count_ready_silos(m, bomber) == 0) return;
  // 6. The bomb is the bomber's to pay for.
  m.players[bomber].gold = std::max(m.players[bomber].gold, 500'000.0);
  // 7. The aim ahead on the route, or why there is none.
  const std::optional<BombAim> aim = bomb_aim_ahead(m, bomber, slot);
  if (!aim) {
    const sim::LaunchCheck own = sim::check_nuke_target(m, bomber, sim::NukeKind::Atom, hull.tile);
    const std::string why = own ? std::string("nowhere on its route ahead that is not the bomber's own or a friend's "
                                              "reaches it")
                                : std::string(own.error());
    say(fmt::format("t{}: no bomb on the hull at ({},{}): {}", t, x, y, why));
    watch.bombs_left = 0;
    return;
  }
  // 8. The launch, at once and outside the tick.
  const sim::LaunchCheck at_aim = sim::check_nuke_target(m, bomber, sim::NukeKind::Atom, aim->tile);
  const f64 d = at_aim ? at_aim->distance : 0.0;
  const sim::LaunchCheck at_hull = sim::check_nuke_launch(m, bomber, sim::NukeKind::Atom, hull.tile);
  const u32 will_be =
      fortress_position_after(m, slot, sim::NukeKind::Atom, at_hull ? at_hull->distance : 0.0);
  const std::string note = aim->tile == will_be ? std::string()
                                                 : fmt::format(", not at ({},{}) where it will be, the bomber's own "
                                                               "or a friend's ground",
                                                               map.x_of(will_be), map.y_of(will_be));
  sim::apply_intent(m, sim::Intent{bomber, sim::Action::Nuke{sim::NukeKind::Atom, aim->tile}});
  // 9. Its line.
  say(fmt::format("t{}: {} launches an atom bomb from {:.0f} tiles at ({},{}), {} steps ahead of the hull at "
                  "({},{}){}",
                  t, realm_name_or_nobody(m, bomber), d, map.x_of(aim->tile), map.y_of(aim->tile), aim->steps, x, y,
                  note));
  watch.bombs_left -= 1;
}

std::optional<RouteState> run_hull_route(CaptureWorld& w, u16 realm, u32 hull, i32 x, i32 y, u32 lead) {
  const std::string name = realm_name_or_nobody(w.match(), realm);
  const sim::TileMap& map = *w.match().map;
  if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height ||
      !map.is_land(static_cast<u32>(y) * map.width + static_cast<u32>(x))) {
    w.say(fmt::format("--route {},{} is not land", x, y));
    return std::nullopt;
  }
  const u32 dest = static_cast<u32>(y) * map.width + static_cast<u32>(x);
  const u32 promise = w.match().tick + wanderburg_travel_ticks(w.match(), hull, dest);
  const u32 width = map.width;
  std::optional<RouteState> state;
  u32 slot = hull;
  for (u32 i = 0; i < 1200; ++i) {
    if (i == 0) w.session->pending.push_back({realm, sim::Action::MoveFortress{sim::unit_id_of(w.match(), hull), dest}});
    // Right after the step, before the tick's feed, view and sound: the hull
    // found, its route taken on the first tick, and the route keeper.
    bool stopped = false;
    capture_tick(w, [&](MatchSession& s, std::span<const sim::Event>) {
      sim::Match& m = s.match;
      const std::optional<u32> found = route_hull(m, realm, slot);
      if (!found) {
        w.say(fmt::format("t{}: {}'s Wanderburg is gone; --route stops", m.tick, name));
        stopped = true;
        return;
      }
      slot = *found;
      if (!state) {
        const auto* f = m.units[slot].data.get_if<sim::unit_data::Fortress>();
        if (f == nullptr || f->path.empty()) {
          w.say(fmt::format("t{}: {}'s Wanderburg was not given its route", m.tick, name));
          stopped = true;
          return;
        }
        state = RouteState{.route = f->path, .slot = slot, .last_tile = m.units[slot].tile, .owner = realm};
        const u32 from = state->route.front();
        w.say(fmt::format("t{}: {}'s Wanderburg sets off from ({},{}) for ({},{}), {} steps, {:.1f} tiles; the chip "
                          "promised t{}, the rules forecast t{}",
                          m.tick, name, from % width, from / width, x, y, state->route.size() - 1,
                          route_length_tiles(*m.map, state->route), promise,
                          m.tick + sim::fortress_arrival_ticks(m, slot)));
      }
      hold_hull_to_route(m, *state, say_of(w));
      slot = state->slot;
    });
    if (stopped) return std::nullopt;
    const sim::Match& m = w.match();
    view::step_view_orbit(w.view(), m, static_cast<f32>(m.tick) * TICK_SECONDS);
    const auto* f = m.units[slot].data.get_if<sim::unit_data::Fortress>();
    if (f == nullptr || f->path.empty() || route_steps_left(f) <= lead) break;
  }
  const sim::Match& m = w.match();
  if (const std::optional<u32> found = route_hull(m, realm, state->slot)) state->slot = *found;
  const sim::Unit& u = m.units[state->slot];
  const sim::TileMap& now = *m.map;
  const u32 hx = now.x_of(u.tile), hy = now.y_of(u.tile);
  w.say(fmt::format("t{}: the hull is at ({},{}), {} steps from ({},{})", m.tick, hx, hy,
                    route_steps_left(u.data.get_if<sim::unit_data::Fortress>()), x, y));
  if (u.tile == dest)
    w.say(fmt::format("t{}: on its last tile, {:+} ticks from the chip's promise", m.tick,
                      static_cast<i64>(m.tick) - static_cast<i64>(promise)));
  const f32 cx = static_cast<f32>(hx + static_cast<u32>(x)) * 0.5f + 0.5f;
  const f32 cz = static_cast<f32>(hy + static_cast<u32>(y)) * 0.5f + 0.5f;
  move_capture_camera(w, cx, cz, w.camera.distance);
  return state;
}

// ---- a Wanderburg's approach

namespace {

std::string approach_tile_text(const sim::TileMap& map, u32 tile) {
  return fmt::format("({}, {})", map.x_of(tile), map.y_of(tile));
}

}  // namespace

ApproachTiles approach_tiles(const sim::Match& m, u16 realm, u16 neighbour, u32 anchor) {
  const sim::TileMap& map = *m.map;
  ApproachTiles a{.build = anchor, .distance = hud::distance_to_realm_border(m, neighbour, anchor)};
  const i64 ax = map.x_of(anchor), ay = map.y_of(anchor);
  std::optional<f64> off;  // how far the kept tile lies from 120
  for (i64 y = ay - 120; y <= ay + 120; y += 4)
    for (i64 x = ax - 120; x <= ax + 120; x += 4) {
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || m.tile_owner[t] != realm) continue;
      const f64 d = hud::distance_to_realm_border(m, neighbour, t);
      if (!off || std::abs(d - 120.0) < *off) {
        off = std::abs(d - 120.0);
        a.build = t;
        a.distance = d;
      }
    }
  std::optional<u64> nearest;
  const i64 bx = map.x_of(a.build), by = map.y_of(a.build);
  for (const u32 t : sim::border_tiles(m, neighbour)) {
    const i64 dx = i64{map.x_of(t)} - bx, dy = i64{map.y_of(t)} - by;
    const u64 sq = static_cast<u64>(dx * dx + dy * dy);
    if (!nearest || sq < *nearest) {
      nearest = sq;
      a.target = t;
    }
  }
  a.destination = a.build;
  if (!a.target) return a;
  const i64 tx = map.x_of(*a.target), ty = map.y_of(*a.target);
  f64 best = sim::tile_distance(map, a.destination, *a.target);
  for (i64 y = ty - 6; y <= ty + 6; ++y)
    for (i64 x = tx - 6; x <= tx + 6; ++x) {
      if ((x - tx) * (x - tx) + (y - ty) * (y - ty) > 36) continue;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || m.tile_owner[t] != realm) continue;
      if (const f64 d = sim::tile_distance(map, t, *a.target); d < best) {
        best = d;
        a.destination = t;
      }
    }
  return a;
}

void stage_approach(CaptureWorld& w, const Options& o, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  const std::string name = realm_name_or_nobody(m, f.realm);
  const std::optional<u16> rival = main_enemy_near(m, f.realm, f.anchor, 80);
  if (!rival) return w.say(fmt::format("no neighbour borders {} near the framed spot", name));
  const std::string rival_name = realm_name_or_nobody(m, *rival);
  const ApproachTiles at = approach_tiles(m, f.realm, *rival, f.anchor);
  if (!at.target) return;
  const sim::TileMap& map = *m.map;
  w.say(fmt::format("{} builds a Wanderburg at {}, {:.0f} tiles from {}'s ground, goes to war with {} and marches it "
                    "to {}",
                    name, approach_tile_text(map, at.build), at.distance, rival_name, rival_name,
                    approach_tile_text(map, at.destination)));
  // The stage: an old hull off the board, the project and the price given.
  if (const std::optional<u32> old = sim::fortress_of(m, f.realm)) m.units[*old].alive = false;
  m.realm_rules[f.realm].research |= 1u << static_cast<u32>(sim::TechId::Wanderburg);
  m.players[f.realm].gold += sim::unit_cost(sim::UnitKind::Fortress, 0);
  take_scene_seat(w, *rival, o.hud_as_player);
  std::vector<sim::Intent> orders{{f.realm, sim::Action::Build{sim::UnitKind::Fortress, at.build}},
                                  {f.realm, sim::Action::Attack{*at.target}}};
  std::optional<u32> hull;
  std::vector<u32> route;
  std::set<std::string> told;
  const auto hull_data = [&]() -> sim::unit_data::Fortress* {
    return hull && *hull < w.match().units.size() ? w.match().units[*hull].data.get_if<sim::unit_data::Fortress>()
                                                  : nullptr;
  };
  for (u32 i = 0; i < 600; ++i) {
    scene_tick(w, std::exchange(orders, {}));
    sim::Match& now = w.match();
    if (!hull)
      if (const std::optional<u32> built = sim::fortress_of(now, f.realm)) {
        auto* hf = now.units[*built].data.get_if<sim::unit_data::Fortress>();
        if (hf != nullptr) {
          hf->next_shot = now.tick + 600;
          hf->ready_at = 0;
        }
        orders.push_back({f.realm, sim::Action::MoveFortress{sim::unit_id_of(now, *built), at.destination}});
        hull = *built;
      }
    // The hull keeps to the first route it was given.
    if (sim::unit_data::Fortress* hf = hull_data(); hf != nullptr) {
      if (i >= 2 && route.empty() && !hf->path.empty()) route = hf->path;
      if (!route.empty() && (hf->path.empty() || hf->path.back() != route.back())) {
        hf->path = route;
        const auto on = std::ranges::find(route, now.units[*hull].tile);
        hf->step = on == route.end() ? 0 : static_cast<u64>(on - route.begin());
      }
    }
    // The sounds heard from the hull.
    if (hull && *hull < now.units.size()) {
      render::Camera pin = w.camera;
      const u32 ht = now.units[*hull].tile;
      pin.target = view::ground_height_at(w.view(), static_cast<f32>(map.x_of(ht)) + 0.5f,
                                          static_cast<f32>(map.y_of(ht)) + 0.5f);
      w.session->camera_snapshot = CameraSnapshot{pin, w.size.first, w.size.second};
    }
    for (const hud::FeedMessage& message : w.hud.messages)
      if (told.insert(message.text).second) w.say(fmt::format("t{}: told {}", now.tick, message.text));
    const sim::unit_data::Fortress* hf = hull_data();
    if (hf == nullptr || !now.units[*hull].alive) continue;
    const bool on_route = hf->step + 1 < hf->path.size();
    if (on_route ? !w.hud.wanderburg_threats.empty() : i > 10) break;
  }
  sim::Match& now = w.match();
  sim::unit_data::Fortress* hf = hull_data();
  if (hf == nullptr || !now.units[*hull].alive) return w.say(fmt::format("t{}: no hull", now.tick));
  if (o.guns_cold) {
    hf->stunned_until = now.tick + 200;
    view::advance_view(w.view(), now, 0.0f, {}, false, {}, {});
  }
  const u32 ht = now.units[*hull].tile;
  w.say(fmt::format("t{}: the hull is at ({},{}), {:.0f} tiles from {}'s ground; {} forecast rows", now.tick,
                    map.x_of(ht), map.y_of(ht), hud::distance_to_realm_border(now, *rival, ht), rival_name,
                    w.hud.wanderburg_threats.size()));
  for (const hud::WanderburgThreat& row : w.hud.wanderburg_threats)
    w.say(fmt::format("  plate: {}", hud::wanderburg_threat_line(now, row).first));
  // Framed a third of the way from the hull to the war target.
  const i64 hx = map.x_of(ht), hy = map.y_of(ht), tx = map.x_of(*at.target), ty = map.y_of(*at.target);
  const f32 x = static_cast<f32>(hx + (tx - hx) / 3) + 0.5f, z = static_cast<f32>(hy + (ty - hy) / 3) + 0.5f;
  move_capture_camera(w, x, z, o.focus ? w.camera.distance : 300.0f);
  const render::Vec3 drawn = view::ground_height_at(w.view(), static_cast<f32>(hx) + 0.5f, static_cast<f32>(hy) + 0.5f);
  const auto [width, height] = capture_size(o);
  if (const std::optional<render::ScreenPoint> p = render::project_to_screen(w.camera, width, height, drawn))
    w.say(fmt::format("the hull is drawn at pixel ({:.0f},{:.0f})", p->x, p->y));
}

// ---- Wanderburgs pushing at a neighbour

namespace {

// The frame work of ticks played bare: the HUD's feed, the view and the
// sounds of their events at once, then the view's map upkeep.
void push_frame_work(CaptureWorld& w, std::span<const sim::Event> events) {
  MatchSession& s = *w.session;
  hud::hud_event_feed(w.hud, s.match, s.local_realm, events, 0.0f);
  tick_view_and_sound(s, events, 0.0f);
  view::refresh_atlantis_and_flags(s.view, s.match);
  for (audio::SoundCommand& c : audio::take_sound_commands(s.sound_mixer)) s.sound_commands.push_back(std::move(c));
  apply_sound_commands(w.audio, std::exchange(s.sound_commands, {}));
}

void push_camera(CaptureWorld& w, f32 x, f32 z, bool focus) {
  move_capture_camera(w, x, z, focus ? w.camera.distance : PUSH_DISTANCE);
}

}  // namespace

u32 put_held_hull(sim::Match& m, u16 realm, u32 tile, u32 stunned_until) {
  return put_scene_unit(m, sim::UnitKind::Fortress, realm, tile,
                        sim::unit_data::Fortress{.health = 40000.0,
                                                 .next_shot = m.tick + 750,
                                                 .stunned_until = stunned_until,
                                                 .hold = true,
                                                 .level = 1});
}

SpearheadTally spearhead_area(const sim::Match& m, u16 pusher, u16 other, u32 hull, std::span<const u32> front) {
  const sim::TileMap& map = *m.map;
  SpearheadTally a{.pusher = pusher, .other = other};
  // The other realm's tiles within the band round the hull, those within the disc apart.
  view::split_disc_tiles(m, hull, static_cast<u32>(PUSH_BAND), other, PUSH_DISC, a.inside, a.outside);
  for (const f64 d : front_distances_within(map, front, hull)) ++(d <= PUSH_DISC ? a.front_in : a.front_out);
  return a;
}

std::optional<SpearheadTally> stage_spearhead(CaptureWorld& w, const Options& o, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  const std::string name = realm_name_or_nobody(m, f.realm);
  const std::optional<u16> rival = main_enemy_near(m, f.realm, f.anchor, PUSH_NEIGHBOUR_REACH);
  if (!rival) {
    w.say(fmt::format("no neighbour borders {} near the framed spot", name));
    return std::nullopt;
  }
  const std::string rival_name = realm_name_or_nobody(m, *rival);
  const sim::TileMap& map = *m.map;
  const u32 hull = fortress_spot_by_share(m, f.realm, *rival, f.anchor, PUSH_SHARE);
  const std::vector<u32> front = sim::border_tiles_facing(m, f.realm, *rival, PUSH_FRONT_MOST);
  if (front.empty()) return std::nullopt;
  const u32 push = view::nearest_listed_tile(m, front, hull).value_or(hull);
  const SpearheadTally area = spearhead_area(m, f.realm, *rival, hull, front);
  if (const std::optional<u32> old = sim::fortress_of(m, f.realm)) m.units[*old].alive = false;
  const u32 slot = put_held_hull(m, f.realm, hull, o.guns_cold ? m.tick + 100000 : 0);
  w.say(fmt::format("{} pushes into {} at ({},{}) beside its Wanderburg at ({},{}){}: {} of the front within {:.0f} "
                    "tiles in its disc, {} outside",
                    name, rival_name, map.x_of(push), map.y_of(push), map.x_of(hull), map.y_of(hull),
                    o.guns_cold ? ", its guns cold" : "", area.front_in, PUSH_BAND, area.front_out));
  take_scene_seat(w, o.as_victim ? *rival : f.realm, o.hud_as_player);
  if (!o.as_victim) w.selected_unit = slot;
  w.hull_pin = hull;
  // The army topped up when its push would lose.
  const f64 attacking = view::troops_sent_against(m, *rival, f.realm);
  const f64 needed = (attacking + 2.0 * m.players[*rival].troops) / PUSH_RATIO;
  if (needed > m.players[f.realm].troops) {
    w.say(fmt::format("  its army topped up from {:.0f} to {:.0f}, {:.0f} of {}'s attacking it",
                      m.players[f.realm].troops, needed, attacking, rival_name));
    m.players[f.realm].troops = needed;
  }
  const std::vector<sim::Event> events = scene_tick(
      w, {{f.realm, sim::Action::SetAttackRatio{PUSH_RATIO}}, {f.realm, sim::Action::Attack{push}}});
  for (const sim::Event& e : events) {
    namespace ev = sim::events;
    if (const auto* a = e.get_if<ev::AttackStarted>(); a && a->attacker == f.realm)
      w.say(fmt::format("  its push set off with {:.0f}", a->troops));
    else if (const auto* c = e.get_if<ev::AttackCollided>(); c && c->attacker == f.realm)
      w.say(fmt::format("  its push met theirs head on: {:.0f} cancelled, {:.0f} left", c->cancelled, c->attacker_left));
    else if (const auto* r = e.get_if<ev::AttackReinforced>(); r && r->attacker == f.realm)
      w.say(fmt::format("  its push joined one already going, {:.0f} in all", r->total));
    else if (const auto* no = e.get_if<ev::Refused>(); no && no->player == f.realm)
      w.say(fmt::format("  its push was refused: {}", no->reason));
  }
  snap_fortress_to_tile(w.match(), hull);
  w.say(fmt::format("  t{}: {}", w.match().tick, disc_report(area, w.match().tile_owner)));
  push_camera(w, static_cast<f32>(map.x_of(push)) + 0.5f, static_cast<f32>(map.y_of(push)) + 0.5f, o.focus.has_value());
  return area;
}

void stage_wb_tags(CaptureWorld& w, bool focus, bool hud_as_player, u32 framed) {
  sim::Match& m = w.match();
  const FramedRealm f = framed_realm(m, framed);
  const std::string name = realm_name_or_nobody(m, f.realm);
  const std::optional<u16> rival = main_enemy_near(m, f.realm, f.anchor, PUSH_NEIGHBOUR_REACH);
  if (!rival) return w.say(fmt::format("no neighbour borders {} near the framed spot", name));
  const std::string rival_name = realm_name_or_nobody(m, *rival);
  const sim::TileMap& map = *m.map;
  const u32 hull = fortress_spot_by_share(m, f.realm, *rival, f.anchor, PUSH_SHARE);
  const std::vector<u32> front = sim::border_tiles_facing(m, f.realm, *rival, PUSH_FRONT_MOST);
  if (front.empty()) return w.say(fmt::format("no front for {} to push into near {}", name, rival_name));
  const u32 push = view::nearest_listed_tile(m, front, hull).value_or(hull);
  const u32 slot = put_held_hull(m, f.realm, hull, m.tick + 100000);
  m.players[f.realm].troops = std::max(m.players[f.realm].troops, 2.0 * m.players[*rival].troops + 50000.0);
  // 61 ticks played bare, their events gathered for the frame work at the end.
  const std::vector<sim::Intent> orders{{f.realm, sim::Action::SetAttackRatio{PUSH_RATIO}},
                                        {f.realm, sim::Action::Spearhead{sim::unit_id_of(m, slot), push}}};
  std::vector<sim::Event> gathered = sim::step_match(m, orders);
  for (const sim::Event& e : gathered)
    if (const auto* no = e.get_if<sim::events::Refused>(); no && no->player == f.realm)
      w.say(fmt::format("  {}'s Spearhead was refused: {}", name, no->reason));
  for (u32 i = 0; i < 60; ++i)
    for (const sim::Event& e : sim::step_match(m, {})) gathered.push_back(e);
  m.jam_ends[f.realm] = m.tick + 6;
  snap_fortress_to_tile(m, hull);
  w.say(fmt::format("{} sends a Spearhead into {} from ({},{}); beamed too, for the war board's status cell", name,
                    rival_name, map.x_of(hull), map.y_of(hull)));
  take_scene_seat(w, f.realm, hud_as_player);
  push_frame_work(w, gathered);
  if (focus) return move_capture_camera(w, w.camera.target.x, w.camera.target.z, w.camera.distance);
  push_camera(w, static_cast<f32>(map.x_of(hull) + map.x_of(push)) * 0.5f + 0.5f,
              static_cast<f32>(map.y_of(hull) + map.y_of(push)) * 0.5f + 0.5f, false);
}

}  // namespace wq::app
