#pragma once
// The panel under the culture cards that explains the card pointed at: an
// emblem and a short heading, then five columns (passive, item, unique,
// weakness, research) that share the panel's width by their texts' lengths.
// With no card pointed at it explains what the five kinds of rule mean.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

struct CultureInfoRow;

// The panel's five rows of a culture or of the Random card: PASSIVE, ITEM,
// UNIQUE, WEAKNESS, RESEARCH.
std::vector<CultureInfoRow> culture_item_text(u8 culture);

// The value the panel explains: the shown card's value, else the Random card
// when the deal holds it, else none.
std::optional<u8> rules_panel_value(const std::vector<u8>& deal, std::optional<usize> shown);

// One item of a row to share out: a fixed item keeps its size, any other gets
// (total - fixed total) x its weight / max(weight sum, 1).
struct RowShare {
  bool fixed = false;
  f32 size = 0;
  f32 weight = 0;
};
std::vector<f32> split_row_widths(std::span<const RowShare> items, f32 total, f32 fixed_total, f32 weight_sum);

// Each row's least width and weight (its text's characters) to the widths
// that share `total`: a row whose share falls below its least width gets it.
std::vector<f32> share_column_widths(const std::vector<f32>& least, const std::vector<f32>& weight, f32 total);

// The panel for the shown card (none: the hint).
void paint_rules_panel(ui::Painter& painter, ui::Rect panel, const std::vector<u8>& deal, std::optional<usize> shown);

}  // namespace wq::hud
