#include "wq_app/captures/pickshot/part3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::Action;
using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr std::array<std::string_view, 13> PART3_STATES{
    "arms-cap",  "arms-full", "factory-hub",     "foundry-cap",          "foundry-ghost", "factory-card",
    "shift-all-factory", "lab-card", "lab-locked", "think-tank-card", "observatory-watching", "salvage-card",
    "salvage-idle"};
constexpr f32 PART3_DISTANCE = 55.0f;
constexpr u32 SALVAGE_GROW_PASSES = 8;
constexpr u32 ARMS_POOL_WAIT_TICKS = 12000;
constexpr u32 CAPTURE_WAIT_TICKS = 500;
constexpr u32 RIVAL_GROW_TICKS = 500;
constexpr f64 LAB_WATCH_REACH = 150.0;
constexpr f64 GHOST_REACH = 40.0;
constexpr std::array WATCHED{TechId::Rocketry, TechId::Enrichment, TechId::Aviation, TechId::Logistics,
                             TechId::Engineering};

bool part3_listed(std::string_view s) { return std::ranges::find(PART3_STATES, s) != PART3_STATES.end(); }

bool factory_state(std::string_view s) {
  return s.starts_with("arms-") || s.starts_with("factory-") || s.starts_with("foundry-") || s == "shift-all-factory";
}

std::optional<PickKind> state_pick(std::string_view s) {
  if (s == "arms-cap" || s == "arms-full") return PickKind::ArmsWorks;
  if (s == "factory-hub") return PickKind::FreightHub;
  if (s == "foundry-cap" || s == "foundry-ghost") return PickKind::Foundry;
  if (s == "think-tank-card") return PickKind::PatentOffice;
  if (s == "observatory-watching") return PickKind::Observatory;
  if (s == "salvage-card" || s == "salvage-idle") return PickKind::SalvageYard;
  return std::nullopt;
}

bool part3_knows(const sim::Match& m, u16 realm, TechId t) { return sim::has_research(m, realm, t); }

// An equality check in the form of the checks that carry no text of their own.
template <typename T>
bool part3_equal(Rig& rig, const T& left, const T& right, std::string_view text = {}) {
  return rig.check(left == right, fmt::format("assertion `left == right` failed{}{}\n  left: {}\n right: {}",
                                              text.empty() ? "" : ": ", text, left, right));
}

// The seat's land widened toward its rival's start (its own without one):
// one pass, or for the salvage states up to eight until the two share a border.
void grow_first(Rig& rig, std::string_view state, u16 me) {
  sim::Match& m = rig.session.match;
  const std::optional<u32> start = m.players[me].start;
  if (!rig.check(start.has_value(), "fixture seat")) return;
  const auto [sx, sy] = centre_of(m, *start);
  const std::optional<u16> rival = nearest_rival(m, me, sx, sy);
  const u32 target = rival && m.players[*rival].start ? *m.players[*rival].start : *start;
  const bool salvage = state.starts_with("salvage-");
  for (u32 pass = 0; pass < (salvage ? SALVAGE_GROW_PASSES : 1) && !rig.fault; ++pass) {
    if (salvage && rival && sim::borders_realm(m, me, *rival)) break;
    grow_toward(rig, me, target, 1);
  }
}

// A station for the Arms Works' trains in rail reach, linked and filling the
// seat's troop pool.
void arms_deliveries(Rig& rig, u16 me, Placement factory) {
  sim::Match& m = rig.session.match;
  const std::optional<u32> station = rail_station_site(m, me, factory.tile);
  if (!rig.check(station.has_value(), "station in actual rail range")) return;
  instant_build(rig, me, UnitKind::City, *station);
  const bool linked = std::ranges::any_of(m.rails, [&](const sim::Rail& r) {
    return r.from == factory.unit || r.to == factory.unit;
  });
  if (!rig.check(linked, "actual Arms delivery rail")) return;
  order_and_tick(rig, me, Action::SetTroopRatio{1.0});
  for (u32 i = 0; i < ARMS_POOL_WAIT_TICKS && !rig.fault; ++i) {
    if (m.players[me].troops >= sim::realm_troop_cap(m, me)) break;
    run_ticks(rig, 1);
  }
  if (!rig.check(m.players[me].troops >= sim::realm_troop_cap(m, me), "pool filled by real Arms train deliveries"))
    return;
  const std::optional<u32> on = sim::structure_on(m, factory.tile);
  if (!rig.check(on && m.units[*on].owner == me,
                 "assertion failed: rig.session.game.structure_on(tile).is_some_and(|u| u.owner == me)"))
    return;
  rig.check(sim::part3_pick_live(m, factory.tile, PickKind::ArmsWorks),
            "assertion failed: rig.session.game.part3_pick_live(tile, PickKind::ArmsWorks)");
}

