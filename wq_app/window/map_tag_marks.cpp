#include "wq_app/window/map_tag_marks.h"

#include <algorithm>

#include "wq_app/window/session.h"
#include "wq_sim/fortress.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

constexpr f32 TAG_MARGIN = 96;

std::optional<render::ScreenPoint> tag_point(const MatchSession& s, const CameraView& c, f32 x, f32 z, f32 w, f32 h) {
  const auto p = ground_to_screen(s.view, c, x, z);
  if (!p || p->x < -TAG_MARGIN || p->x > w + TAG_MARGIN || p->y < -TAG_MARGIN || p->y > h + TAG_MARGIN) return std::nullopt;
  return p;
}

}  // namespace

void project_map_tags(MatchSession& s, const CameraView& c, f32 w, f32 h) {
  ScreenLists& l = s.screen;
  const sim::Match& m = s.match;
  l.unit_marks.clear();
  l.wanderburg_marks.clear();
  l.leader_marks.clear();
  for (const view::StructureTag& t : s.view.structure_tags) {
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    if (const auto p = tag_point(s, c, t.x, t.z, w, h))
      l.unit_marks.push_back({.progress_shown = static_cast<f32>(t.building),
                              .progress = t.progress,
                              .slot = slot.slot,
                              .level = t.level,
                              .x = p->x,
                              .y = p->y,
                              .owner = t.owner,
                              .quiet = t.building == 0});
  }
  for (const view::FortressTag& t : s.view.fortress_tags) {
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    const auto p = tag_point(s, c, t.x, t.z, w, h);
    if (!p) continue;
    hud::WanderburgMark mark{.state_text = t.status,
                             .state_ticks = t.held_ticks,
                             .slot = slot.slot,
                             .health = t.health,
                             .x = p->x,
                             .y = p->y,
                             .owner = t.owner,
                             .guns_cold = t.reloading != 0};
    if (const auto* f = m.units[slot.slot].data.get_if<sim::UnitData::Fortress>(); f && f->scuttle_at) {
      mark.scuttling = 1;
      mark.scuttle_seconds = *f->scuttle_at > m.tick ? (*f->scuttle_at - m.tick + 9) / 10 : 0;
    }
    if (const std::optional<sim::WanderburgStatus> st = sim::wanderburg_state(m, slot.slot))
      mark.trend = st->code == 3 ? -1 : st->code == 4 ? 1 : 0;
    l.wanderburg_marks.push_back(mark);
  }
  for (const view::LeaderTag& t : s.view.leader_tags) {
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    if (const auto p = tag_point(s, c, t.x, t.z, w, h))
      l.leader_marks.push_back({.slot = slot.slot,
                                // The warning band stands for the nearest threat's distance.
                                .safety = t.reach > 0 ? std::min(static_cast<f32>(t.reach) / 30.0f, 1.0f) : 1.0f,
                                .safe_ticks = t.ticks_left,
                                .threat_tiles = t.reach,
                                .x = p->x,
                                .y = p->y,
                                .owner = t.owner,
                                .sister = t.form == 1,
                                .in_bunker = (t.inside & 1) != 0});
  }
}

}  // namespace wq::app
