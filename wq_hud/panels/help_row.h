#pragma once
// One row of a help section: a key, a term, a sound or a path name, and its
// explanation; and the row widget that draws one (the label in its column
// beside the wrapped text on the desktop, stacked in touch wording on touch),
// which the help pages and the cards' rules tables share.
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct HelpRow {
  std::string label;
  std::string text;
  friend bool operator==(const HelpRow&, const HelpRow&) = default;
};

inline constexpr ui::Color32 HELP_LABEL = ui::Color32::from_rgb(242, 244, 248);
inline constexpr ui::Color32 HELP_BODY = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 HELP_DIM = ui::Color32::from_rgb(132, 142, 166);

// The phone sizes' scale: the touch target over 44, else 1.
struct HelpMetrics {
  bool touch = false;
  f32 s = 1;
};
HelpMetrics help_metrics(const ui::Ui& ui);

ui::Response help_row(ui::Ui& ui, std::string_view label, std::string_view text);
ui::Response help_row_stacked(ui::Ui& ui, std::string_view label, std::string_view text);
// The label column beside the wrapped text, in one horizontal row.
ui::Response help_row_columns(ui::Ui& ui, std::string_view label, std::string_view text, const HelpMetrics& m);
// Inside a horizontal row: the dim caption in the label column, its text wrapped
// beside it (13 points).
void caption_columns(ui::Ui& row, std::string_view caption, std::string_view text, bool phone, f32 scale);
// Inside a horizontal row: the label column left empty, the text wrapped in the
// colour beside it.
void colour_text_columns(ui::Ui& row, ui::Color32 colour, std::string_view text, const HelpMetrics& m);
// A text wrapped to the room left (at least 24), in the body font.
ui::Response help_wrapped(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour);
// The ui's item spacing on both axes.
void set_item_spacing(ui::Ui& ui, f32 x, f32 y);

inline constexpr f32 HELP_LABEL_COLUMN = 132;

}  // namespace wq::hud
