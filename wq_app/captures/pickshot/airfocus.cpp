#include "wq_app/captures/pickshot/airfocus.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/war/attack.h"
#include "wq_view/picking/target.h"

namespace wq::app {
namespace {

using sim::Action;
using sim::TechId;
using sim::UnitKind;

constexpr std::array<std::string_view, 14> STATES{
    "air-chip",          "air-chip-noairport",     "air-phone-chip",
    "air-card-row",      "air-card-row-noairport", "air-phone-card-row",
    "air-card-row-ally", "air-list-tags",          "air-label-mark",
    "air-sweep",         "air-contested-airport",  "air-focused-raid",
    "air-target-warned", "air-city-card"};

constexpr f32 AIR_FOCUS_DISTANCE = 180.0f;
constexpr u32 GROW_ROUNDS = 12;
constexpr u32 WAIT_TICKS = 1200;
constexpr f64 AIRPORT_REACH = 150.0;
constexpr u8 REALMS_SHEET = 1;

std::string some_realm(std::optional<u16> r) {
  return r ? fmt::format("Some({})", *r) : std::string("None");
}

// The realm's air focus is the target while the target is seated and alive.
bool check_focus_on(Rig &rig, u16 realm, u16 target) {
  const sim::Realm &v = rig.session.match.players[target];
  const std::optional<u16> want =
      v.seated && v.alive ? std::optional<u16>(target) : std::nullopt;
  const std::optional<u16> got = rig.session.match.players[realm].air_focus;
  return rig.check(
      got == want,
      fmt::format("assertion `left == right` failed\n  left: {}\n right: {}",
                  some_realm(got), some_realm(want)));
}

bool wing_sweeps(const sim::Unit &u, u16 realm, u16 target) {
  if (!u.alive || u.owner != realm)
    return false;
  const sim::UnitData::Fighter *f = u.data.get_if<sim::UnitData::Fighter>();
  if (!f)
    return false;
  const sim::FighterJob::Sweep *s =
      std::get_if<sim::FighterJob::Sweep>(&f->job.value);
  return s && s->target == target;
}

bool sweeping(const sim::Match &m, u16 realm, u16 target) {
  return std::ranges::any_of(m.units, [&](const sim::Unit &u) {
    return wing_sweeps(u, realm, target);
  });
}

// The first unfinished attack of A on B that the air focus speeds, as its
// index.
std::optional<usize> focused_attack(const sim::Match &m, u16 a, u16 b) {
  for (usize i = 0; i < m.attacks.size(); ++i) {
    const sim::AttackState &at = m.attacks[i];
    if (!at.finished && at.attacker == a && at.target == b &&
        sim::air_focus_factor(m, at) > 1.0)
      return i;
  }
  return std::nullopt;
}

// Every seated realm human-kind, floored in gold and without auto-expansion;
// every running attack called back.
void quiet_match(Rig &rig) {
  sim::Match &m = rig.session.match;
  for (const u16 r : seated_realms(m)) {
    m.players[r].kind = sim::RealmKind::Player;
    top_up_gold(m, r);
    order_and_tick(rig, r, Action::SetAutoExpand{false});
  }
  for (const auto &[attacker, id] : running_attack_list(m))
    order_and_tick(rig, attacker, Action::Retreat{id});
}

// The seat's Airport within reach of the target land, or every one of them
// demolished.
bool seat_airport(Rig &rig, std::string_view state, u16 me, u16 target, u32 t0,
                  f32 x, f32 y) {
  sim::Match &m = rig.session.match;
  if (state.substr(4).find("noairport") != std::string_view::npos) {
    for (const u32 slot : own_airports(m, me))
      order_and_tick(rig, me, Action::Demolish{slot});
    return !rig.fault;
  }
  learn_project(rig, me, TechId::Aviation);
  for (u32 round = 0; round < GROW_ROUNDS && !rig.fault; ++round) {
    const std::span<const u32> border = sim::border_tiles(m, me);
    if (std::ranges::any_of(border, [&](u32 t) {
          return sim::tile_distance(*m.map, t, t0) <= AIRPORT_REACH;
        }))
      break;
    grow_toward(rig, me, t0, 1);
  }
  if (rig.fault)
    return false;
  if (!rig.check(build_nearest(rig, me, UnitKind::Airport, x, y).has_value(),
                 "empty owned reachable Airport"))
    return false;
  return rig.check(!sim::check_air_focus(m, me, target),
                   "real reachable field");
}

// The City on the tile raised by `levels` builds made instant.
void raise_city(Rig &rig, u16 realm, u32 tile, u32 levels) {
  rig.session.match.settings.instant_build = true;
  for (u32 i = 0; i < levels; ++i)
    order_and_tick(rig, realm, Action::Build{UnitKind::City, tile});
  rig.session.match.settings.instant_build = false;
}

// A land attack of the seat on the target, pushed until the focus speeds it;
// the middle tile of its front, or none after a failed check.
std::optional<u32> focused_raid(Rig &rig, u16 me, u16 target, u32 t0, f32 x,
                                f32 y) {
  sim::Match &m = rig.session.match;
  grow_toward(rig, target, t0, 3);
  const std::optional<Placement> city =
      build_nearest(rig, target, UnitKind::City, x, y);
  if (!rig.check(city.has_value(), "defender City"))
    return std::nullopt;
  raise_city(rig, target, city->tile, 5);
  order_and_tick(rig, target, Action::SetTroopRatio{1.0});
  run_ticks(rig, 1000);
  for (u32 round = 0;
       round < GROW_ROUNDS && !rig.fault && !sim::shares_border(m, me, target);
       ++round)
    grow_toward(rig, me, t0, 1);
  order_and_tick(rig, me, Action::SetAttackRatio{0.5});
  if (rig.fault)
    return std::nullopt;
  std::optional<u32> attacked;
  for (const u32 t : sim::border_tiles(m, target)) {
    const u32 w = m.map->width, tx = m.map->x_of(t), ty = m.map->y_of(t);
    const bool beside = (tx > 0 && m.tile_owner[t - 1] == me) ||
                        (tx + 1 < w && m.tile_owner[t + 1] == me) ||
                        (ty > 0 && m.tile_owner[t - w] == me) ||
                        (ty + 1 < m.map->height && m.tile_owner[t + w] == me);
    if (beside) {
      attacked = t;
      break;
    }
  }
  if (!rig.check(attacked.has_value(), "real adjacent target"))
    return std::nullopt;
  order_and_tick(rig, me, Action::Attack{*attacked});
  for (u32 i = 0;
       i < WAIT_TICKS && !rig.fault && !focused_attack(m, me, target); ++i)
    run_ticks(rig, 1);
  const std::optional<usize> at = focused_attack(m, me, target);
  if (!rig.check(at.has_value(), "real focused covered push"))
    return std::nullopt;
  const sim::AttackState &attack = m.attacks[*at];
  std::vector<u32> front(attack.front.begin(), attack.front.end());
  std::ranges::sort(front);
  if (!rig.check(!front.empty(), "real focused covered push"))
    return std::nullopt;
  const u32 middle = front[front.size() / 2];
  rig.hud.hovered_tile = middle;
  rig.hud.attack_preview =
      view::attack_preview(m, me, *attacked, 0.5, false, 0.0f);
  rig.line(fmt::format("air focused raid actual pace {}",
                       sim::air_focus_factor(m, attack)));
  return middle;
}

// The focus states' own steps after the focus is given and checked; the tile
// to frame, or none after a failed check.
std::optional<u32> focus_view(std::string_view state, Rig &rig, u16 me,
                              u16 target, u32 t0, f32 x, f32 y) {
  sim::Match &m = rig.session.match;
  if (state == "air-sweep") {
    for (u32 i = 0; i < WAIT_TICKS && !rig.fault && !sweeping(m, me, target);
         ++i)
      run_ticks(rig, 1);
    if (!rig.check(!sim::realms_at_war(m, me, target),
                   "assertion failed: !rig.session.game.at_war(me, target)"))
      return std::nullopt;
    if (!rig.check(sweeping(m, me, target), "real Sweep"))
      return std::nullopt;
  } else if (state == "air-contested-airport") {
    learn_project(rig, target, TechId::Aviation);
    const std::optional<Placement> airport =
        build_nearest(rig, target, UnitKind::Airport, x, y);
    if (!rig.check(airport.has_value(), "target Airport"))
      return std::nullopt;
    for (u32 i = 0;
         i < WAIT_TICKS && !rig.fault && !sim::airport_contested(m, airport->tile);
         ++i)
      run_ticks(rig, 1);
    if (!rig.check(sim::airport_contested(m, airport->tile),
                   "real hostile flight over airport"))
      return std::nullopt;
    rig.selection = sim::structure_on(m, airport->tile);
  } else if (state == "air-focused-raid") {
    return focused_raid(rig, me, target, t0, x, y);
  } else if (state == "air-label-mark") {
    std::optional<u16> third;
    for (const u16 r : seated_realms(m))
      if (r != me && r != target && !third)
        third = r;
    if (!rig.check(third.has_value(), "third focuser"))
      return std::nullopt;
    order_and_tick(rig, *third, Action::AirFocus{target});
    if (!check_focus_on(rig, *third, target))
      return std::nullopt;
  } else if (state == "air-target-warned") {
    rig.hud.messages.clear();
    rig.new_seat = target;
    order_and_tick(rig, me, Action::AirFocus{std::nullopt});
    order_and_tick(rig, me, Action::AirFocus{target});
  } else if (state == "air-city-card") {
    const std::optional<Placement> city =
        build_nearest(rig, me, UnitKind::City, x, y);
    if (!rig.check(city.has_value(), "own City"))
      return std::nullopt;
    raise_city(rig, me, city->tile, 1);
    const std::optional<u32> on = sim::structure_on(m, city->tile);
    rig.selection = on;
    const auto raised = [&] {
      if (!on)
        return false;
      const sim::Unit &u = m.units[*on];
      const sim::UnitData::Structure *s =
          u.data.get_if<sim::UnitData::Structure>();
      return u.owner == me && s && s->level == 2 && s->ready_at <= m.tick;
    };
    if (!rig.check(raised(), "assertion failed: "
                             "rig.session.game.structure_on(tile).is_some_and(|"
                             "u|\n        u.owner == "
                             "me && u.level() == 2 &&\n            "
                             "u.ready_tick() <= rig.session.game.tick)"))
      return std::nullopt;
  } else if (state == "air-list-tags") {
    rig.hud.open_sheet = REALMS_SHEET;
  } else if (state == "air-phone-chip") {
    rig.hud.hovered_tile = t0;
    rig.hud.hovered_realm = target;
  }
  return rig.fault ? std::nullopt : std::optional<u32>(t0);
}

} // namespace

std::vector<u16> seated_realms(const sim::Match &match) {
  std::vector<u16> out;
  for (const sim::Realm &r : match.players)
    if (r.seated && r.alive)
      out.push_back(r.id);
  return out;
}

std::vector<u32> own_airports(const sim::Match &match, u16 realm) {
  std::vector<u32> out;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit &u = match.units[slot];
    if (u.alive && u.owner == realm && u.kind == UnitKind::Airport)
      out.push_back(slot);
  }
  return out;
}

