#include "wq_app/captures/cultureshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/touch_targets.h"
#include "wq_audio/sfx.h"
#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_base/text.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/hud.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

// A staging that stops: its line printed, no camera aim.
std::optional<SceneFocus> item_demo_stops(const CaptureWorld& w, std::string_view line) {
  w.say(line);
  return std::nullopt;
}

constexpr f64 RICH_GOLD = 1'000'000'000'000.0;
constexpr u8 ITEM_AIM_MODE = 8;

bool live_realm(const sim::Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

bool rival_land(const sim::Match& m, u16 realm, u32 tile) {
  const u16 owner = m.tile_owner[tile];
  return owner != 0 && owner != realm && m.map->is_land(tile) && live_realm(m, owner) &&
         !sim::realms_are_friends(m, realm, owner);
}

// The disk about the centre in walk order; `keep` answers whether to stop.
// The staging kit's disk walk, each tile with its squared distance from the centre.
template <class F>
void walk_disk(const sim::Match& m, u32 centre, u32 radius, F&& visit) {
  const sim::TileMap& map = *m.map;
  WQ_ASSERT(map.width != 0 && centre < map.width * map.height);
  const i64 cx = centre % map.width, cy = centre / map.width;
  for (const u32 tile : disk_tiles(m, centre, radius)) {
    const i64 dx = i64{tile % map.width} - cx, dy = i64{tile / map.width} - cy;
    if (visit(tile, static_cast<u64>(dx * dx + dy * dy))) return;
  }
}

// The passing tile nearest the centre, the first walked of equals.
template <class F>
std::optional<u32> nearest_in_disk(const sim::Match& m, u32 centre, u32 radius, F&& passes) {
  std::optional<u32> best;
  u64 best_s = 0;
  walk_disk(m, centre, radius, [&](u32 tile, u64 s) {
    if (passes(tile) && (!best || s < best_s)) best = tile, best_s = s;
    return false;
  });
  return best;
}

// The neighbours of a tile in their order: left, right, up, down.
template <class F>
void each_shot_neighbour(const sim::TileMap& map, u32 tile, F&& visit) {
  const u32 width = map.width, count = map.width * map.height;
  if (tile % width > 0) visit(tile - 1);
  if (tile % width + 1 < width) visit(tile + 1);
  if (tile >= width) visit(tile - width);
  if (tile + width < count) visit(tile + width);
}

std::pair<f32, f32> item_tile_centre(const sim::TileMap& map, u32 tile) { return audio::tile_centre(map.width, tile); }

std::optional<u32> item_grid_tile(const sim::TileMap& map, i64 x, i64 y) {
  if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
  return static_cast<u32>(y * map.width + x);
}

// The realm framed: its label point (else the fallback) at √tiles × 3.4 within 220 to 640.
SceneFocus frame_realm(const CaptureWorld& w, u16 realm, std::pair<f32, f32> fallback) {
  const std::pair<f32, f32> at = realm_label_point(*w.session, realm).value_or(fallback);
  const f32 d = std::clamp(std::sqrt(static_cast<f32>(w.match().players[realm].tiles)) * 3.4f, 220.0f, 640.0f);
  return {at.first, at.second, d};
}

// The label point of the realm's front with the tile's owner; the tile's centre without one.
std::pair<f32, f32> front_point_of(const CaptureWorld& w, u16 realm, u32 tile) {
  return attack_front_point(w, realm, w.match().tile_owner[tile]).value_or(item_tile_centre(*w.match().map, tile));
}

std::optional<u32> first_structure(const sim::Match& m, u16 realm, sim::UnitKind kind) {
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.alive && u.owner == realm && u.kind == kind && u.data.get_if<sim::UnitData::Structure>()) return slot;
  }
  return std::nullopt;
}

void order_then_ticks(Rig& rig, u16 realm, sim::Action action, u32 n) {
  orders_and_ticks(rig, {sim::Intent{realm, std::move(action)}}, n);
}

// The rival land nearest the tile within the silo's reach of 220 tiles.
std::optional<u32> rival_land_near(const sim::Match& m, u16 realm, u32 tile) {
  return cultureshot_scan(m, realm, tile, 220);
}

std::optional<SceneFocus> stage_parade(CaptureWorld& w, Rig& rig, u16 seat, u32 home, const ItemDemoMode& mode) {
  sim::Match& m = w.match();
  const std::string name = m.players[seat].name;
  m.settings.instant_build = true;
  order_then_ticks(rig, seat, sim::actions::Build{sim::UnitKind::MissileSilo, home}, 4);
  const std::optional<u32> silo = first_structure(m, seat, sim::UnitKind::MissileSilo);
  if (!silo) return item_demo_stops(w, fmt::format("{} could not put up a silo", name));
  const std::optional<u32> target = rival_land_near(m, seat, home);
  if (!target) return item_demo_stops(w, fmt::format("{} has no rival land within reach of its silo", name));
  if (const std::optional<std::string_view> refusal = sim::check_parade_launch(m, seat, *silo, *target))
    return item_demo_stops(w, fmt::format("Military Parade is refused: {}", *refusal));
  if (mode.aim) {
    run_ticks(rig, 4);
    w.hud.aim_mode = ITEM_AIM_MODE;
    w.hud.chosen_silo = *silo;
  } else {
    order_then_ticks(rig, seat, sim::actions::UseItem{sim::ItemTarget(sim::ItemTarget::SiloAt{*silo, *target})}, 250);
  }
  const f64 d = sim::tile_distance(*m.map, home, *target);
  w.say(fmt::format("{}'s Military Parade counts down over {:.0f} tiles", name, d));
  const auto [ax, ay] = item_tile_centre(*m.map, home);
  const auto [bx, by] = item_tile_centre(*m.map, *target);
  return SceneFocus{(ax + bx) / 2, (ay + by) / 2, parade_focus_distance(d)};
}

