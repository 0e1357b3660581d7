#include "wq_app/captures/pickshot/airvisuals.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/airfocus.h"
#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/window/session.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_view/services/match_services.h"

namespace wq::app {
namespace {

using sim::Action;
using sim::Culture;
using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr u32 SORTIE_WAIT_TICKS = 200;
constexpr u32 VICTIM_PUSH_TICKS = 1000;
constexpr u32 SWEEP_WAIT_TICKS = 1000;
constexpr u32 LANDING_WAIT_TICKS = 1500;
constexpr u32 SAIL_WAIT_TICKS = 20;
constexpr f64 PORT_SPACING = 18.0;
constexpr f64 LANDING_REACH = 90.0;
constexpr f64 BOAT_CLEARANCE = 8.0;
constexpr u32 FREEDOM_SAM_LEVEL = 2;
constexpr std::array<u32, 3> PENS_LEVELS{1, 3, 6};
constexpr std::array<f32, 2> TRIREME_DISTANCES{110.0f, 15.0f};

template <class T>
std::string option_text(const std::optional<T>& v) {
  return v ? fmt::format("Some({})", *v) : std::string("None");
}

u32 structure_level(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s ? s->level : 0;
}

// One build order with building made instant for its tick.
void instant_order(Rig& rig, u16 realm, UnitKind kind, u32 tile) {
  rig.session.match.settings.instant_build = true;
  order_and_tick(rig, realm, Action::Build{kind, tile});
  rig.session.match.settings.instant_build = false;
}

// The seat's culture checked, its heritage building staged and selected; its tile.
std::optional<u32> heritage_building(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat, Culture culture) {
  const sim::Match& m = rig.session.match;
  if (sim::realm_culture(m, seat) != culture) {
    const std::string_view name = sim::culture_name(static_cast<u8>(culture));
    rig.line(fmt::format("--picks-demo {}: the seat is not of {}; give --cultures on --culture {}", state, name, name));
    return std::nullopt;
  }
  const std::string_view key = culture == Culture::Greece ? "port-greece" : "airport-usa";
  const PickshotFrame f = stage_heritage(key, px, pz, rig, seat);
  if (!rig.check(f.kind == FrameKind::Staged, "the heritage scene's building")) return std::nullopt;
  const std::optional<u32> slot = rig.selection ? *rig.selection : std::nullopt;
  if (!rig.check(slot.has_value(), "a selected unit")) return std::nullopt;
  return m.units.at(*slot).tile;
}

// ---- the Bomber Wing

// The seat's sortie in the air, when one is.
const sim::Strike* flying_sortie(const sim::Match& m, u16 seat) {
  const auto it = m.air->air_strikes.find(seat);
  return it != m.air->air_strikes.end() && it->second.strike ? &*it->second.strike : nullptr;
}

bool parked(const sim::Match& m, u32 airport) {
  if (m.settings.part3_off.heritage) return true;
  return std::ranges::none_of(m.air->air_strikes,
                              [&](const auto& e) { return e.second.strike && e.second.strike->from == airport; });
}

// The planes on the ground at the Airport and in the seat's wings based there.
u32 airport_planes(const sim::Match& m, u16 seat, u32 airport) {
  u32 planes = 0;
  if (const auto h = m.air->airport_hangars.find(airport); h != m.air->airport_hangars.end()) planes = h->second.stock;
  for (const sim::Unit& u : m.units)
    if (const auto* f = u.data.get_if<sim::UnitData::Fighter>(); u.alive && u.owner == seat && f && f->home == airport)
      planes += f->planes;
  return planes;
}

// The free land beside the victim nearest the Airport.
std::optional<u32> neutral_front(const sim::Match& m, u16 victim, u32 airport) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != 0 || !map.is_land(t)) continue;
    if (!sim::any_neighbour_at(map, t, map.x_of(t), [&](u32 n) { return m.tile_owner[n] == victim; })) continue;
    const f64 d = sim::tile_distance(map, t, airport);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

PickshotFrame bomber(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat, u32 airport) {
  sim::Match& m = rig.session.match;
  give_pick(rig, seat, airport, PickKind::BomberWing);
  if (state == "bomber-parked") {
    if (!rig.check(parked(m, airport), "the Airport counting as parked")) return failed();
    clear_staging_marks(rig);
    return staged_at(m.map->width, airport, 30.0f);
  }
  order_and_tick(rig, seat, Action::AirStance{airport, sim::Stance::Grounded});
  const std::optional<u16> found = nearest_rival(m, seat, px, pz);
  if (!rig.check(found.has_value(), "real Wing victim")) return failed();
  const u16 victim = *found;
  order_and_tick(rig, seat, Action::SetAutoExpand{false});
  order_and_tick(rig, victim, Action::SetAutoExpand{false});
  for (const auto& [attacker, id] : running_attack_list(m)) order_and_tick(rig, attacker, Action::Retreat{id});
  top_up_gold(m, victim);
  learn_project(rig, victim, TechId::Engineering);
  const std::optional<u32> start = m.players.at(victim).start;
  if (!rig.check(start.has_value(), "the victim's start tile")) return failed();
  grow_toward(rig, victim, *start, 1);
  order_and_tick(rig, victim, Action::SetTroopRatio{1.0});
  run_ticks(rig, VICTIM_PUSH_TICKS);
  if (rig.fault) return failed();
  const sim::Refusal focus = sim::air_focus_refusal(m, seat, true, victim);
  rig.line(fmt::format("Wing pre-orders tick={} winner={} alive={}/{} focus-check={}", m.tick, option_text(m.winner),
                       m.players[seat].alive, m.players[victim].alive,
                       focus ? fmt::format("Err(\"{}\")", *focus) : std::string("Ok(())")));
  order_and_tick(rig, seat, Action::Embargo{victim, true});
  const std::optional<u32> front = neutral_front(m, victim, airport);
  if (!rig.check(front.has_value(), "real reachable neutral front")) return failed();
  order_and_tick(rig, seat, Action::AirFocus{victim});
  order_and_tick(rig, victim, Action::SetAttackRatio{1.0});
  order_and_tick(rig, victim, Action::Attack{*front});
  for (u32 i = 0; i < SORTIE_WAIT_TICKS && !rig.fault && !flying_sortie(m, seat); ++i) run_ticks(rig, 1);
  const sim::Strike* sortie = flying_sortie(m, seat);
  rig.line(fmt::format("Wing fixture stock={} live={} hostile={} focus={} target={}", airport_planes(m, seat, airport),
                       sim::part3_pick_live(m, airport, PickKind::BomberWing),
                       sim::embargoed(m, seat, victim) || sim::embargoed(m, victim, seat),
                       option_text(m.players[seat].air_focus),
                       option_text(sortie ? std::optional<u16>(sortie->victim) : std::nullopt)));
  if (!rig.check(sortie != nullptr, "real accepted sortie")) return failed();
  if (!rig.check(std::holds_alternative<sim::StrikeAim::Attack>(sortie->aim.value), "large real victim push"))
    return failed();
  const sim::Strike flight = *sortie;
  if (state == "bomber-down") {
    learn_project(rig, flight.victim, TechId::Rocketry);
    const auto [tx, ty] = centre_of(m, flight.tile);
    const std::optional<Placement> sam = build_nearest(rig, flight.victim, UnitKind::SamLauncher, tx, ty);
    if (!rig.check(sam.has_value(), "victim SAM")) return failed();
    instant_order(rig, flight.victim, UnitKind::SamLauncher, sam->tile);
    const std::optional<u32> on = slot_on_tile(m, sam->tile);
    const bool guards = on && [&] {
      const sim::Unit& u = m.units[*on];
      const auto* s = u.data.get_if<sim::UnitData::Structure>();
      return s && s->ready_at <= m.tick && s->level >= FREEDOM_SAM_LEVEL &&
             sim::tile_distance(*m.map, sam->tile, flight.tile) <= sim::sam_reach(m, u);
    }();
    if (!rig.check(guards, "a staged SAM ready at the Freedom SAM level reaching the tile it guards")) return failed();
  } else {
    run_ticks(rig, 10);
  }
  const auto from = centre_of(m, flight.from), to = centre_of(m, flight.tile);
  rig.line(fmt::format("real Wing flight launch={} arrival={} from={} to={}", static_cast<i64>(flight.at) - 100,
                       flight.at, point_text(from.first, from.second), point_text(to.first, to.second)));
  clear_staging_marks(rig);
  return {FrameKind::Staged, {(from.first + to.first) / 2.0f, (from.second + to.second) / 2.0f, 95.0f}};
}

// ---- the Trireme Pens

// The legal Port site of the seat at least 18 from every listed Port, nearest the first.
std::optional<u32> port_site(const sim::Match& m, u16 seat, const std::vector<u32>& ports) {
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (sim::build_refusal(m, seat, UnitKind::Port, t)) continue;
    if (!std::ranges::all_of(ports, [&](u32 p) { return sim::tile_distance(*m.map, p, t) >= PORT_SPACING; })) continue;
    const f64 d = sim::tile_distance(*m.map, t, ports.front());
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

PickshotFrame pens(std::string_view state, Rig& rig, u16 seat, u32 first) {
  sim::Match& m = rig.session.match;
  grow_toward(rig, seat, first, 3);
  std::vector<u32> ports{first};
  for (int i = 0; i < 2 && !rig.fault; ++i) {
    // The staged Ports and paths are paid for; the seat's gold stays floored.
    top_up_gold(m, seat);
    const std::optional<u32> site = port_site(m, seat, ports);
    if (!rig.check(site.has_value(), "three legal coast sites")) return failed();
    instant_order(rig, seat, UnitKind::Port, *site);
    ports.push_back(*site);
  }
  for (usize i = 0; i < ports.size() && !rig.fault; ++i) {
    top_up_gold(m, seat);
    for (u32 l = 1; l < PENS_LEVELS[i]; ++l) instant_order(rig, seat, UnitKind::Port, ports[i]);
    give_pick(rig, seat, ports[i], PickKind::TriremePens);
    const std::optional<u32> slot = slot_on_tile(m, ports[i]);
    const u32 level = slot ? structure_level(m.units[*slot]) : 0;
    if (!rig.check(level == PENS_LEVELS[i],
                   fmt::format("assertion `left == right` failed\n  left: {}\n right: {}", level, PENS_LEVELS[i])))
      return failed();
  }
  if (rig.fault) return failed();
  clear_staging_marks(rig);
  if (const std::optional<u32> i = pens_detail_index(state)) return staged_at(m.map->width, ports[*i], 15.0f);
  f32 sx = 0, sy = 0;
  for (const u32 p : ports) {
    const auto [x, y] = centre_of(m, p);
    sx += x, sy += y;
  }
  return {FrameKind::Staged, {sx / 3.0f, sy / 3.0f, 85.0f}};
}

// ---- a plain boat and a trireme

bool pens_cover(const sim::Match& m, u16 seat, u32 tile) { return sim::trireme_pens_near(m, seat, tile); }

std::vector<u32> covered_own_shore(const sim::Match& m, u16 seat) {
  std::vector<u32> out;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == seat && sim::is_shore(*m.map, t) && pens_cover(m, seat, t)) out.push_back(t);
  return out;
}

// The free shore within 90 of the Port that the Pens do not cover, nearest
// the covered shore; with that gap.
std::optional<std::pair<u32, f64>> range_boundary_landing(const sim::Match& m, u16 seat, u32 port) {
  const std::vector<u32> covered = covered_own_shore(m, seat);
  std::optional<std::pair<u32, f64>> best;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != 0 || !sim::is_shore(*m.map, t) || sim::tile_distance(*m.map, t, port) > LANDING_REACH ||
        pens_cover(m, seat, t))
      continue;
    std::optional<f64> gap;
    for (const u32 c : covered)
      if (const f64 d = sim::tile_distance(*m.map, t, c); !gap || d < *gap) gap = d;
    if (gap && (!best || *gap < best->second)) best = std::pair{t, *gap};
  }
  return best;
}

