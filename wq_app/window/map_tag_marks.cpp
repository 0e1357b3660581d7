#include "wq_app/window/map_tag_marks.h"

#include <algorithm>
#include <cmath>

#include "wq_app/window/session.h"
#include "wq_sim/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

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

std::vector<hud::NukeTag> prepare_nuke_tags(const MatchSession& s, const CameraView& c, f32 w, f32 h) {
  const sim::Match& m = s.match;
  std::vector<hud::NukeTag> out;
  std::vector<u16> launchers;
  for (usize i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != sim::UnitKind::Nuke) continue;
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!n || u.owner >= m.players.size()) continue;
    const u32 mw = m.map->width;
    const f32 x = static_cast<f32>(n->x), z = static_cast<f32>(n->y);
    const f32 tx = static_cast<f32>(n->target % mw) + 0.5f, tz = static_cast<f32>(n->target / mw) + 0.5f;
    const f32 speed = n->kind == sim::NukeKind::Warhead ? 20.0f : 10.0f;
    const f32 wait = n->launch_at > m.tick ? static_cast<f32>(n->launch_at - m.tick) : 0.0f;
    const f32 eta = (std::hypot(tx - x, tz - z) / speed + wait) / 10.0f;
    const bool at_us = !s.local_realm || sim::realms_are_friends(m, *s.local_realm, n->target_owner);
    const auto known = std::find(launchers.begin(), launchers.end(), u.owner);
    if (known != launchers.end()) {
      hud::NukeTag& tag = out[static_cast<usize>(known - launchers.begin())];
      ++tag.count;
      tag.eta = std::min(tag.eta, eta);
      tag.at_us = tag.at_us || at_us;
      continue;
    }
    launchers.push_back(u.owner);
    hud::NukeTag tag{.count = 1, .eta = eta, .target_point = {tx, tz}, .launcher = u.owner, .at_us = at_us ? u8{1} : u8{0}};
    if (const auto p = ground_to_screen(s.view, c, x, z)) tag.screen_point = {p->x, p->y};
    else tag.near = 2;  // off the screen
    out.push_back(tag);
  }
  std::erase_if(out, [&](const hud::NukeTag& t) {
    return t.near == 2 || t.screen_point.first < 0 || t.screen_point.second < 0 || t.screen_point.first > w ||
           t.screen_point.second > h;
  });
  return out;
}

}  // namespace wq::app
