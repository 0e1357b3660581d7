#include "wq_hud/front/home/veil.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "wq_hud/front/pages/texts.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {

namespace {

constexpr u32 VEIL_ROWS = 20;
constexpr u32 VEIL_COLUMNS = 32;

f32 veil_clamp01(f32 v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The wide menu's column profile across the screen.
f32 veil_column_profile(f32 s) {
  struct Knot {
    f32 s, m;
  };
  static constexpr Knot KNOTS[] = {{0, 0.90f}, {0.3f, 0.84f}, {0.5f, 0.40f}, {0.7f, 0.18f}, {1.0f, 0.22f}};
  s = std::clamp(s, 0.0f, 1.0f);
  for (usize i = 1; i < std::size(KNOTS); ++i) {
    if (s <= KNOTS[i].s) {
      const f32 t = (s - KNOTS[i - 1].s) / (KNOTS[i].s - KNOTS[i - 1].s);
      return KNOTS[i - 1].m + (KNOTS[i].m - KNOTS[i - 1].m) * t;
    }
  }
  return KNOTS[std::size(KNOTS) - 1].m;
}

f32 veil_distance(ui::Pos2 a, ui::Pos2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

u8 veil_alpha(f32 opacity) {
  const f64 o = veil_clamp01(opacity);
  const f64 a = std::round((1.0 - std::pow(1.0 - o, 2.2)) * 255.0);
  return static_cast<u8>(std::clamp(a, 0.0, 255.0));
}

ui::Color32 veil_ink(f32 opacity) {
  return ui::Color32::from_rgba_unmultiplied(VEIL_COLOUR.r, VEIL_COLOUR.g, VEIL_COLOUR.b, veil_alpha(opacity));
}

f32 veil_mesh_opacity(ui::Rect screen, const VeilAnchor& anchor, ui::Pos2 at) {
  const f32 x0 = screen.min.x, y0 = screen.min.y, y1 = screen.max.y;
  const f32 w = screen.max.x - x0, h = y1 - y0;
  switch (anchor.kind) {
    case 1: {
      const f32 half_diagonal = 0.5f * std::sqrt(w * w + h * h);
      const f32 d = veil_distance(at, {anchor.a, anchor.b}) / std::max(half_diagonal, 1.0f);
      return d < 0.6f ? 0.88f - 0.48f * d / 0.6f : 0.40f + 0.06f * std::min((d - 0.6f) / 0.4f, 1.0f);
    }
    case 2: {
      const f32 mid = y0 + h / 2;
      const f32 cards = anchor.a;
      f32 row;
      if (at.y < mid) row = 0.2f + 0.1f * (at.y - y0) / std::max(h / 2, 1.0f);
      else if (at.y < cards) row = 0.3f + 0.58f * (at.y - mid) / std::max(cards - mid, 1.0f);
      else row = 0.88f + 0.04f * (at.y - cards) / std::max(y1 - cards, 1.0f);
      const f32 e = veil_distance(at, {anchor.c, anchor.d}) / std::max(anchor.b, 1.0f);
      const f32 k = e < 1 ? 1 - 0.6f * (1 - e * e) : 1.0f;
      return 1 - k * (1 - row);
    }
    default: {
      const f32 s = (at.x - x0) / std::max(w, 1.0f);
      const f32 r = (at.y - y0) / std::max(h, 1.0f);
      const f32 top = r < 0.16f ? 0.55f + 0.45f * r / 0.16f : 1.0f;
      const f32 bottom = r > 0.8f ? 1 - 0.55f * (r - 0.8f) / 0.2f : 1.0f;
      return 1 - (1 - veil_column_profile(s)) * top * bottom;
    }
  }
}

void paint_backdrop_veil(ui::Painter& painter, ui::Rect screen, const MenuBackdrop& backdrop, const VeilAnchor& anchor,
                         f32 strength, f32 grid, bool home) {
  const f32 x0 = screen.min.x, y0 = screen.min.y, x1 = screen.max.x, y1 = screen.max.y;
  const f32 w = x1 - x0, h = y1 - y0;
  const f32 v = veil_clamp01(strength);
  if (!backdrop.hidden) {
    auto mesh = std::make_shared<ui::Mesh>();
    mesh->vertices.reserve((VEIL_ROWS + 1) * (VEIL_COLUMNS + 1));
    for (u32 i = 0; i <= VEIL_ROWS; ++i) {
      for (u32 j = 0; j <= VEIL_COLUMNS; ++j) {
        const ui::Pos2 at{x0 + static_cast<f32>(j) * w / VEIL_COLUMNS, y0 + static_cast<f32>(i) * h / VEIL_ROWS};
        const f32 m = veil_mesh_opacity(screen, anchor, at);
        mesh->vertices.push_back({at, {0, 0}, veil_ink(m + (backdrop.page_veil - m) * v)});
      }
    }
    mesh->indices.reserve(VEIL_ROWS * VEIL_COLUMNS * 6);
    for (u32 i = 0; i < VEIL_ROWS; ++i) {
      for (u32 j = 0; j < VEIL_COLUMNS; ++j) {
        const u32 n = (VEIL_COLUMNS + 1) * i + j;
        mesh->indices.insert(mesh->indices.end(), {n, n + 1, n + VEIL_COLUMNS + 1, n + 1, n + VEIL_COLUMNS + 2,
                                                   n + VEIL_COLUMNS + 1});
      }
    }
    painter.add(ui::MeshShape{std::move(mesh)});
    // Darker bands along the edges, fading inward; gone once the strength is full.
    if (const ui::Color32 band = veil_ink((1 - v) * 0.3f); band.a > 0) {
      const f32 l = 0.08f * std::min(w, h);
      painter.add(ui::gradient_rect_mesh({{x0, y0}, {x1, y0 + l}}, 2, band));
      painter.add(ui::gradient_rect_mesh({{x0, y1 - l}, {x1, y1}}, 3, band));
      painter.add(ui::gradient_rect_mesh({{x0, y0}, {x0 + l, y1}}, 0, band));
      painter.add(ui::gradient_rect_mesh({{x1 - l, y0}, {x1, y1}}, 1, band));
    }
    if (home) {
      for (const MenuBackdrop::Light& spot : backdrop.lights)
        soft_dot(painter, spot.x, spot.y, spot.radius, spot.colour, spot.alpha);
    }
  }
  // The cover while the backdrop is hidden or still fading in.
  const f32 cover = backdrop.hidden ? 1.0f : 1 - veil_clamp01(backdrop.fade);
  if (cover > 0) {
    painter.rect_filled(screen, ui::CornerRadius{}, veil_ink(cover));
    soft_dot(painter, x0 + 0.7f * w, y0 + 0.3f * h, 0.45f * h, ui::Color32{18, 110, 110, 255}, 0.12f * cover);
    soft_dot(painter, x0 + 0.6f * w, y0 + 0.72f * h, 0.45f * h, ui::Color32{255, 179, 71, 255}, 0.08f * cover);
  }
  if (grid >= 4) {
    const ui::Stroke line{1, ui::Color32{4, 4, 4, 4}};
    for (f32 k = std::ceil(x0 / grid);; ++k) {
      const f32 x = k * grid;
      if (!(x < x1)) break;
      painter.line_segment({x, y0}, {x, y1}, line);
    }
    for (f32 k = std::ceil(y0 / grid);; ++k) {
      const f32 y = k * grid;
      if (!(y < y1)) break;
      painter.line_segment({x0, y}, {x1, y}, line);
    }
  }
}

}  // namespace wq::hud