std::optional<SceneFocus> stage_great_raid(CaptureWorld& w, Rig& rig, u16 seat, const ItemDemoMode& mode) {
  sim::Match& m = w.match();
  const std::string name = m.players[seat].name;
  std::optional<u32> land;
  usize walked = 0;
  for (const u32 b : sim::border_tiles(m, seat)) {
    if (walked++ == 4000) break;
    if ((land = first_rival_border_land(m, seat, b, 2))) break;
  }
  if (!land) return item_demo_stops(w, fmt::format("{} has no neighbour to raid", name));
  // One step straight through the match: no feed, replay or sound sees it.
  const sim::Intent push{seat, sim::actions::Attack{*land}};
  const std::vector<sim::Event> events = sim::step_match(m, std::span(&push, 1));
  for (const sim::Event& e : events)
    if (const auto* r = e.get_if<sim::events::Refused>(); r && r->player == seat) {
      w.say(fmt::format("the attack on {} was refused: {}", *land, r->reason));
      break;
    }
  const auto it = std::ranges::find_if(m.attacks, [&](const sim::AttackState& a) {
    return !a.finished && a.attacker == seat && a.target != 0;
  });
  if (it == m.attacks.end()) return item_demo_stops(w, fmt::format("the attack on {} did not start", *land));
  const u32 id = it->id;
  if (mode.aim) {
    run_ticks(rig, 12);
    w.hud.aim_mode = ITEM_AIM_MODE;
  } else {
    order_then_ticks(rig, seat, sim::actions::UseItem{sim::ItemTarget(sim::ItemTarget::Attack{id})}, 12);
  }
  w.say(fmt::format("{} raids with attack {}", name, id));
  const auto a = std::ranges::find_if(m.attacks, [&](const sim::AttackState& x) { return x.id == id; });
  if (a != m.attacks.end())
    w.say(fmt::format("its front: {} of {} tiles plains; the cavalry's tag {}", plains_on_front(m, *a), a->front.size(),
                      hud::attack_on_plains(m, *a) ? "shows" : "does not show"));
  const auto [x, y] = front_point_of(w, seat, *land);
  return SceneFocus{x, y, 240};
}

// The seat's Airport put up on its home, its fighters raised to 15; whether it owns one.
bool build_seat_airport(Rig& rig, u16 seat, u32 tile) {
  sim::Match& m = rig.session.match;
  m.settings.instant_build = true;
  order_then_ticks(rig, seat, sim::actions::Build{sim::UnitKind::Airport, tile}, 4);
  bool any = false;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != seat || u.kind != sim::UnitKind::Airport) continue;
    any = true;
    u32& fighters = m.air->airport_hangars[u.tile].stock;
    if (fighters < 16) fighters = 15;
  }
  return any;
}

std::optional<u32> delivery_circle_search(const sim::Match& m, u16 seat, u32 start) {
  const sim::TileMap& map = *m.map;
  const i64 col = start % map.width, row = start / map.width;
  for (u32 r = 70; r <= 140; r += 10)
    for (u32 k = 0; k < 36; ++k) {
      const f64 a = static_cast<f64>(k) / 36.0 * 2.0 * std::numbers::pi;
      const i64 x = col + sat_cast<i32>(r * std::cos(a)), y = row + sat_cast<i32>(r * std::sin(a));
      const std::optional<u32> tile = item_grid_tile(map, x, y);
      if (tile && !sim::check_item_aim(m, seat, sim::ItemKind::FreedomDelivery, *tile).refusal) return tile;
    }
  return std::nullopt;
}

// The first strike or shooting-down of the seat's bombers among the events.
std::optional<sim::Event> delivery_event_for(std::span<const sim::Event> events, u16 seat) {
  for (const sim::Event& e : events) {
    const auto* hit = e.get_if<sim::events::DeliveryStruck>();
    const auto* down = e.get_if<sim::events::DeliveryShotDown>();
    if ((hit && hit->player == seat) || (down && down->player == seat)) return e;
  }
  return std::nullopt;
}

std::optional<SceneFocus> stage_delivery(CaptureWorld& w, Rig& rig, u16 seat, u32 home, const ItemDemoMode& mode) {
  sim::Match& m = w.match();
  const std::string name = m.players[seat].name;
  if (!build_seat_airport(rig, seat, home))
    return item_demo_stops(w, fmt::format("{} could not put up an airport", name));
  std::optional<u32> target = delivery_circle_search(m, seat, home);
  if (!target) target = culture_aim_tile(m, seat, sim::ItemKind::FreedomDelivery, home);
  if (!target) return item_demo_stops(w, fmt::format("{} has no rival land within 150 tiles of its airport", name));
  const u32 start = sim::nearest_ready_airport(m, seat, *target).value_or(home);
  const auto [fx, fy] = item_tile_centre(*m.map, start);
  const auto [tx, ty] = item_tile_centre(*m.map, *target);
  const f32 d = std::hypot(tx - fx, ty - fy);
  if (mode.aim) {
    run_ticks(rig, 4);
    w.hud.aim_mode = ITEM_AIM_MODE;
    return SceneFocus{(fx + tx) / 2, (fy + ty) / 2, std::clamp(d * 1.6f, 150.0f, 420.0f)};
  }
  const sim::actions::UseItem use{sim::ItemTarget(sim::ItemTarget::Tile{*target})};
  if (!mode.run_through) {
    order_then_ticks(rig, seat, use, 60);
    w.say(fmt::format("{}'s bombers fly {:.0f} tiles to ({:.0f},{:.0f})", name, d, tx, ty));
    return SceneFocus{fx + 0.6f * (tx - fx), fy + 0.6f * (ty - fy), std::clamp(d * 1.3f, 150.0f, 380.0f)};
  }
  order_then_ticks(rig, seat, use, 1);
  for (u32 attempt = 0; attempt < 200; ++attempt) {
    if (const std::optional<sim::Event> event = delivery_event_for(m.events, seat)) {
      run_ticks(rig, 5);
      w.say(fmt::format("{}'s Freedom Delivery: {}", name, sim::event_debug_text(*event)));
      return SceneFocus{tx, ty, 130};
    }
    run_ticks(rig, 1);
  }
  w.say(fmt::format("{}'s bombers never came", name));
  return std::nullopt;
}

}  // namespace

// ---- the scans

std::optional<u32> cultureshot_scan(const sim::Match& m, u16 realm, u32 centre, u32 radius) {
  return nearest_in_disk(m, centre, radius, [&](u32 tile) { return rival_land(m, realm, tile); });
}

