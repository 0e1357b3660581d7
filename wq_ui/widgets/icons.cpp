#include "wq_ui/widgets/icons.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace wq::ui {

using ui::Color32;
using ui::Pos2;

namespace {

constexpr f32 PI = std::numbers::pi_v<f32>;
constexpr f32 DEG = 0.017453292f;  // radians per degree, as the arc generators convert
constexpr f32 SQRT_HALF = 0.70710677f;

using XY = std::pair<f32, f32>;

// One icon being built: the frame (centre, size, stroke width), the ink and
// the shape list.
struct Icon {
  Pos2 c;
  f32 s = 0;
  f32 m = 1;
  Color32 ink;
  IconShapes out;

  Pos2 at(f32 x, f32 y) const { return {c.x + x * s, c.y + y * s}; }
  Color32 faded(u8 alpha) const { return rgba_premultiplied(ink, alpha); }
  IconOrigin origin() const { return {c.x, c.y, s}; }

  std::vector<Pos2> points(std::initializer_list<XY> xy) const {
    std::vector<Pos2> p;
    p.reserve(xy.size());
    for (auto [x, y] : xy) p.push_back(at(x, y));
    return p;
  }
  // n points on radii (rx, ry) around (x, y) from th0 to th1 (radians), both ends included.
  std::vector<Pos2> arc(int n, f32 x, f32 y, f32 rx, f32 ry, f32 th0, f32 th1) const {
    std::vector<Pos2> p;
    p.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const f32 th = th0 + (th1 - th0) * static_cast<f32>(i) / static_cast<f32>(n - 1);
      p.push_back(at(x + rx * std::cos(th), y + ry * std::sin(th)));
    }
    return p;
  }

  void polygon(std::vector<Pos2> p, Color32 col) { out.push_back(ui::PathShape{std::move(p), true, col, ui::Stroke{}}); }
  void polygon(std::initializer_list<XY> xy) { polygon(points(xy), ink); }
  void polyline(std::vector<Pos2> p, Color32 col) {
    out.push_back(ui::PathShape{std::move(p), false, ui::TRANSPARENT, ui::Stroke{m, col}});
  }
  void polyline(std::initializer_list<XY> xy) { polyline(points(xy), ink); }
  void line(f32 x0, f32 y0, f32 x1, f32 y1, Color32 col) { push_line(out, at(x0, y0), at(x1, y1), ui::Stroke{m, col}); }
  void line(f32 x0, f32 y0, f32 x1, f32 y1) { line(x0, y0, x1, y1, ink); }
  void disc(f32 x, f32 y, f32 r, Color32 col) {
    const Pos2 p = at(x, y);
    push_disc(out, p.x, p.y, r * s, col);
  }
  void disc(f32 x, f32 y, f32 r) { disc(x, y, r, ink); }
  void circle(f32 x, f32 y, f32 r, Color32 col) {
    const Pos2 p = at(x, y);
    push_circle_outline(out, p.x, p.y, r * s, ui::Stroke{m, col});
  }
  void circle(f32 x, f32 y, f32 r) { circle(x, y, r, ink); }
  void rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 k, Color32 col) {
    out.push_back(ui::RectShape{ui::Rect{at(x0, y0), at(x1, y1)}, ui::CornerRadius::same(icon_corner_radius(k, s)), col, ui::Stroke{}});
  }
  void rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 k) { rect(x0, y0, x1, y1, k, ink); }
  void outline_rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 k) {
    out.push_back(ui::RectShape{ui::Rect{at(x0, y0), at(x1, y1)}, ui::CornerRadius::same(icon_corner_radius(k, s)), ui::TRANSPARENT,
                                ui::Stroke{m, ink}, ui::StrokeKind::Inside});
  }
};

// ---- units and structures (kinds 0 to 11)

void warship(Icon& i) {
  i.polygon({{-0.48f, 0.10f}, {0.48f, 0.10f}, {0.36f, 0.34f}, {-0.42f, 0.34f}});
  i.rect(-0.16f, -0.20f, 0.20f, 0.10f, 0.07f);
  i.line(0.02f, -0.20f, 0.02f, -0.44f);
  i.line(-0.16f, -0.05f, -0.42f, -0.05f);
}

