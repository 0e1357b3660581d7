#include "wq_view/backdrop/framing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "wq_base/numeric.h"

namespace wq::view::backdrop {

namespace {

// max and min where the first operand wins when the other is NaN.
f32 max_first(f32 a, f32 b) { return b > a ? b : a; }
f32 min_first(f32 a, f32 b) { return b < a ? b : a; }

f32 overlap_area(const ScreenRect& a, const ScreenRect& b) {
  const f32 lx = max_first(a.x0, b.x0), ly = max_first(a.y0, b.y0);
  const f32 hx = min_first(a.x1, b.x1), hy = min_first(a.y1, b.y1);
  return hx > lx && hy > ly ? (hx - lx) * (hy - ly) : 0.0f;
}

f32 box_cost(const ScreenRect& free, const std::vector<ScreenRect>& panels, const ScreenRect& box, std::array<f32, 2> p) {
  const ScreenRect at{p[0] + box.x0, p[1] + box.y0, p[0] + box.x1, p[1] + box.y1};
  f32 cost = 0;
  for (const ScreenRect& panel : panels)
    cost += overlap_area({panel.x0 - 16, panel.y0 - 16, panel.x1 + 16, panel.y1 + 16}, at);
  const f32 area = (at.x1 - at.x0) * (at.y1 - at.y0);
  return cost + std::max(0.0f, area - overlap_area(at, free));
}

Point unit_now(const FrontUnit& u, f32 share) {
  return {u.prev_pos.x + (u.pos.x - u.prev_pos.x) * share, u.prev_pos.y + (u.pos.y - u.prev_pos.y) * share};
}

bool lateral_before(const FrontUnit& a, const FrontUnit& b) {
  const auto c = total_cmp(a.lateral, b.lateral);
  return c != 0 ? c < 0 : a.id < b.id;
}

}  // namespace

std::vector<Point> shot_focus_points(const Shot& shot, const BackdropWorld& world, f32 clock) {
  const f32 share = std::clamp((clock - (static_cast<f32>(world.tick) - 30.0f) * 0.2f) / 0.2f, 0.0f, 1.0f);
  std::vector<Point> out;
  if (shot.subject_kind == -1) {
    if (world.input.has_focus()) out.push_back(world.input.focus);
    return out;
  }
  auto framed = [&] {
    if (const auto f = shot_framing(shot, world, clock)) out.push_back(f->anchor);
  };
  switch (static_cast<ShotKind>(shot.kind)) {
    case ShotKind::Establishing: framed(); break;
    case ShotKind::Push: {
      if (shot.subject_kind != 1) {
        framed();
        break;
      }
      const Attack* a = nullptr;
      for (const Attack& x : world.attacks)
        if (!a && x.id == shot.subject_id) a = &x;
      if (!a) {
        out.push_back(shot.point);
        break;
      }
      out.push_back(a->centre);
      const FrontUnit* first = nullptr;
      const FrontUnit* last = nullptr;
      for (const FrontUnit& u : a->units) {
        if (u.realm != a->attacker || u.group != 0) continue;
        if (!first || lateral_before(u, *first)) first = &u;
        if (!last || total_cmp(u.lateral, last->lateral) > 0 || (u.lateral == last->lateral && u.id < last->id)) last = &u;
      }
      for (const FrontUnit* u : {first, last}) {
        if (!u) continue;
        const Point p = unit_now(*u, share);
        if (std::none_of(out.begin(), out.end(), [&](Point q) { return q.x == p.x && q.y == p.y; })) out.push_back(p);
      }
      break;
    }
    case ShotKind::Column: {
      if (shot.subject_kind != 2) {
        framed();
        break;
      }
      const Attack* owner = nullptr;
      const FrontUnit* subject = nullptr;
      for (const Attack& a : world.attacks) {
        for (const FrontUnit& u : a.units)
          if (!subject && u.id == shot.subject_id) {
            subject = &u;
            owner = &a;
          }
      }
      if (!subject) {
        out.push_back(shot.point);
        break;
      }
      out.push_back(unit_now(*subject, share));
      std::vector<const FrontUnit*> mates;
      for (const FrontUnit& u : owner->units)
        if (u.realm == subject->realm && u.group == subject->group) mates.push_back(&u);
      std::stable_sort(mates.begin(), mates.end(), [](const FrontUnit* a, const FrontUnit* b) { return lateral_before(*a, *b); });
      usize i = 0;
      while (i < mates.size() && mates[i]->id != subject->id) ++i;
      if (i > 0) out.push_back(unit_now(*mates[i - 1], share));
      if (i + 1 < mates.size()) out.push_back(unit_now(*mates[i + 1], share));
      break;
    }
    case ShotKind::Wide:
    case ShotKind::Event:
      if (world.input.has_focus()) out.push_back(world.input.focus);
      break;
  }
  if (!out.empty()) {
    const Point first = out[0];
    std::erase_if(out, [&](Point p) { return !(std::hypot(p.x - first.x, p.y - first.y) <= 16.0f); });
  }
  if (out.size() > 8) out.resize(8);
  return out;
}

std::vector<std::array<f32, 2>> project_focus_points(const std::vector<Point>& points, const render::Camera& camera,
                                                     u32 width, u32 height, const render::Heightfield& terrain) {
  std::vector<std::array<f32, 2>> out;
  out.reserve(points.size());
  for (const Point& p : points) {
    const f32 h = render::ground_height(terrain, p.x, p.y);
    if (const auto s = render::project_to_screen(camera, width, height, {p.x, h, p.y})) out.push_back({s->x, s->y});
  }
  return out;
}

std::array<f32, 2> place_shot_box(const ScreenRect& free, const std::vector<ScreenRect>& panels, const ScreenRect& box,
                                  std::array<f32, 2> start) {
  if (box_cost(free, panels, box, start) <= 0) return start;
  const std::array<f32, 2> c{(free.x0 + free.x1) * 0.5f, (free.y0 + free.y1) * 0.5f};
  const f32 centre_cost = box_cost(free, panels, box, c);
  if (centre_cost <= 0) return c;
  const i32 nx = sat_cast<i32>(std::floor((free.x1 - free.x0) / 64.0f));
  const i32 ny = sat_cast<i32>(std::floor((free.y1 - free.y0) / 64.0f));
  std::vector<std::array<f32, 2>> candidates;
  if (nx >= 0 && ny >= 0) {
    candidates.reserve(static_cast<usize>(2 * i64{nx} + 1) * static_cast<usize>(2 * i64{ny} + 1));
    for (i32 j = -ny; j <= ny; ++j)
      for (i32 k = -nx; k <= nx; ++k) candidates.push_back({c[0] + 32.0f * static_cast<f32>(k), c[1] + 32.0f * static_cast<f32>(j)});
  }
  auto d2 = [&](const std::array<f32, 2>& p) {
    const f32 dx = p[0] - c[0], dy = p[1] - c[1];
    return dx * dx + dy * dy;
  };
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    if (const auto o = total_cmp(d2(a), d2(b)); o != 0) return o < 0;
    if (const auto o = total_cmp(a[0], b[0]); o != 0) return o < 0;
    return total_less(a[1], b[1]);
  });
  std::array<f32, 2> best = c;
  f32 best_cost = centre_cost;
  for (const auto& p : candidates) {
    const f32 cost = box_cost(free, panels, box, p);
    if (cost <= 0) return p;
    if (cost < best_cost) {
      best = p;
      best_cost = cost;
    }
  }
  return best;
}

