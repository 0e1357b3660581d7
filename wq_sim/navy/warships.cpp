// Warships at sea: whom a warship shoots, runs down or hunts, the shells it
// fires, and its step of the naval phase (mending, retreat and docking, then
// aiming and movement).

#include <algorithm>
#include <bit>
#include <utility>

#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/navy/stage.h"

namespace wq::sim {

namespace {

constexpr f64 RETREAT_BELOW = 750.0;
constexpr f64 MEND_NEAR = 150.0;
constexpr f64 DOCKING_DISTANCE = 5.0;
constexpr f64 SHELL_SPEED = 8.0;
constexpr f64 SHELL_DAMAGE = 250.0;
constexpr u32 NO_UNIT = UINT32_MAX;

// The guns' reach, squared.
constexpr f64 gun_reach_sq(bool rk) {
  return rk ? WARSHIP_GUN_REACH_ROCKETRY * WARSHIP_GUN_REACH_ROCKETRY : WARSHIP_GUN_REACH * WARSHIP_GUN_REACH;
}

std::pair<f64, f64> own_position(const TileMap& map, const Unit& u) {
  if (const auto* s = u.data.get_if<UnitData::Satellite>()) return {s->x, s->y};
  if (const auto* f = u.data.get_if<UnitData::Fighter>()) return {f->x, f->y};
  if (const auto* p = u.data.get_if<UnitData::TradePlane>()) return {p->x, p->y};
  if (const auto* n = u.data.get_if<UnitData::Nuke>()) return {n->x, n->y};
  if (const auto* s = u.data.get_if<UnitData::Shell>()) return {s->x, s->y};
  return tile_centre(map, u.tile);
}

std::pair<f64, f64> position_of(const Match& match, u32 slot, const Positions* positions) {
  if (positions != nullptr && slot < positions->size()) return (*positions)[slot];
  return own_position(*match.map, match.units[slot]);
}

f64 warships_sq(f64 v) { return v * v; }

bool docked(const UnitData& d) {
  const auto* w = d.get_if<UnitData::Warship>();
  return w != nullptr && std::holds_alternative<ShipMend::Docked>(w->mend.value);
}

// A landing boat's wait is running.
bool boat_wait_running(const UnitData::Warship& w, u32 boat, u32 tick) {
  return std::any_of(w.boat_waits.begin(), w.boat_waits.end(),
                     [&](u64 e) { return boat_wait_slot(e) == boat && boat_wait_tick(e) > tick; });
}

UnitData::Warship& ship_state(Match& match, u32 slot) { return *match.units[slot].data.get_if<UnitData::Warship>(); }

const DockPort* first_entry(std::span<const DockPort> ports, u16 owner, u32 tile) {
  for (const DockPort& p : ports) {
    if (p.owner == owner && p.tile == tile) return &p;
  }
  return nullptr;
}

const std::vector<u32>* listed_ships(const SeaUnits* sea) { return sea != nullptr ? &sea->ships : nullptr; }
u32 listed_end(const SeaUnits* sea) { return sea != nullptr ? sea->end : 0; }

u32 docked_at(const Match& match, u16 owner, u32 port, const SeaUnits* sea) {
  u32 n = 0;
  each_sea_slot(match, listed_ships(sea), listed_end(sea), [&](u32 slot) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.owner != owner) return true;
    const auto* w = u.data.get_if<UnitData::Warship>();
    const auto* d = w != nullptr ? std::get_if<ShipMend::Docked>(&w->mend.value) : nullptr;
    n += d != nullptr && d->port == port ? 1 : 0;
    return true;
  });
  return n;
}

}  // namespace

std::optional<u32> nearest_dock_port(const Match& match, std::span<const DockPort> ports, u16 realm, u32 body, u32 tile,
                                     bool free_berth, const SeaUnits* sea) {
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const DockPort& p : ports) {
    if (p.owner != realm || !water_neighbour_in(match, p.tile, body)) continue;
    if (free_berth && docked_at(match, realm, p.tile, sea) >= p.level) continue;
    const f64 d = tile_distance(*match.map, p.tile, tile);
    if (!best || d < best_d) {
      best = p.tile;
      best_d = d;
    }
  }
  return best;
}