struct LaunchEntry {
  u32 target = 0;
  bool covered = false;
  f64 length = 0;
};

std::vector<u32> seat_transports(const sim::Match& m, u16 seat) {
  std::vector<u32> out;
  for (u32 s = 0; s < m.units.size(); ++s)
    if (m.units[s].alive && m.units[s].owner == seat && m.units[s].kind == UnitKind::Transport) out.push_back(s);
  return out;
}

bool is_trireme(const sim::Unit& u) {
  const auto* t = u.data.get_if<sim::UnitData::Transport>();
  return t && t->pace.has_value();
}

// The seat's legal Port site at least 18 tiles from the port nearest it, the
// first found of equals.
std::optional<u32> second_port_site(const sim::Match& m, u16 seat, u32 port) {
  std::optional<u32> second;
  f64 second_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (sim::build_refusal(m, seat, UnitKind::Port, t)) continue;
    const f64 d = sim::tile_distance(*m.map, t, port);
    if (d >= PORT_SPACING && (!second || d < second_d)) second = t, second_d = d;
  }
  return second;
}

// Of every plain (uncovered) and Pens (covered) launch, the pair whose launch
// tiles lie nearest each other, the first in table order of equals; with their
// distance.
std::optional<std::pair<std::pair<u32, u32>, f64>> launch_pair(const sim::Match& m,
                                                               const std::map<u32, LaunchEntry>& launches) {
  std::optional<std::pair<u32, u32>> pair;
  f64 pair_d = 0;
  for (const auto& [plain, p] : launches) {
    if (p.covered) continue;
    for (const auto& [penned, q] : launches) {
      if (!q.covered) continue;
      const f64 d = sim::tile_distance(*m.map, plain, penned);
      if (!pair || d < pair_d) pair = std::pair{plain, penned}, pair_d = d;
    }
  }
  if (!pair) return std::nullopt;
  return std::pair{*pair, pair_d};
}

