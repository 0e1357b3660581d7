#pragma once
// Touch wording: in the touch layout, the mouse and keyboard phrases of the
// interface's texts ("Right-click", "Esc cancels") become touch phrases
// ("Long-press", "X cancels") through one fixed table of phrase pairs.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "wq_ui/gui/ui.h"

namespace wq::ui {


// Whether the character is a letter or a digit of any script (Unicode's
// alphabetic and numeric classes).
bool is_alphanumeric(char32_t c);

// A text that is either the caller's own (unchanged) or a new one.
class Wording {
 public:
  explicit Wording(std::string_view borrowed) : borrowed_(borrowed) {}
  explicit Wording(std::string owned) : owned_(std::move(owned)) {}
  std::string_view text() const { return owned_ ? std::string_view(*owned_) : borrowed_; }
  bool is_new() const { return owned_.has_value(); }
  std::string into_string() && { return owned_ ? std::move(*owned_) : std::string(borrowed_); }

 private:
  std::string_view borrowed_;
  std::optional<std::string> owned_;
};

// With `touch` off, or when no phrase occurs in the text, the text itself;
// else a new text with every phrase that stands on word boundaries replaced.
Wording touch_wording(bool touch, std::string_view text);

// A dim hint label (body font of 12) in touch wording when the layout is touch.
ui::Response touch_hint_text(ui::Ui& ui, std::string_view text);
// A paragraph of help in touch wording: the body font of 12 (which the UI
// scale takes up to 18), light grey, wrapped to the ui's available width.
ui::Response help_paragraph(ui::Ui& ui, std::string_view text);
// A light wrapping label in touch wording: body font of 13 x scale with
// `touch`, else 12.
ui::Response touch_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale);

}  // namespace wq::ui
