#pragma once
// The single-line text field of the desktop: a click focuses it, typed text is
// appended, Backspace removes the last character, Enter or Escape lets go. An
// empty field shows its hint in a dimmer colour.

#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {

class Ui;

struct TextFieldSpec {
  Id id;
  std::string_view hint;
  f32 width = 240;
  f32 text_size = 13;
  f32 tall_text_size = 15;  // under the touch metrics
  usize max_chars = 32;
  bool masked = false;  // a password: drawn and reported as one dot per character
};

// The text as a masked field shows it: one dot per character.
std::string masked_text(std::string_view text);

// One frame's editing of `text`: `typed` appended (control characters dropped)
// up to `max_chars` characters, then `backspaces` characters removed from the
// end; whole UTF-8 characters only. Whether the text changed.
bool edit_text_line(std::string& text, std::string_view typed, usize backspaces, usize max_chars);

// The number of UTF-8 characters of a text.
usize utf8_length(std::string_view text);

// The field at the layout's cursor; reported as a text edit whose label is
// the text (its dots when masked), or the hint while it is empty.
Response text_field(Ui& ui, std::string& text, const TextFieldSpec& spec);

}  // namespace wq::ui
