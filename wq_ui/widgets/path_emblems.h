#pragma once
// The emblems of the building paths: one small one-colour drawing per path,
// shared by the paths of a family (shield, crossed barrels, skull, radar dish,
// four circled dots, double chevron, dome, coin, arch, parachute, cogwheel);
// the six culture heritage paths show their culture's sigil in the culture's
// colour. A drawing fills the square of the rectangle's smaller side around
// its centre and is rebuilt on every call.

#include <array>
#include <optional>
#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::ui {

enum class EmblemFamily : u8 {
  Shield,
  CrossedBarrels,
  Skull,
  RadarDish,
  CircledDots,
  DoubleChevron,
  Dome,
  Coin,
  Arch,
  Parachute,
  Cogwheel,
};
inline constexpr u8 EMBLEM_FAMILY_COUNT = 11;
// The building paths, numbered as the simulation numbers them: 24 paths of the
// building kinds, then the six heritage paths.
inline constexpr u8 PATH_EMBLEM_COUNT = 30;

// What a path shows: a family's drawing, or the sigil of a culture (1 to 6).
struct PathEmblemDrawing {
  std::optional<EmblemFamily> family;
  u8 culture = 0;
  friend bool operator==(const PathEmblemDrawing&, const PathEmblemDrawing&) = default;
};
// The drawing of path `path` (0 to 29); a number past the table draws nothing.
PathEmblemDrawing path_emblem_drawing(u8 path);

// The side of the drawing's square: the rectangle's smaller side (a side that
// is not a number gives way to the other).
f32 emblem_size(Rect rect);
// The stroke width at side s: s / 5 rounded to a whole number, at least 2, halved.
f32 emblem_line_width(f32 s);
// The faint fill of the shield (70) and the arch (55): the ink's stored red,
// green and blue times alpha / 255, rounded, at that alpha whatever the ink's.
Color32 emblem_faint_fill(Color32 ink, u8 alpha);
// The radar's outer wave: every channel at 70 %, rounded.
Color32 emblem_faded(Color32 ink);
// An opaque colour weighted by `alpha`: its channels times alpha / 255,
// rounded, at that alpha (0 transparent, 255 unchanged).
Color32 alpha_weighted_colour(std::array<u8, 3> rgb, u8 alpha);

// Appends a family's drawing in `ink` (premultiplied), in painting order.
void paint_emblem_family(std::vector<Shape>& shapes, Rect rect, EmblemFamily family, Color32 ink);
// The shapes of path `path`: the family's drawing in `ink`, or the heritage
// culture's sigil over the whole rectangle in `culture_rgb` weighted by the
// ink's alpha (the ink's own colour is then not used).
std::vector<Shape> path_emblem_shapes(Rect rect, u8 path, Color32 ink, std::array<u8, 3> culture_rgb);

}  // namespace wq::ui