namespace {

void reset_course(UnitData::Warship& w) {
  w.target.reset();
  w.path.clear();
  w.step = 0;
}

void go_on_patrol(UnitData::Warship& w, u32 tile) {
  w.mend = ShipMend::Patrol{};
  reset_course(w);
  w.patrol_target = tile;
}

std::optional<u32> dock_port_for(const Match& match, std::span<const DockPort> ports, u16 owner, u32 body, u32 tile,
                                 const SeaUnits& sea) {
  if (auto p = nearest_dock_port(match, ports, owner, body, tile, true, &sea)) return p;
  return nearest_dock_port(match, ports, owner, body, tile, false, &sea);
}

// ---------------------------------------------------------------- moves

void move_to(Match& match, u32 slot, u32 tile) { match.units[slot].tile = tile; }

void chase_move(Match& match, u32 slot, u32 target) {
  const TileMap& map = *match.map;
  const u16 owner = match.units[slot].owner;
  const f64 leash = rocketry(match, owner) ? WARSHIP_CHASE_LEASH_ROCKETRY : WARSHIP_CHASE_LEASH;
  const f64 stop = rocketry(match, owner) ? 75.0 : 50.0;
  for (int move = 0; move < 2; ++move) {
    if (target >= match.units.size() || !match.units[target].alive) return;
    const u32 here = match.units[slot].tile, there = match.units[target].tile;
    if (tile_distance(map, here, there) <= stop) return;
    UnitData::Warship& w = ship_state(match, slot);
    // The straight grid line toward the target.
    const i64 dx = i64{map.x_of(there)} - map.x_of(here), dy = i64{map.y_of(there)} - map.y_of(here);
    const i64 nx = std::abs(dx), ny = std::abs(dy);
    i64 x = map.x_of(here), y = map.y_of(here), i = 0, j = 0;
    bool open = true;
    std::optional<u32> first;
    while (i < nx || j < ny) {
      if (j == ny || (i < nx && (2 * i + 1) * ny < (2 * j + 1) * nx)) {
        x += dx > 0 ? 1 : -1;
        ++i;
      } else {
        y += dy > 0 ? 1 : -1;
        ++j;
      }
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!first) first = t;
      if (map.is_land(t)) {
        open = false;
        break;
      }
    }
    if (open && first) {
      if (tile_distance(map, *first, w.patrol_center) > leash) return;
      move_to(match, slot, *first);
      continue;
    }
    if (w.step + 1 >= w.path.size() || w.path[w.step] != here || tile_distance(map, w.path.back(), there) > 12.0) {
      std::optional<SeaRoute> route = sea_route(match, here, there);
      UnitData::Warship& again = ship_state(match, slot);
      again.step = 0;
      if (!route || route->size() < 2) {
        again.path.clear();
        return;
      }
      again.path = std::move(*route);
    }
    UnitData::Warship& ws = ship_state(match, slot);
    const u32 next = ws.path[ws.step + 1];
    if (tile_distance(map, next, ws.patrol_center) > leash) return;
    ws.step += 1;
    move_to(match, slot, next);
  }
}

void hunt_move(Match& match, u32 slot, const WarshipPlan& plan) {
  const TileMap& map = *match.map;
  const u32 merchant = plan.merchant;
  const u16 owner = match.units[slot].owner;
  const u32 t = match.tick;
  const bool rk = rocketry(match, owner);
  if (!plan.warned && has_research(match, owner, TechId::WarningShots) && t >= ship_state(match, slot).next_shot &&
      merchant < match.units.size() && match.units[merchant].alive) {
    const auto* m = match.units[merchant].data.get_if<UnitData::TradeShip>();
    const u32 here = match.units[slot].tile;
    if (m != nullptr && m->held_until == 0 &&
        tile_distance(map, here, match.units[merchant].tile) <= WARNING_SHOT_REACH) {
      const auto [cx, cy] = tile_centre(map, here);
      const u32 shell = create_unit(match, UnitKind::Shell, owner, here,
                                    UnitData::Shell{.target = merchant, .x = cx, .y = cy, .speed = SHELL_SPEED,
                                                    .expires = t + (rk ? 30u : 20u), .from = slot, .warning = true});
      ship_state(match, slot).next_shot = t + (rk ? WARSHIP_RELOAD_TICKS_ROCKETRY : WARSHIP_RELOAD_TICKS);
      match.events.push_back(events::WarningShot{.owner = owner, .ship = slot, .merchant = merchant, .tile = here});
      shell_step(match, shell);
    }
  }
  bool route_taken = false;
  SeaRoute route;
  usize at = 0;
  for (int move = 0; move < 3; ++move) {
    if (merchant >= match.units.size() || !match.units[merchant].alive) return;
    const u32 here = match.units[slot].tile, there = match.units[merchant].tile;
    const i64 manhattan = std::abs(i64{map.x_of(here)} - map.x_of(there)) + std::abs(i64{map.y_of(here)} - map.y_of(there));
    if (manhattan < 9) {
      damage_unit(match, merchant, 0.0, owner);
      reset_course(ship_state(match, slot));
      return;
    }
    u32 next = here;
    if (!route_taken) {
      const u32 greedy = water_step_toward(map, here, there);
      if (tile_distance(map, here, there) <= 20.0 && greedy != here) {
        next = greedy;
      } else {
        route_taken = true;
        route = sea_route(match, here, there).value_or(SeaRoute{});
        if (route.size() >= 2) {
          at = 1;
          next = route[1];
        } else {
          next = greedy;
        }
      }
    } else if (at + 1 < route.size()) {
      next = route[++at];
    } else {
      next = water_step_toward(map, here, there);
    }
    if (next == here) return;
    move_to(match, slot, next);
  }
}

