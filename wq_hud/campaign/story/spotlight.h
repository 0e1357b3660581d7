#pragma once
// The lesson spotlight: the screen dimmed but for a rounded window around the
// lesson's target, a pulsing amber ring round the window and a swaying amber
// arrow pointing at it. The shapes are worked out first (for tests and the
// painter alike), then painted on the layer "lesson_spotlight".

#include <array>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/campaign/story/guide.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud::story {

inline constexpr std::string_view SPOTLIGHT_LAYER = "lesson_spotlight";
inline constexpr ui::Color32 SPOTLIGHT_DIM = ui::Color32::from_rgba_premultiplied(0, 0, 0, 205);

struct SpotlightShapes {
  ui::Rect window;   // the spot grown by 6 s
  f32 radius = 0;    // the window's corner radius
  std::vector<ui::Rect> dim_quads;
  // Each corner's fan: the corner point, then 11 points on the arc.
  std::vector<std::array<ui::Pos2, 12>> corner_fans;
  ui::Rect glow;
  u8 glow_radius = 0;
  f32 glow_width = 0;
  f32 glow_opacity = 0;
  ui::Rect edge;
  u8 edge_radius = 0;
  std::array<ui::Pos2, 3> arrow;  // the tip, then the two base corners
  ui::Vec2 arrow_direction;       // from the arrow's anchor towards the spot
};

SpotlightShapes spotlight_shapes(const GuideSpot& spot, ui::Rect screen, f32 s, f64 t);
void lesson_spotlight(ui::Context& ctx, const GuideSpot& spot, ui::Rect screen, f32 s, f64 t);

}  // namespace wq::hud::story