void second_foundry(Rig& rig, u16 me, Placement first, f32 px, f32 py) {
  const std::optional<Placement> second = build_nearest(rig, me, UnitKind::Factory, px + 25.0f, py + 25.0f);
  if (!rig.check(second.has_value(), "second foundry")) return;
  if (!rig.check(second->tile != first.tile,
                 fmt::format("assertion `left != right` failed\n  left: {}\n right: {}", second->tile, first.tile)))
    return;
  (void)give_pick(rig, me, second->tile, PickKind::Foundry);
  part3_equal(rig, sim::foundry_tiles(rig.session.match, me).size(), usize{2});
}

void watched_rival_project(Rig& rig, u16 me, Placement lab) {
  sim::Match& m = rig.session.match;
  const auto [lx, ly] = centre_of(m, lab.tile);
  const std::optional<u16> rival = nearest_rival(m, me, lx, ly);
  if (!rig.check(rival.has_value(), "rival laboratory")) return;
  top_up_gold(m, *rival);
  const std::optional<Placement> theirs = build_nearest(rig, *rival, UnitKind::Laboratory, lx, ly);
  if (!rig.check(theirs.has_value(), "rival lab site")) return;
  if (!rig.check(sim::tile_distance(*m.map, lab.tile, theirs->tile) <= LAB_WATCH_REACH, "labs within reach")) return;
  learn_project(rig, *rival, TechId::Engineering);
  learn_project(rig, *rival, TechId::Rocketry);
  const auto unknown = std::ranges::find_if(WATCHED, [&](TechId t) { return !part3_knows(m, me, t); });
  if (!rig.check(unknown != WATCHED.end(), "an unknown T1 project for the Observatory capture")) return;
  const TechId watched = *unknown;
  learn_project(rig, *rival, watched);
  if (!rig.check(!part3_knows(m, me, watched), "viewer still lacks the watched project")) return;
  const std::vector<std::pair<u8, u16>> seen = sim::observatory_watch(m, me);
  rig.check(std::ranges::find(seen, std::pair<u8, u16>{static_cast<u8>(watched), *rival}) != seen.end(),
            "real nearby watched project");
}

// The rival grown twice and its Factory built on the border with the seat,
// then taken by the seat's attack until the Salvage Yard earns from it.
void salvage_capture(Rig& rig, std::string_view state, u16 me, Placement lab) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  const auto [lx, ly] = centre_of(m, lab.tile);
  const std::optional<u16> rival = nearest_rival(m, me, lx, ly);
  if (!rig.check(rival.has_value(), "capture rival")) return;
  for (u32 round = 0; round < 2 && !rig.fault; ++round) {
    std::optional<u32> free;
    for (u32 t = 0; t < map.tile_count() && !free; ++t)
      if (map.is_land(t) && m.tile_owner[t] == 0 && sim::tile_touches_realm(m, *rival, t)) free = t;
    if (!free) continue;
    order_and_tick(rig, *rival, Action::SetAttackRatio{0.5});
    order_and_tick(rig, *rival, Action::Attack{*free});
    run_ticks(rig, RIVAL_GROW_TICKS);
  }
  top_up_gold(m, *rival);
  if (state == "salvage-card") {
    const std::optional<TechId> p = start_paid_research(rig, me, TechId::Rocketry);
    if (!p) return;
    if (!part3_equal(rig, u32{m.realm_rules[me].current}, u32{static_cast<u8>(*p)})) return;
  }
  std::optional<u32> site;
  for (u32 t = 0; t < map.tile_count() && !site; ++t)
    if (m.tile_owner[t] == *rival && sim::on_border(m, *rival, t) && sim::tile_touches_realm(m, me, t) &&
        !sim::build_refusal(m, *rival, UnitKind::Factory, t))
      site = t;
  if (!rig.check(site.has_value(), "enemy border building")) return;
  instant_build(rig, *rival, UnitKind::Factory, *site);
  order_and_tick(rig, me, Action::SetAttackRatio{0.9});
  order_and_tick(rig, me, Action::Attack{*site});
  const auto credit = [&] {
    const auto it = m.research->research_banks.find(me);
    return it != m.research->research_banks.end() && (it->second.used != 0 || it->second.bank != 0);
  };
  for (u32 i = 0; i < CAPTURE_WAIT_TICKS && !rig.fault && !credit(); ++i) run_ticks(rig, 1);
  rig.check(credit(), "credit from an actual attack capture");
}