PickshotFrame stage_airfocus(std::string_view state, f32 px, f32 pz, Rig &rig,
                             u16 me) {
  if (std::ranges::find(STATES, state) == STATES.end())
    return not_mine();
  sim::Match &m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  if (!rig.check(rival.has_value(), "air fixture needs two real realms"))
    return failed();
  const u16 target = *rival;
  quiet_match(rig);
  const std::span<const u32> land = sim::border_tiles(m, target);
  if (!rig.check(!land.empty(), "target land"))
    return failed();
  const u32 t0 = land.front();
  const auto [x, y] = centre_of(m, t0);
  if (!seat_airport(rig, state, me, target, t0, x, y))
    return failed();

  std::optional<u32> framed = t0;
  if (state == "air-card-row-ally") {
    order_and_tick(rig, me, Action::RequestAlliance{target});
    order_and_tick(rig, target, Action::AcceptAlliance{me});
    if (!rig.check(
            sim::realms_are_friends(m, me, target),
            "assertion failed: rig.session.game.is_friendly(me, target)"))
      return failed();
  } else if (!state.starts_with("air-card-row") &&
             state != "air-phone-card-row") {
    order_and_tick(rig, me, Action::AirFocus{target});
    if (!check_focus_on(rig, me, target))
      return failed();
    framed = focus_view(state, rig, me, target, t0, x, y);
  }
  if (!framed || rig.fault)
    return failed();
  // The HUD's target cards follow the target realm, but for the seat's own
  // City card and the phone's chip; the HUD's focus target is the target in
  // every state; the phone's card slot shows the target's realm card in its
  // card-row state.
  if (state == "air-city-card" || state == "air-phone-chip")
    rig.target_realm = std::optional<u16>{};
  else
    rig.target_realm = target;
  rig.hud.focus_target = target;
  if (state == "air-phone-card-row")
    rig.hud.open_overlay =
        hud::PhoneOverlay{hud::OverlayTag::RealmCard, target};
  rig.line(fmt::format(
      "air fixture {} tick={} hash={:016x} me={} target={} fields={}",
      state.substr(4), m.tick, sim::match_state_hash(m), me, target,
      sim::air_front_tiles(m, me, target)));
  return staged_at(m.map->width, *framed, AIR_FOCUS_DISTANCE);
}

} // namespace wq::app
