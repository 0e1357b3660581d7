#pragma once
// Turns the frame's layers of shapes into triangle lists in pixels: one Dear
// ImGui draw list per layer, in painting order. Colours stay premultiplied.

#include <map>
#include <memory>
#include <vector>

#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/layers.h"

struct ImDrawData;

namespace wq::ui {

// A triangle list with one texture and one clip rectangle, in pixels.
struct ClippedMesh {
  Rect clip_rect;
  TextureId texture;
  std::vector<Vertex> vertices;
  std::vector<u32> indices;
};

struct LayerPaint {
  LayerId layer;
  const PaintList* shapes = nullptr;
  TSTransform transform;
};

class Tessellator {
 public:
  Tessellator();
  ~Tessellator();
  Tessellator(const Tessellator&) = delete;
  Tessellator& operator=(const Tessellator&) = delete;

  // Tessellates the layers (in the given order) for a screen of `screen_px`
  // pixels at `pixels_per_point`.
  void tessellate(const std::vector<LayerPaint>& layers, f32 pixels_per_point, Vec2 screen_px, Fonts& fonts);

  // The result as Dear ImGui draw data (what the GUI renderer consumes); valid
  // until the next call.
  const ImDrawData* draw_data() const;
  // The result copied into plain meshes (tests, diagnostics).
  std::vector<ClippedMesh> meshes() const;
  std::size_t vertex_count() const;
  std::size_t index_count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Decoding of the draw data's texture handles.
TextureId texture_from_handle(void* handle);
void* texture_handle(TextureId id);

// Triangulates a simple polygon (no self-crossing) by ear clipping; returns
// index triples into `points`, in the polygon's own winding.
std::vector<u32> triangulate_polygon(std::span<const Pos2> points);
// Twice the signed area (positive when the points turn clockwise on screen).
f32 signed_area2(std::span<const Pos2> points);
bool is_convex(std::span<const Pos2> points);

}  // namespace wq::ui
