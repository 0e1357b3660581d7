#pragma once
// The icon painter: the interface's 49 vector pictograms, each a short list of
// shapes in one ink, built every time it is drawn in multiples of the target
// rectangle's width around its centre (the height is not used).

#include <vector>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui {

enum class IconKind : u8 {
  Warship,
  City,
  Port,
  DefensePost,
  MissileSilo,
  SamLauncher,
  Factory,
  Airport,
  Reactor,
  Laboratory,
  LaunchPad,
  Fortress,
  Trefoil,
  TrefoilRing,
  Mirv,
  Coin,
  Person,
  Shield,
  Mountains,
  Satellite,
  Figure,
  Jet,
  LaserSatellite,
  Broadcast,
  Castle,
  Target,
  ChevronRight,
  Lock,
  Close,
  Grid,
  Sliders,
  ChevronDown,
  ChevronLeft,
  Star,
  Play,
  Check,
  Fronts,
  Share,
  Retreat,
  Alliance,
  Hourglass,
  Bell,
  Flag,
  Cards,
  Speaker,
  Forbidden,
  Mouse,
  Touch,
  Branch,
};
inline constexpr u8 ICON_KIND_COUNT = 49;

// Holes in a filled body (doors, windows, slots): a fixed dark colour whatever the ink.
inline constexpr ui::Color32 ICON_CUTOUT{14, 16, 22, 200};
// The flask's bubble.
inline constexpr ui::Color32 ICON_BUBBLE{6, 7, 10, 90};

// The stroke width of an icon of size s: s / 5 rounded half away from zero, at
// least 2, halved (a multiple of 0.5, at least 1).
f32 icon_stroke_width(f32 s);
// A corner radius of k x s, rounded half away from zero, clamped to 0..255.
u8 icon_corner_radius(f32 k, f32 s);

// The icon's shapes in painting order; paints nothing.
IconShapes paint_icon(ui::Rect rect, IconKind kind, ui::Color32 ink);
// Builds the icon and adds its shapes to the painter, in order.
void draw_icon(ui::Painter& painter, ui::Rect rect, IconKind kind, ui::Color32 ink);

// ---- arc point lists of the icon painter
// Icon frame of the generators: a point (x, y) in icon units lands at
// origin + unit x (x, y).
struct IconOrigin {
  f32 ox = 0;
  f32 oy = 0;
  f32 unit = 1;
};
// An inclusive range of step indices; empty when exhausted or last < first.
struct IconRange {
  i32 first = 0;
  i32 last = -1;
  bool exhausted = false;
};
// a: angle 45 + 15 i degrees, around (cx, cy) at radius r.
std::vector<ui::Pos2> icon_arc_points_a(IconRange range, f32 cx, f32 cy, f32 r, IconOrigin o);
// b: angle -80 + (70/6) i degrees, around (cx + 0.24 w, cy - 0.24 w) at radius r.
std::vector<ui::Pos2> icon_arc_points_b(IconRange range, f32 cx, f32 cy, f32 r, f32 w, IconOrigin o);
// c: angle 15 i degrees, around (cx, cy) at radius r.
std::vector<ui::Pos2> icon_arc_points_c(IconRange range, f32 cx, f32 cy, f32 r, IconOrigin o);
// d: angle -45 + 11.25 i degrees, the point (r cos - 0.02, r sin).
std::vector<ui::Pos2> icon_arc_points_d(IconRange range, f32 r, IconOrigin o);

}  // namespace wq::ui