// The Airport's ghost armed within the Foundry's discount; the Factory's card put away.
std::optional<u32> discounted_ghost(Rig& rig, u16 me, Placement factory) {
  sim::Match& m = rig.session.match;
  learn_project(rig, me, TechId::Aviation);
  std::optional<u32> ghost;
  for (u32 t = 0; t < m.map->tile_count() && !ghost; ++t)
    if (sim::tile_distance(*m.map, t, factory.tile) <= GHOST_REACH && !sim::build_refusal(m, me, UnitKind::Airport, t))
      ghost = t;
  if (!rig.check(ghost.has_value(), "discounted ghost site")) return std::nullopt;
  rig.placing = UnitKind::Airport;
  rig.hud.hovered_tile = *ghost;
  rig.selection = std::optional<u32>{};
  return ghost;
}

void bulk_preview(Rig& rig, u16 me, Placement factory, u32 selected, f32 px, f32 py) {
  const bool built = build_nearest(rig, me, UnitKind::Factory, px + 20.0f, py).has_value() &&
                     build_nearest(rig, me, UnitKind::Factory, px + 40.0f, py).has_value();
  if (!rig.check(built, "bulk factory")) return;
  const sim::Match& m = rig.session.match;
  std::vector<u32> tiles = bulk_pick_targets(m, me, PickKind::FreightHub, factory.tile, px, py);
  if (!part3_equal(rig, tiles.size(), usize{3}, "three distinct factories in bulk preview")) return;
  rig.hud.shift_preview = hud::Hud::ShiftPreview{.tiles = std::move(tiles),
                                                 .price = sim::pick_price(m, me, PickKind::FreightHub) * 3.0,
                                                 .unit = sim::unit_id_of(m, selected),
                                                 .pick = static_cast<u8>(PickKind::FreightHub)};
}

PickshotFrame stage_own(std::string_view state, f32 px, f32 py, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  const bool factory = factory_state(state);
  if (state == "arms-full" || state == "foundry-cap" || state == "shift-all-factory" || state.starts_with("salvage-"))
    grow_first(rig, state, me);
  if (rig.fault) return failed();
  if (factory) {
    learn_project(rig, me, TechId::Logistics);
  } else if (state == "lab-locked") {
    if (!part3_equal(rig, sim::own_research_count(m, me), u32{0}, "locked fixture needs a fresh seat")) return failed();
  } else {
    learn_project(rig, me, TechId::Engineering);
    ensure_own_project(rig, me);
  }
  if (rig.fault) return failed();
  const std::optional<Placement> built =
      build_nearest(rig, me, factory ? UnitKind::Factory : UnitKind::Laboratory, px, py);
  if (!rig.check(built.has_value(), "legal card building site")) return failed();
  const Placement p = *built;
  if (state == "arms-cap" || state == "arms-full")
    for (u32 i = 0; i < 2; ++i) instant_build(rig, me, UnitKind::Factory, p.tile);
  if (const std::optional<PickKind> pick = state_pick(state)) {
    (void)give_pick(rig, me, p.tile, *pick);
    if (!rig.check(sim::part3_pick_live(m, p.tile, *pick), "assertion failed: rig.session.game.part3_pick_live(tile, pick)"))
      return failed();
  }
  if (state == "arms-full") arms_deliveries(rig, me, p);
  if (state == "foundry-cap") second_foundry(rig, me, p, px, py);
  if (state == "observatory-watching") watched_rival_project(rig, me, p);
  if (state.starts_with("salvage-")) salvage_capture(rig, state, me, p);
  if (rig.fault) return failed();
  const u32 selected = slot_on_tile(m, p.tile).value_or(p.unit);
  rig.selection = selected;
  if (state == "lab-card" || state == "factory-card") {
    rig.hud.heritage_sheet.reset();
    rig.hud.armed_pick = 255;
  }
  u32 framed = p.tile;
  if (state == "foundry-ghost") {
    const std::optional<u32> ghost = discounted_ghost(rig, me, p);
    if (!ghost) return failed();
    framed = *ghost;
  }
  if (state == "shift-all-factory") bulk_preview(rig, me, p, selected, px, py);
  if (rig.fault) return failed();
  return staged_at(m.map->width, framed, PART3_DISTANCE);
}

}  // namespace

std::vector<u32> bulk_pick_targets(const sim::Match& m, u16 realm, sim::PickKind pick, u32 tile, f32 px, f32 py) {
  return hud::paths::bulk_pick_tiles(m, realm, pick, tile, px, py);
}

PickshotFrame part3_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (!part3_listed(state)) return not_mine();
  rig.session.match.settings.no_bot_picks = true;
  return stage_own(state, px, pz, rig, me);
}

}  // namespace wq::app
