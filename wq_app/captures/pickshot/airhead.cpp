#include "wq_app/captures/pickshot/airhead.h"

#include "wq_app/captures/pickshot/picks_demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/window/session.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/hud.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"

namespace wq::app {
namespace {

using sim::TechId;
using sim::UnitKind;

constexpr std::array<std::string_view, 18> AIRHEAD_STATES{
    "drop-parked",    "drop-climb",          "drop-cruise",          "drop-sam",           "drop-sheet",
    "airhead-aim",    "airhead-reach",       "airhead-near",         "airhead-deep",       "airhead-full",
    "airhead-flight", "airhead-victim-flight", "airhead-landed",     "airhead-victim-landed", "airhead-lost",
    "airhead-linked", "airhead-reinforce",   "airhead-reinforced"};

constexpr f64 DROP_ASKED = 1e9;  // every drop asks for this; the check takes what may go
constexpr f64 DROP_REALM_TROOPS = 1'500'000.0;
constexpr u32 HUB_RAISE_WAIT = 600;
constexpr u32 HUB_END_WAIT = 3000;
constexpr std::array DROPPER_RESEARCH{TechId::Aviation, TechId::JetAge};
constexpr std::array DEFENDER_RESEARCH{TechId::Rocketry};
constexpr std::string_view NO_DROP_PLAN = "--picks-demo {}: no airport site and target for an Airlift";

bool airhead_state(std::string_view s) { return std::ranges::find(AIRHEAD_STATES, s) != AIRHEAD_STATES.end(); }

bool phone_graphics(const Rig& rig) {
  return rig.hud.tier == game::GpuTier::Mobile || rig.hud.tier == game::GpuTier::Budget;
}

// The realm takes the seat: nothing selected, no tool, no aim.
void seat_realm(Rig& rig, u16 realm) {
  rig.new_seat = realm;
  rig.selection = std::optional<u32>{};
  rig.airlift.reset();
}

std::string kept_check_text(const sim::AirliftCheck& c) {
  return c.refusal ? fmt::format("Err(\"{}\")", *c.refusal) : std::string("Ok");
}

const sim::AirliftFlight* drop_of(const sim::Match& m, u16 realm) {
  for (const sim::AirliftFlight& f : m.air->drop_records)
    if (f.owner == realm) return &f;
  return nullptr;
}

// The order asked for (its check kept), one tick; whether the realm's drop flies.
bool drop_now(Rig& rig, u16 realm, u32 tile) {
  const sim::AirliftCheck kept = sim::check_airlift(rig.session.match, realm, tile, DROP_ASKED);
  order_and_tick(rig, realm, sim::Action::Airlift{tile, DROP_ASKED});
  if (drop_of(rig.session.match, realm)) return true;
  rig.line(fmt::format("--picks-demo: the drop was refused: {}", kept_check_text(kept)));
  return false;
}

void clear_drop_waits(sim::Match& m, u16 realm) {
  m.air->airport_reloads.clear();
  m.air->realm_drop_ready.erase(realm);
}

std::optional<u32> first_hub_of(const sim::Match& m, u16 realm) {
  for (const sim::Airhead& h : m.air->airheads)
    if (h.owner == realm) return h.tile;
  return std::nullopt;
}

bool hub_stands_on(const sim::Match& m, u32 tile) {
  return std::ranges::any_of(m.air->airheads, [&](const sim::Airhead& h) { return h.tile == tile; });
}

std::pair<f32, f32> plane_centre(std::pair<i32, i32> xy) {
  return {static_cast<f32>(xy.first) + 0.5f, static_cast<f32>(xy.second) + 0.5f};
}

PickshotFrame framed_at(f32 x, f32 z, f32 distance) { return {FrameKind::Staged, {x, z, distance}}; }

PickshotFrame framed_midway(const sim::Match& m, u32 a, u32 b, f32 distance) {
  const auto [ax, az] = centre_of(m, a);
  const auto [bx, bz] = centre_of(m, b);
  return framed_at((ax + bx) / 2, (az + bz) / 2, distance);
}

// The Airlift aim from the Airport at the tile, shown as the capture draws it.
void aim_airlift(Rig& rig, u32 airport, u32 target) {
  const sim::Match& m = rig.session.match;
  const std::optional<u32> unit = slot_on_tile(m, airport);
  rig.airlift = Rig::AirliftAim{airport, unit.value_or(0), target};
  rig.hud.troop_share = 1.0f;
  rig.line(fmt::format("--picks-demo: use --hover-tile {},{}", m.map->x_of(target), m.map->y_of(target)));
}

// ---- the common staging

struct DropStaging {
  u16 dropper = 0;
  u16 victim = 0;
  u32 target = 0;
  u32 airport = 0;
};

// The realm that flies the drop: the seat, unless it fixed another Airport path.
u16 drop_flyer(Rig& rig, u16 me) {
  const sim::Match& m = rig.session.match;
  const u8 fixed = sim::realm_pick_choice(m, me, UnitKind::Airport);
  if (fixed == sim::NO_BYTE || fixed == static_cast<u8>(sim::PickKind::Airlift)) return me;
  const RealmTiles best = largest_airlift_realm(m, 1, RealmTiles{});
  if (best.realm == 0) return me;
  rig.line(fmt::format("--picks-demo: {} has chosen another Airport path; {} flies the drop",
                       realm_display_name(m, me), realm_display_name(m, best.realm)));
  seat_realm(rig, best.realm);
  return best.realm;
}

std::optional<StrikeAnswer> first_drop_plan(const sim::Match& m, u16 d, u16 r, f32 px, f32 pz, bool near, u32 reach) {
  if (const std::optional<StrikeAnswer> s = strike_target_search(m, d, r, px, pz, near, reach)) return s;
  for (const sim::Realm& c : m.players) {
    if (c.id == 0 || c.id == d || c.id == r || !c.seated || !c.alive || sim::realms_are_friends(m, d, c.id)) continue;
    if (const std::optional<StrikeAnswer> s = strike_target_search(m, d, c.id, px, pz, near, reach)) return s;
  }
  return std::nullopt;
}

std::optional<DropStaging> stage_drop_common(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  const u16 d = drop_flyer(rig, me);
  const u32 reach = state == "airhead-linked" ? 36 : 60;
  const bool near = state == "airhead-near";
  m.settings.no_bot_picks = true;
  grant_research(rig, d, DROPPER_RESEARCH);
  top_up_gold(m, d);
  std::optional<u16> r = nearest_rival(m, d, px, pz);
  if (!r) {
    rig.line(fmt::vformat(NO_DROP_PLAN, fmt::make_format_args(state)));
    return std::nullopt;
  }
  if (sim::realms_are_friends(m, d, *r))
    if (const std::optional<u16> other = first_unfriendly_realm(m, d)) r = *other;
  m.settings.spawn_immunity_ticks = 0;
  const std::optional<StrikeAnswer> plan = first_drop_plan(m, d, *r, px, pz, near, reach);
  if (!plan) {
    rig.line(fmt::vformat(NO_DROP_PLAN, fmt::make_format_args(state)));
    return std::nullopt;
  }
  u32 site = plan->site;
  if (state.starts_with("drop-"))
    site = airport_site_at_range(m, plan->tile, 140, d).value_or(site);
  const auto [sx, sy] = centre_of(m, site);
  const std::optional<Placement> a = build_near_point(rig, d, UnitKind::Airport, sx, sy);
  if (!a) {
    rig.line(fmt::vformat(NO_DROP_PLAN, fmt::make_format_args(state)));
    return std::nullopt;
  }
  give_pick(rig, d, a->tile, sim::PickKind::Airlift);
  hand_structure(rig, d, a->tile, UnitKind::Airport);
  rig.selection = a->unit;
  m.players[d].troops = std::max(m.players[d].troops, DROP_REALM_TROOPS);
  rig.line(fmt::format("--picks-demo: {} drops on {} at {} from the airport at {}", realm_display_name(m, d),
                       realm_display_name(m, plan->target), tile_pair(m, plan->tile), tile_pair(m, a->tile)));
  if (state == "airhead-victim-flight" || state == "airhead-victim-landed") seat_realm(rig, plan->target);
  rig.hud.messages.clear();
  rig.hud.airlift_preview.reset();
  rig.hud.notice.reset();
  return DropStaging{d, plan->target, plan->tile, a->tile};
}

// ---- the drop in flight

PickshotFrame drop_flight(std::string_view state, Rig& rig, const DropStaging& s) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  if (state == "drop-sam") place_cruise_sam(rig, s.dropper, s.airport, s.target);
  if (!drop_now(rig, s.dropper, s.target)) return failed();
  const sim::AirliftFlight flight = *drop_of(m, s.dropper);
  const u32 l = flight.launched, o = flight.leave, n = flight.arrive;
  const u32 span = n >= o ? n - o : 0;
  const u32 climb = std::min(span / 3, 20u), descent = std::min(span / 3, 15u);
  rig.line(fmt::format("--picks-demo {}: the drop flies {} ticks (launched t{}, leaves t{}, lands t{}; climb {}, run {})",
                       state, static_cast<i64>(n) - static_cast<i64>(o), l, o, n, climb, descent));
  i64 stop = 0;
  if (state == "drop-parked") stop = i64{l} + 20;
  else if (state == "drop-climb") stop = i64{o} + climb / 2;
  else if (state == "drop-cruise") stop = (i64{n} + o + climb - descent) / 2;
  else if (state == "drop-sheet") stop = i64{n} - 20;
  else stop = i64{n} - 1;
  std::optional<u32> cut;
  while (static_cast<i64>(m.tick) < stop && !rig.fault) {
    run_ticks(rig, 1);
    for (const sim::Event& e : m.events)
      if (const auto* c = e.get_if<sim::events::AirliftCut>(); c && c->owner == s.dropper && !cut) cut = c->sam;
    if (state == "drop-sam" && cut) {
      rig.line(fmt::format("--picks-demo drop-sam: cut at t{} by the SAM at {}", m.tick, tile_pair(m, *cut)));
      break;
    }
  }
  const u32 h = m.tick;
  const std::pair<i32, i32> plane = hud::flight_position(flight, map, h);
  if (state != "drop-sam") rig.line(fmt::format("--picks-demo {}: t{}, the plane at ({}, {})", state, h, plane.first, plane.second));
  const auto [px, pz] = plane_centre(plane);
  if (state == "drop-sam") {
    if (cut && !phone_graphics(rig)) {
      const auto [cx, cz] = centre_of(m, *cut);
      const f32 apart = std::hypot(cx - px, cz - pz);
      return framed_at(0.4f * cx + 0.6f * px, 0.4f * cz + 0.6f * pz, std::max(1.2f * apart, 90.0f));
    }
    const std::pair<i32, i32> ahead = hud::flight_position(flight, map, h + 4);
    return framed_at(static_cast<f32>(ahead.first) + 0.5f, static_cast<f32>(ahead.second) - 6.0f, 90.0f);
  }
  if (state == "drop-sheet") {
    const u32 g = flight.reinforce ? flight.to : sim::drop_tile_near(m, flight.victim, flight.to).value_or(flight.to);
    const auto [gx, gz] = centre_of(m, g);
    const auto [fx, fz] = centre_of(m, flight.from);
    const f32 len = std::max(std::hypot(fx - gx, fz - gz), 1.0f);
    const f32 ux = (fx - gx) / len, uz = (fz - gz) / len;
    if (phone_graphics(rig)) return framed_at(gx + 6 * ux, gz - 8, 80.0f);
    return framed_at(gx + 12 * ux, gz + 12 * uz, 80.0f);
  }
  if (state == "drop-parked") return staged_at(map.width, s.airport, 80.0f);
  return framed_at(px, pz, 80.0f);
}

// ---- the Airlift's aim

// The realm's SAM a third of the way from a to b (n = 1) or two thirds (n = 2).
void sam_on_third(Rig& rig, u16 realm, u32 a, u32 b, i32 n) {
  const sim::TileMap& map = *rig.session.match.map;
  const i32 ax = static_cast<i32>(map.x_of(a)), ay = static_cast<i32>(map.y_of(a));
  const i32 dx = static_cast<i32>(map.x_of(b)) - ax, dy = static_cast<i32>(map.y_of(b)) - ay;
  build_near_point(rig, realm, UnitKind::SamLauncher, static_cast<f32>(ax + n * dx / 3) + 0.5f,
                   static_cast<f32>(ay + n * dy / 3) + 0.5f);
}

PickshotFrame deep_aim(std::string_view state, Rig& rig, const DropStaging& s) {
  const sim::Match& m = rig.session.match;
  std::vector<u32> border;
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (is_border_tile(m, s.dropper, t)) border.push_back(t);
  const GridPoint from{m.map->x_of(s.airport), m.map->y_of(s.airport)};
  const std::optional<TileBest> deep =
      drop_target_clear_of(m, TileRange{0, static_cast<u32>(m.map->tile_count())}, s.dropper, s.dropper, border, from, std::nullopt);
  if (!deep) {
    rig.line(fmt::format("--picks-demo {}: no tile of the rival's 100 tiles deep that the drop takes", state));
    return failed();
  }
  aim_airlift(rig, s.airport, deep->tile);
  return framed_midway(m, s.airport, deep->tile, 100.0f);
}

PickshotFrame airlift_aim_state(std::string_view state, Rig& rig, const DropStaging& s) {
  sim::Match& m = rig.session.match;
  if (state == "airhead-deep") return deep_aim(state, rig, s);
  if (state == "airhead-full") return stage_airhead_full(rig, s.dropper, s.airport, s.target);
  if (state != "airhead-near") {
    top_up_gold(m, s.victim);
    grant_research(rig, s.victim, DEFENDER_RESEARCH);
    sam_on_third(rig, s.victim, s.airport, s.target, 1);
    run_ticks(rig, 190);
    sam_on_third(rig, s.victim, s.airport, s.target, 2);
  }
  aim_airlift(rig, s.airport, s.target);
  return framed_midway(m, s.airport, s.target, state == "airhead-reach" ? 330.0f : 100.0f);
}

// ---- the Supply Hub's life

PickshotFrame hub_ending(std::string_view state, Rig& rig, const DropStaging& s) {
  sim::Match& m = rig.session.match;
  if (!send_airlift(rig, s.dropper, s.target) || !wait_for_hub(rig, s.dropper)) return failed();
  const u32 u = *first_hub_of(m, s.dropper);
  const bool lost = state == "airhead-lost";
  if (lost) {
    order_and_tick(rig, s.dropper, sim::Action::SetAttackRatio{0.01});
    m.players[s.victim].troops = 5'000'000.0;
    order_and_tick(rig, s.victim, sim::Action::SetAttackRatio{0.9});
    order_and_tick(rig, s.victim, sim::Action::Attack{u});
  } else {
    m.players[s.dropper].troops = 6'000'000.0;
    order_and_tick(rig, s.dropper, sim::Action::SetAttackRatio{0.9});
    order_and_tick(rig, s.dropper, sim::Action::Attack{s.target});
  }
  const PickshotFrame at_hub = staged_at(m.map->width, u, 80.0f);
  for (u32 i = 0; i < HUB_END_WAIT && !rig.fault; ++i) {
    run_ticks(rig, 1);
    const bool ended = std::ranges::any_of(m.events, [&](const sim::Event& e) {
      const auto* l = e.get_if<sim::events::AirheadLost>();
      const auto* k = e.get_if<sim::events::AirheadLinked>();
      return lost ? l && l->owner == s.dropper && l->tile == u : k && k->owner == s.dropper && k->tile == u;
    });
    if (ended) {
      if (lost) seat_realm(rig, s.dropper);
      return at_hub;
    }
    if (!hub_stands_on(m, u)) {
      rig.line(fmt::format("--picks-demo {}: the hub on {} is gone at t{} with no end of its own told; events {}", state,
                           tile_pair(m, u), m.tick, sim::event_list_debug_text(airhead_events(m))));
      return at_hub;
    }
  }
  std::vector<std::string> hubs;
  for (const sim::Airhead& hub : m.air->airheads) hubs.push_back(sim::debug_text(hub));
  rig.line(fmt::format("--picks-demo {}: the Supply Hub never ended the way asked for: [{}]", state,
                       fmt::join(hubs, ", ")));
  return at_hub;
}

// The realm's second Airport site: 10 tiles or more from the first, nearest the target.
std::optional<u32> second_airlift_site(const sim::Match& m, u16 realm, u32 first, u32 target) {
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.map->tile_count(); ++t) {
    if (m.tile_owner[t] != realm || sim::tile_distance(*m.map, t, first) < 10.0 ||
        sim::build_refusal(m, realm, UnitKind::Airport, t))
      continue;
    const f64 d = sim::tile_distance(*m.map, t, target);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

PickshotFrame hub_reinforcement(std::string_view state, Rig& rig, const DropStaging& s) {
  sim::Match& m = rig.session.match;
  const u16 d = s.dropper;
  const std::optional<u32> w = second_airlift_site(m, d, s.airport, s.target);
  if (!w) return failed();
  m.settings.instant_build = true;
  order_and_tick(rig, d, sim::Action::Build{UnitKind::Airport, *w});
  m.settings.instant_build = false;
  give_pick(rig, d, *w, sim::PickKind::Airlift);
  hand_structure(rig, d, *w, UnitKind::Airport);
  m.players[d].troops = DROP_REALM_TROOPS;
  if (!drop_now(rig, d, s.target)) return failed();
  for (u32 i = 0; i < HUB_RAISE_WAIT && sim::supply_hub_count(m, d) < 1 && !rig.fault; ++i) run_ticks(rig, 1);
  if (sim::supply_hub_count(m, d) < 1) return failed();
  const u32 u = *first_hub_of(m, d);
  run_ticks(rig, 20);
  m.air->realm_drop_ready.erase(d);
  m.players[d].troops = DROP_REALM_TROOPS;
  if (m.map->x_of(u) + 4 >= m.map->width) return failed();
  const u32 x = u + 4;
  if (state == "airhead-reinforce") {
    aim_airlift(rig, *w, x);
    return framed_midway(m, *w, u, 120.0f);
  }
  if (!send_airlift(rig, d, x)) return failed();
  for (u32 i = 0; i < HUB_RAISE_WAIT && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (std::ranges::any_of(m.events, [](const sim::Event& e) { return e.get_if<sim::events::AirheadReinforced>(); }))
      break;
  }
  return staged_at(m.map->width, u, 80.0f);
}

PickshotFrame hub_life_state(std::string_view state, Rig& rig, const DropStaging& s) {
  sim::Match& m = rig.session.match;
  if (state == "airhead-flight" || state == "airhead-victim-flight") {
    if (!drop_now(rig, s.dropper, s.target)) return failed();
    for (u32 i = 0; i < HUB_RAISE_WAIT && !rig.fault; ++i) {
      if (m.air->drop_records.empty() || m.air->drop_records.front().arrive <= m.tick + 40) break;
      run_ticks(rig, 1);
    }
    return staged_at(m.map->width, s.target, 80.0f);
  }
  if (state == "airhead-landed" || state == "airhead-victim-landed") {
    if (!send_airlift(rig, s.dropper, s.target) || !wait_for_hub(rig, s.dropper)) return failed();
    run_ticks(rig, 130);
    const std::optional<u32> u = first_hub_of(m, s.dropper);
    return u ? staged_at(m.map->width, *u, 80.0f) : failed();
  }
  if (state == "airhead-lost" || state == "airhead-linked") return hub_ending(state, rig, s);
  return hub_reinforcement(state, rig, s);
}

bool keeps_the_aim(std::string_view state) {
  return state == "airhead-aim" || state == "airhead-deep" || state == "airhead-near" || state == "airhead-full" ||
         state == "airhead-reach" || state == "airhead-reinforce";
}

}  // namespace

bool send_airlift(Rig& rig, u16 realm, u32 tile) { return drop_now(rig, realm, tile); }

bool wait_for_hub(Rig& rig, u16 realm) {
  for (u32 i = 0; i < HUB_RAISE_WAIT && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (sim::supply_hub_count(rig.session.match, realm) > 0) return true;
  }
  return false;
}

void place_cruise_sam(Rig& rig, u16 dropper, u32 airport, u32 target) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  const u32 g = hud::flight_ticks(map, airport, target);
  const u32 climb = std::min(g / 3, 20u), descent = std::min(g / 3, 15u);
  const u32 middle = (g + climb - descent) / 2;
  const u32 mid = ((map.y_of(airport) + map.y_of(target)) / 2) * map.width + (map.x_of(airport) + map.x_of(target)) / 2;
  const std::pair<f64, f64> from{map.x_of(airport), map.y_of(airport)}, to{map.x_of(target), map.y_of(target)};
  const std::optional<RouteSam> z = route_sam_site(m, mid, 170, dropper, from, to, g, 90.0, climb, descent, middle);
  if (!z) {
    rig.line("--picks-demo drop-sam: no ground for a SAM that takes the drop in its cruise");
    return;
  }
  top_up_gold(m, z->owner);
  grant_research(rig, z->owner, DEFENDER_RESEARCH);
  const auto [zx, zy] = centre_of(m, z->tile);
  if (const std::optional<Placement> sam = build_near_point(rig, z->owner, UnitKind::SamLauncher, zx, zy))
    rig.line(fmt::format("--picks-demo drop-sam: {}'s SAM at {}", realm_display_name(m, z->owner), tile_pair(m, sam->tile)));
}

