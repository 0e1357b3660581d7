#include "wq_app/captures/pickshot/specials3.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/airfocus.h"
#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/captures/pickshot/map.h"
#include "wq_app/captures/pickshot/trench.h"
#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_hud/cards/path_effect_line.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/hud.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/research.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/trench.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr f32 SPECIAL_DISTANCE = 65.0f;
constexpr f32 CABLE_AIM_DISTANCE = 200.0f;
constexpr f32 BOAT_PREVIEW_DISTANCE = 95.0f;
constexpr f64 PENS_COAST_NEAREST = 25.0;
constexpr f64 PENS_COAST_BEYOND = 90.0;
constexpr u32 LIVE_WAIT_TICKS = 202;
constexpr u32 CONTEST_WAIT_TICKS = 1500;
constexpr u32 BOMBER_REST_CHECK_TICKS = 101;
constexpr u32 CABLE_SETTLE_TICKS = 22;
constexpr u32 DELIVERY_WAIT_TICKS = 7000;
constexpr u32 ARMOURY_DELIVERIES = 7;
constexpr u32 PLANES_DEFENCE_TICKS = 3000;
constexpr u32 PLANES_GROWTH_ROUNDS = 20;
constexpr u32 PLANES_FIGHT_PASSES = 1500;
constexpr u32 PLANES_FEED_EVERY = 20;
constexpr f64 SAM_GUARD_RANGE = 30.0;

// The states staged on the seat's own heritage building, with the heritage
// state that builds it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> BASED{{
    {"pens-card", "port-greece"},
    {"armoury-card", "factory-poland"},
    {"parade-card", "silo-nk"},
    {"parade-plate-3", "silo-nk"},
    {"pyramid-card", "city-egypt"},
    {"pyramid-second", "city-egypt"},
    {"boat-preview-trireme", "port-greece"},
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
  sim::Match& m = rig.session.match;
  learn_project(rig, rival, TechId::Aviation);
  const std::optional<u32> start = m.players[rival].start;
  if (!rig.check(start.has_value(), "the rival's start tile")) return false;
  const auto [cx, cy] = centre_of(m, *start);
  if (!rig.check(build_nearest(rig, rival, UnitKind::Airport, cx, cy).has_value(), "real rival airfield")) return false;
  order_and_tick(rig, me, sim::Action::AirStance{tile, sim::Stance::Grounded});
  order_and_tick(rig, rival, sim::Action::AirFocus{me});
  for (u32 i = 0; i < CONTEST_WAIT_TICKS && !rig.fault && !sim::airport_contested(m, tile); ++i) run_ticks(rig, 1);
  if (!rig.check(sim::airport_contested(m, tile), "real focused enemy sweep contests Wing airport")) return false;
  return rig.check(sim::airport_fighters(m, me, tile) >= sim::BOMBER_WING_PLANES,
                   "assertion failed: rig.session.game.airport_fighters(me, tile) >= "
                   "wq_sim::rules::FREEDOM_FIGHTERS");
}

}  // namespace

std::vector<AttackFront> live_attack_fronts(const sim::Match& m, u16 realm) {
  std::vector<AttackFront> out;
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker != realm || a.finished) continue;
    const std::optional<sim::FrontCentre> c = sim::attack_front_centre(m, a);
    if (!c) break;
    out.push_back({a.target, *c, a.troops});
  }
  return out;
}

namespace {

// The tile of `owner` with a side neighbour of `other` nearest `centre`, the
// lower tile of equals.
std::optional<u32> front_tile_near(const sim::Match& m, u16 owner, u16 other, u32 centre) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != owner ||
        !sim::any_neighbour_at(map, t, map.x_of(t), [&](u32 n) { return m.tile_owner[n] == other; }))
      continue;
    const f64 d = sim::tile_distance(map, t, centre);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

// The structure on the tile raised `times` levels by Build orders with
// building made instant.
void raise_structure(Rig& rig, u16 realm, UnitKind kind, u32 tile, u32 times) {
  rig.session.match.settings.instant_build = true;
  for (u32 i = 0; i < times; ++i) order_and_tick(rig, realm, sim::Action::Build{kind, tile});
  rig.session.match.settings.instant_build = false;
}

