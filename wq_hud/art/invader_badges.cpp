#include "wq_hud/art/invader_badges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

using ui::Color32;
using ui::Pos2;

constexpr f32 BADGE_PI = std::numbers::pi_v<f32>;

struct BadgeLook {
  std::string_view name;
  Color32 disc, ring;
  std::string_view description;
};
constexpr std::array<BadgeLook, INVADER_BADGE_COUNT> BADGE_LOOKS{{
    {"Atlantis", Color32::from_rgb(10, 62, 70), Color32::from_rgb(0, 170, 170),
     "Atlantis, risen from the Atlantic: a trident over a wave"},
    {"Aliens", Color32::from_rgb(28, 52, 20), Color32::from_rgb(160, 235, 50),
     "The aliens, landed from space: a saucer with three lights"},
    {"The Lunar Reich", Color32::from_rgb(72, 42, 112), Color32::from_rgb(133, 87, 199),
     "The Lunar Reich, the villains from the Moon: a grumpy moon with a monocle and a wedge of cheese"},
}};

// Badge units: a point (x, y) is the centre plus (x, y) times u.
struct Units {
  Pos2 c;
  f32 u = 1;
  Pos2 at(f32 x, f32 y) const { return {c.x + x * u, c.y + y * u}; }
  f32 len(f32 r) const { return r * u; }
};

struct BadgeShapes {
  Units b;
  std::vector<ui::Shape> out;
  void line(f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Color32 colour) {
    out.push_back(ui::LineSegmentShape{{b.at(x0, y0), b.at(x1, y1)}, {b.len(width), colour}});
  }
  void path(std::vector<Pos2> points, bool closed, Color32 fill, f32 width, Color32 colour) {
    out.push_back(ui::PathShape{std::move(points), closed, fill, {width > 0 ? b.len(width) : 0.0f, colour}});
  }
  void triangle(std::array<std::pair<f32, f32>, 3> p, Color32 fill) {
    path({b.at(p[0].first, p[0].second), b.at(p[1].first, p[1].second), b.at(p[2].first, p[2].second)}, true, fill, 0,
         ui::TRANSPARENT);
  }
  void circle(f32 x, f32 y, f32 r, Color32 fill, f32 width, Color32 colour) {
    out.push_back(ui::CircleShape{b.at(x, y), b.len(r), fill, {width > 0 ? b.len(width) : 0.0f, colour}});
  }
};

std::vector<Pos2> wave_points(const Units& b, f32 half, f32 base) {
  std::vector<Pos2> points;
  points.reserve(25);
  for (int i = 0; i <= 24; ++i) {
    const f32 x = -half + 2 * half * static_cast<f32>(i) / 24;
    points.push_back(b.at(x, base + 1.6f * std::sin(2 * BADGE_PI * 1.25f * x / half)));
  }
  return points;
}

std::vector<Pos2> ellipse_arc_points(const Units& b, f32 ox, f32 oy, f32 rx, f32 ry, f32 a0, f32 a1, int steps) {
  std::vector<Pos2> points;
  points.reserve(static_cast<usize>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const f32 a = a0 + (a1 - a0) * static_cast<f32>(i) / static_cast<f32>(steps);
    points.push_back(b.at(ox + rx * std::cos(a), oy + ry * std::sin(a)));
  }
  return points;
}

void atlantis(BadgeShapes& s) {
  const Color32 t = Color32::from_rgb(214, 250, 246);
  s.line(0, 9, 0, -10, 2.2f, t);
  s.line(-6, -3, 6, -3, 2.0f, t);
  s.line(-6, -2, -6, -8.5f, 2.0f, t);
  s.triangle({{{-6, -11.5f}, {-7.9f, -8.2f}, {-4.1f, -8.2f}}}, t);
  s.line(6, -2, 6, -8.5f, 2.0f, t);
  s.triangle({{{6, -11.5f}, {4.1f, -8.2f}, {7.9f, -8.2f}}}, t);
  s.triangle({{{0, -13}, {-2, -9.6f}, {2, -9.6f}}}, t);
  s.path(wave_points(s.b, 11, 7), false, ui::TRANSPARENT, 2.4f, Color32::from_rgb(110, 226, 226));
  s.path(wave_points(s.b, 7, 11), false, ui::TRANSPARENT, 1.6f, Color32::from_rgba_premultiplied(73, 151, 151, 170));
}

