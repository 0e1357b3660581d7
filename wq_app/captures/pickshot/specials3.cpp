#include "wq_app/captures/pickshot/specials3.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/heritage.h"
#include "wq_base/panic.h"
#include "wq_sim/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders.h"
#include "wq_sim/picks.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr f32 SPECIAL_DISTANCE = 65.0f;
constexpr u32 LIVE_WAIT_TICKS = 202;

// The states staged on the seat's own heritage building, with the heritage
// state that builds it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> BASED{{
    {"pens-card", "port-greece"},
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

}  // namespace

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
  for (const CaptureState& c : CAPTURES)
    if (c.state == state) return stage_capture(c, px, pz, rig, me);
  for (const auto& [name, base] : BASED)
    if (name == state) return stage_based(state, base, px, pz, rig, me);
  return not_mine();
}

}  // namespace wq::app