std::optional<std::array<f32, 2>> shot_framing_point(const Backdrop& b) {
  if (b.state != SceneState::Ready || !b.world || !b.view || !b.free_rect) return std::nullopt;
  const u32 w = sat_cast<u32>(std::round(std::max(b.viewport[0], 1.0f)));
  const u32 h = sat_cast<u32>(std::round(std::max(b.viewport[1], 1.0f)));
  const std::optional<render::ScreenPoint> anchor =
      render::project_to_screen(*b.view, w, h, {b.camera.look.x, 0, b.camera.look.y});
  if (!anchor) return std::nullopt;
  const std::vector<Point> focus = shot_focus_points(b.world->stage.shot, *b.world, b.world_time);
  const std::vector<std::array<f32, 2>> screen = project_focus_points(focus, *b.view, w, h, b.world->terrain);
  f32 x0 = anchor->x, y0 = anchor->y, x1 = anchor->x, y1 = anchor->y;
  for (const auto& p : screen) {
    if (p[0] < x0) x0 = p[0];
    if (p[1] < y0) y0 = p[1];
    if (p[0] > x1) x1 = p[0];
    if (p[1] > y1) y1 = p[1];
  }
  const ScreenRect box{x0 - anchor->x - 48, y0 - anchor->y - 48, x1 - anchor->x + 48, y1 - anchor->y + 48};
  const std::array<f32, 2> start =
      b.framing_point.value_or(std::array<f32, 2>{(b.free_rect->x0 + b.free_rect->x1) / 2, (b.free_rect->y0 + b.free_rect->y1) / 2});
  return place_shot_box(*b.free_rect, b.panel_rects, box, start);
}

}  // namespace wq::view::backdrop