void aliens(BadgeShapes& s) {
  const Color32 g = Color32::from_rgb(78, 124, 24);
  s.triangle({{{0, 4}, {-6.5f, 12}, {6.5f, 12}}}, Color32::from_rgba_premultiplied(60, 58, 40, 60));
  s.path(ellipse_arc_points(s.b, 0, -0.5f, 6, 6.5f, BADGE_PI, 2 * BADGE_PI, 16), true, Color32::from_rgb(196, 236, 255),
         0.8f, g);
  s.path(ellipse_arc_points(s.b, 0, 2, 12, 4.2f, 0, 2 * BADGE_PI, 32), true, Color32::from_rgb(160, 235, 50), 1.0f, g);
  for (const auto& [x, y] : {std::pair{-6.5f, 2.6f}, std::pair{0.0f, 3.6f}, std::pair{6.5f, 2.6f}})
    s.circle(x, y, 1.6f, Color32::from_rgb(255, 246, 170), 0.5f, g);
}

// The moon: the disc at (-1, 0) of radius 11 less the shadow circle at (5, -1)
// of radius 9.5, as a strip of 25 pairs of rim and shadow points.
std::shared_ptr<ui::Mesh> crescent_mesh(const Units& b, Color32 colour) {
  const f32 p1x = -1, p1y = 0, r1 = 11, p2x = 5, p2y = -1, r2 = 9.5f;
  const f32 d = std::hypot(p2x - p1x, p2y - p1y);
  const f32 theta = std::atan2(p2y - p1y, p2x - p1x);
  const f32 a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
  const f32 alpha1 = std::acos(std::clamp(a / r1, -1.0f, 1.0f));
  const f32 alpha2 = std::acos(std::clamp((d - a) / r2, -1.0f, 1.0f));
  auto mesh = std::make_shared<ui::Mesh>();
  mesh->texture = ui::TextureId::font();
  mesh->vertices.reserve(50);
  mesh->indices.reserve(144);
  for (int i = 0; i <= 24; ++i) {
    const f32 t = static_cast<f32>(i) / 24;
    const f32 outer = theta + alpha1 + (2 * BADGE_PI - 2 * alpha1) * t;
    const f32 inner = theta + BADGE_PI - alpha2 + 2 * alpha2 * t;
    mesh->vertices.push_back({b.at(p1x + r1 * std::cos(outer), p1y + r1 * std::sin(outer)), {0, 0}, colour});
    mesh->vertices.push_back({b.at(p2x + r2 * std::cos(inner), p2y + r2 * std::sin(inner)), {0, 0}, colour});
  }
  for (u32 i = 1; i <= 24; ++i) {
    for (const u32 k : {2 * i - 2, 2 * i - 1, 2 * i, 2 * i - 1, 2 * i + 1, 2 * i}) mesh->indices.push_back(k);
  }
  return mesh;
}

void lunar_reich(BadgeShapes& s) {
  const Color32 dark = Color32::from_rgb(64, 34, 100), gold = Color32::from_rgb(250, 222, 124);
  s.out.push_back(ui::MeshShape{crescent_mesh(s.b, Color32::from_rgb(206, 208, 222))});
  s.line(-9, -6.6f, -5.2f, -5.0f, 1.5f, dark);
  s.circle(-7, -3, 1.0f, dark, 0, ui::TRANSPARENT);
  s.circle(-7, -3, 2.3f, ui::TRANSPARENT, 0.9f, gold);
  s.path({s.b.at(-7.6f, -0.7f), s.b.at(-8.6f, 2.0f), s.b.at(-9.8f, 4.6f)}, false, ui::TRANSPARENT, 0.6f, gold);
  s.path({s.b.at(-8.6f, 5.3f), s.b.at(-7.4f, 4.1f), s.b.at(-5.8f, 4.0f), s.b.at(-4.7f, 5.0f)}, false, ui::TRANSPARENT,
         1.3f, dark);
  s.path({s.b.at(1, 9.5f), s.b.at(10.5f, 4.5f), s.b.at(9, 10.5f)}, true, Color32::from_rgb(246, 200, 64), 1.0f,
         Color32::from_rgb(222, 166, 44));
  s.circle(7.2f, 8.0f, 1.1f, Color32::from_rgb(196, 140, 36), 0, ui::TRANSPARENT);
  s.circle(4.8f, 9.1f, 0.8f, Color32::from_rgb(196, 140, 36), 0, ui::TRANSPARENT);
}