void city(Icon& i) {
  i.polygon({{0, -0.44f}, {-0.48f, 0}, {0.48f, 0}});
  i.rect(-0.34f, 0, 0.34f, 0.42f, 0.07f);
  i.rect(-0.09f, 0.16f, 0.09f, 0.42f, 0.04f, ICON_CUTOUT);
}

void port(Icon& i) {
  i.rect(-0.46f, 0.14f, 0.46f, 0.30f, 0.07f);
  i.rect(-0.30f, -0.36f, -0.18f, 0.14f, 0.04f);
  i.line(-0.24f, -0.36f, 0.30f, -0.36f);
  i.line(0.30f, -0.36f, 0.30f, -0.06f);
  i.line(-0.46f, 0.44f, 0.46f, 0.44f, i.faded(140));
}

void defense_post(Icon& i) {
  i.polygon({{-0.40f, -0.40f}, {0.40f, -0.40f}, {0.40f, 0.05f}, {0, 0.46f}, {-0.40f, 0.05f}});
  i.rect(-0.10f, -0.22f, 0.10f, 0.14f, 0.04f, ICON_CUTOUT);
}

void missile_silo(Icon& i) {
  i.rect(-0.14f, -0.20f, 0.14f, 0.32f, 0.10f);
  i.polygon({{0, -0.46f}, {-0.14f, -0.18f}, {0.14f, -0.18f}});
  i.polygon({{-0.14f, 0.10f}, {-0.32f, 0.40f}, {-0.14f, 0.34f}});
  i.polygon({{0.14f, 0.10f}, {0.32f, 0.40f}, {0.14f, 0.34f}});
  i.rect(-0.06f, -0.08f, 0.06f, 0.10f, 0.04f, ICON_CUTOUT);
}

void sam_launcher(Icon& i) {
  i.rect(-0.44f, 0.18f, 0.44f, 0.40f, 0.07f);
  i.line(-0.26f, 0.18f, 0.02f, -0.40f);
  i.line(-0.04f, 0.18f, 0.24f, -0.40f);
  i.line(0.18f, 0.18f, 0.46f, -0.40f);
}

void factory(Icon& i) {
  i.rect(-0.46f, -0.02f, 0.46f, 0.42f, 0.07f);
  i.rect(-0.40f, -0.46f, -0.24f, -0.02f, 0.04f);
  i.rect(-0.10f, -0.46f, 0.06f, -0.02f, 0.04f);
  i.polygon({{0.10f, -0.02f}, {0.46f, -0.30f}, {0.46f, -0.02f}});
  i.rect(-0.30f, 0.12f, -0.14f, 0.28f, 0.04f, ICON_CUTOUT);
  i.rect(0.10f, 0.12f, 0.26f, 0.28f, 0.04f, ICON_CUTOUT);
}

void airport(Icon& i) {
  i.polygon({{0, -0.46f}, {0.12f, -0.20f}, {0.12f, 0.30f}, {-0.12f, 0.30f}, {-0.12f, -0.20f}});
  i.polygon({{-0.48f, 0.10f}, {0.48f, 0.10f}, {0.40f, 0.22f}, {-0.40f, 0.22f}});
  i.polygon({{-0.20f, 0.42f}, {0.20f, 0.42f}, {0.14f, 0.50f}, {-0.14f, 0.50f}});
}

void reactor(Icon& i) {
  i.polygon({{-0.30f, 0.42f}, {-0.16f, -0.06f}, {-0.20f, -0.30f}, {0.20f, -0.30f}, {0.16f, -0.06f}, {0.30f, 0.42f}});
  i.disc(0.02f, -0.44f, 0.10f);
  i.disc(-0.16f, -0.40f, 0.07f);
  i.rect(0.30f, 0.16f, 0.48f, 0.42f, 0.07f);
}