PickshotFrame stage_airhead_full(Rig& rig, u16 d, u32 airport, u32 target) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  const TileRange all{0, static_cast<u32>(map.tile_count())};
  std::vector<u32> spots;
  for (u32 k = 1; k <= 3; ++k) {
    clear_drop_waits(m, d);
    m.players[d].troops = DROP_REALM_TROOPS;
    const std::optional<TileBest> spot =
        hub_drop_target_clear_of(m, all, d, d, spots, GridPoint{map.x_of(target), map.y_of(target)}, std::nullopt);
    if (!spot) {
      rig.line(fmt::format("--picks-demo airhead-full: no spot for hub {}", k));
      return failed();
    }
    spots.push_back(spot->tile);
    bool stood = drop_now(rig, d, spot->tile);
    for (u32 i = 0; stood && i < HUB_RAISE_WAIT && sim::supply_hub_count(m, d) < k && !rig.fault; ++i) run_ticks(rig, 1);
    if (!stood || sim::supply_hub_count(m, d) < k) {
      rig.line(fmt::format("--picks-demo airhead-full: hub {} did not stand", k));
      return failed();
    }
  }
  const std::vector<std::pair<u32, u32>> hubs = hub_tiles(m, d);
  rig.line(fmt::format("--picks-demo airhead-full: {} hubs standing at {}", hubs.size(), hubs));
  clear_drop_waits(m, d);
  m.players[d].troops = DROP_REALM_TROOPS;
  std::vector<GridPoint> points;
  for (const auto& [x, y] : hubs) points.emplace_back(x, y);
  const std::optional<TileBest> capped = hub_capped_target(m, all, d, d, points, std::nullopt);
  if (!capped) {
    rig.line("--picks-demo airhead-full: no tile is refused for the cap");
    return failed();
  }
  aim_airlift(rig, airport, capped->tile);
  f32 sx = 0, sz = 0;
  for (const auto& [x, y] : hubs) sx += static_cast<f32>(x), sz += static_cast<f32>(y);
  const f32 count = hubs.empty() ? 1.0f : static_cast<f32>(hubs.size());
  return framed_at(sx / count + 0.5f, sz / count + 0.5f, 150.0f);
}