const BadgeLook& look_of(InvaderBadge kind) {
  return BADGE_LOOKS[std::min<usize>(static_cast<usize>(kind), INVADER_BADGE_COUNT - 1)];
}

}  // namespace

std::string_view invader_badge_name(InvaderBadge kind) { return look_of(kind).name; }
std::string_view invader_badge_description(InvaderBadge kind) { return look_of(kind).description; }

bool invaders_in_play(const sim::Match& m) {
  for (u16 r = 0; r < m.players.size(); ++r)
    if (invader_badge_of(m, r)) return true;
  return false;
}

std::optional<InvaderBadge> invader_badge_of(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size() || !m.players[realm].outsider || !m.settings.outsiders) return std::nullopt;
  const u8 group = m.players[realm].outsider_group;
  if (group >= m.settings.outsiders->cast.size()) return std::nullopt;
  const sim::Entry::Variant& how = m.settings.outsiders->cast[group].how.value;
  if (std::holds_alternative<sim::Entry::Island>(how)) return InvaderBadge::Atlantis;
  if (std::holds_alternative<sim::Entry::Landings>(how)) return InvaderBadge::Aliens;
  if (std::holds_alternative<sim::Entry::Drop>(how)) return InvaderBadge::LunarReich;
  return std::nullopt;
}

std::vector<ui::Shape> badge_shapes(ui::Rect rect, InvaderBadge kind) {
  const f32 w = rect.width(), h = rect.height();
  const f32 side = std::isnan(w) ? h : std::isnan(h) ? w : std::min(w, h);
  if (!(side >= 2)) return {};
  BadgeShapes s{{rect.center(), side / 32}, {}};
  const BadgeLook& look = look_of(kind);
  s.out.push_back(ui::CircleShape{s.b.c, side / 2, look.disc, {}});
  const f32 ring = std::max(0.06f * side, 1.0f);
  s.out.push_back(ui::CircleShape{s.b.c, side / 2 - ring / 2, ui::TRANSPARENT, {ring, look.ring}});
  switch (kind) {
    case InvaderBadge::Atlantis: atlantis(s); break;
    case InvaderBadge::Aliens: aliens(s); break;
    case InvaderBadge::LunarReich: lunar_reich(s); break;
  }
  return std::move(s.out);
}

void paint_badge_icon(ui::Painter& painter, ui::Rect rect, InvaderBadge kind) {
  for (ui::Shape& shape : badge_shapes(rect, kind)) painter.add(std::move(shape));
}

void badge_icon_widget(ui::Ui& ui, ui::Rect rect, InvaderBadge kind, ui::Id id) {
  paint_badge_icon(ui.painter(), rect, kind);
  ui::hover_text(ui.interact(rect, id, ui::Sense::hover()), invader_badge_description(kind));
}

void badge_sheet(ui::Context& ctx) {
  const ui::Rect screen = ctx.screen_rect();
  ui::Painter p = ctx.layer_painter(ui::LayerId::background());
  const ui::Color32 dark = ui::Color32::from_rgb(16, 20, 32), blue = ui::Color32::from_rgb(33, 82, 148);
  p.rect_filled(screen, ui::CornerRadius::same(0), dark);
  const f32 column = screen.width() / static_cast<f32>(INVADER_BADGE_COUNT);
  const f32 top = screen.min.y;
  for (u8 k = 0; k < INVADER_BADGE_COUNT; ++k) {
    const auto kind = static_cast<InvaderBadge>(k);
    const f32 centre = screen.min.x + (static_cast<f32>(k) + 0.5f) * column;
    p.text({centre, top + 16}, ui::Align2::center_top(), std::string(invader_badge_name(kind)), ui::display_font(18),
           ui::Color32::from_rgb(242, 244, 248));
    for (u8 r = 0; r < 2; ++r) {
      const f32 row = 104.0f * r;
      p.rect_filled({{centre - 0.45f * column, top + 48 + row}, {centre + 0.45f * column, top + 136 + row}},
                    ui::CornerRadius::same(6), r == 0 ? dark : blue);
      f32 x = centre - 80;
      for (const f32 side : {16.0f, 32.0f, 64.0f}) {
        const f32 y = top + 56 + row + (72 - side) / 2;
        paint_badge_icon(p, {{x, y}, {x + side, y + side}}, kind);
        x += side + 24;
      }
    }
  }
}

}  // namespace wq::hud