std::optional<u32> nearest_own_land(const sim::Match& m, u16 realm, u32 centre, u32 radius) {
  return nearest_in_disk(m, centre, radius,
                         [&](u32 tile) { return m.tile_owner[tile] == realm && m.map->is_land(tile); });
}

std::optional<u32> first_rival_border_land(const sim::Match& m, u16 realm, u32 centre, u32 radius) {
  std::optional<u32> found;
  walk_disk(m, centre, radius, [&](u32 tile, u64) {
    const u16 owner = m.tile_owner[tile];
    if (owner == 0 || owner == realm || !m.map->is_land(tile) || !sim::tile_touches_realm(m, realm, tile) ||
        sim::realms_are_friends(m, realm, owner))
      return false;
    found = tile;
    return true;
  });
  return found;
}

std::optional<u32> realm_centre_tile(const sim::Match& m, u16 realm) {
  const std::span<const u32> border = sim::border_tiles(m, realm);
  if (border.empty()) return std::nullopt;
  const std::span<const u32> first = border.first(std::min<usize>(border.size(), 20000));
  f64 cx = 0, cy = 0;
  for (const u32 t : first) cx += t % m.map->width, cy += t / m.map->width;
  const f64 n = static_cast<f64>(first.size());
  const i64 mx = sat_cast<i32>(cx / n), my = sat_cast<i32>(cy / n);
  return static_cast<u32>(my * m.map->width + mx);
}

std::optional<u32> realm_home_tile(const sim::Match& m, u16 realm) {
  const std::optional<u32> mean = realm_centre_tile(m, realm);
  if (!mean) return std::nullopt;
  return nearest_own_land(m, realm, *mean, 40).value_or(sim::border_tiles(m, realm).front());
}

std::optional<u32> culture_aim_tile(const sim::Match& m, u16 realm, sim::ItemKind item, u32 tile) {
  const std::optional<u32> rival = cultureshot_scan(m, realm, tile, 220);
  if (!rival) return std::nullopt;
  const sim::TileMap& map = *m.map;
  const f64 sx = tile % map.width, sy = tile / map.width, rx = *rival % map.width, ry = *rival / map.width;
  const f64 len = std::max(1.0, std::hypot(rx - sx, ry - sy));
  for (const f64 step : {14.0, 10.0, 6.0, 3.0, 0.0}) {
    const i64 x = std::llround(rx + (rx - sx) / len * step), y = std::llround(ry + (ry - sy) / len * step);
    const std::optional<u32> at = item_grid_tile(map, x, y);
    if (at && !sim::check_item_aim(m, realm, item, *at).refusal) return at;
  }
  return std::nullopt;
}

std::vector<u32> own_tiles_ahead(const sim::Match& m, u16 realm, u32 centre, u32 radius, std::pair<f32, f32> point,
                                 std::pair<f32, f32> direction, f32 threshold) {
  std::vector<u32> ahead;
  const u32 width = m.map->width;
  walk_disk(m, centre, radius, [&](u32 tile, u64) {
    const f32 x = static_cast<f32>(tile % width) + 0.5f, y = static_cast<f32>(tile / width) + 0.5f;
    const f32 along = direction.first * (x - point.first) + direction.second * (y - point.second);
    if (m.tile_owner[tile] == realm && along >= threshold) ahead.push_back(tile);
    return false;
  });
  return ahead;
}

std::optional<u32> own_neighbour_nearest(const sim::Match& m, u16 realm, std::span<const u32> tiles, u32 target) {
  std::optional<u32> best;
  f64 best_d = 0;
  for (const u32 tile : tiles)
    each_shot_neighbour(*m.map, tile, [&](u32 n) {
      if (m.tile_owner[n] != realm) return;
      const f64 d = sim::tile_distance(*m.map, n, target);
      if (!best || d < best_d) best = n, best_d = d;
    });
  return best;
}

std::optional<u16> first_bordering_realm(const sim::Match& m, u16 realm) {
  for (const u32 tile : sim::border_tiles(m, realm)) {
    std::optional<u16> found;
    each_shot_neighbour(*m.map, tile, [&](u32 n) {
      const u16 owner = m.tile_owner[n];
      if (!found && owner != 0 && owner != realm && live_realm(m, owner)) found = owner;
    });
    if (found) return found;
  }
  return std::nullopt;
}

std::optional<BorderTileRival> border_tile_rival(const sim::Match& m, u16 realm, u32 own, u32 point) {
  std::optional<BorderTileRival> found;
  each_shot_neighbour(*m.map, own, [&](u32 n) {
    const u16 owner = m.tile_owner[n];
    if (found || owner == 0 || owner == realm || !live_realm(m, owner) || sim::realms_are_friends(m, realm, owner))
      return;
    found = BorderTileRival{sim::tile_distance(*m.map, own, point), own, owner};
  });
  return found;
}

std::optional<CededGround> cede_ground_toward_rival(sim::Match& m, u16 realm, u32 tile, f32 threshold) {
  const std::optional<u32> rival = cultureshot_scan(m, realm, tile, 220);
  if (!rival) return std::nullopt;
  const u16 taker = m.tile_owner[*rival];
  const auto [ax, ay] = item_tile_centre(*m.map, tile);
  const auto [cx, cy] = item_tile_centre(*m.map, *rival);
  const f32 length = std::max(1.0f, std::hypot(cx - ax, cy - ay));
  const std::vector<u32> ahead =
      own_tiles_ahead(m, realm, tile, 90, {ax, ay}, {(cx - ax) / length, (cy - ay) / length}, threshold);
  for (const u32 t : ahead) sim::tile_owner_change(m, t, taker);
  const std::optional<u32> push = own_neighbour_nearest(m, realm, ahead, tile);
  if (!push) return std::nullopt;
  return CededGround{taker, *push};
}

void cede_tiles_around(sim::Match& m, u16 giver, u32 tile, u16 taker) {
  for (const u32 t : realm_tiles_within(m, giver, tile, 13)) sim::tile_owner_change(m, t, taker);
}

void orders_and_ticks(Rig& rig, std::vector<sim::Intent> intents, u32 n) {
  for (sim::Intent& i : intents) rig.session.pending.push_back(std::move(i));
  run_ticks(rig, n);
}