void patrol_move(Match& match, u32 slot, bool held) {
  const TileMap& map = *match.map;
  {
    UnitData::Warship& w = ship_state(match, slot);
    const u32 here = match.units[slot].tile;
    if (!w.path.empty() && (w.step >= w.path.size() || w.path[w.step] != here || w.path.back() != w.patrol_target)) {
      w.path.clear();
      w.step = 0;
    }
    if (w.step + 1 < w.path.size()) {
      w.step += 1;
      move_to(match, slot, w.path[w.step]);
      return;
    }
  }
  const u32 here = match.units[slot].tile;
  UnitData::Warship& w = ship_state(match, slot);
  u32 goal = 0;
  bool order = false;
  if (held && here == w.patrol_target) return;
  if (w.manual_until != 0 && here != w.patrol_target && w.patrol_target == w.patrol_center) {
    goal = w.patrol_center;
    order = true;
  } else if (here != w.patrol_target && tile_distance(map, here, w.patrol_target) >= 1.5) {
    goal = w.patrol_target;
  } else {
    const u32 body = water_body(match, here);
    if (body == 0) return;
    const i64 cx = map.x_of(w.patrol_center), cy = map.y_of(w.patrol_center);
    bool found = false;
    for (u32 attempt = 0; attempt < 256 && !found; ++attempt) {
      const u64 r1 = match.rng.next_u64();
      const u64 r2 = match.rng.next_u64();
      const i64 dx = static_cast<i64>(r1 % 60) - 30, dy = static_cast<i64>(r2 % 60) - 30;
      if (dx * dx + dy * dy > 900) continue;
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (t == w.patrol_center || water_body(match, t) != body) continue;
      if (attempt < 128 && is_coastal_water(map, t)) continue;
      goal = t;
      found = true;
    }
    if (!found) return;
  }
  const u32 centre = w.patrol_center;
  std::optional<SeaRoute> route = sea_route(match, here, goal);
  bool ok = route && route->size() >= 2;
  if (ok && !order && tile_distance(map, here, centre) <= 30.0) {
    ok = std::none_of(route->begin(), route->end(), [&](u32 t) { return tile_distance(map, t, centre) > 30.0; });
  }
  UnitData::Warship& ws = ship_state(match, slot);
  if (!ok) {
    if (!order) ws.patrol_target = here;
    ws.path.clear();
    ws.step = 0;
    return;
  }
  ws.patrol_target = goal;
  ws.path = std::move(*route);
  ws.step = 1;
  move_to(match, slot, ws.path[1]);
}

// ---------------------------------------------------------------- the step's halves

void retreat_branch(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions,
                    const SeaUnits& sea) {
  timed(TickStage::WarshipAims, [&] {
    const WarshipPlan plan = warship_plan(match, slot, ports, false, false, &positions, &sea);
    if (plan.combat_found) {
      ship_state(match, slot).target = plan.combat;
    } else {
      ship_state(match, slot).target.reset();
    }
    if (plan.combat_found) warship_fire(match, slot, plan.combat, &positions);
  });
  const TileMap& map = *match.map;
  const u16 owner = match.units[slot].owner;
  const u32 here = match.units[slot].tile;
  const u32 body = water_body(match, here);
  UnitData::Warship& w = ship_state(match, slot);
  u32 port = std::get<ShipMend::Retreat>(w.mend.value).port;
  if (first_entry(ports, owner, port) == nullptr || !water_neighbour_in(match, port, body)) {
    const std::optional<u32> other = dock_port_for(match, ports, owner, body, here, sea);
    if (!other) {
      go_on_patrol(w, here);
      return;
    }
    w.mend = ShipMend::Retreat{*other};
    w.path.clear();
    w.step = 0;
    port = *other;
  }
  if (tile_distance(map, here, port) <= DOCKING_DISTANCE) {
    const DockPort* entry = first_entry(ports, owner, port);
    const u32 level = entry != nullptr ? entry->level : 1;
    if (docked_at(match, owner, port, &sea) < level) {
      w.mend = ShipMend::Docked{port};
      reset_course(w);
      match.events.push_back(events::WarshipDocked{.owner = owner, .unit = slot, .port = port});
    }
    return;
  }
  const std::optional<u32> berth = water_neighbour_in(match, port, body);
  if (!berth || here == *berth) return;
  if (w.path.empty() || w.path.back() != *berth || w.step + 1 >= w.path.size()) {
    std::optional<SeaRoute> route = sea_route(match, here, *berth);
    if (!route) return;
    UnitData::Warship& again = ship_state(match, slot);
    again.path = std::move(*route);
    again.step = 0;
  }
  UnitData::Warship& ws = ship_state(match, slot);
  if (ws.step + 1 < ws.path.size()) {
    ws.step += 1;
    move_to(match, slot, ws.path[ws.step]);
  }
}

void aim_and_move(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions,
                  const SeaUnits& sea, bool held, bool manual) {
  WarshipPlan plan;
  timed(TickStage::WarshipAims, [&] {
    const bool chasing = warship_on_station(match, slot);
    plan = warship_plan(match, slot, ports, !held && !manual, chasing, &positions, &sea);
    UnitData::Warship& w = ship_state(match, slot);
    if (plan.combat_found) {
      w.target = plan.combat;
    } else if (plan.merchant_found) {
      w.target = plan.merchant;
    } else {
      w.target.reset();
    }
    if (plan.combat_found) warship_fire(match, slot, plan.combat, &positions);
  });
  if (plan.chase_found) {
    chase_move(match, slot, plan.chase);
  } else if (plan.merchant_found) {
    hunt_move(match, slot, plan);
  } else if (plan.combat_found && !manual) {
    return;
  } else {
    patrol_move(match, slot, held);
  }
}

}  // namespace