// The boat's mesh: 99 for a trireme (a Greek owner with cultures on, or a
// Transport with the trireme's pace), else the plain boat's 6.
u32 boat_mesh_kind(const sim::Match& m, const sim::Unit& u) {
  return (m.settings.cultures && m.players[u.owner].culture == Culture::Greece) || is_trireme(u) ? 99 : 6;
}

// The mean of the units' tile centres.
std::pair<f32, f32> mean_tile_centre(const sim::Match& m, std::span<const u32> slots) {
  f32 sx = 0, sy = 0;
  for (const u32 b : slots) {
    const auto [x, y] = centre_of(m, m.units[b].tile);
    sx += x, sy += y;
  }
  const f32 n = static_cast<f32>(slots.size());
  return {sx / n, sy / n};
}

PickshotFrame trireme(std::string_view state, Rig& rig, u16 seat, u32 first) {
  sim::Match& m = rig.session.match;
  grow_toward(rig, seat, first, 3);
  top_up_gold(m, seat);
  const std::optional<u32> second = second_port_site(m, seat, first);
  if (!second) {
    rig.line(fmt::format("--picks-demo {}: no coast for a second, plain Port", state));
    return failed();
  }
  instant_order(rig, seat, UnitKind::Port, *second);
  give_pick(rig, seat, first, PickKind::TriremePens);
  if (const std::optional<std::pair<u32, f64>> landing = range_boundary_landing(m, seat, first)) {
    rig.line(fmt::format("real range-boundary landing {} gap{}", tile_pair(m, landing->first), landing->second));
    order_and_tick(rig, seat, Action::Boat{landing->first});
    for (u32 i = 0; i < LANDING_WAIT_TICKS && !rig.fault; ++i) {
      if (m.tile_owner[landing->first] == seat && sim::count_realm_transports(m, seat) == 0) break;
      run_ticks(rig, 1);
    }
    if (m.tile_owner[landing->first] != seat)
      rig.line(fmt::format("--picks-demo {}: the landing by the range boundary did not take", state));
  } else {
    rig.line(fmt::format("--picks-demo {}: no neutral coast by the range boundary; the coast held", state));
  }
  order_and_tick(rig, seat, Action::SetAttackRatio{0.1});
  if (rig.fault) return failed();
  // Shore 30 to 150 tiles off: nobody's first, else a rival's the seat may aim at.
  std::vector<u32> targets = view::shore_targets(m, seat, first, true);
  if (targets.empty()) targets = view::shore_targets(m, seat, first, false);
  std::map<u32, LaunchEntry> launches;
  for (const u32 t : targets) {
    const sim::BoatPlan plan = sim::plan_boat(m, seat, t);
    if (plan.refusal || !plan.route) continue;
    const f64 length = static_cast<f64>(plan.route->size());
    if (length < 25.0) continue;
    const auto it = launches.find(plan.launch_land);
    if (it == launches.end() || length > it->second.length)
      launches[plan.launch_land] = {t, pens_cover(m, seat, plan.launch_land), length};
  }
  const std::optional<std::pair<std::pair<u32, u32>, f64>> paired = launch_pair(m, launches);
  if (!paired) {
    rig.line(fmt::format("--picks-demo {}: no plain launch beside a Pens launch to compare", state));
    return failed();
  }
  const auto& [pair, pair_d] = *paired;
  rig.line(fmt::format("paired boat launches {} {} distance {}", tile_pair(m, pair.first), tile_pair(m, pair.second),
                       pair_d));
  order_and_tick(rig, seat, Action::Boat{launches[pair.first].target});
  order_and_tick(rig, seat, Action::Boat{launches[pair.second].target});
  const auto at_sea = [&] {
    const std::vector<u32> boats = seat_transports(m, seat);
    return boats.size() == 2 && std::ranges::all_of(boats, [&](u32 b) {
             return std::ranges::none_of(m.units, [&](const sim::Unit& u) {
               return u.alive && sim::is_building_kind(u.kind) &&
                      sim::tile_distance(*m.map, u.tile, m.units[b].tile) < BOAT_CLEARANCE;
             });
           });
  };
  for (u32 i = 0; i < SAIL_WAIT_TICKS && !rig.fault && !at_sea(); ++i) run_ticks(rig, 1);
  const std::vector<u32> boats = seat_transports(m, seat);
  const bool both = std::ranges::any_of(boats, [&](u32 b) { return is_trireme(m.units[b]); }) &&
                    std::ranges::any_of(boats, [&](u32 b) { return !is_trireme(m.units[b]); });
  if (rig.fault) return failed();
  if (!both) {
    rig.line(fmt::format("--picks-demo {}: the two boats did not both sail ({} at sea)", state, boats.size()));
    return failed();
  }
  std::optional<u32> first_trireme;
  for (const u32 b : boats) {
    const sim::Unit& u = m.units[b];
    rig.line(fmt::format("real sea boat id={} tile={} mesh={} data={}", u.index, tile_pair(m, u.tile),
                         boat_mesh_kind(m, u), sim::debug_text(u.data)));
    if (is_trireme(u) && !first_trireme) first_trireme = u.tile;
  }
  clear_staging_marks(rig);
  if (state == "trireme-detail") return staged_at(m.map->width, *first_trireme, TRIREME_DISTANCES[1]);
  const auto [mx, my] = mean_tile_centre(m, boats);
  return {FrameKind::Staged, {mx, my, TRIREME_DISTANCES[0]}};
}