u32 plains_on_front(const sim::Match& m, const sim::AttackState& a) {
  u32 n = 0;
  for (const u32 tile : a.front) {
    const u8 t = m.map->terrain[tile];
    n += (t & sim::LAND_BIT) != 0 && (t & sim::MAGNITUDE_MASK) < 10;
  }
  return n;
}

std::optional<std::pair<f32, f32>> attack_front_point(const CaptureWorld& w, u16 attacker, u16 target) {
  for (const sim::AttackState& a : w.match().attacks) {
    if (a.finished || a.attacker != attacker || a.target != target) continue;
    if (const auto mark = w.view().attack_fronts.find(a.id); mark != w.view().attack_fronts.end()) return mark->second;
  }
  return std::nullopt;
}

// ---- `--demo-item`

std::string normalised_item_name(std::string_view name) {
  std::string out;
  for (const char c : lower(name))
    if (c != ' ' && c != '-' && c != '_') out.push_back(c);
  return out;
}

ItemDemoMode item_demo_mode(std::string_view name) {
  ItemDemoMode mode{.item = normalised_item_name(name)};
  const auto cut = [&](std::string_view end) {
    if (!mode.item.ends_with(end)) return false;
    mode.item.resize(mode.item.size() - end.size());
    return true;
  };
  mode.aim = cut("aim");
  mode.run_through = cut("open");
  mode.run_through = cut("strike") || mode.run_through;
  return mode;
}

bool item_demo_single_charge(std::string_view normalised) {
  return normalised.starts_with("trojan") || normalised.starts_with("horse") ||
         normalised.find("delivery") != std::string_view::npos;
}

f32 parade_focus_distance(f64 distance) { return std::clamp(static_cast<f32>(distance) * 1.7f, 170.0f, 520.0f); }

std::string horse_refused_line(std::span<const sim::Event> events) {
  return "SEA_HORSE_STAGE refused: " + sim::event_list_debug_text(events);
}

std::optional<SceneFocus> stage_item_demo(CaptureWorld& w, std::string_view name, bool as_victim) {
  if (!w.session->local_realm)
    return item_demo_stops(w, "--demo-item needs --hud-as-player, so there is a seat to use it");
  sim::Match& m = w.match();
  const u16 seat = *w.session->local_realm;
  if (!m.settings.cultures || sim::realm_culture(m, seat) == sim::Culture::None)
    return item_demo_stops(w, "--demo-item needs --cultures on and --culture NAME, and a nation dealt it");
  const std::optional<u32> home = realm_home_tile(m, seat);
  if (!home) return item_demo_stops(w, fmt::format("{} owns no land to stage on", m.players[seat].name));
  sim::Realm& realm = m.players[seat];
  realm.gold = RICH_GOLD;
  if (sim::item_charges(realm) == 0) sim::item_charges(realm) = 1;
  const std::pair<f32, f32> c0 = item_tile_centre(*m.map, *home);
  if (item_demo_single_charge(normalised_item_name(name))) sim::item_charges(realm) = 1;
  const ItemDemoMode mode = item_demo_mode(name);
  Rig rig = staging_rig(w);
  const std::string& item = mode.item;
  if (item == "horse" || item == "trojanhorse" || item == "horseinland")
    return stage_sea_horse(w, rig, seat, mode.aim, mode.run_through, as_victim, item == "horseinland");
  if (item == "rations") {
    realm.troops /= 2;
    realm.workers /= 2;
    order_then_ticks(rig, seat, sim::actions::UseItem{sim::ItemTarget(sim::ItemTarget::Nothing{})}, 8);
    w.say(fmt::format("{} ate its Dates and Milk", m.players[seat].name));
    return frame_realm(w, seat, c0);
  }
  if (item == "reduit") {
    order_then_ticks(rig, seat, sim::actions::UseItem{sim::ItemTarget(sim::ItemTarget::Nothing{})}, 40);
    w.say(fmt::format("{} stands behind its R\u00e9duit", m.players[seat].name));
    return frame_realm(w, seat, c0);
  }
  if (item == "doomsday") return stage_parade(w, rig, seat, *home, mode);
  if (item == "greatraid") return stage_great_raid(w, rig, seat, mode);
  if (item == "delivery" || item == "freedomdelivery") return stage_delivery(w, rig, seat, *home, mode);
  w.say(fmt::format("--demo-item: not an item I know ({}); one of rations, reduit, great-raid, trojan-horse[-open], "
                    "freedom-delivery[-strike], doomsday",
                    item));
  return std::nullopt;
}

void follow_staged_seat(CaptureWorld& w, const Options& o, const std::optional<SceneFocus>& focus) {
  if (w.session->local_realm) {
    w.seat = w.session->local_realm;
    w.hud_player = w.seat;
    w.view().viewer = w.seat;
  }
  if (focus && !o.focus) move_capture_camera(w, focus->x, focus->z, focus->distance);
}

void stage_demo_item_capture(CaptureWorld& w, const Options& o) {
  if (!o.demo_item) return;
  const std::optional<SceneFocus> focus = stage_item_demo(w, *o.demo_item, o.as_victim);
  follow_staged_seat(w, o, focus);
}

void culture_caption_row(ui::Ui& ui, std::string_view caption, const hud::Hud& hud, usize index,
                         std::span<const std::string> captions, std::string_view closing) {
  const ui::FontId font = ui::body_font(hud.touch_scale ? 15 * *hud.touch_scale : 13);
  const f32 unbounded = std::numeric_limits<f32>::infinity();
  ui::Label(ui::LayoutJob::simple(std::string(caption), font, ui::LIGHT_TEXT, unbounded)).ui(ui);
  if (index + 1 == captions.size())
    ui::Label(ui::LayoutJob::simple(std::string(closing), font, ui::GOLD, unbounded)).ui(ui);
}

// ---- `--demo-unique`

