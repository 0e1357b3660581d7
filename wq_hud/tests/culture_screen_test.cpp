// The culture choice screen over the headless GUI, through its host: the
// footer's messages and the corner button, the pointer's hover with its sounds,
// the arrow keys, the take and its confirmation 0.22 s later, the match it
// starts, the timed screen of the start gate, the last choice's badge and the
// rules panel under the cards. The deal is seed 0's: Switzerland, USA, Greece.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "wq_hud/cultures/deal.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

const ui::LayerId SCREEN_LAYER{ui::Order::Middle, ui::Id::make("culture_screen")};
constexpr ui::Vec2 SCREEN{1280, 720};

struct ScreenText {
  std::string text;
  ui::Color32 colour;
};

class CultureScreen : public ::testing::Test {
 protected:
  void open(bool deal_three = true, bool timed = false, u8 last = 254) {
    hud_.culture_screen = deal_cultures(last, deal_three, 0, timed);
  }
  // One frame of the host; its actions and painted texts are kept.
  void frame(std::optional<std::string> extra = std::nullopt) {
    actions_.clear();
    texts_.clear();
    h_.frame_ctx([&](ui::Context& ctx) {
      culture_screen_host(ctx, hud_, extra, actions_, 0);
      for (const ui::ClippedShape& s : ctx.graphics().list(SCREEN_LAYER))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
          texts_.push_back({t->galley->text(), t->galley->job->sections.empty() ? t->fallback_color
                                                                                : t->galley->job->sections[0].format.color});
    });
  }
  // The cards dealt in: a frame a second after the first.
  void dealt() {
    frame();
    h_.runner().set_time_step(1.0);
    frame();
    h_.runner().set_time_step(1.0 / 60);
    frame();
  }
  bool painted(std::string_view text) const {
    return std::any_of(texts_.begin(), texts_.end(), [&](const ScreenText& p) { return p.text == text; });
  }
  std::optional<ui::Color32> colour_of(std::string_view text) const {
    for (const ScreenText& p : texts_)
      if (p.text == text) return p.colour;
    return std::nullopt;
  }
  ui::Pos2 card_centre(usize i) const {
    return culture_screen_layout(ui::Rect::from_min_size({0, 0}, SCREEN), hud_.culture_screen->deal.size()).slots[i].rect.center();
  }
  void click(ui::Pos2 p) {
    h_.move(p);
    h_.press(p);
    h_.release(p);
    frame();
  }
  std::vector<f32> sound_pans() const {
    std::vector<f32> pans;
    for (const HudAction& a : actions_)
      if (const auto* s = std::get_if<hud_action::Sound>(&a)) pans.push_back(std::bit_cast<f32>(s->value));
    return pans;
  }
  ui::testing::Harness h_{SCREEN};
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
  std::vector<ScreenText> texts_;
};

TEST_F(CultureScreen, TheSeedZeroDealAndTheTitles) {
  open();
  EXPECT_EQ(hud_.culture_screen->deal, (std::vector<u8>{3, 5, 4}));
  frame();
  EXPECT_TRUE(painted("CHOOSE YOUR CULTURE"));
  EXPECT_EQ(colour_of("CHOOSE YOUR CULTURE"), ui::Color32::from_rgb(255, 179, 71));
  EXPECT_TRUE(painted("3 random cultures. Each has a passive, an item, a unique, a weakness and its own research "
                      "project; everyone sees which you take."));
  EXPECT_TRUE(painted("Left and Right move, Enter takes"));
  EXPECT_TRUE(h_.report(ui::WidgetType::Button, "Back"));
  open(false);
  dealt();
  EXPECT_TRUE(painted(
      "Each has a passive, an item, a unique, a weakness and its own research project; everyone sees which you take."));
  EXPECT_TRUE(painted("RANDOM"));
  EXPECT_TRUE(painted("Let the dice choose"));
  EXPECT_TRUE(painted("Mystery"));
}