// ---- the air fixture seen from afar

std::optional<std::pair<f32, f32>> circling_sweep(const sim::Match& m, u16 seat, bool near_only) {
  for (const sim::Unit& u : m.units) {
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    if (!u.alive || u.owner != seat || !f || !std::holds_alternative<sim::FighterJob::Sweep>(f->job.value)) continue;
    const f64 dx = f->x - f->tx, dy = f->y - f->ty;
    if (!near_only || dx * dx + dy * dy < 144.0) return std::pair{static_cast<f32>(f->tx), static_cast<f32>(f->ty)};
  }
  return std::nullopt;
}

PickshotFrame air_fixture(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::string_view key = state == "sweep-circling"     ? "air-sweep"
                               : state == "focused-raid-far" ? "air-focused-raid"
                                                             : "air-contested-airport";
  PickshotFrame f = stage_airfocus(key, px, pz, rig, seat);
  if (rig.fault || !rig.check(f.kind == FrameKind::Staged, "the air fixture's point")) return failed();
  if (state == "sweep-circling") {
    std::optional<std::pair<f32, f32>> aim = circling_sweep(m, seat, true);
    for (u32 i = 0; i < SWEEP_WAIT_TICKS && !rig.fault && !aim; ++i) {
      run_ticks(rig, 1);
      aim = circling_sweep(m, seat, true);
    }
    if (!aim) aim = circling_sweep(m, seat, false);
    if (!rig.check(aim.has_value(), "a live Sweep wing")) return failed();
    f.focus = {aim->first, aim->second, 75.0f};
  } else if (state == "focused-raid-far") {
    f.focus.distance = 400.0f;
  } else {
    const std::optional<u32> slot = rig.selection ? *rig.selection : std::nullopt;
    const bool airport = slot && m.units.at(*slot).kind == UnitKind::Airport;
    if (!rig.check(airport, "a selected Airport")) return failed();
    const u32 tile = m.units[*slot].tile;
    if (!rig.check(sim::pick_on(m, tile) == nullptr && sim::airport_contested(m, tile),
                   "the field tile without a pick and contested"))
      return failed();
    f = staged_at(m.map->width, tile, 650.0f);
  }
  clear_staging_marks(rig);
  return f;
}

}  // namespace

std::optional<u32> pens_detail_index(std::string_view state) {
  if (state == "pens-detail-1") return 0;
  if (state == "pens-detail-3") return 1;
  if (state == "pens-detail-6") return 2;
  return std::nullopt;
}

PickshotFrame airvisuals_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  if (state == "decoy-far" || state == "decoy-badge") {
    rig.line("s10 retired the fake-city capture; use --demo-item horse-open for a real sea arrival");
    return failed();
  }
  if (state == "sweep-circling" || state == "focused-raid-far" || state == "contested-dot")
    return air_fixture(state, px, pz, rig, seat);
  const bool greek = state.starts_with("trireme-") || state.starts_with("pens-");
  const std::optional<u32> building = heritage_building(state, px, pz, rig, seat, greek ? Culture::Greece : Culture::Usa);
  if (!building || rig.fault) return failed();
  if (state.starts_with("bomber-")) return bomber(state, px, pz, rig, seat, *building);
  if (state.starts_with("pens-")) return pens(state, rig, seat, *building);
  return trireme(state, rig, seat, *building);
}

}  // namespace wq::app
