#pragma once
// Points, vectors, rectangles and the scale-and-translate transform of the ui
// engine. Coordinates are GUI points, x to the right and y downwards.

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_base/types.h"

namespace wq::ui {

struct Vec2 {
  f32 x = 0;
  f32 y = 0;

  static constexpr Vec2 splat(f32 v) { return {v, v}; }
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(f32 s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(f32 s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  f32 length() const { return std::hypot(x, y); }
  Vec2 normalized() const {
    f32 len = length();
    return len > 0 ? Vec2{x / len, y / len} : Vec2{};
  }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Pos2 {
  f32 x = 0;
  f32 y = 0;

  constexpr Pos2 operator+(Vec2 v) const { return {x + v.x, y + v.y}; }
  constexpr Pos2 operator-(Vec2 v) const { return {x - v.x, y - v.y}; }
  constexpr Vec2 operator-(Pos2 o) const { return {x - o.x, y - o.y}; }
  constexpr Pos2& operator+=(Vec2 v) { x += v.x; y += v.y; return *this; }
  constexpr Vec2 to_vec2() const { return {x, y}; }
  f32 distance(Pos2 o) const { return (*this - o).length(); }
  friend constexpr bool operator==(Pos2, Pos2) = default;
};

constexpr Pos2 lerp(Pos2 a, Pos2 b, f32 t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

struct Rect {
  Pos2 min;
  Pos2 max;

  static constexpr Rect from_min_max(Pos2 a, Pos2 b) { return {a, b}; }
  static constexpr Rect from_min_size(Pos2 a, Vec2 s) { return {a, a + s}; }
  static constexpr Rect from_center_size(Pos2 c, Vec2 s) { return {c - s / 2, c + s / 2}; }
  static constexpr Rect everything() {
    constexpr f32 inf = std::numeric_limits<f32>::infinity();
    return {{-inf, -inf}, {inf, inf}};
  }
  static constexpr Rect nothing() {
    constexpr f32 inf = std::numeric_limits<f32>::infinity();
    return {{inf, inf}, {-inf, -inf}};
  }
  constexpr f32 width() const { return max.x - min.x; }
  constexpr f32 height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return max - min; }
  constexpr Pos2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  constexpr bool is_positive() const { return min.x < max.x && min.y < max.y; }
  constexpr bool contains(Pos2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
  // The two rectangles overlap; edges that only touch count.
  constexpr bool intersects(Rect o) const { return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y; }
  constexpr Rect expand(f32 a) const { return {{min.x - a, min.y - a}, {max.x + a, max.y + a}}; }
  constexpr Rect shrink(f32 a) const { return expand(-a); }
  constexpr Rect translate(Vec2 v) const { return {min + v, max + v}; }
  constexpr Rect intersect(Rect o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
  constexpr Rect union_with(Rect o) const {
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)}, {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
  }
  constexpr void extend_with(Pos2 p) {
    min.x = std::min(min.x, p.x); min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x); max.y = std::max(max.y, p.y);
  }
  constexpr Pos2 left_top() const { return min; }
  constexpr Pos2 right_top() const { return {max.x, min.y}; }
  constexpr Pos2 left_bottom() const { return {min.x, max.y}; }
  constexpr Pos2 right_bottom() const { return max; }
  friend constexpr bool operator==(Rect, Rect) = default;
};

// Scale, then translate: p' = p * scaling + translation. Layers carry one.
struct TSTransform {
  f32 scaling = 1;
  Vec2 translation;

  constexpr Pos2 apply(Pos2 p) const { return {p.x * scaling + translation.x, p.y * scaling + translation.y}; }
  constexpr Rect apply(Rect r) const { return {apply(r.min), apply(r.max)}; }
  constexpr TSTransform inverse() const {
    return {1 / scaling, {-translation.x / scaling, -translation.y / scaling}};
  }
  constexpr bool is_identity() const { return scaling == 1 && translation == Vec2{}; }
  friend constexpr bool operator==(TSTransform, TSTransform) = default;
};

// Horizontal or vertical alignment of a box against a point.
enum class Align : u8 { Min, Center, Max };
struct Align2 {
  Align x = Align::Min;
  Align y = Align::Min;
  static constexpr Align2 left_top() { return {Align::Min, Align::Min}; }
  static constexpr Align2 center_center() { return {Align::Center, Align::Center}; }
  static constexpr Align2 center_top() { return {Align::Center, Align::Min}; }
  static constexpr Align2 left_center() { return {Align::Min, Align::Center}; }
  static constexpr Align2 right_center() { return {Align::Max, Align::Center}; }
  static constexpr Align2 right_top() { return {Align::Max, Align::Min}; }
  // The rectangle of the given size placed against `pos` by this alignment.
  constexpr Rect anchor_size(Pos2 pos, Vec2 size) const {
    f32 left = x == Align::Min ? pos.x : (x == Align::Center ? pos.x - size.x / 2 : pos.x - size.x);
    f32 top = y == Align::Min ? pos.y : (y == Align::Center ? pos.y - size.y / 2 : pos.y - size.y);
    return Rect::from_min_size({left, top}, size);
  }
};

}  // namespace wq::ui
