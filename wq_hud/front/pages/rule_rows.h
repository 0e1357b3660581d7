#pragma once
// The rule rows of the mode hero card laid out: as a column of caption over
// value (the touch layout, fullest wordings), and the desktop fit that picks
// each row's wording and the gap between rows for the height left.

#include <optional>
#include <span>
#include <vector>

#include "wq_hud/front/pages/mode_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/galleys.h"

namespace wq::hud {

struct PlacedRuleRow {
  ui::GalleyRef caption;
  ui::Pos2 caption_at;
  ui::GalleyRef value;
  ui::Pos2 value_at;
};
std::vector<PlacedRuleRow> rule_rows_column(ui::Context& ctx, std::span<const RuleRow> rows, f32 x, f32 y, f32 width,
                                            f32 scale);

struct RuleRowsFit {
  f32 gap = 0;                 // 4 or 0
  std::vector<usize> variant;  // the wording of each fitted row (and of a fifth)
  usize total = 0;             // the sum of the chosen indices
  bool shortest_used = false;  // one of the first four rows with several wordings is on its last
  friend bool operator==(const RuleRowsFit&, const RuleRowsFit&) = default;
};
// The fit for one gap; none when a row has no fitting wording or the rows
// cannot be shortened enough.
std::optional<RuleRowsFit> rule_rows_fit(ui::Context& ctx, std::span<const RuleRow> rows, bool reserve, f32 value_width,
                                         f32 height, f32 gap);
// The fit with gap 4 or gap 0, whichever shortens less (gap 4 on a tie).
std::optional<RuleRowsFit> fit_rule_rows(ui::Context& ctx, std::span<const RuleRow> rows, f32 value_width, f32 height,
                                         bool reserve);

// The desktop wordings' galleys: a value (body 13 at the width, 3 rows) and a
// caption (the dim caption at 11, at most 64 wide and 2 rows).
ui::GalleyRef rule_value_galley(ui::Context& ctx, std::string_view text, f32 width, ui::Color32 colour);
ui::GalleyRef rule_caption_galley(ui::Context& ctx, std::string_view caption);

}  // namespace wq::hud