Positions sea_positions(const Match& match, const SeaUnits& sea) {
  Positions out(sea.end, std::pair<f64, f64>{0.0, 0.0});
  for (u32 slot : sea.ships) {
    if (slot < match.units.size()) out[slot] = own_position(*match.map, match.units[slot]);
  }
  return out;
}

std::vector<DockPort> dock_ports(const Match& match) {
  std::vector<DockPort> ports;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    ports.push_back(DockPort{.tile = u.tile, .owner = u.owner, .level = s != nullptr ? std::max(s->level, 1u) : 1});
  }
  return ports;
}

SeaUnits sea_units(const Match& match) {
  SeaUnits sea;
  sea.end = static_cast<u32>(match.units.size());
  for (u32 slot = 0; slot < sea.end; ++slot) {
    const Unit& u = match.units[slot];
    if (u.data.get_if<UnitData::Shell>() != nullptr) sea.shells.push_back(slot);
    switch (u.kind) {
      case UnitKind::Warship:
      case UnitKind::Transport:
      case UnitKind::TradeShip:
      case UnitKind::Fortress: sea.ships.push_back(slot); break;
      default:
        if (u.data.get_if<UnitData::Warship>() != nullptr) sea.ships.push_back(slot);
        break;
    }
  }
  // The ships by cell: counted, then placed in slot order.
  const TileMap& map = *match.map;
  sea.cols = (map.width + SEA_CELL - 1) / SEA_CELL;
  sea.rows = (map.height + SEA_CELL - 1) / SEA_CELL;
  sea.cell_start.assign(usize{sea.cols} * sea.rows + 1, 0);
  sea.start_tile.assign(sea.end, 0);
  const auto cell_of = [&](u32 tile) { return map.x_of(tile) / SEA_CELL + sea.cols * (map.y_of(tile) / SEA_CELL); };
  for (u32 slot : sea.ships) {
    const u32 tile = match.units[slot].tile;
    sea.start_tile[slot] = tile;
    sea.cell_start[cell_of(tile) + 1] += 1;
  }
  for (usize c = 1; c < sea.cell_start.size(); ++c) sea.cell_start[c] += sea.cell_start[c - 1];
  sea.by_cell.resize(sea.ships.size());
  std::vector<u32> fill(sea.cell_start.begin(), sea.cell_start.end() - 1);
  for (u32 slot : sea.ships) sea.by_cell[fill[cell_of(sea.start_tile[slot])]++] = slot;
  // The shells by owner, the same way.
  usize owners = match.players.size();
  for (u32 slot : sea.shells) owners = std::max<usize>(owners, usize{match.units[slot].owner} + 1);
  sea.shells_start.assign(owners + 1, 0);
  for (u32 slot : sea.shells) sea.shells_start[match.units[slot].owner + 1] += 1;
  for (usize r = 1; r < sea.shells_start.size(); ++r) sea.shells_start[r] += sea.shells_start[r - 1];
  sea.shells_by_owner.resize(sea.shells.size());
  fill.assign(sea.shells_start.begin(), sea.shells_start.end() - 1);
  for (u32 slot : sea.shells) sea.shells_by_owner[fill[match.units[slot].owner]++] = slot;
  return sea;
}

std::span<const u32> sea_shells_of(const SeaUnits& sea, u16 realm) {
  if (usize{realm} + 1 >= sea.shells_start.size()) return {};
  return std::span<const u32>(sea.shells_by_owner).subspan(sea.shells_start[realm],
                                                           sea.shells_start[realm + 1] - sea.shells_start[realm]);
}

void note_sea_move(SeaUnits& sea, const Match& match, u32 slot) {
  if (slot >= sea.end || slot >= match.units.size()) return;
  const TileMap& map = *match.map;
  const u32 from = sea.start_tile[slot], to = match.units[slot].tile;
  const u32 dx = map.x_of(from) > map.x_of(to) ? map.x_of(from) - map.x_of(to) : map.x_of(to) - map.x_of(from);
  const u32 dy = map.y_of(from) > map.y_of(to) ? map.y_of(from) - map.y_of(to) : map.y_of(to) - map.y_of(from);
  sea.moved = std::max({sea.moved, dx, dy});
}

