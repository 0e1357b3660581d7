#pragma once
// Geometric helpers for pictures laid out by other panels: greedy placement of
// labels that must not collide, the rectangles of the research tree's nodes,
// the fitting of short texts and the laying out of a list of texts.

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

// One flag per candidate, in order: placed when it touches no blocker and
// keeps more than `margin` from every rectangle placed so far (earlier
// candidates win); `placed` grows by every candidate placed.
std::vector<bool> place_labels(std::span<const ui::Rect> candidates, std::span<const ui::Rect> blockers, f32 margin,
                               std::vector<ui::Rect>& placed);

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

// A banner section: its caption and its lines.
struct BannerSection {
  std::string caption;
  std::vector<std::string> lines;
};
// For each section, its fitted lines counted from 0, each at least
// `base_height` plus the height of the section's dim caption.
std::vector<std::vector<FittedLine>> fit_banner_sections(ui::Context& ctx, std::span<const BannerSection> sections,
                                                        f32 base_height, f32 font_size, f32 wrap_width);

// Each text laid out on one line in `font` and the light text colour.
std::vector<std::shared_ptr<const ui::Galley>> layout_text_list(ui::Context& ctx, std::vector<std::string> texts,
                                                                const ui::FontId& font);


}  // namespace wq::hud
