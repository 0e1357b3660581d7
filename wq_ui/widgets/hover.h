#pragma once
// Hover texts that every screen attaches to its widgets (reworded for the
// touch layout, nothing for an empty text), and the height of one line of a
// text style; the GUI's input clock.

#include <string>
#include <string_view>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

// The standard enabled-widget hover text, in touch wording when the touch
// layout is on; an empty text attaches nothing. The three take the text as a
// view, as a string the caller keeps, and as a string handed over.
ui::Response hover_text(const ui::Response& response, std::string_view text);
ui::Response hover_text_string(const ui::Response& response, const std::string& text);
ui::Response hover_text_owned(const ui::Response& response, std::string text);
// The body of the tooltip that the hover texts open: the whole text as one
// label in the body font at 12 in light text.
void hover_text_tooltip_body(ui::Ui& ui, std::string text);
// The hover text shown while the widget is disabled (a refusal's reason).
ui::Response disabled_hover_text(const ui::Response& response, std::string_view text);

// The height of one line of "Ag" in the style's font: its fixed size, or its
// touch factor x `scale` when `scaled`.
f32 font_line_height(ui::Context& ctx, bool scaled, f32 scale, const TextRole& style);

// The GUI's input clock of the current frame, in seconds.
f64 input_time(const ui::Context& ctx);

}  // namespace wq::ui
