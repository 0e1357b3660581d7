// Rows of choice chips: the value of a click by row type, the hint card of a
// noted choice (opened, renewed, re-anchored, cleared by its own row only), the
// fixed hover texts, and a chip's width that never shrinks.
#include <gtest/gtest.h>

#include <functional>

#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/choice_rows.h"

namespace wq::ui {
namespace {

using testing::Harness;

using RowFn = std::function<std::pair<u8, u8>(Ui&, std::span<const Choice>, u8, std::optional<ChipTip>&)>;

const RowFn PAIR = [](Ui& ui, std::span<const Choice> c, u8 o, std::optional<ChipTip>& h) {
  return choice_row_pair(ui, c, o, h);
};
const RowFn STEADY = [](Ui& ui, std::span<const Choice> c, u8 o, std::optional<ChipTip>& h) {
  return steady_chip_row(ui, c, o, h);
};
const RowFn BYTE = [](Ui& ui, std::span<const Choice> c, u8 o, std::optional<ChipTip>& h) {
  return std::pair<u8, u8>{choice_row_byte(ui, c, o, h), 0};
};
const RowFn FLAG = [](Ui& ui, std::span<const Choice> c, u8 o, std::optional<ChipTip>& h) {
  return std::pair<u8, u8>{choice_row_flag(ui, c, o, h), 0};
};
const RowFn CARDS = [](Ui& ui, std::span<const Choice> c, u8 o, std::optional<ChipTip>& h) {
  return std::pair<u8, u8>{choice_row_cards(ui, c, o, h), 0};
};

class ChipRow : public ::testing::Test {
 protected:
  Harness h{{600, 200}};
  std::vector<Choice> choices{{.label = "Off", .value = {0, 0}, .lit = true},
                              {.label = "Hegemony", .value = {1, 4}},
                              {.label = "Monument", .note = "Coming in a later version", .value = {2, 0}}};
  std::optional<ChipTip> card;
  std::pair<u8, u8> result{0, 0};
  RowFn row = BYTE;
  u8 owner = 1;

  void frame() {
    h.frame([&](Ui& ui) { ui.horizontal([&](Ui& r) { result = row(r, choices, owner, card); }); });
  }
  ui::Rect chip(std::string_view label) {
    const WidgetReport* w = h.report(WidgetType::SelectableLabel, label);
    EXPECT_TRUE(w) << label;
    return w ? w->rect : ui::Rect{};
  }
  // Clicks a chip; the result of the click's frame.
  std::pair<u8, u8> click(std::string_view label) {
    frame();
    const ui::Pos2 at = chip(label).center();
    h.move(at);
    frame();
    h.press(at);
    frame();
    h.release(at);
    frame();
    return result;
  }
};

TEST_F(ChipRow, AClickGivesTheChoicesValueByRowType) {
  struct Case {
    const char* name;
    const RowFn& row;
    std::string_view label;
    std::pair<u8, u8> clicked;
    std::pair<u8, u8> idle;
  };
  const Case cases[] = {
      {"pair", PAIR, "Hegemony", {1, 4}, {255, 0}},
      {"steady (the sides row)", STEADY, "Hegemony", {1, 4}, {255, 0}},
      {"byte", BYTE, "Hegemony", {1, 0}, {255, 0}},
      {"flag", FLAG, "Off", {0, 0}, {2, 0}},
      {"cards", CARDS, "Hegemony", {1, 0}, {2, 0}},
  };
  for (const Case& c : cases) {
    row = c.row;
    EXPECT_EQ(click(c.label), c.clicked) << c.name;
    frame();
    EXPECT_EQ(result, c.idle) << c.name << ": no click";
    EXPECT_FALSE(card) << c.name;
  }
}

TEST_F(ChipRow, ANotedChoiceOpensTheCardUnderItsChipInsteadOfTakingIt) {
  EXPECT_EQ(click("Monument"), (std::pair<u8, u8>{255, 0}));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text, "Coming in a later version");
  EXPECT_EQ(card->kind, 1);
  EXPECT_TRUE(card->warning);
  ASSERT_TRUE(card->anchor);
  EXPECT_EQ(*card->anchor, chip("Monument"));
  const f64 first = card->until;
  EXPECT_NEAR(first, h.ctx().input().time + HINT_CARD_SECONDS, 0.5);

  // A second click renews the deadline; an informing note is no warning.
  choices[2].note_is_info = true;
  click("Monument");
  EXPECT_GE(card->until, first);
  EXPECT_FALSE(card->warning);

  // The card follows its chip when the row moves.
  card->anchor.reset();
  frame();
  ASSERT_TRUE(card->anchor);
  EXPECT_EQ(*card->anchor, chip("Monument"));

  // A plain choice of another row leaves the card; of this row it clears it.
  owner = 2;
  EXPECT_EQ(click("Hegemony").first, 1);
  EXPECT_TRUE(card);
  owner = 1;
  click("Hegemony");
  EXPECT_FALSE(card);
}

TEST_F(ChipRow, TheSecondChipsFixedHoverText) {
  EXPECT_EQ(teams_hover_text(), "Teammates never fight and may gift freely; a team wins at 75% of the land.");
  struct Case {
    const char* name;
    const RowFn& row;
    std::optional<std::string> text;
  };
  const Case cases[] = {{"pair", PAIR, teams_hover_text()},
                        {"cards", CARDS, std::string(CARDS_HOVER_TEXT)},
                        {"byte", BYTE, std::nullopt},
                        {"flag", FLAG, std::nullopt}};
  h.runner().set_time_step(0.3);  // the pointer rests long enough for a hover text
  for (const Case& c : cases) {
    row = c.row;
    frame();
    h.move(chip("Hegemony").center());
    for (int i = 0; i < 4; ++i) frame();
    const auto tooltip = h.report(WidgetType::Label, c.text.value_or("-"));
    EXPECT_EQ(tooltip != nullptr, c.text.has_value()) << c.name;
  }
  // A list of one never shows them.
  row = PAIR;
  choices.resize(1);
  frame();
  h.move(chip("Off").center());
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_FALSE(h.report(WidgetType::Label, teams_hover_text()));
}

TEST(SteadyChip, ItsWidthNeverShrinks) {
  Harness h;
  std::string label = "Auto (30 min)";
  Rect r;
  auto draw = [&] { h.frame([&](Ui& ui) { r = steady_chip(ui, label, false, std::nullopt).rect(); }); };
  draw();
  const f32 wide = r.width();
  label = "Auto";
  draw();
  EXPECT_EQ(r.width(), wide);
  label = "Auto (30 min), longer";
  draw();
  EXPECT_GT(r.width(), wide);
}

}  // namespace
}  // namespace wq::ui
