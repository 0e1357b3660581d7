#include "wq_app/captures/pickshot/specials3.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/captures/pickshot/trench.h"
#include "wq_base/panic.h"
#include "wq_hud/heritage/status_lines.h"
#include "wq_hud/hud.h"
#include "wq_sim/air_contest.h"
#include "wq_sim/cultures.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders.h"
#include "wq_sim/picks.h"
#include "wq_sim/rail.h"
#include "wq_sim/research.h"
#include "wq_sim/event.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/trench.h"
#include "wq_sim/game/checks.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr f32 SPECIAL_DISTANCE = 65.0f;
constexpr u32 LIVE_WAIT_TICKS = 202;
constexpr u32 CONTEST_WAIT_TICKS = 1500;
constexpr u32 BOMBER_REST_CHECK_TICKS = 101;
constexpr u32 CABLE_SETTLE_TICKS = 22;
constexpr f64 STATION_MIN_DISTANCE = 15.0;
constexpr u32 DELIVERY_WAIT_TICKS = 7000;
constexpr u32 ARMOURY_DELIVERIES = 7;

// The states staged on the seat's own heritage building, with the heritage
// state that builds it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> BASED{{
    {"pens-card", "port-greece"},
    {"armoury-card", "factory-poland"},
    {"parade-card", "silo-nk"},
    {"parade-plate-3", "silo-nk"},
    {"pyramid-card", "city-egypt"},
    {"pyramid-second", "city-egypt"},
}};

struct CaptureState {
  std::string_view state;
  UnitKind kind;
  PickKind pick;
  bool live;
};
constexpr std::array<CaptureState, 2> CAPTURES{{
    {"armoury-captor", UnitKind::Factory, PickKind::WingedArmoury, true},
    {"seilbahn-captured-tarp", UnitKind::DefensePost, PickKind::Seilbahn, false},
}};

// The Bomber Wing states: "bomber-card", "bomber-feed" and every name that
// begins with "bomber-why".
bool is_bomber_state(std::string_view state) {
  return state == "bomber-card" || state == "bomber-feed" || state.starts_with("bomber-why");
}

// The realm's land neighbour owned by nobody nearest `centre`, the lower tile
// of equals.
std::optional<u32> neutral_edge_near(const sim::Match& m, u16 realm, u32 centre) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (!map.is_land(t) || m.tile_owner[t] != 0) continue;
    if (!sim::any_neighbour_at(map, t, map.x_of(t), [&](u32 n) { return m.tile_owner[n] == realm; })) continue;
    const f64 d = sim::tile_distance(map, t, centre);
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

// "bomber-why-contested": the rival's own Airport and focus on the seat sweep
// the Wing's airport until it is contested, its fighters still at hand.
bool contest_the_wing(Rig& rig, u16 me, u16 rival, u32 tile) {
  sim::Match& m = rig.match;
  learn_project(rig, rival, TechId::Aviation);
  const std::optional<u32> start = m.players[rival].start;
  if (!rig.check(start.has_value(), "the rival's start tile")) return false;
  const auto [cx, cy] = centre_of(m, *start);
  if (!rig.check(build_nearest(rig, rival, UnitKind::Airport, cx, cy).has_value(), "real rival airfield")) return false;
  order_and_tick(rig, me, sim::Action::AirStance{tile, sim::Stance::Grounded});
  order_and_tick(rig, rival, sim::Action::AirFocus{me});
  for (u32 i = 0; i < CONTEST_WAIT_TICKS && !rig.fault && !sim::is_contested(m, tile); ++i) run_ticks(rig, 1);
  if (!rig.check(sim::is_contested(m, tile), "real focused enemy sweep contests Wing airport")) return false;
  return rig.check(sim::airport_fighters(m, me, tile) >= sim::BOMBER_WING_PLANES,
                   "assertion failed: rig.session.game.airport_fighters(me, tile) >= "
                   "wq_sim::rules::FREEDOM_FIGHTERS");
}