namespace {

std::string unique_name(const sim::Match& m, u16 realm) { return m.players[realm].name; }

// The unit shown: its card in the HUD and the session's selection.
void unique_select(CaptureWorld& w, std::optional<u32> slot) {
  w.selected_unit = slot;
  w.session->controls.selected_unit = slot;
}

// The slot a unit id lives in now, while the unit lives.
std::optional<u32> unique_slot(const sim::Match& m, u32 id) {
  const sim::UnitSlot at = sim::unit_slot_index(m, id);
  if (!at.found || at.slot >= m.units.size() || !m.units[at.slot].alive) return std::nullopt;
  return at.slot;
}

sim::UnitData::Stronghold* unique_keep(sim::Match& m, std::optional<u32> slot) {
  if (!slot || m.units[*slot].kind != sim::UnitKind::Stronghold) return nullptr;
  return m.units[*slot].data.get_if<sim::UnitData::Stronghold>();
}

// How far the keep's guns reach: the Gotthard's, the Bunker's 5, the Pass's 12;
// nothing once it is gone.
f64 keep_reach(sim::Match& m, std::optional<u32> slot) {
  const sim::UnitData::Stronghold* keep = unique_keep(m, slot);
  if (keep == nullptr) return 0;
  switch (keep->keep) {
    case sim::KeepKind::Gotthard: return sim::GOTTHARD_GUN_REACH;
    case sim::KeepKind::Bunker: return 5;
    case sim::KeepKind::Pass: return 12;
  }
  return 0;
}

void raise_troops(sim::Match& m, u16 realm, f64 floor, f64 ratio) {
  sim::Realm& r = m.players[realm];
  r.troops = std::max(r.troops, floor);
  r.attack_ratio = ratio;
}

sim::LeaderRecord* unique_leader_entry(sim::Match& m, u16 realm) {
  for (sim::LeaderRecord& e : m.leaders)
    if (e.realm == realm) return &e;
  return nullptr;
}

// The Leader's protection ended now.
void end_leader_protection(sim::Match& m, u16 realm) {
  if (sim::LeaderRecord* e = unique_leader_entry(m, realm)) e->tick = m.tick;
}

// Non-zero once the realm's line of leaders has ended.
bool leader_line_value(const sim::Match& m, u16 realm) {
  const sim::LeaderRecord* e = sim::leader_entry_of(m, realm);
  return e != nullptr && e->flag_b;
}

std::optional<u32> leader_tile(const sim::Match& m, u16 realm) {
  const std::optional<u32> slot = sim::leader_unit_of(m, realm);
  return slot ? std::optional<u32>(m.units[*slot].tile) : std::nullopt;
}

// The line every Leader staging begins with when the realm has none.
void no_leader_line(const CaptureWorld& w, u16 realm) {
  w.say(fmt::format("{} has no Supreme Leader: it needs --culture northkorea and the spawn phase over",
                    unique_name(w.match(), realm)));
}

bool faces_live_rival(const sim::Match& m, u16 realm) {
  for (const u32 tile : sim::border_tiles(m, realm))
    if (border_tile_rival(m, realm, tile, tile)) return true;
  return false;
}

// The City of the Sister's take-over: the first point of the rings 6 to 19
// about the home (right, left, down, up) that admits one, ordered with 30 ticks.
void order_sister_city(Rig& rig, u16 realm, u32 home) {
  sim::Match& m = rig.session.match;
  const i64 w = m.map->width, h = m.map->height, hx = home % m.map->width, hy = home / m.map->width;
  for (i64 i = 6; i <= 19; ++i) {
    const std::pair<i64, i64> points[] = {{hx + i, hy}, {hx - i, hy}, {hx, hy + i}, {hx, hy - i}};
    for (const auto& [x, y] : points) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const u32 tile = static_cast<u32>(y * w + x);
      if (sim::build_refusal(m, realm, sim::UnitKind::City, tile)) continue;
      orders_and_ticks(rig, {sim::Intent{realm, sim::actions::Build{sim::UnitKind::City, tile}}}, 30);
      return;
    }
  }
}

SceneFocus focus_at(const sim::TileMap& map, u32 tile, f32 distance) {
  const auto [x, y] = item_tile_centre(map, tile);
  return {x, y, distance};
}

}  // namespace

// ---- the Gotthard

std::vector<AttackInReach> attacks_in_reach(const sim::Match& m, u16 realm, u32 tile, f64 reach) {
  std::vector<AttackInReach> found;
  for (const sim::AttackState& a : m.attacks) {
    if (a.target != realm || a.finished || a.retreating || a.front.empty()) continue;
    std::optional<u32> nearest;
    f64 best = 0;
    for (const u32 f : a.front) {
      const f64 d = sim::tile_distance(*m.map, tile, f);
      if (!nearest || d < best) nearest = f, best = d;
    }
    if (best <= reach) found.push_back({a.id, *nearest, a.attacker, a.troops});
  }
  return found;
}

void draw_gotthard_fire(std::vector<view::Gunfire>& trails, const sim::Match& m, u16 realm, u32 tile,
                        std::span<const AttackInReach> attacks) {
  if (attacks.empty()) return;
  const auto shot = [&](const AttackInReach& a, sim::GunKind gun) {
    return sim::Event{sim::events::StrongholdFired{.owner = realm,
                                                   .from = tile,
                                                   .gun = gun,
                                                   .attacker = a.attacker,
                                                   .attack = a.attack,
                                                   .at = a.front,
                                                   .killed = 0}};
  };
  std::vector<sim::Event> light;
  for (const AttackInReach& a : attacks) light.push_back(shot(a, sim::GunKind::MachineGun));
  view::collect_stronghold_shots(trails, m, light, 4.7f);
  const sim::Event first = shot(attacks.front(), sim::GunKind::Artillery);
  view::collect_stronghold_shots(trails, m, std::span(&first, 1), 4.23f);
  const sim::Event last = shot(attacks.back(), sim::GunKind::Artillery);
  view::collect_stronghold_shots(trails, m, std::span(&last, 1), 3.25f);
}

