#include "wq_hud/research/arrows.h"

#include <array>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_hud/research/lanes.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 ARROW_SLATE = ui::Color32::from_rgb(86, 98, 126);

ui::Color32 tone(u8 index) {
  switch (index) {
    case 0: return ARROW_SLATE;
    case 1:
    case 8:
    case 9: return ui::Color32::from_rgb(255, 205, 82);
    case 2: return ui::Color32::from_rgb(92, 196, 255);
    case 3: return ui::Color32::from_rgb(94, 227, 111);
    default: return ui::Color32::from_rgb(255, 92, 92);
  }
}

ui::Rect find_card(const std::vector<ArrowCard>& cards, u8 project) {
  for (const ArrowCard& c : cards) {
    if (c.project == project) return c.rect;
  }
  return ui::Rect::nothing();
}

f32 polyline_length(const std::vector<ui::Pos2>& points) {
  f32 total = 0;
  for (usize i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).length();
  return total;
}

}  // namespace

u32 research_arrow_flags(bool lit, bool target_open) {
  if (!lit) return arrow_flags(true, 0, 0);
  return arrow_flags(false, 1, target_open ? 2 : 1);
}

std::vector<ResearchArrow> build_research_arrows(const std::vector<ArrowCard>& cards, f32 scale, f32 branch_gap) {
  std::vector<ResearchArrow> arrows;
  for (u8 t : PROJECT_LIST) {
    if (t == HERITAGE) continue;
    const auto& needs = sim::research_project_info(static_cast<sim::TechId>(t)).needs;
    if (needs.empty()) continue;
    const ui::Rect target = find_card(cards, t);
    const f32 v = target.min.x;
    const f32 u = (target.min.y + target.max.y) / 2;
    if (needs.size() == 1) {
      const u8 p = static_cast<u8>(needs[0]);
      const ui::Rect r = find_card(cards, p);
      const f32 m = (r.min.y + r.max.y) / 2;
      ResearchArrow a{.points = {}, .prerequisites = {p}, .head = true, .target = t};
      if (std::abs(m - u) < 0.5f) {
        a.points = {{r.max.x, m}, {v, u}};
      } else {
        const f32 o = (r.max.y - r.min.y) * 40 / 56;
        const f32 start = m < u ? r.min.y + o : r.max.y - o;
        const f32 xm = (r.max.x + v) / 2;
        a.points = {{r.max.x, start}, {xm, start}, {xm, u}, {v, u}};
      }
      arrows.push_back(std::move(a));
      continue;
    }
    const f32 j = v - branch_gap * scale;
    std::vector<u8> all;
    for (sim::TechId need : needs) {
      const u8 p = static_cast<u8>(need);
      all.push_back(p);
      const ui::Rect r = find_card(cards, p);
      const f32 m = (r.min.y + r.max.y) / 2;
      arrows.push_back({.points = {{r.max.x, m}, {j, m}, {j, u}}, .prerequisites = {p}, .head = false, .target = t});
    }
    arrows.push_back({.points = {{j, u}, {v, u}}, .prerequisites = all, .head = true, .target = t});
  }
  return arrows;
}

std::vector<ui::Pos2> polyline_prefix(const std::vector<ui::Pos2>& points, f32 fraction) {
  WQ_ASSERT(!points.empty(), "a polyline without points");
  f32 r = std::clamp(fraction, 0.0f, 1.0f) * polyline_length(points);
  std::vector<ui::Pos2> out{points[0]};
  for (usize i = 1; i < points.size(); ++i) {
    const f32 len = (points[i] - points[i - 1]).length();
    if (r >= len) {
      out.push_back(points[i]);
      r -= len;
      continue;
    }
    if (len > 0) out.push_back(points[i - 1] + (points[i] - points[i - 1]) * (r / len));
    break;
  }
  return out;
}

u32 arrow_key_sum(const ResearchArrow& arrow) {
  u32 sum = 0;
  for (u8 p : arrow.prerequisites) sum += p;
  return sum;
}

void paint_research_arrow(ui::Painter& painter, const ResearchArrow& arrow, u32 flags, f32 target, f32 scale) {
  WQ_ASSERT(!arrow.points.empty(), "an arrow without points");
  const ui::Id key = ui::Id::make("research_fuse").with(u64{arrow.target}).with(u64{arrow_key_sum(arrow)});
  const f32 f = painter.ctx().animate_value_with_time(key, target, 0.5f);
  const bool pending = (flags & ARROW_PENDING) != 0;
  const f32 s = scale;
  std::vector<ui::Pos2> shaft;
  if (arrow.head) {
    const f32 total = polyline_length(arrow.points);
    shaft = 10 * s >= total ? std::vector<ui::Pos2>{arrow.points[0]} : polyline_prefix(arrow.points, (total - 10 * s) / total);
  } else {
    shaft = arrow.points;
  }
  if ((f < 0.999f || pending) && shaft.size() > 1) painter.dashed_line(shaft, {2 * s, ARROW_SLATE}, 5 * s, 4 * s);
  if (f > 0.001f && shaft.size() > 1) {
    const ui::Color32 fuse = pending ? tone(1) : tone(static_cast<u8>(flags >> 8));
    const f32 width = 4 * s;
    painter.add(ui::PathShape{.points = polyline_prefix(shaft, f),
                              .closed = false,
                              .fill = ui::TRANSPARENT,
                              .stroke = width > 0 ? ui::Stroke{width, fuse} : ui::Stroke{0, ui::TRANSPARENT}});
  }
  if (arrow.head && arrow.points.size() >= 2) {
    const ui::Color32 head = f >= 0.999f ? tone(static_cast<u8>(flags >> 16)) : ARROW_SLATE;
    const ui::Pos2 last = arrow.points.back();
    ui::Vec2 d = last - arrow.points[arrow.points.size() - 2];
    const f32 len = d.length();
    if (len > 0) d = d / len;
    const ui::Pos2 b = last - d * (10 * s);
    const ui::Vec2 side{-d.y * 4 * s, d.x * 4 * s};
    painter.add(ui::PathShape{.points = {last, b + side, b - side}, .closed = true, .fill = head, .stroke = {}});
  }
}

}  // namespace wq::hud::research
