#pragma once
// The drawn scenes of the seven modes: small vector pictures composed in a
// 120 x 100 design box that stands on the bottom of the target rectangle,
// centred, clipped to it, optionally in the slate duotone (always for the
// disasters banner). They stand in for the modes' artwork pictures.

#include <vector>

#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"

namespace wq::hud {

// The slate duotone of an opaque colour: L = (0.3 R + 0.59 G + 0.11 B) / 255,
// (112 L + 20, 118 L + 24, 132 L + 34) rounded half away from zero.
ui::Color32 slate_duotone(ui::Color32 colour);

struct SceneCanvas {
  std::vector<ui::Shape> shapes;
  ui::Rect clip;
  f32 s = 1;
  ui::Pos2 origin;
  bool grey = false;
  // A design point on the screen.
  ui::Pos2 at(f32 x, f32 y) const { return {origin.x + s * x, origin.y + s * y}; }
  ui::Color32 colour(u8 r, u8 g, u8 b) const;
};
SceneCanvas scene_canvas(ui::Rect rect, bool grey);

// The primitives, in design units.
struct DesignPoint {
  f32 x = 0, y = 0;
};
void scene_sky(SceneCanvas& c, f32 y_end, ui::Color32 top, ui::Color32 bottom);
void ground_band(SceneCanvas& c, f32 y, ui::Color32 colour);
void scene_polygon(SceneCanvas& c, const std::vector<DesignPoint>& points, ui::Color32 colour);
void scene_ellipse(SceneCanvas& c, DesignPoint centre, f32 rx, f32 ry, ui::Color32 colour);
void scene_dome(SceneCanvas& c, f32 cx, f32 top, f32 rx, f32 base, ui::Color32 colour);
void scene_line(SceneCanvas& c, DesignPoint a, DesignPoint b, f32 k, ui::Color32 colour);
std::vector<DesignPoint> bezier_points(DesignPoint p0, DesignPoint p1, DesignPoint p2);
void scene_curve(SceneCanvas& c, DesignPoint p0, DesignPoint p1, DesignPoint p2, f32 k, ui::Color32 colour);

// The shapes of banner `mode`'s scene in `rect` (0 to 6).
std::vector<ui::Shape> mode_scene_shapes(u8 mode, ui::Rect rect, bool grey);
// Paints them.
void draw_mode_scene(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey);

}  // namespace wq::hud
