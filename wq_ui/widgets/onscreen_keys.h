#pragma once
// The key layout of the on-screen keyboard: four rows on a grid of ten
// columns, a letters page and a symbols page. The keyboard's panel draws and
// labels the keys; scripted taps find a key's centre from the same layout.

#include <vector>

#include "wq_ui/gui/geometry.h"

namespace wq::ui {

enum class KeyboardKeyKind : u8 { Char, Shift, Page, Delete, Space, Done, Paste };

struct KeyboardKey {
  KeyboardKeyKind kind = KeyboardKeyKind::Char;
  char32_t ch = 0;  // the character of a `Char` key
  friend bool operator==(const KeyboardKey&, const KeyboardKey&) = default;
};

struct KeyboardKeyRect {
  ui::Rect rect;
  KeyboardKey key;
  friend bool operator==(const KeyboardKeyRect&, const KeyboardKeyRect&) = default;
};

// The keys of one page laid out in `rect`, row by row, left to right.
std::vector<KeyboardKeyRect> onscreen_keyboard_keys(ui::Rect rect, bool symbols);

}  // namespace wq::ui