void sea_ships_near(const Match& match, const SeaUnits& sea, u32 tile, u32 reach, std::optional<std::pair<u32, u32>> also,
                    std::vector<u32>& out) {
  out.clear();
  const TileMap& map = *match.map;
  struct Box {
    u32 x0, x1, y0, y1;
    bool has(u32 x, u32 y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  // The cells holding a tile within the reach, widened by how far ships have moved.
  const auto box_of = [&](u32 t, u32 r) {
    const u64 wide = u64{r} + sea.moved;
    const u64 x = map.x_of(t), y = map.y_of(t);
    return Box{static_cast<u32>((x > wide ? x - wide : 0) / SEA_CELL),
               static_cast<u32>(std::min<u64>((x + wide) / SEA_CELL, sea.cols - 1)),
               static_cast<u32>((y > wide ? y - wide : 0) / SEA_CELL),
               static_cast<u32>(std::min<u64>((y + wide) / SEA_CELL, sea.rows - 1))};
  };
  const auto take = [&](const Box& b, const Box* skip) {
    for (u32 cy = b.y0; cy <= b.y1; ++cy) {
      for (u32 cx = b.x0; cx <= b.x1; ++cx) {
        if (skip != nullptr && skip->has(cx, cy)) continue;
        const usize c = usize{cy} * sea.cols + cx;
        out.insert(out.end(), sea.by_cell.begin() + sea.cell_start[c], sea.by_cell.begin() + sea.cell_start[c + 1]);
      }
    }
  };
  const Box first = box_of(tile, reach);
  take(first, nullptr);
  if (also) take(box_of(also->first, also->second), &first);
  // Into slot order. No ship stands in two cells and no cell is taken twice,
  // so the slots are distinct: where they lie close together they are put in
  // order through a bit a slot, read back word by word.
  if (out.size() < 2) return;
  const auto [low, high] = std::minmax_element(out.begin(), out.end());
  const usize first_word = *low / 64, last_word = *high / 64;
  if (last_word - first_word + 1 > 4 * out.size()) {
    std::sort(out.begin(), out.end());
    return;
  }
  thread_local std::vector<u64> bits;
  if (bits.size() <= last_word) bits.resize(last_word + 1, 0);
  for (u32 slot : out) bits[slot / 64] |= u64{1} << (slot % 64);
  out.clear();
  for (usize w = first_word; w <= last_word; ++w) {
    for (u64 b = std::exchange(bits[w], 0); b != 0; b &= b - 1) {
      out.push_back(static_cast<u32>(w * 64 + static_cast<usize>(std::countr_zero(b))));
    }
  }
}

namespace {

// The realm's friendships and attacks with each other realm, asked once each
// over one look of a warship (nothing changes them while it looks): both
// relations are symmetric, so (realm, other) answers for (other, realm) too.
class RealmTies {
 public:
  RealmTies(const Match& match, u16 realm) : match_(match), realm_(realm) {
    thread_local std::vector<u8> kept;
    kept.assign(2 * usize{match.players.size()}, 0);
    row_ = &kept;
  }
  bool allied(u16 other) { return ask(other, 0, [&] { return allied_or_team(match_, realm_, other); }); }
  bool joins(u16 other) { return ask(other, 1, [&] { return attack_joins(match_, realm_, other); }); }

 private:
  template <class Fresh>
  bool ask(u16 other, usize which, Fresh&& fresh) {
    const usize n = match_.players.size();
    if (other >= n) return fresh();
    u8& known = (*row_)[which * n + other];
    if (known == 0) known = fresh() ? 2 : 1;
    return known == 2;
  }
  const Match& match_;
  u16 realm_;
  std::vector<u8>* row_;
};

// Whether a warship of `realm` in sea `body` may chase the unit near `point`.
bool naval_target_valid(const Match& match, u16 realm, u32 unit, u32 body, u32 point, f64 range, RealmTies& ties) {
  const Unit& u = match.units[unit];
  if (tile_distance(*match.map, u.tile, point) > range || water_body(match, u.tile) != body) return false;
  if (u.kind == UnitKind::Warship) return !docked(u.data) && ties.joins(u.owner);
  if (u.kind != UnitKind::Transport) return false;
  const auto* boat = u.data.get_if<UnitData::Transport>();
  if (boat != nullptr && !boat->returning &&
      (boat->target == realm || (boat->target != 0 && realm != 0 && ties.allied(boat->target)))) {
    return true;
  }
  return ties.joins(u.owner);
}

}  // namespace

bool warship_returning_to_station(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return false;
  const Unit& u = match.units[slot];
  const auto* w = u.data.get_if<UnitData::Warship>();
  return u.alive && u.kind == UnitKind::Warship && w != nullptr && w->manual_until != 0 &&
         w->patrol_target == w->patrol_center && u.tile != w->patrol_center;
}

bool warship_on_station(const Match& match, u32 ship) {
  if (ship >= match.units.size()) return false;
  const Unit& u = match.units[ship];
  const auto* w = u.data.get_if<UnitData::Warship>();
  if (w == nullptr || match.navy->held_ships.contains(ship) || match.tick < w->manual_until) return false;
  if (warship_returning_to_station(match, ship)) return false;
  if (!std::holds_alternative<ShipMend::Patrol>(w->mend.value)) return false;
  return tile_distance(*match.map, u.tile, w->patrol_center) <=
         (rocketry(match, u.owner) ? WARSHIP_CHASE_LEASH_ROCKETRY : WARSHIP_CHASE_LEASH);
}

WarshipPlan warship_plan(const Match& match, u32 ship, std::span<const DockPort> ports, bool hunting, bool chasing,
                         const Positions* positions) {
  return warship_plan(match, ship, ports, hunting, chasing, positions, nullptr);
}

WarshipPlan warship_plan(const Match& match, u32 ship, std::span<const DockPort> ports, bool hunting, bool chasing,
                         const Positions* positions, const SeaUnits* sea) {
  WarshipPlan plan;
  if (ship >= match.units.size()) return plan;
  const Unit& w = match.units[ship];
  const auto* ws = w.data.get_if<UnitData::Warship>();
  if (ws == nullptr) return plan;
  const TileMap& map = *match.map;
  const u16 realm = w.owner;
  const bool rk = rocketry(match, realm);
  const f64 watch = rk ? WARSHIP_WATCH_ROCKETRY : WARSHIP_WATCH;
  const f64 gun = gun_reach_sq(rk);
  // The reaches as squared tile distances (the same answers as comparing the
  // distances, without a root for every unit): the watch, the watch over the
  // current target (its bonus added) and the least distance worth a chase.
  struct Reaches {
    u64 watch, watch_bonus, chase_min;
  };
  static const Reaches plain{sq_reach(WARSHIP_WATCH), sq_reach(WARSHIP_WATCH + 30.0), sq_reach(50.0)};
  static const Reaches rocket{sq_reach(WARSHIP_WATCH_ROCKETRY), sq_reach(WARSHIP_WATCH_ROCKETRY + 45.0), sq_reach(75.0)};
  const Reaches& reach = rk ? rocket : plain;
  const auto p = position_of(match, ship, positions);
  const bool hunt = hunting && std::any_of(ports.begin(), ports.end(), [realm](const DockPort& d) { return d.owner == realm; });
  const u32 body = water_body(match, w.tile);
  const u32 current = ws->target.value_or(NO_UNIT);

  RealmTies ties(match, realm);
  std::vector<u32> warned, aimed;
  // The realm's shells: of the phase's list, those it owns (no other shell
  // passes the test below), then the new ones.
  thread_local std::vector<u32> own_shells;
  const std::vector<u32>* shells = sea != nullptr ? &sea->shells : nullptr;
  if (sea != nullptr && !sea->shells_start.empty()) {
    const std::span<const u32> own = sea_shells_of(*sea, realm);
    own_shells.assign(own.begin(), own.end());
    shells = &own_shells;
  }
  each_sea_slot(match, shells, listed_end(sea), [&](u32 slot) {
    const Unit& s = match.units[slot];
    const auto* shell = s.data.get_if<UnitData::Shell>();
    if (s.alive && s.owner == realm && shell != nullptr) (shell->warning ? warned : aimed).push_back(shell->target);
    return true;
  });
  // A look visits the ships that may lie within the gun's watch of the ship,
  // or within the watch (its bonus added) of the patrol point when it hunts
  // or chases: the walk below passes over every other ship before its first test.
  const std::vector<u32>* looked = listed_ships(sea);
  thread_local std::vector<u32> near;
  if (sea != nullptr && !sea->cell_start.empty()) {
    const auto root = [](u64 n) {
      u32 r = 0;
      while (u64{r + 1} * (r + 1) <= n) ++r;
      return r;
    };
    static const u32 plain_watch = root(plain.watch), plain_bonus = root(plain.watch_bonus);
    static const u32 rocket_watch = root(rocket.watch), rocket_bonus = root(rocket.watch_bonus);
    std::optional<std::pair<u32, u32>> centre;
    if (hunt || chasing) centre = std::pair{ws->patrol_center, rk ? rocket_bonus : plain_bonus};
    sea_ships_near(match, *sea, w.tile, rk ? rocket_watch : plain_watch, centre, near);
    looked = &near;
  }
  f64 merchant_d = 0.0, combat_d = 0.0;
  u8 combat_class = 0;
  std::vector<NavalCandidate> chases;
  each_sea_slot(match, looked, listed_end(sea), [&](u32 slot) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.owner == realm) return true;
    u8 cls = 0;
    switch (u.kind) {
      case UnitKind::Warship:
        if (docked(u.data)) return true;
        cls = 1;
        break;
      case UnitKind::Transport: cls = 0; break;
      case UnitKind::TradeShip:
        if (!hunt) return true;
        cls = 3;
        break;
      case UnitKind::Fortress: cls = 2; break;
      default: return true;
    }
    // A unit beyond every reach below is passed over before the friendship
    // looks (they change nothing, so the order of the tests does not matter):
    // a trade ship beyond the watch over the patrol point, anything else
    // beyond the gun's watch and beyond a chase's watch over the patrol point.
    const u64 d_sq = sq_tile_distance(map, w.tile, u.tile);
    if (cls == 3) {
      if (sq_tile_distance(map, ws->patrol_center, u.tile) > (current == slot ? reach.watch_bonus : reach.watch)) {
        return true;
      }
    } else if (d_sq > reach.watch &&
               !(chasing && cls <= 1 && sq_tile_distance(map, u.tile, ws->patrol_center) <= reach.watch)) {
      return true;
    }
    if (ties.allied(u.owner)) return true;
    const auto distance = [&] { return tile_distance(map, w.tile, u.tile); };
    if (cls == 3) {
      const auto* t = u.data.get_if<UnitData::TradeShip>();
      if (t == nullptr) return true;
      const u64 patrol_reach = current == slot ? reach.watch_bonus : reach.watch;
      const bool exposed = match.tick < t->held_until || match.tick >= t->safe_until;
      if (!exposed || t->dest_owner == realm || ties.allied(t->dest_owner)) return true;
      if (water_body(match, u.tile) != body || sq_tile_distance(map, ws->patrol_center, u.tile) > patrol_reach) {
        return true;
      }
      const f64 d = distance();
      if (!plan.merchant_found || slot == current || (plan.merchant != current && d < merchant_d)) {
        plan.merchant_found = true;
        plan.merchant = slot;
        merchant_d = d;
      }
      return true;
    }
    const auto q = position_of(match, slot, positions);
    bool candidate = d_sq <= reach.watch && warships_sq(p.first - q.first) + warships_sq(p.second - q.second) <= gun;
    if (candidate && cls == 2) candidate = ties.joins(u.owner);
    if (candidate && cls == 0) {
      candidate = std::find(aimed.begin(), aimed.end(), slot) == aimed.end() && !boat_wait_running(*ws, slot, match.tick);
    }
    if (candidate) {
      const f64 d = distance();
      const bool better = !plan.combat_found || cls < combat_class ||
                          (cls == combat_class && (slot == current || (plan.combat != current && d < combat_d)));
      if (better) {
        plan.combat_found = true;
        plan.combat = slot;
        combat_class = cls;
        combat_d = d;
      }
    }
    if (chasing && cls <= 1 && d_sq > reach.chase_min &&
        naval_target_valid(match, realm, slot, body, ws->patrol_center, watch, ties)) {
      chases.push_back({distance(), cls, slot});
    }
    return true;
  });
  order_naval_candidates(chases);
  for (const NavalCandidate& c : chases) {
    u32 better = 0;
    const u32 at = match.units[c.unit].tile;
    each_sea_slot(match, listed_ships(sea), listed_end(sea), [&](u32 i) {
      if (better >= 4) return false;
      const Unit& o = match.units[i];
      const auto* os = o.data.get_if<UnitData::Warship>();
      if (!o.alive || o.owner != realm || os == nullptr || i == ship) return true;
      const f64 d = tile_distance(map, o.tile, at);
      if (d > c.distance || (d == c.distance && i > ship)) return true;
      if (naval_target_valid(match, realm, c.unit, water_body(match, o.tile), os->patrol_center, watch, ties) &&
          warship_on_station(match, i)) {
        ++better;
      }
      return true;
    });
    if (better < 4) {
      plan.chase_found = true;
      plan.chase = c.unit;
      break;
    }
  }
  if (plan.combat_found || plan.chase_found) {
    plan.merchant_found = false;
    plan.merchant = 0;
  } else if (plan.merchant_found) {
    plan.warned = std::find(warned.begin(), warned.end(), plan.merchant) != warned.end();
  }
  return plan;
}

