#include "wq_app/captures/pickshot/specials3.h"

#include <algorithm>
#include <array>
#include <utility>

#include "wq_app/captures/pickshot/heritage.h"
#include "wq_base/panic.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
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
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> BASED{{
    {"pens-card", "port-greece"},
    {"parade-card", "silo-nk"},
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

PickshotFrame stage_based(std::string_view base, f32 px, f32 pz, Rig& rig, u16 me) {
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
  return frame_special(rig, *tile);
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
    if (name == state) return stage_based(base, px, pz, rig, me);
  return not_mine();
}

}  // namespace wq::app