// The Bomber Wing steps on the seat's Airport at `tile`: the rival embargoed
// (not for "bomber-why-war") and focused; for "bomber-card" and "bomber-feed"
// the rival pushes into free land and the Wing flies at it.
bool bomber_steps(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me, u32 tile) {
  if (state == "bomber-why-focus") return true;
  sim::Match& m = rig.match;
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  if (!rig.check(rival.has_value(), "live rival for bomber focus")) return false;
  top_up_gold(m, *rival);
  if (state != "bomber-why-war") order_and_tick(rig, me, sim::Action::Embargo{*rival, true});
  const bool sortie = state == "bomber-card" || state == "bomber-feed";
  if (state == "bomber-why-contested" && !contest_the_wing(rig, me, *rival, tile)) return false;
  if (sortie) {
    const std::optional<u32> start = m.players[*rival].start;
    if (!rig.check(start.has_value(), "the rival's start tile")) return false;
    const std::optional<u32> push = neutral_edge_near(m, *rival, *start);
    if (!rig.check(push.has_value(), "free land beside the rival")) return false;
    order_and_tick(rig, *rival, sim::Action::SetAttackRatio{0.2});
    order_and_tick(rig, *rival, sim::Action::Attack{*push});
    if (state == "bomber-feed") {
      rig.hud.feed.clear();
      rig.new_seat = *rival;
    }
  }
  order_and_tick(rig, me, sim::Action::AirFocus{*rival});
  if (rig.fault) return false;
  const std::optional<u16> focus = m.players[me].air_focus;
  if (!rig.check(focus == rival, fmt::format("assertion `left == right` failed\n  left: {}\n right: Some({})",
                                             focus ? fmt::format("Some({})", *focus) : "None", *rival)))
    return false;
  if (!sortie) return true;
  const auto wing = m.air->air_strikes.find(me);
  if (!rig.check(wing != m.air->air_strikes.end() && wing->second.strike.has_value(),
                 "real sortie launched at focused attack"))
    return false;
  if (state != "bomber-card") return true;
  run_ticks(rig, BOMBER_REST_CHECK_TICKS);
  const auto rested = m.air->air_strikes.find(me);
  if (!rig.check(rested != m.air->air_strikes.end(), "no entry found for key")) return false;
  return rig.check(rested->second.next_strike_at > m.tick,
                   "assertion failed: rig.session.game.bombers[&me].next_at > rig.session.game.tick");
}

// The Seilbahn states staged on the seat's heritage post.
bool is_seilbahn_state(std::string_view state) { return state == "seilbahn-card" || state == "seilbahn-trenched"; }

bool water_between(const sim::TileMap& map, u32 a, u32 b) {
  return !sim::trench_line(map, std::min(a, b), std::max(a, b), true).has_value();
}

// The Seilbahn steps: two fresh posts, B with a Bastion and A with the
// Seilbahn, linked by cable; the tile to frame is A.
std::optional<u32> seilbahn_steps(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.match;
  const std::optional<u32> start = m.players[me].start;
  if (!rig.check(start.has_value(), "the seat's start tile")) return std::nullopt;
  grow_toward(rig, me, *start, 3);
  if (rig.fault) return std::nullopt;
  const bool trenched = state == "seilbahn-trenched";
  std::optional<std::pair<u32, u32>> pair;
  if (!trenched) {
    if (const std::optional<WaterGapPair> gap = find_water_gap_pair(m, me, px, pz)) pair = {gap->a, gap->b};
  }
  if (!pair) pair = post_pair(*m.map, post_sites(m, me), trenched);
  if (!rig.check(pair.has_value(), "legal pair for cable evidence")) return std::nullopt;
  const auto [a, b] = *pair;
  if (!trenched && !rig.check(water_between(*m.map, a, b), "aim evidence crosses actual water")) return std::nullopt;
  if (!rig.check(build_post_at(rig, me, b).has_value(), "the partner post")) return std::nullopt;
  give_pick(rig, me, b, PickKind::Bastion);
  if (!rig.check(build_post_at(rig, me, a).has_value(), "the Seilbahn post")) return std::nullopt;
  give_pick(rig, me, a, PickKind::Seilbahn);
  order_and_tick(rig, me, sim::Action::AimCable{a, b});
  run_ticks(rig, CABLE_SETTLE_TICKS);
  if (rig.fault) return std::nullopt;
  return a;
}

// The Trains' troop deliveries of the realm in the last tick's events.
u32 deliveries_this_tick(const sim::Match& m, u16 realm) {
  u32 n = 0;
  for (const sim::Event& e : m.events)
    if (const auto* d = e.get_if<sim::events::TroopsDelivered>(); d && d->owner == realm) ++n;
  return n;
}

