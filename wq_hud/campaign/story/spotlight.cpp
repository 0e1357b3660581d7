#include "wq_hud/campaign/story/spotlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/campaign/story/speaker.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"

namespace wq::hud::story {

namespace {
u8 spot_radius_byte(f32 r) { return static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f)); }
constexpr f32 DEG = std::numbers::pi_v<f32> / 180.0f;
}  // namespace

SpotlightShapes spotlight_shapes(const GuideSpot& spot, ui::Rect screen, f32 s, f64 t) {
  SpotlightShapes out;
  const ui::Rect w = spot.rect.expand(6 * s);
  out.window = w;
  out.radius = spot.kind == 1 ? std::min(w.width(), w.height()) / 2 : std::min(10 * s, w.height() / 2);
  const ui::Rect c = w.intersect(screen);
  if (c.width() <= 0 || c.height() <= 0) {
    out.dim_quads.push_back(screen);
  } else {
    auto add = [&](ui::Rect q) {
      if (q.width() > 0 && q.height() > 0) out.dim_quads.push_back(q);
    };
    add({{screen.min.x, screen.min.y}, {screen.max.x, c.min.y}});
    add({{screen.min.x, c.max.y}, {screen.max.x, screen.max.y}});
    add({{screen.min.x, c.min.y}, {c.min.x, c.max.y}});
    add({{c.max.x, c.min.y}, {screen.max.x, c.max.y}});
    const f32 r = std::max(0.0f, std::min({out.radius, c.width() / 2, c.height() / 2}));
    if (r > 0.5f) {
      const std::array<std::pair<ui::Pos2, f32>, 4> corners{{{c.left_top(), 180.0f},
                                                             {c.right_top(), 270.0f},
                                                             {c.right_bottom(), 0.0f},
                                                             {c.left_bottom(), 90.0f}}};
      for (const auto& [corner, start] : corners) {
        const ui::Pos2 centre{corner.x + (corner.x == c.min.x ? r : -r), corner.y + (corner.y == c.min.y ? r : -r)};
        std::array<ui::Pos2, 12> fan;
        fan[0] = corner;
        for (int i = 0; i <= 10; ++i) {
          const f32 a = (start + 9.0f * static_cast<f32>(i)) * DEG;
          fan[static_cast<usize>(i) + 1] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
        }
        out.corner_fans.push_back(fan);
      }
    }
  }
  const f32 p = static_cast<f32>(std::sin(2.0 * std::numbers::pi * t / 1.4)) * 0.5f + 0.5f;
  const f32 g = (4 * p + 2) * s;
  out.glow = w.expand(g);
  out.glow_radius = spot_radius_byte(out.radius + g);
  out.glow_width = 3 * std::max(s, 1.0f);
  out.glow_opacity = 0.55f + 0.45f * p;
  out.edge = w.expand(1);
  out.edge_radius = spot_radius_byte(out.radius + 1);

  const ui::Rect& r = spot.rect;
  const ui::Pos2 m = r.center();
  const ui::Pos2 sc = screen.center();
  const ui::Vec2 d{sc.x - m.x, sc.y - m.y};
  ui::Pos2 anchor;
  ui::Vec2 dir;
  if (std::fabs(d.x) * screen.height() > std::fabs(d.y) * screen.width()) {
    if (d.x > 0) anchor = {r.max.x, m.y}, dir = {-1, 0};
    else anchor = {r.min.x, m.y}, dir = {1, 0};
  } else {
    if (d.y > 0) anchor = {m.x, r.max.y}, dir = {0, -1};
    else anchor = {m.x, r.min.y}, dir = {0, 1};
  }
  const f32 b = static_cast<f32>(std::sin(2.0 * std::numbers::pi * 1.3 * t / 1.4)) * 0.5f + 0.5f;
  const f32 reach = (4 * b + 4) * s + 16 * s;
  const ui::Pos2 tip{anchor.x - dir.x * reach, anchor.y - dir.y * reach};
  const ui::Pos2 base{tip.x - dir.x * 1.4f * 11 * s, tip.y - dir.y * 1.4f * 11 * s};
  const ui::Vec2 across{-dir.y * 11 * s, dir.x * 11 * s};
  out.arrow = {tip, ui::Pos2{base.x + across.x, base.y + across.y}, ui::Pos2{base.x - across.x, base.y - across.y}};
  out.arrow_direction = dir;
  return out;
}

void lesson_spotlight(ui::Context& ctx, const GuideSpot& spot, ui::Rect screen, f32 s, f64 t) {
  const SpotlightShapes sh = spotlight_shapes(spot, screen, s, t);
  ui::Painter p(ctx, {ui::Order::Foreground, ui::Id::make(SPOTLIGHT_LAYER)}, ui::Rect::everything());
  ui::Mesh mesh;
  mesh.texture = ui::TextureId::font();
  auto vertex = [&](ui::Pos2 v) { mesh.vertices.push_back({v, {0, 0}, SPOTLIGHT_DIM}); };
  for (const ui::Rect& q : sh.dim_quads) {
    const u32 first = static_cast<u32>(mesh.vertices.size());
    vertex(q.left_top()), vertex(q.right_top()), vertex(q.right_bottom()), vertex(q.left_bottom());
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  for (const auto& fan : sh.corner_fans) {
    const u32 first = static_cast<u32>(mesh.vertices.size());
    for (const ui::Pos2& v : fan) vertex(v);
    for (u32 i = 1; i + 1 < fan.size(); ++i) mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
  }
  p.add(ui::MeshShape{std::make_shared<const ui::Mesh>(std::move(mesh))});
  p.rect_stroke(sh.glow, ui::CornerRadius::same(sh.glow_radius), {sh.glow_width, at_opacity(STORY_AMBER, sh.glow_opacity)});
  p.rect_stroke(sh.edge, ui::CornerRadius::same(sh.edge_radius), {1.5f, at_opacity(STORY_AMBER, 0.9f)});
  p.polygon({sh.arrow.begin(), sh.arrow.end()}, STORY_AMBER, {1.5f, ui::Color32::from_rgba_premultiplied(0, 0, 0, 160)});
}

}  // namespace wq::hud::story
