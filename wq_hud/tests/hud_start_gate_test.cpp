// The start gate on screen over staged gates: the waiting card with each
// human's load state, the culture picker and its automatic pick, the watching
// card's chips, the reveal and the feed lines of the phase changes; and the
// card's and chips' geometry.
#include <gtest/gtest.h>

#include <functional>

#include "wq_game/setup/culture_hand.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_hud/feed/gate_lines.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/start_gate.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

// Three humans Bern, Zug and Uri behind a gate of 200, 450 and 30 ticks.
sim::Match gated(u8 phase, u32 elapsed) {
  sim::Match m = test_support::three_named_realms();
  m.settings.start_gate = sim::GateRules{200, 450, 30};
  m.gate = sim::GateState{.elapsed = elapsed, .phase = phase};
  return m;
}

class StartGateScreen : public ::testing::Test {
 protected:
  void frame() {
    HudInput in;
    in.match = &m_;
    in.local_realm = local_;
    in.anim_time = now_;
    h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    now_ += 0.05f;
  }
  std::vector<std::string> texts(std::string_view layer) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.layer.id == ui::Id::make(layer) &&
          (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button))
        out.push_back(w.info.label);
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 800}};
  sim::Match m_ = gated(0, 0);
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  f32 now_ = 10;
  HudActions actions_;
};

TEST_F(StartGateScreen, TheWaitingCardShowsEachHumansLoadState) {
  m_ = gated(0, 50);
  m_.gate->loaded = {2};
  frame();
  frame();
  EXPECT_EQ(texts("start_gate"), (std::vector<std::string>{"Waiting for players · 0:15", "Bern", "loading…", "Zug",
                                                             "✓ ready", "Uri", "loading…"}));
}

TEST_F(StartGateScreen, AHumanChoosesOnTheWholeScreenAndTheOthersWatch) {
  m_ = gated(1, 0);
  hud_.match_choices.deal = true;  // the set-up deals three
  frame();
  frame();
  std::vector<std::string> got = texts("start_gate_picker");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "Choose your culture · 0:45");
  EXPECT_TRUE(texts("start_gate").empty()) << "the picker replaces the match HUD";
  ASSERT_TRUE(hud_.culture_screen);
  EXPECT_EQ(hud_.culture_screen->deal.size(), 3u);

  // A player without a realm watches the card of chips.
  local_.reset();
  m_.players[2].culture = sim::Culture::Egypt;
  frame();
  frame();
  EXPECT_FALSE(hud_.culture_screen) << "the gate's picker is dropped";
  EXPECT_EQ(texts("start_gate"),
            (std::vector<std::string>{"The others are choosing · 0:45", "Bern", "Zug ✓ chosen", "Uri"}));
}

// An online match keeps its banner over the picker, at the plain top margin.
TEST_F(StartGateScreen, TheOnlineBannerStaysOverThePicker) {
  m_ = gated(1, 0);
  hud_.net = std::make_shared<LobbyUiState>();
  net::SessionView view;
  view.server = "ws://relay/";
  view.status = net::session_status::Reconnecting{1, 0, true};
  hud_.net->view = view;
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_FALSE(texts("start_gate_picker").empty());
  const ui::WidgetReport* banner = h_.report(ui::WidgetType::Label, "Connection lost");
  ASSERT_TRUE(banner);
  EXPECT_LT(banner->rect.min.y, 60) << "at the top, not lowered as under the spawn strip";
}

