// The on-screen keyboard's key layout: the rows of both pages, where each key
// sits on the ten-column grid and what each special key is.
#include <gtest/gtest.h>

#include <string>

#include "wq_ui/widgets/onscreen_keys.h"

namespace wq::ui {
namespace {

// A 1000 x 400 band: columns are 100 wide, rows 100 tall.
const ui::Rect BAND{{0, 300}, {1000, 700}};

std::string row_text(const std::vector<KeyboardKeyRect>& keys, f32 top) {
  std::string out;
  for (const KeyboardKeyRect& k : keys) {
    if (k.rect.min.y != top) continue;
    switch (k.key.kind) {
      case KeyboardKeyKind::Char: out += static_cast<char>(k.key.ch); break;
      case KeyboardKeyKind::Shift: out += "[shift]"; break;
      case KeyboardKeyKind::Page: out += "[page]"; break;
      case KeyboardKeyKind::Delete: out += "[del]"; break;
      case KeyboardKeyKind::Space: out += "[space]"; break;
      case KeyboardKeyKind::Done: out += "[done]"; break;
      case KeyboardKeyKind::Paste: out += "[paste]"; break;
    }
  }
  return out;
}

TEST(OnscreenKeys, RowsOfBothPages) {
  struct Case {
    bool symbols;
    std::string rows[4];
  };
  const Case cases[] = {
      {false, {"qwertyuiop", "asdfghjkl", "[shift]zxcvbnm[del]", "[page],[space].[paste][done]"}},
      {true, {"1234567890", "@#$%&-_+=/", "()!?'\":;*[del]", "[page],[space].[paste][done]"}},
  };
  for (const Case& c : cases)
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(row_text(onscreen_keyboard_keys(BAND, c.symbols), 300 + 100.0f * r), c.rows[r]) << c.symbols << r;
}

TEST(OnscreenKeys, WhereTheKeysSit) {
  const std::vector<KeyboardKeyRect> letters = onscreen_keyboard_keys(BAND, false);
  const std::vector<KeyboardKeyRect> symbols = onscreen_keyboard_keys(BAND, true);
  auto find = [](const std::vector<KeyboardKeyRect>& keys, KeyboardKey key) {
    for (const KeyboardKeyRect& k : keys)
      if (k.key == key) return k.rect;
    ADD_FAILURE() << "no key";
    return ui::Rect{};
  };
  using K = KeyboardKeyKind;
  struct Case {
    const char* name;
    const std::vector<KeyboardKeyRect>& keys;
    KeyboardKey key;
    f32 left, right;
  };
  const Case cases[] = {
      {"q fills the first column", letters, {K::Char, U'q'}, 0, 100},
      {"the second row starts half a column in", letters, {K::Char, U'a'}, 50, 150},
      {"Shift is a column and a half", letters, {K::Shift, 0}, 0, 150},
      {"z follows Shift", letters, {K::Char, U'z'}, 150, 250},
      {"Delete fills the letters row", letters, {K::Delete, 0}, 850, 1000},
      {"the symbols row has no Shift", symbols, {K::Char, U'('}, 0, 100},
      {"Delete fills the symbols row", symbols, {K::Delete, 0}, 900, 1000},
      {"Page", letters, {K::Page, 0}, 0, 150},
      {"the space bar is four columns", letters, {K::Space, 0}, 250, 650},
      {"Paste", symbols, {K::Paste, 0}, 750, 875},
      {"Done ends the row", symbols, {K::Done, 0}, 875, 1000},
  };
  for (const Case& c : cases) {
    const ui::Rect r = find(c.keys, c.key);
    EXPECT_FLOAT_EQ(r.min.x, c.left) << c.name;
    EXPECT_FLOAT_EQ(r.max.x, c.right) << c.name;
  }
  EXPECT_EQ(letters.size(), 10u + 9 + 9 + 6);
  EXPECT_EQ(symbols.size(), 10u + 10 + 10 + 6);
}

}  // namespace
}  // namespace wq::ui
