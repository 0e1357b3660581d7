#pragma once
// Geometric helpers for pictures laid out by other panels: the rectangles of
// the research tree's nodes and the fitting of short texts.

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
struct Galley;
struct FontId;
}  // namespace wq::ui

namespace wq::hud {

// The rectangle of each research node by its project kind (0 to 15), its lane's
// x among `lanes` and its depth below `origin_y` in `scale` units.
std::vector<std::pair<u8, ui::Rect>> research_node_rects(std::span<const u8> projects, const f32 (&lanes)[3],
                                                         f32 origin_y, f32 scale, f32 width, f32 height);

// A line that fits: its index and its height (at least the minimum asked for).
struct FittedLine {
  usize index = 0;
  f32 height = 0;
  friend bool operator==(const FittedLine&, const FittedLine&) = default;
};
// The lines, counted from `first_index`, that fit `wrap_width` in the body font
// at `font_size` within three rows without being cut; a line that does not fit
// is left out but still takes its index.
std::vector<FittedLine> fit_lines(ui::Context& ctx, std::span<const std::string> lines, usize first_index,
                                  f32 font_size, f32 wrap_width, f32 min_height);


}  // namespace wq::hud