std::string optional_tile_text(const sim::Match& m, std::optional<u32> tile) {
  return tile ? fmt::format("Some({})", tile_pair(m, *tile)) : std::string("None");
}

// The seat's SAM losses: the rival, raised and guarded by a Bastion post and a
// SAM, holds off the seat's focused attack until the Wing's airport has fewer
// than ten fighters left; then both sides ground their planes.
bool thin_the_wing(Rig& rig, u16 me, u16 rival, u32 tile, PickKind special) {
  sim::Match& m = rig.session.match;
  // The match is quieted first: a rival with its gold floored and every troop
  // at home otherwise takes the seat's land, and the map about it, on its own
  // turns long before the two armies meet. No seated realm takes a bot turn
  // from here on and every running attack is called back.
  for (const u16 r : seated_realms(m)) m.players[r].kind = sim::RealmKind::Player;
  for (const auto& [attacker, id] : running_attack_list(m)) order_and_tick(rig, attacker, sim::Action::Retreat{id});
  learn_project(rig, rival, TechId::Rocketry);
  const std::optional<u32> start = m.players[rival].start;
  if (!rig.check(start.has_value(), "the rival's start tile")) return false;
  grow_toward(rig, rival, *start, 2);
  learn_project(rig, rival, TechId::Engineering);
  if (rig.fault) return false;
  const auto [cx, cy] = centre_of(m, *start);
  const std::optional<Placement> city = build_nearest(rig, rival, UnitKind::City, cx, cy);
  if (!rig.check(city.has_value(), "rival city for sustained real defence")) return false;
  raise_structure(rig, rival, UnitKind::City, city->tile, 5);
  order_and_tick(rig, rival, sim::Action::SetTroopRatio{1.0});
  run_ticks(rig, PLANES_DEFENCE_TICKS);
  for (u32 i = 0; i < PLANES_GROWTH_ROUNDS && !rig.fault && !sim::shares_border(m, me, rival); ++i)
    grow_toward(rig, me, *start, 1);
  give_pick(rig, me, tile, special);
  learn_project(rig, rival, TechId::Aviation);
  if (rig.fault) return false;
  const std::optional<Placement> airport = build_nearest(rig, rival, UnitKind::Airport, cx, cy);
  if (!rig.check(airport.has_value(), "actual enemy fighters")) return false;
  raise_structure(rig, rival, UnitKind::Airport, airport->tile, 3);
  order_and_tick(rig, rival, sim::Action::AirFocus{me});
  const std::optional<Placement> sam = build_nearest(rig, rival, UnitKind::SamLauncher, cx, cy);
  if (!rig.check(sam.has_value(), "SAM for actual Delivery loss")) return false;
  raise_structure(rig, rival, UnitKind::SamLauncher, sam->tile, 1);
  std::optional<u32> guard;
  f64 guard_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    const f64 d = sim::tile_distance(*m.map, t, sam->tile);
    if (d >= SAM_GUARD_RANGE || sim::build_refusal(m, rival, UnitKind::DefensePost, t)) continue;
    if (!guard || d < guard_d) guard = t, guard_d = d;
  }
  if (!rig.check(guard.has_value(), "Bastion covering actual SAM")) return false;
  if (!rig.check(build_post_at(rig, rival, *guard).has_value(), "accepted SAM guard")) return false;
  give_pick(rig, rival, *guard, PickKind::Bastion);
  raise_structure(rig, rival, UnitKind::DefensePost, *guard, 5);
  const std::optional<u32> sam_slot = slot_on_tile(m, sam->tile);
  if (!rig.check(sam_slot.has_value(), "a unit on the SAM's tile")) return false;
  order_and_tick(rig, rival, sim::Action::Demolish{*sam_slot});
  rig.line(fmt::format("SAM combat seats: me {} {} {} tiles, rival {} {} {} tiles, adjacent {}", me,
                       optional_tile_text(m, m.players[me].start), m.players[me].tiles, rival, optional_tile_text(m, start),
                       m.players[rival].tiles, sim::shares_border(m, me, rival)));
  const std::optional<u32> front = front_tile_near(m, rival, me, sam->tile);
  if (!rig.check(front.has_value(), "actual front for SAM combat")) return false;
  order_and_tick(rig, me, sim::Action::SetAttackRatio{0.15});
  order_and_tick(rig, me, sim::Action::Attack{*front});
  order_and_tick(rig, me, sim::Action::AirFocus{rival});
  for (u32 i = 0; i < PLANES_FIGHT_PASSES && !rig.fault; ++i) {
    if (sim::airport_fighters(m, me, tile) < sim::BOMBER_WING_PLANES) break;
    if (i % PLANES_FEED_EVERY == 0) {
      order_and_tick(rig, me, sim::Action::AirStance{tile, sim::Stance::Active});
      if (const std::optional<u32> again = front_tile_near(m, rival, me, sam->tile))
        order_and_tick(rig, me, sim::Action::Attack{*again});
    }
    run_ticks(rig, 1);
  }
  if (rig.fault) return false;
  const auto hangar = m.air->airport_hangars.find(tile);
  const std::string hangar_text =
      hangar == m.air->airport_hangars.end()
          ? std::string("None")
          : fmt::format("Some(Hangar {{ stock: {}, grounded: {}, losses: {} }})", hangar->second.stock,
                        hangar->second.grounded, hangar->second.losses.size());
  std::string fronts;
  for (const AttackFront& f : live_attack_fronts(m, me))
    fronts += fmt::format("{}({}, ({:.1f}, {:.1f}), {:.0f})", fronts.empty() ? "" : ", ", f.target, f.centre.x, f.centre.y,
                          f.troops);
  rig.line(fmt::format("airfront diagnostic: home {}, reach {}, hangar {}, fronts [{}]", tile_pair(m, tile),
                       sim::structure_reach(m, tile), hangar_text, fronts));
  const std::optional<u32> home = slot_on_tile(m, tile);
  std::string ready("None");
  if (home)
    if (const auto* st = m.units[*home].data.get_if<sim::UnitData::Structure>())
      ready = fmt::format("Some(Ready {{ level: {}, pending: {} }})", st->level, st->pending);
  const auto running = static_cast<usize>(std::ranges::count_if(
      m.attacks, [&](const sim::AttackState& a) { return a.attacker == me && !a.finished; }));
  rig.line(fmt::format("low-plane fixture: airport {}, SAM {}, ready {}, fighters {}, active attacks {}, aloft {}",
                       tile_pair(m, tile), tile_pair(m, sam->tile), ready, sim::airport_fighters(m, me, tile),
                       running, sim::planes_homed_at(m, tile)));
  if (!rig.check(sim::airport_fighters(m, me, tile) < sim::BOMBER_WING_PLANES,
                 "real SAM losses reduce available planes"))
    return false;
  order_and_tick(rig, rival, sim::Action::AirStance{airport->tile, sim::Stance::Grounded});
  order_and_tick(rig, rival, sim::Action::AirFocus{std::nullopt});
  order_and_tick(rig, me, sim::Action::AirStance{tile, sim::Stance::Grounded});
  return rig.check(sim::airport_fighters(m, me, tile) < sim::BOMBER_WING_PLANES,
                   "assertion failed: rig.session.game.airport_fighters(me, tile) < "
                   "wq_sim::rules::FREEDOM_FIGHTERS");
}