// The picker's deal: the relay's deal and seed when the match began from the
// relay, else the player's own set-up with the seat's seed; the card chosen
// last time, when dealt, has the focus.
TEST_F(StartGateScreen, ThePickerDealsFromTheRelayOrTheSetUpWithTheLastChoiceInFocus) {
  struct Case {
    const char* what;
    bool setup_three;
    std::optional<Hud::ForcedDeal> forced;
    u8 last_choice;
    std::optional<u64> hand_seed;  // three cards from this seed; none: all six and Random
  };
  const u64 seat_seed = u64{1} ^ gated(1, 0).settings.seed;
  const std::vector<u8> hand_of_seat = [&] {
    const std::array<u8, 3> h = game::culture_hand(seat_seed);
    return std::vector<u8>(h.begin(), h.end());
  }();
  const Case cases[] = {
      {"the set-up offers all six", false, std::nullopt, game::LOBBY_CULTURE_NONE, std::nullopt},
      {"the set-up deals three from the seat's seed", true, std::nullopt, game::LOBBY_CULTURE_NONE, seat_seed},
      {"the relay's deal of three wins over the set-up", false, Hud::ForcedDeal{true, 99}, game::LOBBY_CULTURE_NONE, 99},
      {"the relay's deal of all six wins over the set-up", true, Hud::ForcedDeal{false, 99}, game::LOBBY_CULTURE_NONE,
       std::nullopt},
      {"the Random card chosen last time", false, std::nullopt, RANDOM_CARD, std::nullopt},
      {"a dealt card chosen last time", true, std::nullopt, hand_of_seat[2], seat_seed},
  };
  for (const Case& c : cases) {
    m_ = gated(1, 0);
    hud_ = new_hud({}, {}, false);
    hud_.match_choices.deal = c.setup_three;
    hud_.match_choices.culture = c.last_choice;
    hud_.forced_deal = c.forced;
    frame();
    ASSERT_TRUE(hud_.culture_screen) << c.what;
    std::vector<u8> want{1, 2, 3, 4, 5, 6, RANDOM_CARD};
    if (c.hand_seed) {
      const std::array<u8, 3> h = game::culture_hand(*c.hand_seed);
      want.assign(h.begin(), h.end());
    }
    EXPECT_EQ(hud_.culture_screen->deal, want) << c.what;
    std::optional<usize> focus;
    if (const auto at = std::find(want.begin(), want.end(), c.last_choice); at != want.end())
      focus = static_cast<usize>(at - want.begin());
    EXPECT_EQ(hud_.culture_screen->focus, focus) << c.what;
  }
}

TEST_F(StartGateScreen, InTheLastTicksThePickerChoosesByItself) {
  m_ = gated(1, 449);
  frame();
  frame();
  EXPECT_NE(hud_.culture_choice, 255) << "a culture was chosen for the player";
  ASSERT_TRUE(hud_.culture_screen && hud_.culture_screen->chosen);
  const std::vector<std::string> got = texts("start_gate_picker");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "The others are choosing · 0:01");
}

TEST_F(StartGateScreen, AChosenCultureOutsideTheDealTakesTheFirstCard) {
  m_ = gated(1, 100);
  frame();
  ASSERT_TRUE(hud_.culture_screen);
  const std::vector<u8> deal = hud_.culture_screen->deal;
  u8 other = 1;
  while (std::find(deal.begin(), deal.end(), other) != deal.end()) ++other;
  hud_.culture_choice = other;
  frame();
  ASSERT_TRUE(hud_.culture_screen->chosen);
  EXPECT_EQ(hud_.culture_screen->chosen->first, 0u);
}

TEST_F(StartGateScreen, TheRevealNamesEachCultureAndTheFeedSaysWhoWasDealtWhat) {
  m_ = gated(2, 0);
  m_.players[1].culture = sim::Culture::Egypt;
  m_.players[2].culture = sim::Culture::Egypt;
  m_.gate->dealt = {{1, static_cast<u8>(sim::Culture::Egypt)}, {3, static_cast<u8>(sim::Culture::Egypt)}};
  frame();
  frame();
  const std::string egypt(sim::culture_name(static_cast<u8>(sim::Culture::Egypt)));
  EXPECT_EQ(texts("start_gate"), (std::vector<std::string>{"The cultures", "Bern", egypt, "Zug", egypt, "Uri", "None"}));

  const std::vector<sim::Event> events{sim::events::StartGate{sim::GatePhase::Reveal}};
  start_gate_waiting_lines(hud_, m_, u16{1}, events, 5);
  ASSERT_EQ(hud_.messages.size(), 2u);
  EXPECT_EQ(hud_.messages[0].text, "You were dealt " + egypt);
  EXPECT_EQ(hud_.messages[1].text, "Uri was dealt " + egypt);
}

