#include "wq_ui/widgets/panel_box.h"

#include <algorithm>
#include <cmath>

namespace wq::ui {

namespace {

// Every byte times the factor, plus a half, cut and clamped.
Color32 scaled(Color32 c, f32 factor) {
  const auto f = [&](u8 v) { return static_cast<u8>(std::clamp(static_cast<f32>(v) * factor + 0.5f, 0.0f, 255.0f)); };
  return Color32::from_rgba_premultiplied(f(c.r), f(c.g), f(c.b), f(c.a));
}

}  // namespace

void paint_panel_box(const BoxStyle& style, Painter& painter, Rect rect) {
  const CornerRadius corners = CornerRadius::same(box_radius_byte(style.corner_radius));
  painter.add(rect_filled(rect, corners, style.fill));
  painter.add(rect_stroke_inside(rect, corners, style.stroke));
  if (style.sheen)
    painter.add(rect_filled(Rect{{rect.min.x + style.corner_radius, rect.min.y}, {rect.max.x - style.corner_radius, rect.min.y + 2}},
                            CornerRadius::same(0), sheen_strip_colour(style.sheen_colour)));
}

Shape edge_fade_shape(Rect rect, FadeSide side, Color32 colour) {
  Mesh m;
  const Pos2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, {rect.min.x, rect.max.y}, rect.max};
  // Which corners lie on the side: left 0 and 2, right 1 and 3, top 0 and 1, bottom 2 and 3.
  const auto lit = [&](int i) {
    switch (side) {
      case FadeSide::Left: return i == 0 || i == 2;
      case FadeSide::Right: return i == 1 || i == 3;
      case FadeSide::Top: return i == 0 || i == 1;
      case FadeSide::Bottom: break;
    }
    return i == 2 || i == 3;
  };
  for (int i = 0; i < 4; ++i) m.vertices.push_back(Vertex{corners[i], {0, 0}, lit(i) ? colour : TRANSPARENT});
  m.indices = {0, 1, 2, 2, 1, 3};
  return mesh(std::move(m));
}

Shape gradient_rect_mesh(Rect rect, u8 edge, Color32 colour) {
  return edge_fade_shape(rect, edge < 3 ? static_cast<FadeSide>(edge) : FadeSide::Bottom, colour);
}

f32 paint_scroll_fades(Painter& painter, const ScrollView& view, Color32 colour, std::optional<f32> scale) {
  const f32 band = scale ? 24 * *scale : 24.0f;
  const f32 above = std::max(view.offset, 0.0f);
  const f32 height = view.viewport.max.y - view.viewport.min.y;
  const f32 below = std::max(view.content_height - height - above, 0.0f);
  if (2 * band > height) return below;
  const Rect& r = view.viewport;
  if (const f32 t = std::clamp(above / band, 0.0f, 1.0f); t > 0)
    painter.add(gradient_rect_mesh({r.min, {r.max.x, r.min.y + band}}, 2, scaled(colour, t)));
  if (const f32 b = std::clamp(below / band, 0.0f, 1.0f); b > 0)
    painter.add(gradient_rect_mesh({{r.min.x, r.max.y - band}, r.max}, 3, scaled(colour, b)));
  return below;
}

}  // namespace wq::ui