TEST_F(CultureScreen, FooterMessages) {
  struct Case {
    bool deal_three;
    bool timed;
    std::optional<usize> focus;
    std::optional<usize> chosen;
    std::optional<std::string> extra;
    std::vector<std::string> lines;
  };
  const std::string off = " \u00b7 Turn cultures off in the lobby or in Settings";
  const std::string host = " \u00b7 The host turns cultures off";
  const Case cases[] = {
      {true, false, std::nullopt, std::nullopt, std::nullopt, {"Click a card to begin" + off}},
      {true, false, 2, std::nullopt, std::nullopt, {"Click a card to begin, or Enter for Greece" + off}},
      {true, true, 1, std::nullopt, std::nullopt, {"Click a card, or Enter for USA. With none taken in time, USA" + host}},
      {false, true, 6, std::nullopt, std::nullopt,
       {"Click a card, or Enter for Random. With none taken in time, Random" + host}},
      {true, true, std::nullopt, std::nullopt, std::nullopt,
       {"Click a card. With none taken in time, one of these at random" + host}},
      {false, true, std::nullopt, std::nullopt, std::nullopt, {"Click a card. With none taken in time, Random" + host}},
      {true, true, std::nullopt, 0, std::nullopt, {"Switzerland taken" + host}},
      {true, false, std::nullopt, std::nullopt, std::string("Waiting for 2 players"),
       {"Click a card to begin.", "Waiting for 2 players"}},
      {true, true, 0, std::nullopt, std::string("Ends in 0:12"),
       {"Click a card, or Enter for Switzerland. With none taken in time, Switzerland.", "Ends in 0:12"}},
  };
  for (const Case& c : cases) {
    open(c.deal_three, c.timed);
    hud_.culture_screen->focus = c.focus;
    if (c.chosen) {
      hud_.culture_screen->chosen = {{*c.chosen, h_.runner().time()}};
    }
    EXPECT_EQ(culture_footer_lines(*hud_.culture_screen, c.extra), c.lines);
    frame(c.extra);
    for (const std::string& line : c.lines) EXPECT_TRUE(painted(line)) << line;
  }
}

TEST_F(CultureScreen, AMessageWithoutAFullStopKeepsItsLastCharacter) {
  open();
  hud_.culture_screen->focus = 0;
  // Every trailing full stop goes; a message ending otherwise is kept whole.
  const std::vector<std::string> lines = culture_footer_lines(*hud_.culture_screen, std::nullopt);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" \u00b7 ")), "Click a card to begin, or Enter for Switzerland");
}

TEST_F(CultureScreen, HoverSoundsArePannedByTheCardsPlace) {
  open();
  frame();
  std::vector<f32> pans;
  for (usize i = 0; i < 3; ++i) {
    h_.move(card_centre(i));
    frame();
    for (f32 p : sound_pans()) pans.push_back(p);
  }
  EXPECT_EQ(pans, (std::vector<f32>{-0.4F, 0.0F, 0.4F}));
  // Resting on a card reports nothing more; off the cards and back reports it again.
  frame();
  EXPECT_TRUE(sound_pans().empty());
  h_.move({5, 5});
  frame();
  EXPECT_TRUE(sound_pans().empty());
  h_.move(card_centre(2));
  frame();
  EXPECT_EQ(sound_pans(), (std::vector<f32>{0.4F}));
  EXPECT_EQ(culture_card_pan(0, 1), -0.4F);
  EXPECT_EQ(culture_card_pan(6, 7), 0.4F);
}