std::optional<SceneFocus> stage_gotthard(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  const std::string name = unique_name(m, n);
  const std::optional<u32> keep = sim::stronghold_of(m, n);
  if (!keep)
    return item_demo_stops(
        w, fmt::format("{} has no Gotthard: it needs --culture switzerland and the spawn phase over", name));
  const u32 g = m.units[*keep].tile, id = sim::unit_id_of(m, *keep);
  const std::optional<u32> rival = cultureshot_scan(m, n, g, 220);
  if (!rival) return item_demo_stops(w, fmt::format("{} has no rival within 220 tiles of its Gotthard", name));
  const u16 x = m.tile_owner[*rival];
  const auto [gx, gy] = item_tile_centre(*m.map, g);
  const auto [cx, cy] = item_tile_centre(*m.map, *rival);
  const f32 length = std::max(1.0f, std::hypot(cx - gx, cy - gy));
  const std::pair<f32, f32> toward{(cx - gx) / length, (cy - gy) / length};
  const std::vector<u32> ahead = own_tiles_ahead(m, n, g, 60, {gx, gy}, toward, 18);
  for (const u32 t : ahead) sim::tile_owner_change(m, t, x);
  const std::optional<u32> push = own_neighbour_nearest(m, n, ahead, g);
  if (!push) return item_demo_stops(w, fmt::format("{}'s Gotthard has no ground of its own toward {}", name, x));
  raise_troops(m, x, 1'500'000, 0.4);
  orders_and_ticks(rig, {sim::Intent{x, sim::actions::Attack{*push}}}, 30);
  std::vector<AttackInReach> attacks = attacks_in_reach(m, n, g, keep_reach(m, unique_slot(m, id)));
  if (attacks.empty()) return item_demo_stops(w, fmt::format("no attack on {} came within its Gotthard's reach", name));
  std::ranges::stable_sort(attacks, [](const AttackInReach& a, const AttackInReach& b) {
    return std::strong_order(a.troops, b.troops) > 0;
  });
  draw_gotthard_fire(w.view().gunfire, m, n, g, attacks);
  unique_select(w, unique_slot(m, id));
  const u32 front = attacks.front().front, width = m.map->width;
  w.say(fmt::format("{}'s Gotthard at ({},{}) fires on {} attack(s) in reach, the largest's front nearest it at ({},{})",
                    name, g % width, g / width, attacks.size(), front % width, front / width));
  const auto [fx, fy] = item_tile_centre(*m.map, front);
  return SceneFocus{0.45f * fx + 0.55f * gx, 0.45f * fy + 0.55f * gy, 95};
}

SceneFocus stage_gotthard_siege(CaptureWorld& w, u16 n, SceneFocus focus) {
  sim::Match& m = w.match();
  const std::optional<u32> keep = sim::stronghold_of(m, n);
  if (!keep) return focus;
  const std::optional<sim::StrongholdView> before = sim::stronghold_view_at(m, *keep);
  if (!before) return focus;
  const f64 s = before->besieging_troops, h = before->defenders;
  if (s > 0)
    for (sim::AttackState& a : m.attacks)
      if (a.target == n && !a.finished && !a.retreating) a.troops *= h * 2.4 / s;
  // Held 22 s under siege, its first warning already given.
  if (sim::UnitData::Stronghold* k = unique_keep(m, keep)) {
    k->siege = 220;
    k->told = 1;
  }
  if (const std::optional<sim::StrongholdView> after = sim::stronghold_view_at(m, *keep)) {
    // Adding +0 prints a keep without besiegers (its sum is −0) as 0.00.
    const f64 ratio = after->besieging_troops / after->defenders + 0.0;
    w.say(fmt::format("besieged at {:.2f} : 1, {} s held", ratio, after->siege / 10));
  }
  return focus;
}

// ---- the Beachhead Camp

std::optional<SceneFocus> stage_camp(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  const std::string name = unique_name(m, n);
  if (sim::realm_culture(m, n) != sim::Culture::Greece)
    return item_demo_stops(w, "--demo-unique camp needs --culture greece");
  const std::optional<u32> home = realm_home_tile(m, n);
  if (!home) return item_demo_stops(w, fmt::format("{} owns no land to stage on", name));
  raise_troops(m, n, 2'000'000, 0.3);
  const sim::TileMap& map = *m.map;
  const i64 hx = *home % map.width, hy = *home / map.width;
  bool sailed = false;
  for (u32 r = 10; r <= 150 && !sailed; r += 10)
    for (u32 j = 0; j < 24 && !sailed; ++j) {
      const f64 angle = static_cast<f64>(j) / 24.0 * 2.0 * std::numbers::pi;
      const i64 x = hx + sat_cast<i32>(std::cos(angle) * r), y = hy + sat_cast<i32>(std::sin(angle) * r);
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 tile = static_cast<u32>(y * map.width + x);
      const u16 owner = m.tile_owner[tile];
      if (owner == 0 || owner == n || !live_realm(m, owner) || sim::realms_are_friends(m, n, owner) ||
          !sim::touches_ocean(map, tile))
        continue;
      // One step straight through the match: no feed or sound hears a refused try.
      const sim::Intent boat{n, sim::actions::Boat{tile}};
      const std::vector<sim::Event>& events = sim::step_match(m, std::span(&boat, 1));
      sailed = std::ranges::none_of(events, [n](const sim::Event& e) {
        const auto* refused = e.get_if<sim::events::Refused>();
        return refused != nullptr && refused->player == n;
      });
    }
  if (!sailed) return item_demo_stops(w, fmt::format("{} found no shore the rules would send a boat to", name));
  const auto last_camp = [&]() -> std::optional<u32> {
    for (auto it = m.beachhead_camps.rbegin(); it != m.beachhead_camps.rend(); ++it)
      if (it->realm == n) return it->tile;
    return std::nullopt;
  };
  std::optional<u32> camp;
  for (u32 t = 0; t < 600 && !camp; ++t) {
    run_ticks(rig, 1);
    camp = last_camp();
  }
  if (!camp) return item_demo_stops(w, fmt::format("{}'s boat pitched no camp", name));
  orders_and_ticks(rig, {}, 20);
  w.say(fmt::format("{} landed and pitched a Beachhead Camp", name));
  return focus_at(map, *camp, 34);
}

// ---- the cavalry

