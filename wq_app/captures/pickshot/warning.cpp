// The warning shot of `--picks-demo`: the seat learns Warning Shots, waits for
// a rival's trade ship to sail away past its coast at the right distance,
// builds a Port there and buys a Warship beside it; the match then fires,
// holds and takes by itself. The watch follows the shell, the hold and the
// take in the unit list, and turns the capture's camera across the line of fire.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/warning.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::UnitKind;

constexpr u32 WARNING_SEARCH_TICKS = 6000;
constexpr u32 SITE_REBUILD_TICKS = 500;
constexpr f64 SITE_SPACING = 6.0;
constexpr f64 SHIP_NEAREST = 47.0, SHIP_FARTHEST = 53.0;
constexpr u64 LOOK_AHEAD_STEPS = 20;
constexpr f64 AHEAD_GAIN = 12.0;
constexpr i32 OPEN_WATER_RADIUS = 4;
constexpr f32 WARNING_NEAR_DISTANCE = 60.0f, WARNING_FAR_DISTANCE = 200.0f;

struct PortSite {
  u32 site = 0;
  u32 water = 0;
};

std::vector<PortSite> port_sites(const sim::Match& m, u16 seat) {
  std::vector<PortSite> sites;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != seat || sim::build_refusal(m, seat, UnitKind::Port, t)) continue;
    if (std::ranges::any_of(sites, [&](const PortSite& s) { return sim::tile_distance(*m.map, s.site, t) < SITE_SPACING; }))
      continue;
    if (const std::optional<u32> w = sim::water_neighbour(*m.map, t)) sites.push_back({t, *w});
  }
  return sites;
}

bool friend_or_self(const sim::Match& m, u16 seat, u16 realm) {
  return realm == seat || sim::realms_are_friends(m, seat, realm);
}

// The first (ship slot, site) that fits, in unit then site order.
std::optional<std::pair<u32, PortSite>> fitting_ship(const sim::Match& m, u16 seat, std::span<const PortSite> sites) {
  const sim::TileMap& map = *m.map;
  const f64 reach = sim::has_research(m, seat, sim::TechId::Rocketry) ? 235.0 : 160.0;
  const std::vector<u32> warships = seat_warship_tiles(m, seat);
  for (u32 i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != UnitKind::TradeShip || !open_water_disc(map, u.tile, OPEN_WATER_RADIUS)) continue;
    if (!std::ranges::all_of(warships, [&](u32 w) { return sim::tile_distance(map, w, u.tile) > reach; })) continue;
    const auto* s = u.data.get_if<sim::UnitData::TradeShip>();
    if (s == nullptr || u.owner == 0 || s->held_until != 0 || s->path.empty()) continue;
    const u64 last = s->path.size() - 1;
    const u32 next = s->path[std::min(last, s->step + 1)];
    const u32 ahead = s->path[std::min(last, s->step + LOOK_AHEAD_STEPS)];
    for (const PortSite& site : sites) {
      if (friend_or_self(m, seat, u.owner) || friend_or_self(m, seat, s->dest_owner) || s->safe_until > m.tick) continue;
      const u32 body = sim::water_body(m, u.tile);
      if (body == 0 || body != sim::water_body(m, site.water)) continue;
      const f64 d = sim::tile_distance(map, u.tile, site.water);
      if (d < SHIP_NEAREST || d > SHIP_FARTHEST) continue;
      if (sim::tile_distance(map, next, site.water) <= d) continue;
      if (sim::tile_distance(map, ahead, site.water) <= d + AHEAD_GAIN) continue;
      if (!open_water_disc(map, ahead, OPEN_WATER_RADIUS)) continue;
      return std::pair{i, site};
    }
  }
  return std::nullopt;
}

std::optional<u32> slot_of_id(const sim::Match& m, u32 id) {
  const sim::UnitSlot at = sim::unit_slot_index(m, id);
  return at.found && at.slot < m.units.size() ? std::optional(at.slot) : std::nullopt;
}

std::string some_tick(std::optional<u32> tick) { return tick ? fmt::format("Some({})", *tick) : std::string("None"); }

}  // namespace

std::vector<u32> seat_warship_tiles(const sim::Match& m, u16 seat) {
  std::vector<u32> tiles;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == seat && u.kind == UnitKind::Warship) tiles.push_back(u.tile);
  return tiles;
}

bool open_water_disc(const sim::TileMap& map, u32 centre, i32 radius) {
  bool open = true;
  sim::for_tiles_within(map, centre, radius, [&](u32 t) { open = open && !map.is_land(t); });
  return open;
}

