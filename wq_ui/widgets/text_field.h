#pragma once
// The program's one themed single-line text field: a dark rounded box with a
// light border while focused, fixed margins and the font of a text role. A
// click focuses it, typed text is appended, Backspace removes the last
// character, Ctrl+A selects the whole text (typing then replaces it,
// Backspace or Delete clears it), Enter or Escape lets go. An empty field shows its hint in the
// weak text colour.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

class Ui;
class Context;

// Given by value with every call; every caller sets the fields it needs.
struct TextFieldSpec {
  bool touch = false;           // the touch layout is on
  f32 scale = 1;                // the touch layout's scale (read only when `touch` is set)
  std::optional<f32> height;    // none: the default height
  Id id;
  std::string_view hint;        // shown while the field is empty
  usize char_limit = std::numeric_limits<usize>::max();
  TextRole text_role = TEXT_BODY;
  f32 width = 240;
  bool password = false;        // the text is masked
};

// The field's size, margins and corner radius for the given settings.
struct TextFieldLook {
  f32 width = 0;
  f32 height = 0;
  i8 margin_x = 0;  // inner margin left and right
  i8 margin_y = 0;  // inner margin top and bottom
  u8 corner_radius = 0;
};
TextFieldLook text_field_look(const TextFieldSpec& spec);

inline constexpr Color32 TEXT_FIELD_TEXT = Color32::from_rgb(242, 244, 248);
inline constexpr Color32 TEXT_FIELD_HINT = Color32::from_rgb(132, 142, 166);
inline constexpr Color32 TEXT_FIELD_FILL = Color32::from_rgb(30, 37, 54);
inline constexpr Color32 TEXT_FIELD_FOCUS_BORDER = Color32::from_rgb(196, 204, 222);
inline constexpr Color32 TEXT_FIELD_BORDER = Color32::from_rgb(58, 68, 92);
// Behind the text while Ctrl+A holds all of it selected: the sky blue, half seen.
inline constexpr Color32 TEXT_FIELD_SELECTION = Color32::from_rgba_premultiplied(40, 85, 110, 110);

// The record kept in the GUI's temporary memory while a field has keyboard
// focus, so that the on-screen keyboard can find the focused field.
struct FocusedText {
  std::string text;
  Id id;
};
// The one key the record is kept under.
Id focused_text_id();
void store_focused_text(Context& ctx, std::string_view text, Id id);

// The text as a masked field shows it: one dot per character.
std::string masked_text(std::string_view text);

// One frame's editing of `text`: `typed` appended (control characters dropped)
// up to `max_chars` characters, then `backspaces` characters removed from the
// end; whole UTF-8 characters only. Whether the text changed.
bool edit_text_line(std::string& text, std::string_view typed, usize backspaces, usize max_chars);

// The number of UTF-8 characters of a text.
usize utf8_length(std::string_view text);

// The field at the layout's cursor, `text` edited in place; reported as a
// text edit whose label is the text (its dots when masked), or the hint while
// it is empty.
Response text_field(Ui& ui, std::string& text, TextFieldSpec spec);

}  // namespace wq::ui