// "armoury-card": the Winged Armoury's factory linked by rail to a new City,
// its Trains making seven deliveries.
bool armoury_steps(Rig& rig, u16 me, u32 tile) {
  sim::Match& m = rig.match;
  grow_toward(rig, me, tile, 3);
  if (rig.fault) return false;
  std::optional<u32> station;
  const f64 reach = sim::rail_reach(m, tile);
  for (u32 t = 0; t < m.map->tile_count() && !station; ++t) {
    const f64 d = sim::tile_distance(*m.map, t, tile);
    if (d >= STATION_MIN_DISTANCE && d <= reach && !sim::build_refusal(m, me, UnitKind::City, t) &&
        sim::rail_route(m, tile, t, false, 0))
      station = t;
  }
  if (!rig.check(station.has_value(), "station in actual reachable rail range")) return false;
  instant_build(rig, me, UnitKind::City, *station);
  const std::optional<u32> uid = slot_on_tile(m, tile);
  if (!rig.check(uid.has_value(), "the armoury's factory")) return false;
  if (!rig.check(std::ranges::any_of(m.rails, [&](const sim::Rail& r) { return r.from == *uid || r.to == *uid; }),
                 "assertion failed: rig.session.game.rails.iter().any(|r| r.a == uid || r.b == uid)"))
    return false;
  u32 delivered = 0;
  for (u32 i = 0; i < DELIVERY_WAIT_TICKS && !rig.fault && delivered < ARMOURY_DELIVERIES; ++i) {
    run_ticks(rig, 1);
    delivered += deliveries_this_tick(m, me);
  }
  return rig.check(delivered >= ARMOURY_DELIVERIES, "seven actual rail deliveries");
}

// The structure on the framed tile selected, framed from 65 tiles.
PickshotFrame frame_special(Rig& rig, u32 tile) {
  const std::optional<u32> slot = slot_on_tile(rig.match, tile);
  if (!rig.check(slot.has_value(), "a structure on the special's tile")) return failed();
  rig.selection = *slot;
  return staged_at(rig.match.map->width, tile, SPECIAL_DISTANCE);
}

PickshotFrame stage_capture(const CaptureState& c, f32 px, f32 pz, Rig& rig, u16 me) {
  const std::optional<u16> rival = nearest_rival(rig.match, me, px, pz);
  if (!rig.check(rival.has_value(), "culture capture rival")) return failed();
  const std::optional<u32> tile = stage_border_capture(rig, me, *rival, c.kind, c.pick, c.live);
  if (!tile) return failed();
  return frame_special(rig, *tile);
}

// A Military Parade launched from the Parade Square silo at the rival's start
// (or the first land not the seat's), three bombs strong.
bool launch_parade(f32 px, f32 pz, Rig& rig, u16 me, u32 tile) {
  sim::Match& m = rig.match;
  const std::optional<u32> silo = slot_on_tile(m, tile);
  if (!rig.check(silo.has_value(), "a silo on the special's tile")) return false;
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  std::optional<u32> target = rival ? m.players[*rival].start : std::nullopt;
  for (u32 t = 0; t < m.tile_owner.size() && !target; ++t)
    if (m.map->is_land(t) && m.tile_owner[t] != me) target = t;
  if (!rig.check(target.has_value(), "a land tile to parade at")) return false;
  const std::optional<std::string_view> refused = sim::check_parade_launch(m, me, *silo, *target);
  if (!rig.check(!refused, fmt::format("assertion `left == right` failed\n  left: Some(\"{}\")\n right: None",
                                       refused.value_or(""))))
    return false;
  order_and_tick(rig, me, sim::Action::UseItem{sim::ItemTarget::SiloAt{*silo, *target}});
  if (!rig.check(m.players[me].item_running.has_value(),
                 "assertion failed: rig.session.game.players[me as usize].item_running.is_some()"))
    return false;
  const u32 bombs = sim::silo_parade_count(m, me, *silo);
  return rig.check(bombs == 3, fmt::format("assertion `left == right` failed\n  left: {}\n right: 3", bombs));
}

