#include "wq_app/captures/cultureshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/touch_targets.h"
#include "wq_base/panic.h"
#include "wq_base/numeric.h"
#include "wq_base/text.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/hud.h"
#include "wq_sim/air.h"
#include "wq_sim/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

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
template <class F>
void walk_disk(const sim::Match& m, u32 centre, u32 radius, F&& visit) {
  const sim::TileMap& map = *m.map;
  WQ_ASSERT(map.width != 0 && centre < map.width * map.height);
  const i64 cx = centre % map.width, cy = centre / map.width, r = radius;
  for (i64 y = std::max<i64>(0, cy - r); y <= std::min<i64>(i64{map.height} - 1, cy + r); ++y)
    for (i64 x = std::max<i64>(0, cx - r); x <= std::min<i64>(i64{map.width} - 1, cx + r); ++x) {
      const i64 s = (y - cy) * (y - cy) + (x - cx) * (x - cx);
      if (s > r * r) continue;
      if (visit(static_cast<u32>(y * map.width + x), static_cast<u64>(s))) return;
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

std::pair<f32, f32> item_tile_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

std::optional<u32> item_grid_tile(const sim::TileMap& map, i64 x, i64 y) {
  if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
  return static_cast<u32>(y * map.width + x);
}

Rig rig_of(CaptureWorld& w) { return Rig{w.match(), w.session->pending, w.hud, [&w] { capture_tick(w); }, say_of(w)}; }

// The realm framed: its label point (else the fallback) at √tiles × 3.4 within 220 to 640.
SceneFocus frame_realm(const CaptureWorld& w, u16 realm, std::pair<f32, f32> fallback) {
  const std::pair<f32, f32> at = realm_label_point(*w.session, realm).value_or(fallback);
  const f32 d = std::clamp(std::sqrt(static_cast<f32>(w.match().players[realm].tiles)) * 3.4f, 220.0f, 640.0f);
  return {at.first, at.second, d};
}

// The label point of the realm's front with the tile's owner; the tile's centre without one.
std::pair<f32, f32> front_point_of(const CaptureWorld& w, u16 realm, u32 tile) {
  const sim::Match& m = w.match();
  const u16 other = m.tile_owner[tile];
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.attacker != realm || a.target != other) continue;
    if (const auto mark = w.view().attack_fronts.find(a.id); mark != w.view().attack_fronts.end()) return mark->second;
  }
  return item_tile_centre(*m.map, tile);
}

// The front's tiles that are plains: land below height 10.
u32 plains_on_front(const sim::Match& m, const sim::AttackState& a) {
  u32 n = 0;
  for (const u32 tile : a.front) {
    const u8 t = m.map->terrain[tile];
    n += (t & sim::LAND_BIT) != 0 && (t & 0x1E) < 10;
  }
  return n;
}

std::optional<u32> first_structure(const sim::Match& m, u16 realm, sim::UnitKind kind) {
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.alive && u.owner == realm && u.kind == kind && u.data.get_if<sim::UnitData::Structure>()) return slot;
  }
  return std::nullopt;
}

// The orders appended to the pending list, then n ticks: the first carries them.
void orders_and_ticks(Rig& rig, std::vector<sim::Intent> intents, u32 n) {
  for (sim::Intent& i : intents) rig.pending.push_back(std::move(i));
  run_ticks(rig, n);
}
void order_then_ticks(Rig& rig, u16 realm, sim::Action action, u32 n) {
  orders_and_ticks(rig, {sim::Intent{realm, std::move(action)}}, n);
}

std::optional<SceneFocus> stage_parade(CaptureWorld& w, Rig& rig, u16 seat, u32 home, const ItemDemoMode& mode) {
  sim::Match& m = w.match();
  const std::string name = m.players[seat].name;
  m.settings.instant_build = true;
  order_then_ticks(rig, seat, sim::actions::Build{sim::UnitKind::MissileSilo, home}, 4);
  const std::optional<u32> silo = first_structure(m, seat, sim::UnitKind::MissileSilo);
  if (!silo) return item_demo_stops(w, fmt::format("{} could not put up a silo", name));
  const std::optional<u32> target = cultureshot_scan(m, seat, home, 220);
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
  sim::Match& m = rig.match;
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

std::optional<std::string> delivery_event_for(std::span<const sim::Event> events, u16 seat) {
  for (const sim::Event& e : events) {
    const auto* hit = e.get_if<sim::events::DeliveryStruck>();
    const auto* down = e.get_if<sim::events::DeliveryShotDown>();
    if ((hit && hit->player == seat) || (down && down->player == seat)) return sim::event_debug_text(e);
  }
  return std::nullopt;
}

std::optional<SceneFocus> stage_delivery(CaptureWorld& w, Rig& rig, u16 seat, u32 home, const ItemDemoMode& mode) {
  sim::Match& m = w.match();
  const std::string name = m.players[seat].name;
  if (!build_seat_airport(rig, seat, home))
    return item_demo_stops(w, fmt::format("{} could not put up an airport", name));
  std::optional<u32> target = delivery_circle_search(m, seat, home);
  if (!target) target = aim_near_rival(m, seat, sim::ItemKind::FreedomDelivery, home);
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
    if (const std::optional<std::string> event = delivery_event_for(m.events, seat)) {
      run_ticks(rig, 5);
      w.say(fmt::format("{}'s Freedom Delivery: {}", name, *event));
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

std::optional<u32> realm_home_tile(const sim::Match& m, u16 realm) {
  const std::span<const u32> border = sim::border_tiles(m, realm);
  if (border.empty()) return std::nullopt;
  const std::span<const u32> first = border.first(std::min<usize>(border.size(), 20000));
  f64 cx = 0, cy = 0;
  for (const u32 t : first) cx += t % m.map->width, cy += t / m.map->width;
  const f64 n = static_cast<f64>(first.size());
  const i64 mx = sat_cast<i32>(cx / n), my = sat_cast<i32>(cy / n);
  const u32 mean = static_cast<u32>(my * m.map->width + mx);
  return nearest_own_land(m, realm, mean, 40).value_or(first.front());
}

std::optional<u32> aim_near_rival(const sim::Match& m, u16 realm, sim::ItemKind item, u32 tile) {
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
  Rig rig = rig_of(w);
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

void stage_demo_item_capture(CaptureWorld& w, const Options& o) {
  if (!o.demo_item) return;
  const std::optional<SceneFocus> focus = stage_item_demo(w, *o.demo_item, o.as_victim);
  if (w.session->local_realm) {
    w.seat = w.session->local_realm;
    w.hud_player = w.seat;
    w.view().viewer = w.seat;
  }
  if (focus && !o.focus) move_capture_camera(w, focus->x, focus->z, focus->distance);
}

void culture_caption_row(ui::Ui& ui, std::string_view caption, const hud::Hud& hud, usize index,
                         std::span<const std::string> captions, std::string_view closing) {
  const ui::FontId font = ui::body_font(hud.touch_scale ? 15 * *hud.touch_scale : 13);
  const f32 unbounded = std::numeric_limits<f32>::infinity();
  ui::Label(ui::LayoutJob::simple(std::string(caption), font, ui::LIGHT_TEXT, unbounded)).ui(ui);
  if (index + 1 == captions.size())
    ui::Label(ui::LayoutJob::simple(std::string(closing), font, ui::GOLD, unbounded)).ui(ui);
}

}  // namespace wq::app
