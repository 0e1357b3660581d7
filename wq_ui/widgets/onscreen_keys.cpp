#include "wq_ui/widgets/onscreen_keys.h"

#include <string_view>

namespace wq::ui {
namespace {

constexpr std::string_view LETTER_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::string_view SYMBOL_ROWS[] = {"1234567890", "@#$%&-_+=/", "()!?'\":;*"};

}  // namespace

std::vector<KeyboardKeyRect> onscreen_keyboard_keys(ui::Rect rect, bool symbols) {
  const f32 w = rect.width() / 10;
  const f32 h = rect.height() / 4;
  std::vector<KeyboardKeyRect> keys;
  auto add = [&](u32 row, f32 column, f32 span, KeyboardKey key) {
    const f32 top = rect.min.y + static_cast<f32>(row) * h;
    const f32 left = rect.min.x + column * w;
    keys.push_back({ui::Rect{{left, top}, {left + span * w, rect.min.y + static_cast<f32>(row + 1) * h}}, key});
  };
  const std::string_view* rows = symbols ? SYMBOL_ROWS : LETTER_ROWS;
  for (u32 r = 0; r < 2; ++r) {
    const f32 start = (10.0f - static_cast<f32>(rows[r].size())) / 2;
    for (usize i = 0; i < rows[r].size(); ++i)
      add(r, start + static_cast<f32>(i), 1, {KeyboardKeyKind::Char, static_cast<char32_t>(rows[r][i])});
  }
  f32 column = 0;
  if (!symbols) {
    add(2, 0, 1.5f, {KeyboardKeyKind::Shift, 0});
    column = 1.5f;
  }
  for (char ch : rows[2]) {
    add(2, column, 1, {KeyboardKeyKind::Char, static_cast<char32_t>(ch)});
    column += 1;
  }
  add(2, column, 10 - column, {KeyboardKeyKind::Delete, 0});
  struct Cell {
    f32 span;
    KeyboardKey key;
  };
  const Cell bottom[] = {{1.5f, {KeyboardKeyKind::Page, 0}},  {1, {KeyboardKeyKind::Char, U','}},
                         {4, {KeyboardKeyKind::Space, 0}},    {1, {KeyboardKeyKind::Char, U'.'}},
                         {1.25f, {KeyboardKeyKind::Paste, 0}}, {1.25f, {KeyboardKeyKind::Done, 0}}};
  column = 0;
  for (const Cell& c : bottom) {
    add(3, column, c.span, c.key);
    column += c.span;
  }
  return keys;
}

}  // namespace wq::ui
