#include "wq_sim/rails/trade_planes.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/air/common.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"

namespace wq::sim {

namespace {

constexpr f64 PLANE_SPEED = 2.0;
constexpr u32 TRADE_PLANES_SAM_REST_TICKS = 30;

struct Airfield {
  u32 slot = 0;
  u32 tile = 0;
  u16 owner = 0;
  u32 level = 1;
};

// A SAM Launcher ready to fire, in unit order, with its place and reach. The
// flights move, land and down cargo planes, pay for them and rest SAMs: no
// SAM is built, raised, lost or turned while they run, so each is read once.
struct TradePlanesLauncher {
  u32 tile = 0;
  u16 owner = 0;
  i64 x = 0;
  i64 y = 0;
  f64 reach = 0.0;
};

// What the phase reads of the units, gathered in one walk before the
// launches: the launches add cargo planes and draw numbers, and nothing else
// here reads either, so the airfields, the planes per realm, the wings that
// contest airports and the SAMs stand as the phase's own walks would find them.
struct PlaneSky {
  std::vector<Airfield> fields;  // airports in service of seated, living realms, in unit order
  std::vector<u64> planes;       // live cargo planes per realm
  std::vector<ContestWing> wings;
  std::vector<TradePlanesLauncher> sams;
  std::vector<u32> flights;  // the slots of kind cargo plane, ascending
};

PlaneSky plane_sky(const Match& match) {
  const TileMap& map = *match.map;
  PlaneSky sky;
  sky.planes.assign(match.players.size(), 0);
  for (const Unit& u : match.units) {
    switch (u.kind) {
      case UnitKind::Airport: {
        if (!u.alive) break;
        const auto* s = u.data.get_if<UnitData::Structure>();
        if (s != nullptr && s->pending != 0) break;
        if (u.owner >= match.players.size()) break;
        const Realm& r = match.players[u.owner];
        if (!r.seated || !r.alive) break;
        sky.fields.push_back({u.index, u.tile, u.owner, std::max(s != nullptr ? s->level : 1u, 1u)});
        break;
      }
      case UnitKind::TradePlane:
        sky.flights.push_back(u.index);
        if (u.alive && u.owner < sky.planes.size()) sky.planes[u.owner] += 1;
        break;
      case UnitKind::SamLauncher:
        if (air::sam_ready_to_fire(u)) {
          sky.sams.push_back(
              {.tile = u.tile, .owner = u.owner, .x = map.x_of(u.tile), .y = map.y_of(u.tile), .reach = sam_reach(match, u)});
        }
        break;
      case UnitKind::Fighter:
        if (const std::optional<ContestWing> w = contest_wing(u)) sky.wings.push_back(*w);
        break;
      default:
        break;
    }
  }
  return sky;
}

void launches(Match& match, const std::vector<Airfield>& fields, std::vector<u64>& planes,
              const std::vector<ContestWing>& wings) {
  const TileMap& map = *match.map;
  const ContestSky sky(map, wings);
  for (const Airfield& a : fields) {
    if (planes[a.owner] >= 2 * u64{a.level} || sky.contested(match, a.tile)) continue;
    if (!(0.01 * static_cast<f64>(a.level) > match.rng.uniform())) continue;
    std::vector<const Airfield*> to;
    for (const Airfield& b : fields) {
      if (b.owner != a.owner && can_trade(match, a.owner, b.owner)) to.push_back(&b);
    }
    if (to.empty()) continue;
    const Airfield& dest = *to[match.rng.below(to.size())];
    UnitData::TradePlane plane;
    plane.x = static_cast<f64>(map.x_of(a.tile)) + 0.5;
    plane.y = static_cast<f64>(map.y_of(a.tile)) + 0.5;
    plane.route_len = tile_distance(map, a.tile, dest.tile);
    plane.dest_airport = dest.slot;
    plane.dest_owner = dest.owner;
    create_unit(match, UnitKind::TradePlane, a.owner, a.tile, plane);
    planes[a.owner] += 1;
  }
}

void pay_landing(Match& match, u16 from, const Unit& airport, f64 route_len) {
  const Realm& p = match.players[from];
  if (!p.seated || !p.alive) return;
  const u16 to = airport.owner;
  if (!can_trade(match, from, to)) return;
  const f64 income = cargo_plane_income(route_len, has_research(match, from, TechId::Aviation));
  for (const u16 realm : {from, to}) {
    const f64 share = trade_income_factor(match, realm, income).first;
    match.players[realm].gold += share;
    log_flow(match, realm, 2, share);
  }
  match.events.push_back(
      events::TradeCompleted{.from = from, .to = to, .gold = income, .tile = airport.tile, .by = UnitKind::TradePlane});
}

// The SAMs dealt into square cells wider than the farthest of their reaches
// and one tile more (and 32 tiles at least): a SAM in reach of a tile stands
// in the tile's cell or in one of the eight around it. Each cell keeps its
// SAMs in list order. Without SAMs there are no cells.
struct SamCells {
  i64 side = 1;
  i64 across = 0, down = 0;
  std::vector<std::vector<u32>> cells;

  SamCells(const TileMap& map, const std::vector<TradePlanesLauncher>& sams) {
    if (sams.empty()) return;
    f64 farthest = 0.0;
    for (const TradePlanesLauncher& sam : sams) farthest = std::max(farthest, sam.reach);
    side = std::max<i64>(sat_cast<i64>(farthest) + 2, 32);
    across = (i64{map.width} + side - 1) / side;
    down = (i64{map.height} + side - 1) / side;
    cells.resize(static_cast<usize>(across * down));
    for (u32 i = 0; i < sams.size(); ++i) cells[cell(sams[i].x, sams[i].y)].push_back(i);
  }
  usize cell(i64 x, i64 y) const { return static_cast<usize>(y / side * across + x / side); }

