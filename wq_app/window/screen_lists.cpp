#include "wq_app/window/screen_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"
#include "wq_view/picking/target.h"

namespace wq::app {

void project_floaters(MatchSession& s, const render::Camera& camera, u32 width, u32 height, f32 now) {
  const CameraView c = camera_view(camera, width, height);
  s.screen.floaters.clear();
  for (const view::Floater& f : s.view.floaters) {
    const auto p = ground_to_screen(s.view, c, f.x, f.z);
    if (!p) continue;
    s.screen.floaters.push_back({std::bit_cast<u64>(f.value), p->x, p->y - 30.0f, 0, f.born});
  }
  // Rising texts only near the ground: each rises 44 pixels over its first 2 s
  // above its place, 58 pixels up, and then stays.
  s.screen.rising_texts.clear();
  if (camera.distance > 900.0f) return;
  for (const view::RisingTextSource& r : s.view.rising_texts) {
    const auto p = ground_to_screen(s.view, c, r.x, r.z);
    if (!p) continue;
    const f32 rise = std::clamp((now - r.appeared) * 0.5f, 0.0f, 1.0f);
    s.screen.rising_texts.push_back({r.text, p->x, p->y - 58.0f - 44.0f * rise, rise});
  }
}

namespace {

constexpr f32 LIST_MARGIN = 96;

bool kept_near(render::ScreenPoint p, f32 w, f32 h) {
  return p.x >= -LIST_MARGIN && p.x <= w + LIST_MARGIN && p.y >= -LIST_MARGIN && p.y <= h + LIST_MARGIN;
}

}  // namespace

void layout_rising_marks(MatchSession& s, const CameraView& c, f32 width, f32 height, f32 distance,
                         std::optional<f32> view_time) {
  s.screen.gain_floaters.clear();
  if (distance > 400.0f) return;
  const std::vector<view::Floater>& floaters = s.view.floaters;
  const usize first = floaters.size() > RISING_MARKS_KEPT ? floaters.size() - RISING_MARKS_KEPT : 0;
  for (usize i = floaters.size(); i-- > first;) {
    const view::Floater& f = floaters[i];
    const f32 u = view_time ? std::clamp((*view_time - f.born) / view::FLOATER_SECONDS, 0.0f, 1.0f) : 0.3f;
    const f32 lift = view_time ? 6.0f * u + 1.0f : 3.0f;
    const render::Vec3 g = ground_point(s.view, f.x, f.z);
    const auto p = world_to_screen(c, {g.x, g.y + lift, g.z});
    if (p && kept_near(*p, width, height)) s.screen.gain_floaters.push_back({f.value, p->x, p->y, u});
  }
}

void project_hud_marks(MatchSession& s, const CameraView& c, f32 width, f32 height, f32 pixels_per_point,
                       f32 distance, std::optional<f32> view_time) {
  ScreenLists& l = s.screen;
  const view::View& v = s.view;
  const auto near = [&](f32 x, f32 z) -> std::optional<render::ScreenPoint> {
    const auto p = ground_to_screen(v, c, x, z);
    if (!p || !kept_near(*p, width, height)) return std::nullopt;
    return p;
  };
  // The nukes in flight laid out for the frame (in pixels), each with its kind
  // and its seconds to impact.
  l.countdown_marks.clear();
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  for (const NearMark& n : l.near_marks) {
    const render::ScreenPoint p{n.at.x / ppp, n.at.y / ppp};
    if (kept_near(p, width, height))
      l.countdown_marks.push_back({static_cast<f32>(n.nuke.kind), n.nuke.seconds, p.x, p.y});
  }
  l.loss_boxes.clear();
  for (const view::StrikeToll& t : v.strike_tolls)
    if (const auto p = near(t.x, t.z)) l.loss_boxes.push_back({t.killed, p->x, p->y, t.realm, t.opacity});
  l.loss_floaters.clear();
  if (distance <= 400.0f) {
    for (const view::Casualty& k : v.orbit.casualties) {
      const f32 u = view_time ? std::clamp((*view_time - k.time) / view::CASUALTY_SECONDS, 0.0f, 1.0f) : 0.3f;
      const f32 lift = view_time ? 6.0f * u + 1.0f : 3.0f;
      const render::Vec3 g = ground_point(v, k.at.first, k.at.second);
      const auto p = world_to_screen(c, {g.x, g.y + lift, g.z});
      if (p && kept_near(*p, width, height)) l.loss_floaters.push_back({k.amount, p->x, p->y, u});
    }
  }
  l.marked_tiles.clear();
  for (const u32 id : v.marked_units) {
    const sim::UnitSlot slot = sim::unit_slot_index(s.match, id);
    if (slot.found) l.marked_tiles.push_back(s.match.units[slot.slot].tile);
  }
}

void layout_point_marks(MatchSession& s, const render::Camera& camera, u32 width, u32 height, f32 now) {
  s.screen.caption_marks.clear();
  if (width == 0 || height == 0) return;
  for (const view::InterceptShot& shot : s.view.intercepts.shots) {
    if (shot.hit == 0 || !shot.burst) continue;
    const auto p = render::project_to_screen(camera, width, height, shot.burst->point);
    if (!p) continue;
    const u8 tone = shot.relation == 0 ? 0 : shot.relation == 1 ? 1 : 2;
    s.screen.caption_marks.push_back({p->x, p->y, std::max(now - shot.burst->time, 0.0f), tone});
  }
}

void layout_structure_markers(MatchSession& s, const CameraView& c, f32 width, f32 height, f32 distance) {
  s.screen.ship_marks.clear();
  s.screen.flag_marks.clear();
  if (distance >= 520.0f) return;
  const f32 lift = 0.55f * s.view.unit_scale;
  for (const view::ShipHealthTag& t : s.view.ship_health_tags) {
    const sim::UnitSlot slot = sim::unit_slot_index(s.match, t.unit);
    if (!slot.found) continue;
    const render::Vec3 g = ground_point(s.view, t.x, t.z);
    const auto p = world_to_screen(c, {g.x, g.y + lift, g.z});
    if (p && kept_near(*p, width, height)) s.screen.ship_marks.push_back({static_cast<u32>(slot.slot), t.health, p->x, p->y});
  }
  // The flag markers stand higher and are kept wherever they project.
  const f32 flag_lift = 1.4f * s.view.unit_scale;
  for (const view::FlagMarker& f : s.view.flag_markers) {
    const render::Vec3 g = ground_point(s.view, f.x, f.z);
    if (const auto p = world_to_screen(c, {g.x, g.y + flag_lift, g.z})) s.screen.flag_marks.push_back({f.id, f.value, p->x, p->y});
  }
}

view::NeighbourMarks project_invader_marks(const view::View& v, const view::NeighbourMarks& marks,
                                           const CameraView& camera, f32 width, f32 height) {
  const auto projected = [&](std::pair<f32, f32> at) -> std::optional<std::pair<f32, f32>> {
    const auto p = ground_to_screen(v, camera, at.first, at.second);
    if (!p) return std::nullopt;
    return std::pair{p->x, p->y};
  };
  view::NeighbourMarks out;
  for (const view::MapLabel& l : marks.labels) {
    const auto at = projected(l.anchor);
    if (!at || !(at->first >= 0 && at->second >= 0 && at->first <= width && at->second <= height)) continue;
    out.labels.push_back(l);
    out.labels.back().anchor = *at;
  }
  // A route shorter than 24 points on the screen is not worth an arrow.
  for (const view::NeighbourArrow& a : marks.arrows) {
    const auto from = projected(a.from), to = projected(a.to);
    if (from && to && std::hypot(to->first - from->first, to->second - from->second) >= 24.0f)
      out.arrows.push_back({*from, *to, a.realm});
  }
  return out;
}

void update_start_view(MatchSession& s, const render::Camera& camera, f32 now, u32 width, u32 height,
                       std::optional<u32> pointer_tile) {
  ScreenLists& l = s.screen;
  f32 strength = 0.0f;
  if (s.match.spawn_phase) {
    strength = 1.0f;
    l.spawn_seen_at = now;
  } else if (l.spawn_seen_at) {
    strength = 1.0f - (now - *l.spawn_seen_at) * 0.5f;
    if (strength <= 0.0f) l.spawn_seen_at.reset();
  }
  if (strength <= 0.0f) {
    l.start_view = StartViewOverlay{};
    return;
  }
  l.start_view.strength = strength;
  if (width == 0 || height == 0) return;
  const CameraView c = camera_view(camera, width, height);
  const view::StartProjection project = [&](f32 x, f32 z) -> std::optional<view::ScreenPoint> {
    const auto p = ground_to_screen(s.view, c, x, z);
    if (!p || p->x < 0 || p->y < 0 || p->x > static_cast<f32>(width) || p->y > static_cast<f32>(height))
      return std::nullopt;
    return view::ScreenPoint{p->x, p->y};
  };
  const bool check = s.match.spawn_phase && !view::match_waiting(s.match) && pointer_tile.has_value();
  l.start_view.layout = view::build_start_view(s.match, s.local_realm.has_value(), s.local_realm, project, check, pointer_tile);
  l.start_view.layout.fade = strength;
  l.start_view.result = l.start_view.layout.pointer_state;
}

std::pair<f64, f64> unit_map_position(const sim::Unit& unit, u32 map_width) {
  if (map_width == 0) panic("a map has a width");
  if (const auto free = view::free_position(unit)) return *free;
  return {static_cast<f64>(unit.tile % map_width) + 0.5, static_cast<f64>(unit.tile / map_width) + 0.5};
}

}  // namespace wq::app