TEST_F(CultureScreen, ArrowKeysMoveTheFocusAndWrap) {
  struct Case {
    std::optional<usize> from;
    const char* key;
    usize to;
  };
  for (const Case& c : {Case{std::nullopt, "ArrowRight", 0}, Case{std::nullopt, "ArrowLeft", 2}, Case{2, "ArrowRight", 0},
                        Case{0, "ArrowLeft", 2}, Case{1, "ArrowRight", 2}}) {
    open();
    hud_.culture_screen->focus = c.from;
    h_.key(c.key);
    frame();
    ASSERT_TRUE(hud_.culture_screen);
    EXPECT_EQ(hud_.culture_screen->focus, std::optional<usize>(c.to)) << c.key;
  }
  // Both in one frame: Right wins.
  open();
  h_.runner().push_key("ArrowLeft", true);
  h_.runner().push_key("ArrowRight", true);
  frame();
  EXPECT_EQ(hud_.culture_screen->focus, std::optional<usize>(0));
}

TEST_F(CultureScreen, TheLastChoiceBadgeGoesWithTheFirstArrowKey) {
  open(true, false, 4);  // Greece, card 2
  dealt();
  EXPECT_EQ(hud_.culture_screen->focus, std::optional<usize>(2));
  EXPECT_TRUE(painted("LAST CHOICE"));
  h_.key("ArrowLeft");
  frame();
  EXPECT_FALSE(hud_.culture_screen->from_last_choice);
  EXPECT_FALSE(painted("LAST CHOICE"));
}

TEST_F(CultureScreen, EnterTakesTheFocusedCardAndTheMatchStartsAfterThePause) {
  open();
  hud_.match_choices.map = "europe";
  hud_.culture_screen->focus = 1;
  h_.runner().set_time_step(0.05);
  frame();
  h_.key("Enter");
  frame();
  EXPECT_EQ(hud_.match_choices.culture, 5);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::SaveCulturePick>(actions_[0]));
  EXPECT_TRUE(painted("USA taken \u00b7 Turn cultures off in the lobby or in Settings"));
  // 0.05 s a frame: 0.20 s after the take nothing yet, the match at 0.25 s.
  for (int i = 0; i < 4; ++i) {
    frame();
    ASSERT_TRUE(hud_.culture_screen) << i;
    EXPECT_TRUE(actions_.empty()) << i;
  }
  frame();
  EXPECT_FALSE(hud_.culture_screen);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* start = std::get_if<hud_action::StartMatch>(&actions_[0]);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->setup.culture, 5);
  EXPECT_TRUE(start->setup.cultures);
  EXPECT_EQ(start->setup.map, "europe");
}

TEST_F(CultureScreen, TheScreenConfirmsOnceAndIgnoresASecondClick) {
  CultureChoiceState s = deal_cultures(254, true, 0, false);
  const CultureScreenLayout l = culture_screen_layout(ui::Rect::from_min_size({0, 0}, SCREEN), 3);
  h_.runner().set_time_step(0.1);
  std::vector<CulturePagerOutcome> results;
  auto step = [&] {
    h_.frame([&](ui::Ui& ui) { results.push_back(culture_choice_screen(ui, s, std::nullopt)); });
  };
  step();
  const ui::Pos2 p = l.slots[0].rect.center();
  h_.move(p);
  h_.press(p);
  h_.release(p);
  step();
  const ui::Pos2 q = l.slots[2].rect.center();
  h_.move(q);
  h_.press(q);
  h_.release(q);
  step();
  for (int i = 0; i < 4; ++i) step();
  usize taken = 0, confirmed = 0;
  for (const CulturePagerOutcome& r : results) {
    taken += r.taken != 254;
    confirmed += r.confirmed != 254;
    if (r.taken != 254) {
      EXPECT_EQ(r.taken, 3);
    }
    if (r.confirmed != 254) {
      EXPECT_EQ(r.confirmed, 3);
    }
  }
  EXPECT_EQ(taken, 1u);
  EXPECT_EQ(confirmed, 1u);
  EXPECT_EQ(results[3].confirmed, 254) << "0.2 s after the take is too early";
  EXPECT_EQ(results[4].confirmed, 3) << "0.3 s after the take is the first frame past 0.22 s";
  EXPECT_EQ(s.chosen->first, 0u);
}