void laboratory(Icon& i) {
  i.polygon({{-0.12f, -0.44f}, {0.12f, -0.44f}, {0.12f, -0.12f}, {0.36f, 0.40f}, {-0.36f, 0.40f}, {-0.12f, -0.12f}});
  i.line(-0.20f, -0.44f, 0.20f, -0.44f);
  i.disc(0.08f, 0.22f, 0.07f, ICON_BUBBLE);
}

void launch_pad(Icon& i) {
  i.polygon({{0, -0.46f}, {0.16f, -0.10f}, {0.16f, 0.22f}, {-0.16f, 0.22f}, {-0.16f, -0.10f}});
  i.polygon({{-0.16f, 0.06f}, {-0.34f, 0.30f}, {-0.16f, 0.30f}});
  i.polygon({{0.16f, 0.06f}, {0.34f, 0.30f}, {0.16f, 0.30f}});
  i.disc(0, 0.40f, 0.09f);
}

void fortress(Icon& i) {
  i.rect(-0.42f, 0.06f, 0.42f, 0.30f, 0.10f);
  i.rect(-0.26f, -0.20f, 0.16f, 0.06f, 0.07f);
  i.line(0.10f, -0.10f, 0.46f, -0.10f);
  i.disc(-0.30f, 0.34f, 0.07f);
  i.disc(0, 0.34f, 0.07f);
  i.disc(0.30f, 0.34f, 0.07f);
}

// ---- weapons, research and people (kinds 12 to 24)

void trefoil(Icon& i, bool ring) {
  const f32 r = ring ? 0.44f : 0.36f;
  for (int k = 0; k < 3; ++k) {
    const f32 th = 0.55f + static_cast<f32>(k) * 2 * PI / 3;
    std::vector<Pos2> blade{i.at(0, 0)};
    for (Pos2 p : i.arc(7, 0, 0, r, r, th, th + PI / 3)) blade.push_back(p);
    i.polygon(std::move(blade), i.ink);
  }
  i.disc(0, 0, 0.14f, ICON_CUTOUT);
  i.disc(0, 0, 0.08f);
  if (ring) i.circle(0, 0, 0.48f);
}

void mirv(Icon& i) {
  const XY base{0, 0.30f};
  for (int k = 0; k < 3; ++k) {
    const f32 phi = -PI / 2 + static_cast<f32>(k - 1) * 0.55f;
    const f32 tx = base.first + 0.44f * std::cos(phi);
    const f32 ty = base.second + 0.70f * std::sin(phi);
    i.line(base.first, base.second, tx, ty);
    i.disc(tx, ty, 0.09f);
  }
  i.disc(base.first, base.second, 0.13f);
}

void coin(Icon& i) {
  i.disc(0, 0, 0.42f);
  i.circle(0, 0, 0.28f, ICON_CUTOUT);
}

void person(Icon& i) {
  i.disc(0, -0.20f, 0.18f);
  i.polygon(i.arc(9, 0, 0.42f, 0.40f, 0.36f, PI, 2 * PI), i.ink);
}

void shield(Icon& i) {
  i.polygon({{-0.38f, -0.40f}, {0.38f, -0.40f}, {0.38f, 0.06f}, {0, 0.44f}, {-0.38f, 0.06f}});
  i.polygon(i.points({{-0.20f, -0.24f}, {0.20f, -0.24f}, {0.20f, 0.02f}, {0, 0.22f}, {-0.20f, 0.02f}}), ICON_CUTOUT);
}

void mountains(Icon& i) { i.polygon({{-0.46f, 0.30f}, {-0.30f, -0.10f}, {-0.05f, 0.05f}, {0.15f, -0.35f}, {0.46f, 0.30f}}); }

void satellite(Icon& i) {
  i.rect(-0.12f, -0.12f, 0.12f, 0.12f, 0.04f);
  i.rect(-0.46f, -0.09f, -0.16f, 0.09f, 0.04f);
  i.rect(0.16f, -0.09f, 0.46f, 0.09f, 0.04f);
  i.line(0.10f, -0.12f, 0.34f, -0.40f);
  i.disc(0.36f, -0.42f, 0.05f);
}