std::optional<u32> warship_chase_target(const Match& match, u32 ship) {
  if (ship >= match.units.size() || !match.units[ship].alive) return std::nullopt;
  const auto* w = match.units[ship].data.get_if<UnitData::Warship>();
  if (w == nullptr || !std::holds_alternative<ShipMend::Patrol>(w->mend.value)) return std::nullopt;
  const WarshipPlan plan = warship_plan(match, ship, {}, false, warship_on_station(match, ship), nullptr);
  return plan.chase_found ? std::optional<u32>(plan.chase) : std::nullopt;
}

void warship_fire(Match& match, u32 ship, u32 target, const Positions* positions) {
  if (ship >= match.units.size() || target >= match.units.size() || !match.units[target].alive) return;
  const auto* w = match.units[ship].data.get_if<UnitData::Warship>();
  if (w == nullptr) return;
  const bool boat = match.units[target].kind == UnitKind::Transport;
  if (boat && boat_wait_running(*w, target, match.tick)) return;
  if (!boat && match.tick < w->next_shot) return;
  const Unit& u = match.units[ship];
  const u16 owner = u.owner;
  const u32 tile = u.tile;
  const bool rk = rocketry(match, owner);
  const auto [cx, cy] = tile_centre(*match.map, tile);
  const auto [tx, ty] = position_of(match, target, positions);
  if (warships_sq(cx - tx) + warships_sq(cy - ty) > gun_reach_sq(rk)) return;
  create_unit(match, UnitKind::Shell, owner, tile,
              UnitData::Shell{.target = target, .x = cx, .y = cy, .speed = SHELL_SPEED,
                              .expires = match.tick + (rk ? 30u : 20u), .from = ship, .warning = false});
  if (!boat) ship_state(match, ship).next_shot = match.tick + (rk ? WARSHIP_RELOAD_TICKS_ROCKETRY : WARSHIP_RELOAD_TICKS);
}

