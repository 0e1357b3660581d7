#pragma once
// Painting helpers of the campaign's painted scenes: a centred label in scene
// units, a disc whose colour changes with the distance from its centre, and a
// quad that fades from one colour to another.

#include <array>
#include <span>
#include <string_view>

#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// What a scene hands its painters: a scene point p lands on the screen at
// origin + zoom × scale × (p − camera).
struct ScenePainter {
  ui::Painter* painter = nullptr;
  ui::Pos2 origin;
  ui::Pos2 camera;
  f32 zoom = 1;
  f32 scale = 1;
};

// The font size a label of `size` scene units asks for: never below 6 points.
f32 scene_label_font_size(f32 size, f32 zoom, f32 scale);
// A line of text centred on the scene point (1.58, y); an empty text adds nothing.
void paint_scene_label(const ScenePainter& scene, f32 y, f32 size, std::string_view text, ui::Color32 colour);

// A colour stop: its radius in screen points and its colour.
struct ColourStop {
  f32 radius = 0;
  ui::Color32 colour;
};
// The centre in the first stop's colour, then a ring of 48 vertices per
// further stop, fanned from the centre and joined ring to ring.
ui::Mesh radial_gradient_mesh(ui::Pos2 centre, std::span<const ColourStop> stops);
void radial_gradient_disc(ui::Painter& painter, ui::Pos2 centre, std::span<const ColourStop> stops);

// Four corners, the first two in colour a and the last two in b: the triangles
// (0, 1, 2) and (0, 2, 3).
ui::Mesh two_colour_quad(ui::Color32 a, ui::Color32 b, const std::array<ui::Pos2, 4>& corners);

}  // namespace wq::hud