bool is_border_tile(const sim::Match& m, u16 realm, u32 tile) {
  const sim::TileMap& map = *m.map;
  if (m.tile_owner[tile] != realm) return false;
  const u32 x = map.x_of(tile), y = map.y_of(tile);
  if (x == 0 || y == 0 || x + 1 >= map.width || y + 1 >= map.height) return true;
  return m.tile_owner[tile - 1] != realm || m.tile_owner[tile + 1] != realm || m.tile_owner[tile - map.width] != realm ||
         m.tile_owner[tile + map.width] != realm;
}

std::vector<sim::Event> airhead_events(const sim::Match& m) {
  std::vector<sim::Event> out;
  for (const sim::Event& e : m.events)
    if (sim::event_debug_text(e).find("Airh") != std::string::npos) out.push_back(e);
  return out;
}

std::vector<std::pair<u32, u32>> hub_tiles(const sim::Match& m, u16 realm) {
  std::vector<std::pair<u32, u32>> out;
  for (const sim::Airhead& h : m.air->airheads)
    if (h.owner == realm && sim::supply_hub_valid(m, h)) out.emplace_back(m.map->x_of(h.tile), m.map->y_of(h.tile));
  return out;
}

PickshotFrame stage_airhead(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (!airhead_state(state)) return not_mine();
  const std::optional<DropStaging> s = stage_drop_common(state, px, pz, rig, me);
  if (!s) return failed();
  PickshotFrame f;
  if (state.starts_with("drop-"))
    f = drop_flight(state, rig, *s);
  else if (state == "airhead-aim" || state == "airhead-reach" || state == "airhead-near" || state == "airhead-deep" ||
           state == "airhead-full")
    f = airlift_aim_state(state, rig, *s);
  else
    f = hub_life_state(state, rig, *s);
  if (!keeps_the_aim(state)) {
    rig.selection = std::optional<u32>{};
    rig.airlift.reset();
  }
  rig.hud.airlift_preview.reset();
  rig.hud.notice.reset();
  return f;
}

std::optional<f32> airhead_distance(std::string_view state, f32 distance, bool phone) {
  if (!airhead_state(state)) return std::nullopt;
  if (state == "drop-sam") return phone ? 90.0f * 0.7f : distance;
  f32 d = 80.0f;
  if (state == "drop-parked") d = 45.0f;
  else if (state == "drop-climb") d = 60.0f;
  else if (state == "drop-cruise") d = 90.0f;
  else if (state == "drop-sheet") d = 85.0f;
  else if (state == "airhead-aim" || state == "airhead-deep") d = 100.0f;
  else if (state == "airhead-full" || state == "airhead-reinforce") d = 150.0f;
  else if (state == "airhead-reach") d = 520.0f;
  return phone ? d * 0.7f : d;
}

}  // namespace wq::app