// The family steps of the staged state on the special's tile; the tile to frame.
std::optional<u32> family_steps(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me, u32 tile, PickKind special) {
  sim::Match& m = rig.match;
  if (state == "pyramid-card") {
    // Each build on the seat's own City raises it a level.
    m.settings.instant_build = true;
    for (int i = 0; i < 5; ++i) order_and_tick(rig, me, sim::Action::Build{UnitKind::City, tile});
    m.settings.instant_build = false;
  } else if (state == "pyramid-second") {
    const auto [x, y] = centre_of(m, tile);
    const std::optional<u16> rival = nearest_rival(m, me, x, y);
    if (!rig.check(rival.has_value(), "special capture rival")) return std::nullopt;
    return stage_border_capture(rig, me, *rival, sim::pick_building(special), special, true);
  } else if (state == "parade-plate-3") {
    if (!launch_parade(px, pz, rig, me, tile)) return std::nullopt;
  } else if (state == "armoury-card") {
    if (!armoury_steps(rig, me, tile)) return std::nullopt;
  } else if (is_bomber_state(state)) {
    if (!bomber_steps(state, px, pz, rig, me, tile)) return std::nullopt;
  } else if (is_seilbahn_state(state)) {
    return seilbahn_steps(state, px, pz, rig, me);
  }
  return tile;
}

PickshotFrame stage_based(std::string_view state, std::string_view base, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.match;
  if (!rig.check(stage_heritage(base, px, pz, rig, me).kind != FrameKind::NotMine, "the heritage scene's state"))
    return failed();
  if (rig.fault) return failed();
  const sim::HeritageProject* def = sim::culture_heritage(m.players.at(me).culture);
  if (!rig.check(def != nullptr, "the seat's culture has a Heritage record")) return failed();
  // The heritage scene selected the building it made.
  const std::optional<u32> selected = rig.selection ? *rig.selection : std::nullopt;
  const UnitKind kind = sim::pick_building(def->path);
  std::optional<u32> tile;
  for (u32 slot = 0; slot < m.units.size() && !tile; ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.alive && u.owner == me && u.kind == kind && selected == slot) tile = u.tile;
  }
  if (!rig.check(tile.has_value(), "the seat's heritage building")) return failed();
  give_pick(rig, me, *tile, def->path);
  if (!rig.check(sim::part3_pick_live(m, *tile, def->path),
                 "assertion failed: rig.session.game.part3_pick_live(tile, def.special)"))
    return failed();
  const std::optional<u32> framed = family_steps(state, px, pz, rig, me, *tile, def->path);
  if (!framed || rig.fault) return failed();
  return frame_special(rig, *framed);
}

// "pyramid-enemy": the "pyramid-card" staging run for an Egyptian rival of the
// Human seat, the seat keeping its view.
PickshotFrame stage_pyramid_enemy(Rig& rig, u16 me) {
  sim::Match& m = rig.match;
  if (m.players.at(me).kind != sim::RealmKind::Player) {
    rig.line("--picks-demo pyramid-enemy: needs a Human viewer; use --advised-human --hud-seat 1");
    return failed();
  }
  const std::optional<u16> rival = egyptian_rival(m, me);
  if (!rival) {
    rig.line("--picks-demo pyramid-enemy: needs an active Egyptian rival (--cultures on)");
    return failed();
  }
  const std::optional<u32> start = m.players[*rival].start;
  if (!rig.check(start.has_value(), "the rival's start tile")) return failed();
  const u8 before = sim::realm_pick_choice(m, *rival, UnitKind::City);
  top_up_gold(m, *rival);
  const auto [sx, sy] = centre_of(m, *start);
  const PickshotFrame outcome = stage_specials("pyramid-card", sx, sy, rig, *rival);
  if (!rig.check(outcome.kind == FrameKind::Staged, "the rival's Pyramid staged")) return failed();
  const std::optional<u32> uid = rig.selection ? *rig.selection : std::nullopt;
  if (!rig.check(uid.has_value(), "selected rival Pyramid")) return failed();
  const sim::Unit& u = m.units.at(*uid);
  if (!rig.check(u.alive && u.owner == *rival && u.kind == UnitKind::City,
                 fmt::format("assertion `left == right` failed\n  left: ({}, {})\n right: ({}, {})", u.owner,
                             static_cast<u32>(u.kind), *rival, static_cast<u32>(UnitKind::City))))
    return failed();
  if (!rig.check(sim::part3_pick_live(m, u.tile, PickKind::Pyramid), "actual live rival Pyramid")) return failed();
  if (!rig.check(m.players[*rival].seated && m.players[*rival].alive, "rival still active")) return failed();
  if (!rig.check(sim::realm_pick_choice(m, *rival, UnitKind::City) == before, "existing City choice preserved"))
    return failed();
  if (!rig.check(!rig.new_seat || *rig.new_seat == me, "staging keeps the Human viewer")) return failed();
  const std::vector<std::string> lines = hud::heritage_status_lines(m, *uid);
  rig.line(fmt::format("--picks-demo pyramid-enemy: controlled viewer={} Human owner={} Egypt uid={} tile={} "
                       "live=true line={}",
                       me, *rival, *uid, u.tile, lines.empty() ? std::string() : lines.front()));
  rig.selection = std::optional<u32>{};
  rig.hud.path_sheet = {};
  rig.hud.feed.clear();
  return outcome;
}

}  // namespace

