#pragma once
// What a painter draws: shapes in GUI points, kept per layer until the frame
// ends and tessellated then. Colours are premultiplied.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {

struct Galley;

// A texture the GUI renderer knows: the managed font texture (`FONT`), whose
// texel at (0, 0) counts as white, or a texture the program registered.
struct TextureId {
  u64 value = 0;
  static constexpr TextureId font() { return {0}; }
  friend constexpr bool operator==(TextureId, TextureId) = default;
};

struct Stroke {
  f32 width = 0;
  Color32 color;
  constexpr bool is_empty() const { return width <= 0 || color == TRANSPARENT; }
  friend constexpr bool operator==(Stroke, Stroke) = default;
};

// Corner radii in whole points, one per corner.
struct CornerRadius {
  u8 nw = 0;
  u8 ne = 0;
  u8 sw = 0;
  u8 se = 0;
  static constexpr CornerRadius same(u8 r) { return {r, r, r, r}; }
  // A radius from a float: rounded, clamped to 0..255.
  static u8 clamp_round(f32 r);
  friend constexpr bool operator==(CornerRadius, CornerRadius) = default;
};

struct Vertex {
  Pos2 pos;
  Pos2 uv;
  Color32 color;
  friend constexpr bool operator==(Vertex, Vertex) = default;
};

struct Mesh {
  TextureId texture = TextureId::font();
  std::vector<Vertex> vertices;
  std::vector<u32> indices;
  friend bool operator==(const Mesh&, const Mesh&) = default;
};

// Where a rectangle's outline lies against its edge.
enum class StrokeKind : u8 { Middle, Inside, Outside };

struct RectShape {
  Rect rect;
  CornerRadius corner_radius;
  Color32 fill;
  Stroke stroke;
  StrokeKind stroke_kind = StrokeKind::Middle;  // centred on the edge unless set
};
struct CircleShape {
  Pos2 center;
  f32 radius = 0;
  Color32 fill;
  Stroke stroke;
};
struct EllipseShape {
  Pos2 center;
  Vec2 radius;
  Color32 fill;
  Stroke stroke;
};
struct LineSegmentShape {
  std::array<Pos2, 2> points;
  Stroke stroke;
};
// An open or closed polyline. A closed path may be filled; the fill may be
// concave (it is triangulated by ear clipping), but must not cross itself.
struct PathShape {
  std::vector<Pos2> points;
  bool closed = false;
  Color32 fill;
  Stroke stroke;
};
struct TextShape {
  Pos2 pos;  // top-left of the galley's frame
  std::shared_ptr<const Galley> galley;
  Color32 fallback_color;  // for sections coloured PLACEHOLDER
  std::optional<Color32> override_text_color;
  f32 opacity_factor = 1;
  f32 angle = 0;  // radians, clockwise, about `pos`
  f32 scale = 1;  // set when a layer's shapes are rescaled
};
struct MeshShape {
  std::shared_ptr<const Mesh> mesh;
};
// A placeholder: a reserved painter slot that nothing has filled.
struct NoopShape {};

using Shape = std::variant<NoopShape, RectShape, CircleShape, EllipseShape, LineSegmentShape, PathShape, TextShape, MeshShape>;

// Builders.
Shape rect_filled(Rect rect, CornerRadius radius, Color32 fill);
Shape rect_stroke(Rect rect, CornerRadius radius, Stroke stroke);
Shape circle_filled(Pos2 center, f32 radius, Color32 fill);
Shape circle_stroke(Pos2 center, f32 radius, Stroke stroke);
Shape line_segment(Pos2 a, Pos2 b, Stroke stroke);
Shape line(std::vector<Pos2> points, Stroke stroke);
Shape closed_line(std::vector<Pos2> points, Stroke stroke);
Shape convex_polygon(std::vector<Pos2> points, Color32 fill, Stroke stroke);
Shape mesh(Mesh m);
// A rectangle outlined so that the whole stroke lies inside (outside) its edge.
Shape rect_stroke_inside(Rect rect, CornerRadius radius, Stroke stroke);
Shape rect_stroke_outside(Rect rect, CornerRadius radius, Stroke stroke);

// A polyline cut into dashes: `dash` points drawn, `gap` left out, repeated
// along the whole path (the pattern runs on across corners). `offset` starts
// that far into the pattern.
std::vector<Shape> dashed_line(std::span<const Pos2> path, Stroke stroke, f32 dash, f32 gap, f32 offset = 0);
// Dots of the given radius every `spacing` points along the path, starting at
// its first point.
std::vector<Shape> dotted_line(std::span<const Pos2> path, Color32 color, f32 spacing, f32 radius);

// The shape moved by the transform (text and stroke widths scale with it).
void transform_shape(Shape& shape, TSTransform t);
// The rectangle that the shape's painted pixels can cover (strokes included).
Rect visual_bounding_rect(const Shape& shape);

struct ClippedShape {
  Rect clip_rect;
  Shape shape;
};

}  // namespace wq::ui
