#include "wq_hud/campaign/scenes/scene_paint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u32 RING = 48;
constexpr f32 LABEL_X = 1.58f;

}  // namespace

f32 scene_label_font_size(f32 size, f32 zoom, f32 scale) { return std::max(size * zoom * scale, 6.0f); }

void paint_scene_label(const ScenePainter& scene, f32 y, f32 size, std::string_view text, ui::Color32 colour) {
  if (text.empty() || scene.painter == nullptr) return;
  const ui::FontId font = ui::display_font(scene_label_font_size(size, scene.zoom, scene.scale));
  const auto galley = scene.painter->layout_no_wrap(std::string(text), font, colour);
  const ui::Vec2 s = galley->size();
  if (s.x <= 0 && s.y <= 0) return;
  const f32 k = scene.zoom * scene.scale;
  const ui::Pos2 at{scene.origin.x + k * (LABEL_X - scene.camera.x) - s.x / 2,
                    scene.origin.y + k * (y - scene.camera.y) - s.y / 2};
  scene.painter->galley(at, galley, colour);
}

ui::Mesh radial_gradient_mesh(ui::Pos2 centre, std::span<const ColourStop> stops) {
  ui::Mesh mesh;
  if (stops.empty()) return mesh;
  mesh.vertices.push_back({centre, {0, 0}, stops[0].colour});
  for (usize k = 1; k < stops.size(); ++k) {
    for (u32 j = 0; j < RING; ++j) {
      const f32 a = static_cast<f32>(j) * 2.0f * std::numbers::pi_v<f32> / static_cast<f32>(RING);
      mesh.vertices.push_back(
          {{centre.x + stops[k].radius * std::cos(a), centre.y + stops[k].radius * std::sin(a)}, {0, 0}, stops[k].colour});
    }
    const u32 ring = 1 + static_cast<u32>(k - 1) * RING;
    for (u32 j = 0; j < RING; ++j) {
      const u32 next = (j + 1) % RING;
      if (k == 1) {
        mesh.indices.insert(mesh.indices.end(), {0, ring + j, ring + next});
      } else {
        const u32 inner = ring - RING;
        mesh.indices.insert(mesh.indices.end(), {inner + j, ring + j, ring + next});
        mesh.indices.insert(mesh.indices.end(), {inner + j, ring + next, inner + next});
      }
    }
  }
  return mesh;
}

void radial_gradient_disc(ui::Painter& painter, ui::Pos2 centre, std::span<const ColourStop> stops) {
  painter.add(ui::MeshShape{std::make_shared<const ui::Mesh>(radial_gradient_mesh(centre, stops))});
}

ui::Mesh two_colour_quad(ui::Color32 a, ui::Color32 b, const std::array<ui::Pos2, 4>& p) {
  ui::Mesh mesh;
  mesh.vertices = {{p[0], {0, 0}, a}, {p[1], {0, 0}, a}, {p[2], {0, 0}, b}, {p[3], {0, 0}, b}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

}  // namespace wq::hud