void figure(Icon& i) {
  i.circle(0, -0.34f, 0.12f);
  i.line(0, -0.22f, 0, 0.38f);
  i.line(-0.34f, 0.06f, 0.34f, 0.06f);
  i.line(-0.34f, 0.06f, -0.20f, 0.36f);
  i.line(0.34f, 0.06f, 0.20f, 0.36f);
}

void jet(Icon& i) {
  i.polygon({{0, -0.50f}, {0.08f, -0.30f}, {0.08f, 0.30f}, {0, 0.42f}, {-0.08f, 0.30f}, {-0.08f, -0.30f}});
  i.polygon({{-0.07f, -0.14f}, {-0.50f, 0.32f}, {-0.50f, 0.42f}, {-0.07f, 0.18f}});
  i.polygon({{-0.07f, 0.30f}, {-0.26f, 0.50f}, {-0.07f, 0.46f}});
  i.polygon({{0.07f, -0.14f}, {0.50f, 0.32f}, {0.50f, 0.42f}, {0.07f, 0.18f}});
  i.polygon({{0.07f, 0.30f}, {0.26f, 0.50f}, {0.07f, 0.46f}});
  i.rect(-0.03f, -0.32f, 0.03f, -0.12f, 0.04f, ICON_CUTOUT);
}

void laser_satellite(Icon& i) {
  i.polygon(i.points({{-0.203f, -0.203f}, {0.305f, 0.135f}, {0.135f, 0.305f}}), i.faded(95));
  const IconFrame frame{i.c.x, i.c.y, i.s, -0.26f, -0.26f, SQRT_HALF, SQRT_HALF, SQRT_HALF, -SQRT_HALF};
  i.out.push_back(frame_quad(frame, i.ink, -0.08f, 0.08f, -0.08f, 0.08f));
  i.out.push_back(frame_quad(frame, i.ink, -0.05f, 0.05f, 0.11f, 0.34f));
  i.out.push_back(frame_quad(frame, i.ink, -0.05f, 0.05f, -0.34f, -0.11f));
  i.line(-0.20f, -0.20f, 0.30f, 0.30f);
  i.disc(0.32f, 0.32f, 0.07f);
  for (int j = 0; j < 4; ++j) {
    // Right, down, left, up.
    const f32 dx = j == 0 ? 1.0f : j == 2 ? -1.0f : 0.0f;
    const f32 dy = j == 1 ? 1.0f : j == 3 ? -1.0f : 0.0f;
    i.line(0.32f + 0.11f * dx, 0.32f + 0.11f * dy, 0.32f + 0.18f * dx, 0.32f + 0.18f * dy);
  }
}

void broadcast(Icon& i) {
  const f32 dx = -0.12f;
  const f32 dy = 0;
  // The feed sits 0.24 from the dish's centre at -45 degrees.
  const f32 fx = dx + 0.24f * std::cos(-45 * DEG);
  const f32 fy = dy + 0.24f * std::sin(-45 * DEG);
  i.polygon(icon_arc_points_a(IconRange{0, 12}, dx, dy, 0.30f, i.origin()), i.ink);
  i.line(dx, dy, fx, fy);
  i.disc(fx, fy, 0.06f);
  i.line(-0.24f, 0.20f, -0.24f, 0.44f);
  i.line(-0.42f, 0.44f, -0.06f, 0.44f);
  const f32 radii[3] = {0.20f, 0.32f, 0.44f};
  for (int k = 0; k < 3; ++k) {
    i.polyline(icon_arc_points_b(IconRange{0, 6}, dx, dy, radii[k], SQRT_HALF, i.origin()), i.faded(static_cast<u8>(255 - 45 * k)));
  }
}

void castle(Icon& i) {
  i.rect(-0.46f, -0.08f, 0.46f, 0.42f, 0.04f);
  for (f32 x : {-0.46f, -0.20f, 0.06f, 0.32f}) i.rect(x, -0.24f, x + 0.14f, -0.08f, 0.02f);
  i.rect(-0.11f, 0.14f, 0.11f, 0.42f, 0, ICON_CUTOUT);
  i.disc(0, 0.14f, 0.11f, ICON_CUTOUT);
}