void shell_step(Match& match, u32 slot) {
  Unit& s = match.units[slot];
  auto* shell = s.data.get_if<UnitData::Shell>();
  if (shell == nullptr) return;
  const u16 realm = s.owner;
  const u32 target = shell->target;
  const bool warning = shell->warning;
  const auto drop = [&match, slot] { match.units[slot].alive = false; };
  if (target >= match.units.size() || !match.units[target].alive) return drop();
  const Unit& t = match.units[target];
  if (t.data.get_if<UnitData::Warship>() != nullptr) {
    if (docked(t.data) || match.tick > shell->expires || warning) return drop();
  } else if (match.tick > shell->expires) {
    return drop();
  }
  if (warning) {
    const auto* m = t.data.get_if<UnitData::TradeShip>();
    if (m == nullptr || m->held_until != 0 || t.owner == realm || allied_or_team(match, realm, t.owner)) return drop();
  }
  const auto [qx, qy] = own_position(*match.map, t);
  const f64 dx = qx - shell->x, dy = qy - shell->y;
  const f64 m = det_sqrt(dx * dx + dy * dy);
  if (m <= 0.5 + shell->speed) {
    const u32 from = shell->from;
    drop();
    if (warning) {
      Unit& ship = match.units[target];
      if (auto* trade = ship.data.get_if<UnitData::TradeShip>()) {
        trade->held_until = match.tick + WARNING_SHOT_HOLD_TICKS;
        match.events.push_back(events::MerchantHeld{
            .merchant = target, .owner = ship.owner, .by = realm, .tile = ship.tile, .until = match.tick + WARNING_SHOT_HOLD_TICKS});
      }
      return;
    }
    Unit& hit = match.units[target];
    const u16 victim = hit.owner;
    bool greek_boat = false, hits_rose = false;
    if (auto* boat = hit.data.get_if<UnitData::Transport>();
        boat != nullptr && match.settings.cultures && realm_culture(match, victim) == Culture::Greece) {
      greek_boat = true;
      if (boat->hits < 255) {
        boat->hits += 1;
        hits_rose = true;
      }
      if (trireme_pens_active(match, victim) && boat->hits < SALAMIS_BOAT_SINKING_HIT && hits_rose) {
        boat->troops *= HERITAGE_BOAT_HIT_KEEPS;
      } else {
        damage_unit(match, target, SHELL_DAMAGE, realm);
      }
    } else {
      damage_unit(match, target, SHELL_DAMAGE, realm);
    }
    const Unit& after = match.units[target];
    if (after.alive && after.data.get_if<UnitData::Transport>() != nullptr && greek_boat && hits_rose &&
        from < match.units.size() && match.units[from].alive && match.units[from].data.get_if<UnitData::Warship>()) {
      UnitData::Warship& w = ship_state(match, from);
      const u32 until = match.tick + (rocketry(match, realm) ? SALAMIS_BOAT_WAIT_TICKS_ROCKETRY : SALAMIS_BOAT_WAIT_TICKS);
      const auto same = std::find_if(w.boat_waits.begin(), w.boat_waits.end(),
                                     [target](u64 e) { return boat_wait_slot(e) == target; });
      if (same != w.boat_waits.end()) {
        *same = boat_wait(target, until);
      } else {
        w.boat_waits.push_back(boat_wait(target, until));
      }
    }
    return;
  }
  shell->x += shell->speed * dx / m;
  shell->y += shell->speed * dy / m;
  if (const auto under = tile_at_point(*match.map, shell->x, shell->y)) s.tile = *under;
}