TEST(StartGateLines, WhoDidNotLoadInTime) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&, Hud&)> stage;
    sim::GatePhase phase;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"the culture phase begins: the ready set counts",
       [](sim::Match& m, Hud&) { m.gate = sim::GateState{.loaded = {2}, .phase = 1}; },
       sim::GatePhase::Culture,
       {"You did not load in time: the match goes on", "Uri did not load in time: the match goes on"}},
      {"the gate ended after the whole gather",
       [](sim::Match& m, Hud& h) {
         m.gate_turns = 230;
         h.gate_ready_seen = {1};
         h.online_loaded_realms = {3};
       },
       sim::GatePhase::Done, {"Zug did not load in time: the match goes on"}},
      {"the gate ended early: everybody was ready",
       [](sim::Match& m, Hud&) { m.gate_turns = 40; }, sim::GatePhase::Done, {}},
      {"the gate ended with cultures on: already told",
       [](sim::Match& m, Hud&) {
         m.gate_turns = 230;
         m.settings.cultures = true;
       },
       sim::GatePhase::Done, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.start_gate = sim::GateRules{200, 450, 30};
    Hud hud = new_hud({}, {}, false);
    c.stage(m, hud);
    const std::vector<sim::Event> events{sim::events::StartGate{c.phase}};
    start_gate_waiting_lines(hud, m, u16{1}, events, 5);
    std::vector<std::string> got;
    for (const FeedMessage& f : hud.messages) got.push_back(f.text);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// A human with a team takes its team's colour (in a match against the AI team
// 0 is blue and every other red); one without takes its label colour.
TEST(StartGateRows, ARowTakesItsTeamsColourOrTheRealmsLabelColour) {
  struct Case {
    const char* what;
    std::optional<u8> team;
    bool vs_ai;
    std::optional<ui::Color32> want;  // none: the realm's label colour
  };
  const Case cases[] = {
      {"no team", std::nullopt, false, std::nullopt},
      {"team 0", 0, false, ui::Color32::from_rgb(232, 72, 78)},
      {"team 1", 1, false, ui::Color32::from_rgb(62, 130, 247)},
      {"team 2", 2, false, ui::Color32::from_rgb(58, 190, 104)},
      {"team 5", 5, false, ui::Color32::from_rgb(168, 108, 255)},
      {"team 0 against the AI", 0, true, ui::Color32::from_rgb(62, 130, 247)},
      {"team 1 against the AI", 1, true, ui::Color32::from_rgb(232, 72, 78)},
  };
  for (const Case& c : cases) {
    sim::Match m = gated(0, 0);
    m.settings.vs_ai = c.vs_ai;
    for (sim::Realm& r : m.players) {
      r.in_team = c.team.has_value();
      r.team = c.team.value_or(0);
    }
    const std::vector<GateRow> rows = gate_rows_ready(m);
    ASSERT_EQ(rows.size(), 3u) << c.what;
    for (usize i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].colour, c.want.value_or(ui::realm_label_colour(m.players[i + 1]))) << c.what << " row " << i;
  }
  // The label colour is the light form of the drawing colour, not the colour itself.
  const sim::Match m = gated(0, 0);
  EXPECT_NE(gate_rows_ready(m)[0].colour, ui::opaque_colour(ui::realm_colour(m.players[1])));
}