PickshotFrame stage_warning_shot(std::string_view state, f32, f32, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  constexpr std::array WARNING_SHOTS{sim::TechId::WarningShots};
  grant_research(rig, seat, WARNING_SHOTS);
  std::vector<PortSite> sites;
  std::optional<std::pair<u32, PortSite>> fit;
  for (u32 t = 0; t < WARNING_SEARCH_TICKS && !fit; ++t) {
    if (t % SITE_REBUILD_TICKS == 0) sites = port_sites(m, seat);
    if (t % 2 == 0) fit = fitting_ship(m, seat, sites);
    if (!fit) run_ticks(rig, 1);
  }
  if (!fit) {
    const auto others = std::ranges::count_if(
        m.units, [&](const sim::Unit& u) { return u.alive && u.kind == UnitKind::TradeShip && u.owner != seat; });
    rig.line(fmt::format("--picks-demo {}: no trade ship came by the seat's coast ({} port sites) in {} ticks ({} "
                         "others' at sea at t{})",
                         state, sites.size(), WARNING_SEARCH_TICKS, others, m.tick));
    return failed();
  }
  const auto [found, site] = *fit;
  top_up_gold(m, seat);
  if (m.tile_unit[site.site] == 0) {
    m.settings.instant_build = true;
    order_and_tick(rig, seat, sim::Action::Build{UnitKind::Port, site.site});
    m.settings.instant_build = false;
  }
  order_and_tick(rig, seat, sim::Action::BuyWarship{site.water});
  const std::optional<WarningWatch> watch = start_warning_watch(state, m, seat);
  std::optional<u32> hunted = found;
  if (watch && watch->target) hunted = slot_of_id(m, *watch->target);
  const u32 ship = hunted.value_or(found);
  const sim::Unit& s = m.units[ship];
  const auto* route = s.data.get_if<sim::UnitData::TradeShip>();
  const sim::TileMap& map = *m.map;
  const f64 off = sim::tile_distance(map, s.tile, site.water);
  rig.line(fmt::format("real warning-shot setup t{}: warship at {}, hunting trade ship {} (found {}) of {} bound for {} "
                       "at {}, {:.1f} tiles off",
                       m.tick, tile_pair(m, site.water), ship, found, realm_display_name(m, s.owner),
                       route ? realm_display_name(m, route->dest_owner) : std::string(), tile_pair(m, s.tile), off));
  rig.selection = std::optional<u32>{};
  rig.hud.messages.clear();
  u32 aim = s.tile;
  if (route && !route->path.empty())
    aim = route->path[std::min<u64>(route->path.size() - 1, route->step + static_cast<u64>(off / 3.0))];
  const auto [cx, cz] = centre_of(m, site.water);
  const auto [ax, az] = centre_of(m, aim);
  return {FrameKind::Staged,
          {cx + 0.7f * (ax - cx), cz + 0.7f * (az - cz),
           state == "warning-shot-far" ? WARNING_FAR_DISTANCE : WARNING_NEAR_DISTANCE}};
}

std::optional<WarningWatch> start_warning_watch(std::string_view state, const sim::Match& m, std::optional<u16> seat) {
  if (!is_warning_shot_scene(state) || !seat) return std::nullopt;
  for (u32 i = static_cast<u32>(m.units.size()); i-- > 0;) {
    const sim::Unit& u = m.units[i];
    if (u.kind != UnitKind::Warship || u.owner != *seat) continue;
    WarningWatch w{.warship = sim::unit_id_of(m, i), .seat = *seat};
    if (const auto* ws = u.data.get_if<sim::UnitData::Warship>(); ws && ws->target && *ws->target < m.units.size())
      w.target = sim::unit_id_of(m, *ws->target);
    update_warning_watch(w, m);
    return w;
  }
  return std::nullopt;
}

void update_warning_watch(WarningWatch& w, const sim::Match& m) {
  const std::optional<u32> warship = slot_of_id(m, w.warship);
  for (const sim::Unit& u : m.units) {
    const auto* shell = u.data.get_if<sim::UnitData::Shell>();
    if (u.owner != w.seat || shell == nullptr || !warship || shell->from != *warship) continue;
    if (!w.shot) w.shot = m.tick;
    if (!w.target && shell->target < m.units.size()) w.target = sim::unit_id_of(m, shell->target);
    break;
  }
  if (!w.target || w.hit) return;
  if (const std::optional<u32> t = slot_of_id(m, *w.target))
    if (const auto* s = m.units[*t].data.get_if<sim::UnitData::TradeShip>(); s && s->held_until != 0)
      w.hit = s->held_until - 60;
}

bool warning_frame_ready(WarningWatch& w, u32 n, const sim::Match& m) {
  update_warning_watch(w, m);
  if (n == 1) return (w.shot && u64{m.tick} >= u64{*w.shot} + 3) || w.hit.has_value();
  if (n < w.frames && w.hit && u64{m.tick} >= u64{*w.hit} + 5 * u64{n} - 5) return true;
  const std::optional<u32> target = w.target ? slot_of_id(m, *w.target) : std::nullopt;
  return target && m.units[*target].owner == w.seat;
}

std::optional<f32> warning_watch_yaw(const WarningWatch& w, const sim::Match& m) {
  const std::optional<u32> ship = slot_of_id(m, w.warship);
  const std::optional<u32> target = w.target ? slot_of_id(m, *w.target) : std::nullopt;
  if (!ship || !target) return std::nullopt;
  const u32 a = m.units[*ship].tile, b = m.units[*target].tile;
  if (a == b) return std::nullopt;
  const u32 width = m.map->width;
  const f64 dx = static_cast<f64>(b % width) - static_cast<f64>(a % width);
  const f64 dy = static_cast<f64>(b / width) - static_cast<f64>(a / width);
  f64 angle = std::atan2(-dy, dx);
  if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
  if (angle < -std::numbers::pi / 2) angle += std::numbers::pi;
  return static_cast<f32>(angle);
}

std::string warning_watch_line(const WarningWatch& w, const sim::Match& m) {
  const std::optional<u32> target = w.target ? slot_of_id(m, *w.target) : std::nullopt;
  u32 held = 0;
  if (target)
    if (const auto* s = m.units[*target].data.get_if<sim::UnitData::TradeShip>()) held = s->held_until;
  const bool taken = target && m.units[*target].owner == w.seat;
  return fmt::format("t{}: shot at {}, hit at {}, held until {}, taken {}", m.tick, some_tick(w.shot), some_tick(w.hit),
                     held, taken);
}

}  // namespace wq::app