  // The SAMs of the tile's cell and the eight around it, in list order.
  void near(i64 x, i64 y, std::vector<u32>& out) const {
    out.clear();
    const i64 cx = x / side, cy = y / side;
    for (i64 ny = std::max<i64>(cy - 1, 0); ny <= std::min(cy + 1, down - 1); ++ny) {
      for (i64 nx = std::max<i64>(cx - 1, 0); nx <= std::min(cx + 1, across - 1); ++nx) {
        const std::vector<u32>& in = cells[static_cast<usize>(ny * across + nx)];
        out.insert(out.end(), in.begin(), in.end());
      }
    }
    std::sort(out.begin(), out.end());
  }
};

// The first hostile SAM in reach of the given SAMs, in their order, fires at
// the plane in the slot.
void trade_planes_intercept(Match& match, const std::vector<TradePlanesLauncher>& sams, std::span<const u32> near,
                            u32 slot) {
  const TileMap& map = *match.map;
  const Unit& plane = match.units[slot];
  const u16 p = plane.owner;
  const i64 px = map.x_of(plane.tile), py = map.y_of(plane.tile);
  for (const u32 at : near) {
    const TradePlanesLauncher& sam = sams[at];
    const i64 dx = sam.x - px, dy = sam.y - py;
    if (!air::root_within(static_cast<f64>(dx * dx + dy * dy), sam.reach)) continue;
    const auto rest = match.air->sam_ready_at.find(sam.tile);
    if (rest != match.air->sam_ready_at.end() && rest->second > match.tick) continue;
    if (!realms_at_war(match, sam.owner, p)) continue;
    match.air->sam_ready_at[sam.tile] = match.tick + TRADE_PLANES_SAM_REST_TICKS;
    const bool hit = 0.5 > match.rng.uniform();
    const auto& at_plane = *plane.data.get_if<UnitData::TradePlane>();
    match.events.push_back(events::SamFired{.tile = sam.tile, .owner = sam.owner, .target_owner = p, .x = at_plane.x,
                                            .y = at_plane.y, .hit = hit, .aim = SamAim::CargoPlane{}, .ticks = 0});
    if (hit) {
      match.units[slot].alive = false;
      match.events.push_back(
          events::UnitDestroyed{.owner = p, .kind = UnitKind::TradePlane, .tile = plane.tile, .by = sam.owner});
    }
    return;
  }
}

void flights(Match& match, const std::vector<TradePlanesLauncher>& sams, std::vector<u32>& slots, usize listed) {
  const TileMap& map = *match.map;
  const SamCells cells(map, sams);
  std::vector<u32> near;
  // The planes launched this tick came after the walk, at the end of the list.
  for (usize i = listed; i < match.units.size(); ++i) {
    if (match.units[i].kind == UnitKind::TradePlane) slots.push_back(static_cast<u32>(i));
  }
  for (const u32 i : slots) {
    Unit& u = match.units[i];
    if (!u.alive || u.kind != UnitKind::TradePlane) continue;
    auto* plane = u.data.get_if<UnitData::TradePlane>();
    if (plane == nullptr) continue;
    const u32 dest = plane->dest_airport;
    if (dest >= match.units.size() || !match.units[dest].alive || match.units[dest].kind != UnitKind::Airport) {
      u.alive = false;
      continue;
    }
    const Unit& airport = match.units[dest];
    const f64 dx = static_cast<f64>(map.x_of(airport.tile)) + 0.5 - plane->x;
    const f64 dy = static_cast<f64>(map.y_of(airport.tile)) + 0.5 - plane->y;
    const f64 sum = dx * dx + dy * dy;
    const f64 d = sum == 0.0 ? 0.0 : det_sqrt(sum);
    if (d <= PLANE_SPEED) {
      u.alive = false;
      pay_landing(match, u.owner, airport, plane->route_len);
      continue;
    }
    plane->x = plane->x + (PLANE_SPEED * dx) / d;
    plane->y = plane->y + (PLANE_SPEED * dy) / d;
    const i32 x = sat_cast<i32>(plane->x), y = sat_cast<i32>(plane->y);
    if (x >= 0 && y >= 0 && static_cast<u32>(x) < map.width && static_cast<u32>(y) < map.height) {
      u.tile = static_cast<u32>(y) * map.width + static_cast<u32>(x);
    }
    if (u.owner != 0 && !sams.empty()) {
      cells.near(map.x_of(u.tile), map.y_of(u.tile), near);
      trade_planes_intercept(match, sams, near, i);
    }
  }
}

}  // namespace

f64 cargo_plane_income(f64 route_len, bool aviation) {
  const f64 income = (75'000.0 / (1.0 + det_exp(-0.03 * (route_len - 300.0))) + 50.0 * route_len) * 1.2;
  return aviation ? income * AVIATION_CARGO_PAY : income;
}

void trade_plane_phase(Match& match) {
  const usize listed = match.units.size();
  PlaneSky sky = plane_sky(match);
  launches(match, sky.fields, sky.planes, sky.wings);
  flights(match, sky.sams, sky.flights, listed);
}

}  // namespace wq::sim