std::optional<CavalryRival> cavalry_rival(const sim::Match& m, u16 n) {
  struct Tally {
    u64 plains = 0, border = 0;
    std::optional<u32> plains_tile;
  };
  std::map<u16, Tally> tally;
  const sim::TileMap& map = *m.map;
  for (const u32 tile : sim::border_tiles(m, n)) {
    const u32 width = map.width, count = map.width * map.height;
    std::array<std::optional<u32>, 4> around{};
    if (tile % width > 0) around[0] = tile - 1;
    if (tile % width + 1 < width) around[1] = tile + 1;
    if (tile >= width) around[2] = tile - width;
    if (tile + width < count) around[3] = tile + width;
    for (const std::optional<u32>& nb : around) {
      if (!nb) continue;
      const u16 owner = m.tile_owner[*nb];
      if (owner == 0 || owner == n || !map.is_land(*nb) || sim::realms_are_friends(m, n, owner) ||
          !live_realm(m, owner))
        continue;
      Tally& t = tally[owner];
      t.border += 1;
      if ((map.terrain[*nb] & sim::MAGNITUDE_MASK) < 10) {
        t.plains += 1;
        t.plains_tile = *nb;
      }
    }
  }
  std::optional<CavalryRival> best;
  for (const auto& [realm, t] : tally) {
    if (t.border < 8 || !t.plains_tile) continue;
    if (!best || t.plains * best->border > best->plains * t.border)
      best = CavalryRival{realm, t.plains, t.border, *t.plains_tile};
  }
  return best;
}

std::optional<SceneFocus> stage_cavalry(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  const std::optional<CavalryRival> rival = cavalry_rival(m, n);
  if (!rival) return item_demo_stops(w, "--demo-unique cavalry: no rival with plains along the border");
  w.say(fmt::format("--demo-unique cavalry: {} on {}: {} of {} border tiles plains", unique_name(m, n),
                    unique_name(m, rival->rival), rival->plains, rival->border));
  orders_and_ticks(rig, {sim::Intent{n, sim::actions::Attack{rival->plains_tile}}}, 12);
  const auto attack = std::ranges::find_if(m.attacks, [&](const sim::AttackState& a) {
    return !a.finished && a.attacker == n && a.target == rival->rival;
  });
  if (attack == m.attacks.end()) return std::nullopt;
  w.say(fmt::format("its front: {} of {} tiles plains; the cavalry's tag {}", plains_on_front(m, *attack),
                    attack->front.size(), hud::attack_on_plains(m, *attack) ? "shows" : "does not show"));
  const auto [x, y] =
      attack_front_point(w, n, rival->rival).value_or(item_tile_centre(*m.map, rival->plains_tile));
  return SceneFocus{x, y, 240};
}

// ---- the Supreme Leader

std::optional<SceneFocus> stage_leader(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  const std::optional<u32> slot = sim::leader_unit_of(m, n);
  if (!slot) {
    no_leader_line(w, n);
    return std::nullopt;
  }
  const u32 id = sim::unit_id_of(m, *slot), l = m.units[*slot].tile;
  end_leader_protection(m, n);
  const std::optional<CededGround> ceded = cede_ground_toward_rival(m, n, l, 24);
  if (!ceded) return item_demo_stops(w, fmt::format("{} has no rival near its Leader to push on him", unique_name(m, n)));
  const u16 x = ceded->rival;
  const u32 q = ceded->push;
  const i64 width = m.map->width, height = m.map->height;
  const i64 lx = l % width, ly = l / width, qx = q % width, qy = q / width;
  const i64 wx = lx + (qx - lx) * 2 / 5, wy = ly + (qy - ly) * 2 / 5;
  std::optional<u32> walk;
  if (wx >= 0 && wy >= 0 && wx < width && wy < height && m.tile_owner[static_cast<u32>(wy * width + wx)] == n)
    walk = static_cast<u32>(wy * width + wx);
  raise_troops(m, x, 1'500'000, 0.3);
  std::vector<sim::Intent> orders{sim::Intent{x, sim::actions::Attack{q}}};
  if (walk) orders.push_back(sim::Intent{n, sim::actions::MoveLeader{*walk}});
  orders_and_ticks(rig, std::move(orders), 6);
  const std::optional<u32> now = unique_slot(m, id);
  unique_select(w, now);
  const auto [ax, ay] = item_tile_centre(*m.map, now ? m.units[*now].tile : l);
  const auto [px, py] = item_tile_centre(*m.map, q);
  w.say(fmt::format("{}'s Supreme Leader at ({:.0f},{:.0f}) walks toward {}'s push at ({:.0f},{:.0f})",
                    unique_name(m, n), ax, ay, unique_name(m, x), px, py));
  return SceneFocus{0.65f * ax + 0.35f * px, 0.65f * ay + 0.35f * py, 48};
}

std::optional<SceneFocus> stage_bunker(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  if (!sim::leader_unit_of(m, n)) {
    no_leader_line(w, n);
    return std::nullopt;
  }
  const std::string name = unique_name(m, n);
  const std::optional<u32> bunker = sim::stronghold_of(m, n);
  if (!bunker) return item_demo_stops(w, fmt::format("{}'s Bunker has fallen", name));
  const u32 id = sim::unit_id_of(m, *bunker), tile = m.units[*bunker].tile;
  orders_and_ticks(rig, {sim::Intent{n, sim::actions::LeaderBunker{true}}}, 3);
  for (u32 t = 0; t < 400 && !sim::leader_inside(m, n); ++t) run_ticks(rig, 1);
  const std::optional<u32> now = unique_slot(m, id);
  if (sim::UnitData::Stronghold* keep = unique_keep(m, now)) keep->hits = 1;
  unique_select(w, now);
  if (!sim::leader_inside(m, n)) return item_demo_stops(w, fmt::format("{}'s Leader did not get into the Bunker", name));
  w.say(fmt::format("{}'s Leader is in the Bunker, one hit taken", name));
  return focus_at(*m.map, tile, 40);
}