// ---- interface and guide symbols (kinds 25 to 48)

void target(Icon& i) {
  i.circle(0, 0, 0.30f);
  i.disc(0, 0, 0.10f);
  i.line(0, -0.26f, 0, -0.50f);
  i.line(0, 0.26f, 0, 0.50f);
  i.line(-0.26f, 0, -0.50f, 0);
  i.line(0.26f, 0, 0.50f, 0);
}

void lock(Icon& i) {
  i.rect(-0.36f, -0.04f, 0.36f, 0.44f, 0.08f);
  i.polyline(i.arc(13, 0, -0.04f, 0.22f, 0.34f, PI, 2 * PI), i.ink);
}

void grid(Icon& i) {
  i.rect(-0.4536f, -0.4536f, -0.0336f, -0.0336f, 0.08f);
  i.rect(0.0336f, -0.4536f, 0.4536f, -0.0336f, 0.08f);
  i.rect(-0.4536f, 0.0336f, -0.0336f, 0.4536f, 0.08f);
  i.rect(0.0336f, 0.0336f, 0.4536f, 0.4536f, 0.08f);
}

void sliders(Icon& i) {
  i.line(-0.50f, -0.32f, 0.50f, -0.32f);
  i.disc(-0.20f, -0.32f, 0.15f);
  i.line(-0.50f, 0, 0.50f, 0);
  i.disc(0.15f, 0, 0.15f);
  i.line(-0.50f, 0.32f, 0.50f, 0.32f);
  i.disc(-0.05f, 0.32f, 0.15f);
}

void star(Icon& i) {
  for (std::vector<Pos2>& piece : star_polygons(i.c.x, i.c.y, 0.5f * i.s)) i.polygon(std::move(piece), i.ink);
}

void fronts(Icon& i) {
  i.line(0, -0.42f, 0, 0.42f);
  i.line(-0.46f, 0, -0.14f, 0);
  i.polyline({{-0.28f, -0.14f}, {-0.14f, 0}, {-0.28f, 0.14f}});
  i.line(0.46f, 0, 0.14f, 0);
  i.polyline({{0.28f, -0.14f}, {0.14f, 0}, {0.28f, 0.14f}});
}

void share(Icon& i) {
  i.circle(0, 0, 0.38f);
  std::vector<Pos2> quarter{i.at(0, 0)};
  for (Pos2 p : i.arc(9, 0, 0, 0.38f, 0.38f, -PI / 2, 0)) quarter.push_back(p);
  i.polygon(std::move(quarter), i.ink);
}

void retreat(Icon& i) {
  std::vector<Pos2> path{i.at(0.40f, -0.24f)};
  for (Pos2 p : i.arc(9, -0.06f, 0, 0.24f, 0.24f, -PI / 2, -3 * PI / 2)) path.push_back(p);
  path.push_back(i.at(0.36f, 0.24f));
  i.polyline(std::move(path), i.ink);
  i.polyline({{0.24f, 0.10f}, {0.38f, 0.24f}, {0.24f, 0.38f}});
}

void hourglass(Icon& i) {
  i.line(-0.34f, -0.44f, 0.34f, -0.44f);
  i.line(-0.34f, 0.44f, 0.34f, 0.44f);
  i.polyline({{-0.26f, -0.44f}, {0, 0}, {-0.26f, 0.44f}, {0.26f, 0.44f}, {0, 0}, {0.26f, -0.44f}});
  i.polygon({{0, 0.12f}, {0.20f, 0.44f}, {-0.20f, 0.44f}});
}

void bell(Icon& i) {
  i.polygon({{-0.24f, 0.20f}, {-0.24f, -0.10f}, {-0.12f, -0.32f}, {0.12f, -0.32f}, {0.24f, -0.10f}, {0.24f, 0.20f}});
  i.polygon({{-0.38f, 0.30f}, {-0.24f, 0.16f}, {0.24f, 0.16f}, {0.38f, 0.30f}});
  i.disc(0, -0.38f, 0.06f);
  i.disc(0, 0.40f, 0.08f);
}

