// The on-screen keyboard's key layout: the rows of both pages, where each key
// sits on the ten-column grid and what each special key is.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/game_keyboard.h"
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


// The game keyboard over a 1000 x 1000 point screen: a band of 340 points.
const ui::Rect SCREEN{{0, 0}, {1000, 1000}};

Pos2 centre_of(KeyboardKey key, bool symbols = false) {
  for (const KeyboardKeyRect& k : onscreen_keyboard_keys(game_keyboard_rect(SCREEN), symbols))
    if (k.key == key) return k.rect.center();
  return {};
}
Pos2 char_at(char c) { return centre_of({KeyboardKeyKind::Char, static_cast<char32_t>(c)}); }

Event press(Pos2 at, bool down) { return event::PointerButton{at, PointerButton::Primary, down, {}}; }

// The typed text of the frame's generated text events.
std::string typed(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events)
    if (const auto* t = std::get_if<event::Text>(&e)) out += t->text;
  return out;
}

TEST(GameKeyboard, BandHeightKeepsBetween150And340Points) {
  struct Case {
    f32 screen, height;
  };
  for (const Case c : {Case{300, 150}, Case{411, 0.42f * 411}, Case{1000, 340}, Case{900, 340}})
    EXPECT_FLOAT_EQ(game_keyboard_height(c.screen), c.height) << c.screen;
  EXPECT_NEAR(game_keyboard_height(411), 172.62f, 0.005f);
  const Rect band = game_keyboard_rect(SCREEN);
  EXPECT_EQ(band.min, (Pos2{0, 660}));
  EXPECT_EQ(band.max, (Pos2{1000, 1000}));
  EXPECT_EQ(game_key_centre(band, U'g'), char_at('g'));
  EXPECT_EQ(game_key_centre(band, U'~'), (Pos2{0, 0}));
}

TEST(GameKeyboard, TapsBecomeTextAndKeys) {
  const Pos2 gap{20, 790};  // left of "a": the second row starts half a column in
  const Pos2 outside{500, 100};
  const Pos2 shift = centre_of({KeyboardKeyKind::Shift, 0});
  const Pos2 page = centre_of({KeyboardKeyKind::Page, 0});
  struct Case {
    const char* name;
    std::vector<Pos2> taps;  // press and release at each
    std::string text;
    bool shift_after;
  };
  const Case cases[] = {
      {"two taps on g", {char_at('g'), char_at('g')}, "gg", false},
      {"shift a b", {shift, char_at('a'), char_at('b')}, "Ab", false},
      {"symbols clears shift", {shift, page}, "", false},
      {"shift twice", {shift, shift}, "", false},
      {"a gap", {gap}, "", false},
      {"space", {centre_of({KeyboardKeyKind::Space, 0})}, " ", false},
  };
  for (const Case& c : cases) {
    GameKeyboard kb;
    std::vector<Event> events;
    for (const Pos2 at : c.taps) {
      events.push_back(press(at, true));
      events.push_back(press(at, false));
    }
    apply_game_keyboard(kb, events, SCREEN);
    EXPECT_EQ(typed(events), c.text) << c.name;
    EXPECT_EQ(kb.shift, c.shift_after) << c.name;
    EXPECT_EQ(events.size(), c.text.size()) << c.name;
    EXPECT_FALSE(kb.held) << c.name;
    EXPECT_EQ(kb.held_key, -1) << c.name;
  }
  GameKeyboard symbols;
  std::vector<Event> events{press(shift, true), press(shift, false), press(page, true), press(page, false)};
  apply_game_keyboard(symbols, events, SCREEN);
  EXPECT_TRUE(symbols.symbols);
  EXPECT_FALSE(symbols.shift);

  // A slide off the key types nothing and both events are taken.
  GameKeyboard slide;
  std::vector<Event> slid{press(char_at('g'), true), event::PointerMoved{char_at('h')}, press(char_at('h'), false)};
  apply_game_keyboard(slide, slid, SCREEN);
  EXPECT_TRUE(slid.empty());

  // Outside the band the press and its release pass unchanged, before the typed text.
  GameKeyboard out;
  std::vector<Event> mixed{press(char_at('g'), true), press(char_at('g'), false), press(outside, true),
                           press(outside, false)};
  apply_game_keyboard(out, mixed, SCREEN);
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_EQ(std::get<event::PointerButton>(mixed[0]).pos, outside);
  EXPECT_FALSE(std::get<event::PointerButton>(mixed[1]).pressed);
  EXPECT_EQ(typed(mixed), "g");

  // Delete and Done are key presses and releases; Paste types the clipboard.
  GameKeyboard keys;
  const Pos2 del = centre_of({KeyboardKeyKind::Delete, 0});
  const Pos2 done = centre_of({KeyboardKeyKind::Done, 0});
  const Pos2 paste = centre_of({KeyboardKeyKind::Paste, 0});
  std::vector<Event> special{press(del, true), press(del, false), press(done, true), press(done, false),
                             press(paste, true), press(paste, false)};
  apply_game_keyboard(keys, special, SCREEN, "Ann");
  ASSERT_EQ(special.size(), 5u);
  EXPECT_EQ(std::get<event::Key>(special[0]).key, "Backspace");
  EXPECT_EQ(std::get<event::Key>(special[2]).key, "Enter");
  EXPECT_EQ(std::get<event::Paste>(special[4]).text, "Ann");
}

