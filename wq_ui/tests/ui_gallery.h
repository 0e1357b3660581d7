#pragma once
// The "ui primitives" scene: per-corner radii, dashed and dotted lines, a
// concave fill, a gradient fan and text at 12, 13, 15, 20 and 28 points. The
// software test and the GPU test paint the same scene and check the same pixels.

#include <string>
#include <vector>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui::testing {

inline constexpr Vec2 GALLERY_SIZE{640, 420};
inline const Color32 GALLERY_BG = Color32::from_rgb(16, 20, 32);
inline const Color32 GALLERY_GOLD = Color32::from_rgb(255, 205, 82);
inline const Color32 GALLERY_BLUE = Color32::from_rgb(92, 196, 255);
inline const Color32 GALLERY_RED = Color32::from_rgb(255, 92, 92);
inline const Color32 GALLERY_TEXT = Color32::from_rgb(242, 244, 248);

// The rectangles of the text lines, in points (filled in by the painter).
struct GalleyRects {
  std::vector<std::pair<f32, Rect>> text;  // size, rect
};

inline GalleyRects paint_gallery(Context& ctx) {
  GalleyRects out;
  Painter p = ctx.layer_painter(LayerId::background());
  p.rect_filled(ctx.screen_rect(), {}, GALLERY_BG);

  // Per-corner radii: square top-left, growing clockwise.
  p.rect(Rect{{20, 20}, {180, 110}}, CornerRadius{0, 12, 40, 24}, GALLERY_GOLD, Stroke{2, Color32::from_rgb(196, 204, 222)});

  // A concave fill: an L with a notch, outlined.
  p.polygon({{210, 20}, {330, 20}, {330, 50}, {250, 50}, {250, 110}, {210, 110}}, GALLERY_RED, Stroke{1, GALLERY_TEXT});
  // A concave star outline, filled.
  std::vector<Pos2> star;
  for (int i = 0; i < 10; ++i) {
    const f32 a = -1.5707964f + 0.62831855f * static_cast<f32>(i);
    const f32 r = i % 2 == 0 ? 45.0f : 18.0f;
    star.push_back({300 + r * std::cos(a), 80 + r * std::sin(a)});
  }
  p.polygon(star, GALLERY_BLUE, Stroke{});

  // A gradient fan (a hexagon, gold at the top to red at the bottom).
  std::vector<Pos2> hex;
  for (int i = 0; i < 6; ++i) {
    const f32 a = 0.5235988f + 1.0471976f * static_cast<f32>(i);
    hex.push_back({450 + 55 * std::cos(a), 65 + 55 * std::sin(a)});
  }
  p.add(ui::gradient_polygon_mesh(hex, 10, 120, GALLERY_GOLD, GALLERY_RED));
  // The five-pointed star of the icon painter.
  for (const auto& piece : ui::star_polygons(575, 65, 40)) p.polygon(piece, GALLERY_GOLD, Stroke{});

  // A dashed line, a dashed corner and a dotted line.
  const std::vector<Pos2> dash_line = {{20, 140}, {320, 140}};
  p.dashed_line(dash_line, Stroke{3, GALLERY_BLUE}, 12, 6);
  const std::vector<Pos2> dash_corner = {{340, 130}, {420, 130}, {420, 170}, {620, 170}};
  p.dashed_line(dash_corner, Stroke{2, GALLERY_GOLD}, 10, 5);
  const std::vector<Pos2> dots = {{20, 160}, {320, 160}};
  p.dotted_line(dots, GALLERY_TEXT, 10, 2);

  // Text at the five sizes.
  f32 y = 185;
  const std::pair<f32, bool> sizes[] = {{12, false}, {13, false}, {15, false}, {20, true}, {28, true}};
  for (auto [size, display] : sizes) {
    const FontId f = display ? ui::display_font(size) : ui::body_font(size);
    const std::string label = std::to_string(static_cast<int>(size)) + (size < 20 ? " pt  Realms spread over the Black Sea, 1,250 tiles \u2192 \u2605"
                                                                                  : " pt  The Black Sea \u2192 1,250 tiles \u2605");
    const Rect r = p.text({20, y}, Align2::left_top(), label, f, GALLERY_TEXT);
    out.text.push_back({size, r});
    y = r.max.y + 8;
  }
  // Rotated text.
  auto g = p.layout_no_wrap("rotated 15\u00B0", ui::body_font(15), GALLERY_GOLD);
  TextShape t;
  t.pos = {470, 300};
  t.galley = g;
  t.fallback_color = GALLERY_GOLD;
  t.angle = 0.2617994f;
  p.add(t);
  return out;
}

}  // namespace wq::ui::testing
