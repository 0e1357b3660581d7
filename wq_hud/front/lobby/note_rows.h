#pragma once
// Two small widgets of the lobby screens and the touch layout's lobby pages:
// a note label in the touch wording of the layout, and a list of selectable
// rows (the selected one outlined in gold) that report the row activated.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/fonts.h"

namespace wq::ui {
class Response;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

// A wrapping note, body font 12 in pale text; in the touch layout its mouse
// wording becomes the touch wording.
ui::Response touch_note_label(ui::Ui& ui, std::string_view text);

struct ChoiceRowsInput {
  std::span<const std::string_view> rows;
  f32 width = 0;
  f32 height = 0;
  usize selected = 0;
  bool touch = false;
  f32 scale = 1;
  f32 padding = 0;  // the text's room from the row's left edge
  ui::FontId font;
  std::span<const std::string_view> hovers;  // may be shorter than the rows
  std::optional<usize>* activated = nullptr; // the row clicked or keyed this frame; left alone without one
};
// The rows one under the other in a keyboard focus group named `group`.
void choice_rows(ui::Ui& ui, std::string_view group, const ChoiceRowsInput& input);

}  // namespace wq::hud