// The key under a finger held on the keyboard is drawn pressed (#2E3850), the
// others plain (#1E2536); once the finger is up none is.
TEST(GameKeyboard, TheHeldKeyIsDrawnPressed) {
  Harness h({SCREEN.width(), SCREEN.height()});
  const Color32 plain{0x1E, 0x25, 0x36, 255}, pressed{0x2E, 0x38, 0x50, 255};
  const Rect band = game_keyboard_rect(SCREEN);
  const auto fill_at = [&](const GameKeyboard& kb, Pos2 at) {
    std::optional<Color32> fill;
    h.frame_ctx([&](Context& ctx) { show_game_keyboard(ctx, SCREEN, kb); });  // an area's first frame only measures
    h.frame_ctx([&](Context& ctx) {
      show_game_keyboard(ctx, SCREEN, kb);
      for (const ClippedShape& c : ctx.graphics().list({Order::Foreground, Id::make("game_keys")}))
        if (const auto* r = std::get_if<RectShape>(&c.shape);
            r && r->fill.a > 0 && r->rect.contains(at) && r->rect.width() < band.width())
          fill = r->fill;
    });
    return fill;
  };
  GameKeyboard kb;
  std::vector<Event> down{press(char_at('g'), true)};
  apply_game_keyboard(kb, down, SCREEN);
  ASSERT_TRUE(kb.held);
  EXPECT_EQ(fill_at(kb, char_at('g')), pressed);
  EXPECT_EQ(fill_at(kb, char_at('h')), plain);
  std::vector<Event> up{press(char_at('g'), false)};
  apply_game_keyboard(kb, up, SCREEN);
  EXPECT_EQ(fill_at(kb, char_at('g')), plain);
}

TEST(GameKeyboard, LabelsAndLift) {
  EXPECT_EQ(key_label({KeyboardKeyKind::Char, U'q'}, true, false), "Q");
  EXPECT_EQ(key_label({KeyboardKeyKind::Char, U'\u00e4'}, true, false), "\u00e4");
  EXPECT_EQ(key_label({KeyboardKeyKind::Page, 0}, false, false), "123");
  EXPECT_EQ(key_label({KeyboardKeyKind::Page, 0}, false, true), "ABC");
  EXPECT_EQ(key_label({KeyboardKeyKind::Delete, 0}, false, false), "Del");
  EXPECT_EQ(key_label({KeyboardKeyKind::Space, 0}, false, false), "space");
  struct Case {
    std::optional<std::pair<f32, f32>> field;
    f32 lift;
  };
  // A 1000-point screen: the keyboard's top is at 660.
  const Case cases[] = {{std::nullopt, 0}, {std::pair{100.0f, 600.0f}, 0}, {std::pair{700.0f, 740.0f}, 92},
                        {std::pair{30.0f, 900.0f}, 18}};
  for (const Case& c : cases) EXPECT_EQ(game_keyboard_lift(1000, 0, c.field), c.lift);
}

// The lift moves every layer but the keyboard's own; with no lift now or before
// nothing is touched, and going back to 0 puts the layers back.
TEST(GameKeyboard, TheInterfaceLiftsAboveTheKeyboard) {
  testing::Harness h{Vec2{400, 1000}};
  GameKeyboard kb;
  h.frame_ctx([&](Context& ctx) {
    Area(Id::make("page")).fixed_pos({10, 10}).show(ctx, [](Ui& ui) { ui.label("name"); });
    show_game_keyboard(ctx, ctx.screen_rect(), kb);
  });
  const LayerId page{Order::Middle, Id::make("page")};
  const LayerId keys{Order::Foreground, Id::make("game_keys")};
  Context& ctx = h.ctx();
  f32 last = 0;
  lift_interface(ctx, last, 0);
  EXPECT_TRUE(ctx.layer_transform(page).is_identity());
  lift_interface(ctx, last, 30);
  EXPECT_EQ(last, 30);
  EXPECT_EQ(ctx.layer_transform(page).translation, (Vec2{0, -30}));
  EXPECT_TRUE(ctx.layer_transform(keys).is_identity());
  lift_interface(ctx, last, 0);
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(ctx.layer_transform(page).is_identity());
}

}  // namespace
}  // namespace wq::ui