void warship_step(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions,
                  const SeaUnits& sea) {
  Unit& u = match.units[slot];
  auto* w = u.data.get_if<UnitData::Warship>();
  if (w == nullptr) return;
  const TileMap& map = *match.map;
  const u32 t = match.tick;
  const u16 owner = u.owner;
  std::erase_if(w->boat_waits, [t](u64 e) { return boat_wait_tick(e) <= t; });
  const bool owner_has_port =
      std::any_of(ports.begin(), ports.end(), [owner](const DockPort& p) { return p.owner == owner; });
  if (!ports.empty()) {
    static const u64 mend_reach = sq_reach(MEND_NEAR);
    f64 x = std::any_of(ports.begin(), ports.end(),
                        [&](const DockPort& p) { return p.owner == owner && sq_tile_distance(map, p.tile, u.tile) <= mend_reach; })
                ? 1.0
                : 0.0;
    if (const auto* d = std::get_if<ShipMend::Docked>(&w->mend.value)) {
      if (const DockPort* entry = first_entry(ports, owner, d->port)) {
        const u32 c = docked_at(match, owner, d->port, &sea);
        f64 share = f64(entry->level) * 5.0 / f64(std::max(c, 1u));
        if (pick_live_on(match, d->port, PickKind::NavalYard)) share *= NAVAL_YARD_MEND;
        x += share;
      }
    }
    if (x > 0.0) w->health = std::min(w->health + x, WARSHIP_HEALTH);
  }
  const bool full = w->health >= WARSHIP_HEALTH;
  bool retreat = false;
  if (const auto* d = std::get_if<ShipMend::Docked>(&w->mend.value)) {
    if (first_entry(ports, owner, d->port) != nullptr && owner_has_port && !full) return;
    go_on_patrol(*w, u.tile);
    if (full) match.events.push_back(events::WarshipRepaired{.owner = owner, .unit = slot, .tile = u.tile});
  } else if (std::holds_alternative<ShipMend::Retreat>(w->mend.value)) {
    if (owner_has_port && !full) {
      retreat = true;
    } else {
      go_on_patrol(*w, u.tile);
      if (full) match.events.push_back(events::WarshipRepaired{.owner = owner, .unit = slot, .tile = u.tile});
    }
  }
  const bool held = match.navy->held_ships.contains(slot);
  const bool manual =
      t < w->manual_until || warship_returning_to_station(match, slot);
  if (!retreat && !held && !manual && w->health < RETREAT_BELOW) {
    if (const auto port = dock_port_for(match, ports, owner, water_body(match, u.tile), u.tile, sea)) {
      w->mend = ShipMend::Retreat{*port};
      reset_course(*w);
      match.events.push_back(events::WarshipRetreating{.owner = owner, .unit = slot, .port = *port});
      retreat = true;
    }
  }
  if (retreat) {
    retreat_branch(match, slot, ports, positions, sea);
  } else {
    aim_and_move(match, slot, ports, positions, sea, held, manual);
  }
}

}  // namespace wq::sim