void speaker(Icon& i) {
  i.rect(-0.44f, -0.12f, -0.26f, 0.12f, 0.02f);
  i.polygon({{-0.26f, -0.12f}, {-0.04f, -0.34f}, {-0.04f, 0.34f}, {-0.26f, 0.12f}});
  i.polyline(icon_arc_points_d(IconRange{0, 8}, 0.20f, i.origin()), i.ink);
  i.polyline(icon_arc_points_d(IconRange{0, 8}, 0.38f, i.origin()), i.ink);
}

void branch(Icon& i) {
  i.line(0, 0.34f, 0, 0.06f);
  i.polyline({{0, 0.06f}, {-0.30f, -0.18f}, {-0.30f, -0.30f}});
  i.disc(-0.30f, -0.34f, 0.10f);
  i.polyline({{0, 0.06f}, {0.30f, -0.18f}, {0.30f, -0.30f}});
  i.disc(0.30f, -0.34f, 0.10f);
  i.disc(0, 0.38f, 0.10f);
}

std::size_t range_len(IconRange r) {
  if (r.exhausted || r.last < r.first) return 0;
  return static_cast<std::size_t>(static_cast<i64>(r.last) - static_cast<i64>(r.first) + 1);
}

template <class At>
std::vector<Pos2> generate(IconRange r, IconOrigin o, At point_at) {
  std::vector<Pos2> out;
  out.reserve(range_len(r));
  if (range_len(r) == 0) return out;
  for (i64 i = r.first; i <= r.last; ++i) {
    const auto [x, y] = point_at(static_cast<f32>(i));
    out.push_back({o.ox + o.unit * x, o.oy + o.unit * y});
  }
  return out;
}

}  // namespace

f32 icon_stroke_width(f32 s) { return std::max(std::round(s / 10 * 2), 2.0f) * 0.5f; }

u8 icon_corner_radius(f32 k, f32 s) { return ui::CornerRadius::clamp_round(k * s); }