TEST_F(CultureScreen, BackClosesWithNoCulture) {
  open();
  frame();
  const ui::WidgetReport* back = h_.report(ui::WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  click(back->rect.center());
  EXPECT_FALSE(hud_.culture_screen);
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(hud_.match_choices.culture, 254);
}

TEST_F(CultureScreen, EscPressesTheCornerButton) {
  open();
  frame();
  h_.key("Escape");
  frame();
  EXPECT_FALSE(hud_.culture_screen);
  EXPECT_TRUE(actions_.empty());
  open(true, true);
  hud_.culture_screen->focus = 2;
  frame();
  h_.key("Escape");
  frame();
  EXPECT_FALSE(hud_.culture_screen);
  EXPECT_EQ(hud_.culture_choice, 4) << "a timed Esc skips: the focused card settles the seat";
}

TEST_F(CultureScreen, TheTimedScreenSkipsThenShowsChosenAndNeverConfirms) {
  open(true, true);
  frame();
  ASSERT_TRUE(h_.report(ui::WidgetType::Button, "Skip"));
  EXPECT_EQ(colour_of("Skip"), ui::Color32::from_rgb(242, 244, 248));
  click(card_centre(2));
  EXPECT_EQ(hud_.culture_choice, 4) << "a timed take fixes the seat's culture at once";
  EXPECT_TRUE(h_.report(ui::WidgetType::Button, "Chosen"));
  EXPECT_EQ(colour_of("Chosen"), ui::Color32::from_rgb(132, 142, 166));
  EXPECT_TRUE(painted("Greece taken \u00b7 The host turns cultures off"));
  h_.runner().set_time_step(0.2);
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_TRUE(hud_.culture_screen);
  for (const HudAction& a : actions_) EXPECT_FALSE(std::holds_alternative<hud_action::StartMatch>(a));
  // "Chosen" pressed after a take keeps the screen for the gate to close.
  click(h_.report(ui::WidgetType::Button, "Chosen")->rect.center());
  EXPECT_TRUE(hud_.culture_screen);
}

TEST_F(CultureScreen, SkippingATimedScreenSettlesTheSeatFromTheFocus) {
  open(true, true);
  hud_.culture_screen->focus = 1;
  frame();
  click(h_.report(ui::WidgetType::Button, "Skip")->rect.center());
  EXPECT_FALSE(hud_.culture_screen);
  EXPECT_EQ(hud_.culture_choice, 5);
  // A timed Random card takes a culture from the clock's draw.
  open(false, true);
  frame();
  click(card_centre(6));
  EXPECT_EQ(hud_.culture_choice, culture_clock_draw(0));
  EXPECT_EQ(hud_.match_choices.culture, 255) << "the last choice stays the Random card";
}

TEST_F(CultureScreen, TheGatesClockMarksTheSettledCardAsTaken) {
  CultureChoiceState s = deal_cultures(4, true, 0, true);
  settle_culture_screen(s, 5, 12.5);
  EXPECT_EQ(s.focus, std::optional<usize>(1));
  EXPECT_EQ(s.chosen, (std::optional<std::pair<usize, f64>>{{1, 12.5}}));
  EXPECT_FALSE(s.from_last_choice);
  settle_culture_screen(s, 1, 13);  // not dealt: the first card
  EXPECT_EQ(s.chosen->first, 0u);
  hud_.culture_screen = s;
  frame();
  EXPECT_TRUE(painted("Switzerland taken \u00b7 The host turns cultures off"));
}

TEST_F(CultureScreen, TheRulesPanelExplainsThePointedCard) {
  open();
  frame();
  EXPECT_TRUE(painted("Point at a card to read its rules."));
  for (const char* t : {"PASSIVE", "ITEM", "UNIQUE", "WEAKNESS", "RESEARCH", "Always on, all match.",
                        "You use it when you choose; its charges come back.", "Something only this culture has.",
                        "What the culture pays for the rest.", "What it knows from the start, and its own Heritage project."})
    EXPECT_TRUE(painted(t)) << t;
  // The all-cultures deal explains the Random card with the hint.
  open(false);
  dealt();
  EXPECT_TRUE(painted("Point at a card to read its rules."));
  EXPECT_TRUE(painted("One of the six, drawn when the match begins."));
  struct Case {
    usize card;
    std::string heading;
    std::string charges;
  };
  for (const Case& c : {Case{5, "NORTH KOREA", "1 of 1 to start"}, Case{0, "EGYPT", "0 of 3 to start"},
                        Case{2, "SWITZERLAND", "2 of 3 to start"}}) {
    h_.move(card_centre(c.card));
    frame();
    EXPECT_FALSE(painted("Point at a card to read its rules.")) << c.heading;
    EXPECT_EQ(std::count_if(texts_.begin(), texts_.end(), [&](const ScreenText& p) { return p.text == c.heading; }), 2)
        << "the card's title and the panel's heading";
    EXPECT_TRUE(painted(c.charges)) << c.heading;
  }
  h_.move(card_centre(6));
  frame();
  EXPECT_TRUE(painted("Take it if you would rather find out than choose."));
}

TEST(CultureScreenPanel, ColumnsShareTheWidthByTheirTexts) {
  // Equal weights and small least widths: equal shares.
  EXPECT_EQ(share_column_widths({10, 10, 10, 10, 10}, {20, 20, 20, 20, 20}, 500),
            (std::vector<f32>{100, 100, 100, 100, 100}));
  // A short text whose share falls below its least width gets that width;
  // the others share the rest by their characters.
  const std::vector<f32> w = share_column_widths({60, 60, 60}, {2, 50, 150}, 400);
  EXPECT_EQ(w[0], 60);
  EXPECT_FLOAT_EQ(w[1], 340.0F * 50 / 200);
  EXPECT_FLOAT_EQ(w[2], 340.0F * 150 / 200);
  // One share: a fixed item keeps its size; a weight sum below 1 divides by 1.
  const RowShare items[] = {{true, 40, 9}, {false, 0, 0.25F}, {false, 0, 0.25F}};
  EXPECT_EQ(split_row_widths(items, 240, 40, 0.5F), (std::vector<f32>{40, 50, 50}));
  EXPECT_EQ(split_row_widths(items, 240, 40, 4), (std::vector<f32>{40, 12.5F, 12.5F}));
  EXPECT_EQ(rules_panel_value({3, 5, 4}, std::nullopt), std::nullopt);
  EXPECT_EQ(rules_panel_value({1, 2, 3, 4, 5, 6, 255}, std::nullopt), std::optional<u8>(255));
  EXPECT_EQ(rules_panel_value({3, 5, 4}, 1), std::optional<u8>(5));
}

TEST(CultureScreenSetup, ChooseCultureOpensTheScreenInsteadOfStarting) {
  Hud hud = new_hud({}, {}, true);
  hud.match_choices.cultures = true;
  hud.match_choices.deal = true;
  hud.match_choices.culture = 254;
  HudActions actions;
  start_match_choice(hud, actions);
  EXPECT_TRUE(actions.empty());
  ASSERT_TRUE(hud.culture_screen);
  EXPECT_EQ(hud.culture_screen->deal.size(), 3u);
  EXPECT_FALSE(hud.culture_screen->timed);
  hud.culture_screen.reset();
  hud.match_choices.deal = false;
  hud.match_choices.culture = 6;  // remembered: North Korea has the focus
  start_match_choice(hud, actions);
  ASSERT_TRUE(hud.culture_screen);
  EXPECT_EQ(hud.culture_screen->deal.size(), 7u);
  EXPECT_EQ(hud.culture_screen->focus, std::optional<usize>(5));
  EXPECT_TRUE(hud.culture_screen->from_last_choice);
  hud.culture_screen.reset();
  hud.match_choices.cultures = false;
  start_match_choice(hud, actions);
  EXPECT_FALSE(hud.culture_screen);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::StartMatch>(actions[0]));
}

}  // namespace
}  // namespace wq::hud