std::optional<u16> egyptian_rival(const sim::Match& match, u16 me) {
  for (u16 r = 0; r < match.players.size(); ++r) {
    const sim::Realm& p = match.players[r];
    if (r != me && p.seated && p.alive && p.kind != sim::RealmKind::Tribe && !sim::realms_are_friends(match, me, r) &&
        p.culture == sim::Culture::Egypt)
      return r;
  }
  return std::nullopt;
}

std::vector<u32> post_sites(const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  for (u32 t = 0; t < match.tile_owner.size(); ++t)
    if (!sim::build_refusal(match, realm, UnitKind::DefensePost, t)) out.push_back(t);
  return out;
}

std::optional<std::pair<u32, u32>> post_pair(const sim::TileMap& map, std::span<const u32> sites, bool trenched) {
  for (const u32 a : sites)
    for (const u32 b : sites) {
      const f64 d = sim::tile_distance(map, a, b);
      const bool near = trenched ? d >= 25.0 && d <= 40.0 : d >= 55.0 && d < 85.0;
      if (near && water_between(map, a, b) != trenched) return std::pair{a, b};
    }
  return std::nullopt;
}

std::optional<u32> stage_border_capture(Rig& rig, u16 capturer, u16 owner, UnitKind kind, PickKind pick, bool live) {
  sim::Match& m = rig.match;
  top_up_gold(m, owner);
  const sim::HeritageProject* h = sim::culture_heritage(m.players.at(owner).culture);
  if (!rig.check(h != nullptr, "the owner's culture has a Heritage record")) return std::nullopt;
  learn_project(rig, owner, h->opens_after);
  ensure_own_project(rig, owner);
  learn_project(rig, owner, TechId::Heritage);
  if (rig.fault) return std::nullopt;
  const std::optional<u32> site =
      capture_at_border(rig, capturer, owner, kind, pick, "capture border site", "real special capture");
  if (!site) return std::nullopt;
  if (!live) {
    const sim::PickEntry* p = sim::pick_on(m, *site);
    if (!rig.check(p != nullptr && p->tarp && m.tick < p->active_at,
                   "assertion failed: rig.session.game.pick_on(site).is_some_and(|p|\n        p.tarp && "
                   "rig.session.game.tick < p.active_at)"))
      return std::nullopt;
    return site;
  }
  for (u32 i = 0; i < LIVE_WAIT_TICKS && !rig.fault && !sim::part3_pick_live(m, *site, pick); ++i) run_ticks(rig, 1);
  if (!rig.check(sim::part3_pick_live(m, *site, pick), "assertion failed: rig.session.game.part3_pick_live(site, pick)"))
    return std::nullopt;
  return site;
}

PickshotFrame stage_specials(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (state == "bomber-why-planes") {
    // The SAM-loss staging that thins the Wing's planes is not built.
    rig.line("--picks-demo bomber-why-planes is not available yet");
    return failed();
  }
  for (const CaptureState& c : CAPTURES)
    if (c.state == state) return stage_capture(c, px, pz, rig, me);
  for (const auto& [name, base] : BASED)
    if (name == state) return stage_based(state, base, px, pz, rig, me);
  if (state == "pyramid-enemy") return stage_pyramid_enemy(rig, me);
  if (is_bomber_state(state)) return stage_based(state, "airport-usa", px, pz, rig, me);
  if (is_seilbahn_state(state)) return stage_based(state, "post-swiss", px, pz, rig, me);
  return not_mine();
}

}  // namespace wq::app