IconShapes paint_icon(ui::Rect rect, IconKind kind, Color32 ink) {
  Icon i;
  i.s = rect.max.x - rect.min.x;
  i.c = rect.center();
  i.m = icon_stroke_width(i.s);
  i.ink = ink;
  switch (kind) {
    case IconKind::Warship: warship(i); break;
    case IconKind::City: city(i); break;
    case IconKind::Port: port(i); break;
    case IconKind::DefensePost: defense_post(i); break;
    case IconKind::MissileSilo: missile_silo(i); break;
    case IconKind::SamLauncher: sam_launcher(i); break;
    case IconKind::Factory: factory(i); break;
    case IconKind::Airport: airport(i); break;
    case IconKind::Reactor: reactor(i); break;
    case IconKind::Laboratory: laboratory(i); break;
    case IconKind::LaunchPad: launch_pad(i); break;
    case IconKind::Fortress: fortress(i); break;
    case IconKind::Trefoil: trefoil(i, false); break;
    case IconKind::TrefoilRing: trefoil(i, true); break;
    case IconKind::Mirv: mirv(i); break;
    case IconKind::Coin: coin(i); break;
    case IconKind::Person: person(i); break;
    case IconKind::Shield: shield(i); break;
    case IconKind::Mountains: mountains(i); break;
    case IconKind::Satellite: satellite(i); break;
    case IconKind::Figure: figure(i); break;
    case IconKind::Jet: jet(i); break;
    case IconKind::LaserSatellite: laser_satellite(i); break;
    case IconKind::Broadcast: broadcast(i); break;
    case IconKind::Castle: castle(i); break;
    case IconKind::Target: target(i); break;
    case IconKind::ChevronRight: i.polyline({{-0.16f, -0.36f}, {0.18f, 0}, {-0.16f, 0.36f}}); break;
    case IconKind::Lock: lock(i); break;
    case IconKind::Close:
      i.line(-0.36f, -0.36f, 0.36f, 0.36f);
      i.line(0.36f, -0.36f, -0.36f, 0.36f);
      break;
    case IconKind::Grid: grid(i); break;
    case IconKind::Sliders: sliders(i); break;
    case IconKind::ChevronDown: i.polyline({{-0.36f, -0.16f}, {0, 0.18f}, {0.36f, -0.16f}}); break;
    case IconKind::ChevronLeft: i.polyline({{0.16f, -0.36f}, {-0.18f, 0}, {0.16f, 0.36f}}); break;
    case IconKind::Star: star(i); break;
    case IconKind::Play: i.polygon({{-0.26f, -0.36f}, {0.34f, 0}, {-0.26f, 0.36f}}); break;
    case IconKind::Check: i.polyline({{-0.36f, 0.02f}, {-0.10f, 0.30f}, {0.38f, -0.30f}}); break;
    case IconKind::Fronts: fronts(i); break;
    case IconKind::Share: share(i); break;
    case IconKind::Retreat: retreat(i); break;
    case IconKind::Alliance:
      i.circle(-0.15f, 0, 0.25f);
      i.circle(0.15f, 0, 0.25f);
      break;
    case IconKind::Hourglass: hourglass(i); break;
    case IconKind::Bell: bell(i); break;
    case IconKind::Flag:
      i.line(-0.30f, -0.46f, -0.30f, 0.46f);
      i.polygon({{-0.30f, -0.42f}, {0.40f, -0.42f}, {0.40f, 0.04f}, {-0.30f, 0.04f}});
      break;
    case IconKind::Cards:
      i.outline_rect(-0.38f, -0.42f, 0.10f, 0.28f, 0.06f);
      i.rect(-0.10f, -0.28f, 0.38f, 0.42f, 0.06f);
      break;
    case IconKind::Speaker: speaker(i); break;
    case IconKind::Forbidden:
      i.circle(0, 0, 0.38f);
      i.line(-0.27f, -0.27f, 0.27f, 0.27f);
      break;
    case IconKind::Mouse:
      i.outline_rect(-0.28f, -0.44f, 0.28f, 0.44f, 0.26f);
      i.line(-0.28f, -0.06f, 0.28f, -0.06f);
      i.line(0, -0.44f, 0, -0.06f);
      break;
    case IconKind::Touch:
      i.outline_rect(-0.26f, -0.46f, 0.26f, 0.46f, 0.08f);
      i.disc(0, 0.02f, 0.10f);
      i.circle(0, 0.02f, 0.20f);
      break;
    case IconKind::Branch: branch(i); break;
  }
  return std::move(i.out);
}

void draw_icon(ui::Painter& painter, ui::Rect rect, IconKind kind, Color32 ink) { painter.extend(paint_icon(rect, kind, ink)); }

std::vector<Pos2> icon_arc_points_a(IconRange range, f32 cx, f32 cy, f32 r, IconOrigin o) {
  return generate(range, o, [&](f32 i) {
    const f32 th = (45.0f + 15.0f * i) * DEG;
    return std::pair{cx + r * std::cos(th), cy + r * std::sin(th)};
  });
}

std::vector<Pos2> icon_arc_points_b(IconRange range, f32 cx, f32 cy, f32 r, f32 w, IconOrigin o) {
  return generate(range, o, [&](f32 i) {
    const f32 th = (-80.0f + 70.0f / 6.0f * i) * DEG;
    return std::pair{cx + 0.24f * w + r * std::cos(th), cy - 0.24f * w + r * std::sin(th)};
  });
}

std::vector<Pos2> icon_arc_points_c(IconRange range, f32 cx, f32 cy, f32 r, IconOrigin o) {
  return generate(range, o, [&](f32 i) {
    const f32 th = 15.0f * i * DEG;
    return std::pair{cx + r * std::cos(th), cy + r * std::sin(th)};
  });
}

std::vector<Pos2> icon_arc_points_d(IconRange range, f32 r, IconOrigin o) {
  return generate(range, o, [&](f32 i) {
    const f32 th = (-45.0f + 11.25f * i) * DEG;
    return std::pair{r * std::cos(th) - 0.02f, r * std::sin(th)};
  });
}

}  // namespace wq::ui