std::optional<SceneFocus> stage_leader_death(CaptureWorld& w, Rig& rig, u16 n, bool sister) {
  sim::Match& m = w.match();
  const std::optional<u32> start = leader_tile(m, n);
  if (!start) {
    no_leader_line(w, n);
    return std::nullopt;
  }
  const std::string name = unique_name(m, n);
  const u32 home = realm_home_tile(m, n).value_or(*start);
  if (sister) {
    m.players[n].gold = std::max(m.players[n].gold, 10'000'000.0);
    order_sister_city(rig, n, home);
  }
  end_leader_protection(m, n);
  const u32 l = leader_tile(m, n).value_or(*start);
  if (!faces_live_rival(m, n)) cede_ground_toward_rival(m, n, l, 12);
  std::optional<BorderTileRival> front;
  for (const u32 tile : sim::border_tiles(m, n)) {
    const std::optional<BorderTileRival> b = border_tile_rival(m, n, tile, l);
    if (b && (!front || b->distance < front->distance)) front = b;
  }
  if (!front) return item_demo_stops(w, fmt::format("{} has no rival bordering it near its Leader", name));
  const u32 t = front->tile;
  const u16 x = front->rival;
  orders_and_ticks(rig, {sim::Intent{n, sim::actions::MoveLeader{t}}}, 1);
  for (u32 i = 0; i < 400 && leader_tile(m, n).value_or(t) != t; ++i) run_ticks(rig, 1);
  cede_tiles_around(m, n, t, x);
  run_ticks(rig, 2);
  if (sim::leader_unit_of(m, n))
    return item_demo_stops(w, fmt::format("{}'s Leader still lives: {} did not take his tile", name, unique_name(m, x)));
  if (sister) {
    run_ticks(rig, 310);
    const std::optional<u32> her = sim::leader_unit_of(m, n);
    if (!her) return item_demo_stops(w, fmt::format("{}'s Sister did not take over", name));
    unique_select(w, her);
    w.say(fmt::format("{}'s Sister takes over", name));
    return focus_at(*m.map, m.units[*her].tile, 45);
  }
  run_ticks(rig, 40);
  w.say(fmt::format("{} mourns its Supreme Leader", name));
  if (const std::optional<u32> keep = sim::stronghold_of(m, n)) {
    unique_select(w, keep);
    return focus_at(*m.map, m.units[*keep].tile, 60);
  }
  return focus_at(*m.map, home, 120);
}

std::optional<u16> stage_sister_death(CaptureWorld& w, Rig& rig, u16 n) {
  sim::Match& m = w.match();
  run_ticks(rig, 601);
  const std::optional<u32> s = leader_tile(m, n);
  if (!s || m.players.size() < 2) return std::nullopt;
  std::optional<u16> viewer;
  f64 viewer_d = 0;
  for (u16 r = 1; r < m.players.size(); ++r) {
    const sim::Realm& realm = m.players[r];
    if (r == n || !live_realm(m, r) || realm.surrendered_at || sim::realms_are_friends(m, n, r) || realm.tiles == 0)
      continue;
    std::optional<f64> nearest;
    for (const u32 tile : sim::border_tiles(m, r))
      if (const f64 d = sim::tile_distance(*m.map, tile, *s); !nearest || d < *nearest) nearest = d;
    if (nearest && (!viewer || *nearest < viewer_d)) viewer = r, viewer_d = *nearest;
  }
  if (!viewer) return std::nullopt;
  w.session->local_realm = viewer;
  w.seat = viewer;
  w.hud.messages.clear();
  cede_tiles_around(m, n, *s, *viewer);
  run_ticks(rig, 20);
  if (!leader_line_value(m, n)) {
    w.say(fmt::format("{}'s Sister still lives", unique_name(m, n)));
    return std::nullopt;
  }
  w.say(fmt::format("{}'s Sister is dead: the line has ended", unique_name(m, n)));
  return viewer;
}

// ---- the dispatcher

SceneFocus hand_over_view(CaptureWorld& w, u16 realm, u16 viewer) {
  const sim::Match& m = w.match();
  w.session->local_realm = viewer;
  w.seat = viewer;
  w.hud_player = viewer;
  w.view().viewer = viewer;
  unique_select(w, std::nullopt);
  std::pair<f32, f32> centre{0, 0};
  if (const std::optional<u32> home = realm_home_tile(m, realm)) centre = item_tile_centre(*m.map, *home);
  for (const view::RealmCentroid& label : w.view().realm_centroids)
    if (label.realm == realm) centre = {label.x, label.z};
  w.say(fmt::format("{} seen by {}: its centre is at {:.0f},{:.0f}", unique_name(m, realm), unique_name(m, viewer),
                    centre.first, centre.second));
  const f32 d = std::clamp(std::sqrt(static_cast<f32>(m.players[realm].tiles)) * 3.4f, 220.0f, 640.0f);
  return {centre.first, centre.second, d};
}

std::optional<SceneFocus> stage_unique_demo(CaptureWorld& w, Rig& rig, std::string_view name) {
  if (!w.session->local_realm)
    return item_demo_stops(w, "--demo-unique needs --hud-as-player, so there is a realm to stage it for");
  const u16 n = *w.session->local_realm;
  if (name == "gotthard") return stage_gotthard(w, rig, n);
  if (name == "siege") {
    const std::optional<SceneFocus> focus = stage_gotthard(w, rig, n);
    return focus ? std::optional(stage_gotthard_siege(w, n, *focus)) : std::nullopt;
  }
  if (name == "camp") return stage_camp(w, rig, n);
  if (name == "cavalry") return stage_cavalry(w, rig, n);
  if (name == "leader") return stage_leader(w, rig, n);
  if (name == "bunker") return stage_bunker(w, rig, n);
  if (name == "mourning") return stage_leader_death(w, rig, n, false);
  if (name == "sister") return stage_leader_death(w, rig, n, true);
  if (name == "mourned" || name == "sister-seen") {
    if (!stage_leader_death(w, rig, n, name == "sister-seen")) return std::nullopt;
    const std::optional<u16> viewer = first_bordering_realm(w.match(), n);
    if (!viewer) return std::nullopt;
    return hand_over_view(w, n, *viewer);
  }
  if (name == "fallen") {
    if (!stage_leader_death(w, rig, n, true)) return std::nullopt;
    const std::optional<u16> viewer = stage_sister_death(w, rig, n);
    if (!viewer) return std::nullopt;
    return hand_over_view(w, n, *viewer);
  }
  return item_demo_stops(w, fmt::format("--demo-unique: not a unique I know ({}); gotthard, siege, camp, cavalry, leader, "
                                     "bunker, mourning, sister, mourned, sister-seen or fallen",
                                     name));
}

void stage_demo_unique_capture(CaptureWorld& w, const Options& o) {
  if (!o.demo_unique) return;
  Rig rig = staging_rig(w);
  const std::optional<SceneFocus> focus = stage_unique_demo(w, rig, *o.demo_unique);
  follow_staged_seat(w, o, focus);
}

}  // namespace wq::app