// The Bomber Wing steps on the seat's Airport at `tile`: the rival embargoed
// (not for "bomber-why-war") and focused; for "bomber-card" and "bomber-feed"
// the rival pushes into free land and the Wing flies at it.
bool bomber_steps(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me, u32 tile, PickKind special) {
  if (state == "bomber-why-focus") return true;
  sim::Match& m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  if (!rig.check(rival.has_value(), "live rival for bomber focus")) return false;
  ensure_gold_floor(m, *rival);
  if (state != "bomber-why-war") order_and_tick(rig, me, sim::Action::Embargo{*rival, true});
  const bool sortie = state == "bomber-card" || state == "bomber-feed";
  if (state == "bomber-why-contested" && !contest_the_wing(rig, me, *rival, tile)) return false;
  if (state == "bomber-why-planes" && !thin_the_wing(rig, me, *rival, tile, special)) return false;
  if (sortie) {
    const std::optional<u32> start = m.players[*rival].start;
    if (!rig.check(start.has_value(), "the rival's start tile")) return false;
    const std::optional<u32> push = neutral_edge_near(m, *rival, *start);
    if (!rig.check(push.has_value(), "free land beside the rival")) return false;
    order_and_tick(rig, *rival, sim::Action::SetAttackRatio{0.2});
    order_and_tick(rig, *rival, sim::Action::Attack{*push});
    if (state == "bomber-feed") {
      rig.hud.messages.clear();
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
bool is_seilbahn_state(std::string_view state) {
  return state == "seilbahn-card" || state == "seilbahn-trenched" || state == "seilbahn-aim-ok" ||
         state == "seilbahn-aim-bad";
}
// The states that show the HUD's cable aim at its second click.
bool is_cable_aim_state(std::string_view state) { return is_seilbahn_state(state) && state.contains("aim-"); }

bool water_between(const sim::TileMap& map, u32 a, u32 b) {
  return !app::land_line(map, std::min(a, b), std::max(a, b)).has_value();
}

// The Seilbahn steps: two fresh posts, B with a Bastion and A with the
// Seilbahn, linked by cable; the tile to frame is A.
std::optional<u32> seilbahn_steps(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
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
  u32 partner = b;
  if (state == "seilbahn-aim-ok") {
    // Ordered and left under its tarp: the aim is taken while it is fitted.
    order_and_tick(rig, me, sim::Action::PickUpgrade{a, PickKind::Seilbahn});
    const sim::PickEntry* fitting = sim::pick_on(m, a);
    if (!rig.check(fitting != nullptr, "the Seilbahn ordered on the post")) return std::nullopt;
    if (!rig.check(m.tick < fitting->active_at, "initial fitting aim evidence")) return std::nullopt;
  } else {
    give_pick(rig, me, a, PickKind::Seilbahn);
    if (state == "seilbahn-aim-bad") partner = a;
  }
  if (rig.fault) return std::nullopt;
  if (is_cable_aim_state(state)) {
    // The two clicks of a player's cable aim, the pointer left on the partner.
    view::WorldMarks scratch;
    hud::toggle_cable_anchor(rig.hud, m, a);
    cable_link_click(rig.hud, rig.overlay != nullptr ? *rig.overlay : scratch, m, me, true, partner);
    rig.hud.hovered_tile = partner;
    return a;
  }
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
  sim::Match& m = rig.session.match;
  grow_toward(rig, me, tile, 3);
  if (rig.fault) return false;
  std::optional<u32> station;
  for (const u32 t : station_sites(m, tile, me))
    if (sim::rail_route(m, tile, t, false, 0)) {
      station = t;
      break;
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
  const std::optional<u32> slot = slot_on_tile(rig.session.match, tile);
  if (!rig.check(slot.has_value(), "a structure on the special's tile")) return failed();
  rig.selection = *slot;
  return staged_at(rig.session.match.map->width, tile, SPECIAL_DISTANCE);
}

// The cable aim seen whole: over the middle of the first post and the HUD's
// aim partner, from 200 tiles, nothing selected.
PickshotFrame frame_cable_aim(Rig& rig, u32 post) {
  const sim::Match& m = rig.session.match;
  // The post must stand and the HUD must still be aiming from it: without an
  // aim there is no partner tile to frame.
  if (!rig.check(slot_on_tile(m, post).has_value(), "a structure on the special's tile")) return failed();
  if (!rig.check(rig.hud.cable_anchor == post, "the cable aim's partner tile")) return failed();
  const u32 partner = rig.hud.cable_preview.partner;
  const auto [ax, ay] = centre_of(m, post);
  const auto [bx, by] = centre_of(m, partner);
  rig.selection = std::optional<u32>{};
  rig.hud.heritage_sheet.reset();
  rig.hud.armed_pick = 255;
  return {FrameKind::Staged, {(ax + bx) / 2, (ay + by) / 2, CABLE_AIM_DISTANCE}};
}

// "boat-preview-trireme": the boat tool aimed at the first free coast that a
// boat launched from the Trireme Pens' reach would land on, framed from 95.
PickshotFrame aim_boat_from_pens(Rig& rig, u16 me, u32 port) {
  sim::Match& m = rig.session.match;
  std::optional<u32> coast;
  for (const u32 t : pens_coast_sites(m, port)) {
    const std::optional<BoatClaim> claim = realm_tile_claim_result(m, me, t);
    if (claim && sim::trireme_pens_near(m, me, claim->launch)) {
      coast = t;
      break;
    }
  }
  if (!rig.check(coast.has_value(), "neutral coast reached from actual Pens")) return failed();
  rig.hud.aim_mode = static_cast<u8>(hud::AimMode::Landing);
  rig.hud.hovered_tile = *coast;
  rig.selection = std::optional<u32>{};
  return staged_at(m.map->width, *coast, BOAT_PREVIEW_DISTANCE);
}

PickshotFrame stage_capture(const CaptureState& c, f32 px, f32 pz, Rig& rig, u16 me) {
  const std::optional<u16> rival = nearest_rival(rig.session.match, me, px, pz);
  if (!rig.check(rival.has_value(), "culture capture rival")) return failed();
  const std::optional<u32> tile = stage_border_capture(rig, me, *rival, c.kind, c.pick, c.live);
  if (!tile) return failed();
  return frame_special(rig, *tile);
}

// A Military Parade launched from the Parade Square silo at the rival's start
// (or the first land not the seat's), three bombs strong.
bool launch_parade(f32 px, f32 pz, Rig& rig, u16 me, u32 tile) {
  sim::Match& m = rig.session.match;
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
  sim::Match& m = rig.session.match;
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
    if (!bomber_steps(state, px, pz, rig, me, tile, special)) return std::nullopt;
  } else if (is_seilbahn_state(state)) {
    return seilbahn_steps(state, px, pz, rig, me);
  }
  return tile;
}

PickshotFrame stage_based(std::string_view state, std::string_view base, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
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
  // The Wing thinned by SAM losses is fitted during its own steps.
  if (state != "bomber-why-planes") {
    give_pick(rig, me, *tile, def->path);
    if (!rig.check(sim::part3_pick_live(m, *tile, def->path),
                   "assertion failed: rig.session.game.part3_pick_live(tile, def.special)"))
      return failed();
  }
  const std::optional<u32> framed = family_steps(state, px, pz, rig, me, *tile, def->path);
  if (!framed || rig.fault) return failed();
  if (is_cable_aim_state(state)) return frame_cable_aim(rig, *framed);
  if (state == "boat-preview-trireme") return aim_boat_from_pens(rig, me, *framed);
  return frame_special(rig, *framed);
}

// "pyramid-enemy": the "pyramid-card" staging run for an Egyptian rival of the
// Human seat, the seat keeping its view.
PickshotFrame stage_pyramid_enemy(Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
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
  ensure_gold_floor(m, *rival);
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
  // The Pyramid's line as its card shows it to the rival: plain, in force.
  const std::string line = hud::path_effect_line(PickKind::Pyramid, false, hud::PATH_LIVE, 0, m, *rival);
  rig.line(fmt::format("--picks-demo pyramid-enemy: controlled viewer={} Human owner={} Egypt uid={} tile={} "
                       "live=true line={}",
                       me, *rival, *uid, u.tile, line));
  rig.selection = std::optional<u32>{};
  rig.hud.heritage_sheet.reset();
  rig.hud.armed_pick = 255;
  rig.hud.open_sheet = 0;
  rig.hud.messages.clear();
  return outcome;
}

}  // namespace

void ensure_gold_floor(sim::Match& match, u16 realm) { top_up_gold(match, realm); }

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

std::vector<u32> pens_coast_sites(const sim::Match& match, u32 tile) {
  std::vector<u32> out;
  const sim::TileMap& map = *match.map;
  for (u32 t = 0; t < match.tile_owner.size(); ++t) {
    if (match.tile_owner[t] != 0 || !sim::is_shore(map, t)) continue;
    const f64 d = sim::tile_distance(map, t, tile);
    if (d >= PENS_COAST_NEAREST && d < PENS_COAST_BEYOND) out.push_back(t);
  }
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
  sim::Match& m = rig.session.match;
  ensure_gold_floor(m, owner);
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