TEST(StartGateShapes, TheCardsColumnsAndRows) {
  struct Case {
    const char* what;
    GatePlacement place;
    usize rows;
    GateCardShape want;
  };
  const ui::Rect tall = ui::Rect::from_min_size({0, 0}, {1280, 800});
  const Case cases[] = {
      {"no humans: one empty column", {false, 1, tall}, 0, {1, 1, 0, 340, 340, 12 + 20 + 8 + 14 + 12, 25}},
      {"13 rows on the phone: two columns", {true, 2, tall}, 13,
       {2, 8, 8, 520, 1072, 24 + 20 + 16 + 12 + 16 + 24, 46}},
      {"a tall list on a short screen shrinks its rows", {false, 1, ui::Rect::from_min_size({0, 0}, {800, 300})}, 40,
       {1, 40, 40, 340, 340, 66, 17}},
  };
  for (const Case& c : cases) EXPECT_EQ(gate_card_shape(c.place, c.rows, 20, true, 13), c.want) << c.what;
}

TEST(StartGateShapes, ThePhoneFramePlacesTheCard) {
  const ui::Rect screen = ui::Rect::from_min_size({0, 0}, {640, 360});
  struct Case {
    const char* what;
    u8 layout_class;
    std::optional<PhonePanelLayout> frame;
    GatePlacement want;
  };
  const Case cases[] = {
      {"the desktop", 0, std::nullopt, {false, 1, screen}},
      {"the phone before its frame is laid out", 2, std::nullopt, {false, 1, screen}},
      {"the phone's frame", 2, PhonePanelLayout{.top = 40, .scale = 2},
       {true, 2, ui::Rect::from_min_size({0, 8}, {640, 352})}},
      {"a touch tablet keeps the screen", 1, PhonePanelLayout{.top = 40, .scale = 2}, {false, 1, screen}},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    hud.layout_class = c.layout_class;
    hud.phone_layout = c.frame;
    const GatePlacement got = start_gate_placement(hud, screen);
    EXPECT_EQ(got.phone, c.want.phone) << c.what;
    EXPECT_EQ(got.scale, c.want.scale) << c.what;
    EXPECT_EQ(got.rect, c.want.rect) << c.what;
  }
}

TEST(StartGateShapes, NineChipsInTheTouchLayout) {
  ui::testing::Harness h;
  std::vector<GateRow> rows;
  for (int i = 0; i < 9; ++i) rows.push_back({"Liechtenstein", ui::OK_GREEN, static_cast<u8>(i % 2)});
  ChipLayout chips;
  h.frame([&](ui::Ui& ui) { chips = layout_chosen_chips(ui.painter(), rows, 800, true, 1); });
  ASSERT_EQ(chips.chips.size(), 9u);
  EXPECT_EQ(chips.chips[0].name->text(), "Liech…");
  EXPECT_EQ(chips.chips[1].mark->text(), "✓");
  EXPECT_EQ(chips.chips[8].rect.min.x, 0) << "eight columns: the ninth starts the second row";
  EXPECT_GT(chips.chips[8].rect.min.y, chips.chips[7].rect.min.y);
  EXPECT_NEAR(chips.chips[1].rect.min.x, (800 - 7 * 8) / 8.0f + 8, 1e-3);
}

TEST(StartGateShapes, TheBarsFractions) {
  sim::Match m = gated(0, 50);
  EXPECT_FLOAT_EQ(gate_gather_fraction(m), 150.0f / 200.0f);
  m.settings.start_gate.reset();
  EXPECT_FLOAT_EQ(gate_gather_fraction(m), 0.0f) << "without rules the clock is 0 over 200";
  EXPECT_FLOAT_EQ(gate_choosing_fraction(450), 0.75f) << "a 450-tick culture phase starts at 75 %";
  EXPECT_FLOAT_EQ(gate_choosing_fraction(900), 1.0f);
  EXPECT_EQ(gate_choosing_header(true, 450), "Choosing · 0:45");
  EXPECT_EQ(gate_choosing_header(false, 1), "The others are choosing · 0:01");
}

}  // namespace
}  // namespace wq::hud
