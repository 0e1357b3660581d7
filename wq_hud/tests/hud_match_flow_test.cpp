// The match's flow on screen over a staged match: the pause menu's titles,
// lines and entries, the end card's title and line for each way a match ends,
// the end screen's buttons, chronicle rows and invaders, and the replay bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/sides/team_plate.h"
#include "wq_hud/screens/end_screen.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;

class MatchFlow : public ::testing::Test {
 protected:
  void frame() {
    HudInput in;
    in.match = &m_;
    in.local_realm = local_;
    in.anim_time = now_;
    in.replay_playing = replay_playing_;
    in.replay_available = replay_available_;
    steps_.clear();
    in.step_log = &steps_;
    h_.frame_ctx([&](ui::Context& ctx) {
      HudActions a = run_hud(ctx, hud_, in);
      actions_.insert(actions_.end(), a.begin(), a.end());
    });
    now_ += 0.05f;
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
    actions_.clear();
  }
  // The labels and buttons of one layer, in the order they were laid out.
  std::vector<std::string> texts(std::string_view layer) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.layer.id == ui::Id::make(layer) &&
          (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button))
        out.push_back(w.info.label);
    return out;
  }
  void click(std::string_view label) {
    const ui::WidgetReport* w = h_.report(ui::WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
    frame();  // the frame after the click shows its outcome
  }
  template <class A>
  usize count() const {
    usize n = 0;
    for (const HudAction& a : actions_) n += std::holds_alternative<A>(a);
    return n;
  }
  std::optional<sim::Action> order() const {
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<ha::Order>(&a)) return o->action;
    return std::nullopt;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 800}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  bool replay_playing_ = false;
  bool replay_available_ = false;
  f32 now_ = 10;
  HudActions actions_;
  std::vector<std::string_view> steps_;
};

// ---- the pause menu

TEST_F(MatchFlow, ThePauseMenusTitleLineAndEntriesFollowTheMatch) {
  struct Case {
    const char* what;
    std::function<void(Hud&, sim::Match&)> stage;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"offline Classic", [](Hud&, sim::Match&) {},
       {"Paused", "Back to the game", "How to play", "Settings", "Leave and set up a new match", "Surrender",
        "Quit to home screen"}},
      {"offline in another mode", [](Hud&, sim::Match& m) { m.settings.mode = sim::Mode::Doomsday; },
       {"Paused", "Back to the game", "How to play", "How this mode works", "Settings",
        "Leave and set up a new match", "Surrender", "Quit to home screen"}},
      {"online while the match goes on", [](Hud& h, sim::Match&) { h.online_status = OnlineStatus{}; },
       {"Menu", "The match goes on while this is open.", "Back to the game", "How to play", "Settings", "Surrender",
        "Quit to home screen"}},
      {"online with a pause to ask for",
       [](Hud& h, sim::Match&) {
         h.online_status = OnlineStatus{};
         h.net = std::make_shared<LobbyUiState>();
         h.net->view = net::SessionView{};
         h.net->view->pause = net::PauseView{};
       },
       {"Menu", "The match goes on while this is open. Ask to pause to stop it for everyone.", "Back to the game",
        "Ask to pause", "How to play", "Settings", "Surrender", "Quit to home screen"}},
      {"online while a pause holds it",
       [](Hud& h, sim::Match&) { h.online_status = OnlineStatus{.match_held = true}; },
       {"Menu", "The match is paused.", "Back to the game", "How to play", "Settings", "Surrender",
        "Quit to home screen"}},
      {"decided offline: play on, no surrender", [](Hud&, sim::Match& m) { m.winner = u16{2}; },
       {"Paused", "Back to the game", "Continue playing", "How to play", "Settings", "Leave and set up a new match",
        "Quit to home screen"}},
      {"decided online: no play on", [](Hud& h, sim::Match& m) {
         m.winner = u16{2};
         h.online_status = OnlineStatus{};
       },
       {"Menu", "The match goes on while this is open.", "Back to the game", "How to play", "Settings",
        "Quit to home screen"}},
      {"the spawn phase: no surrender", [](Hud&, sim::Match& m) { m.spawn_phase = true; },
       {"Paused", "Back to the game", "How to play", "Settings", "Leave and set up a new match",
        "Quit to home screen"}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    hud_.end_card_dismissed = true;  // a decided match's card is not under test here
    c.stage(hud_, m_);
    hud_.pause_open = true;
    settle();
    EXPECT_EQ(texts("pause"), c.want) << c.what;
  }
}

// In the touch layout "How to play" is the Help touch target of the frame.
TEST_F(MatchFlow, HowToPlayIsTheHelpTouchTargetInTheTouchLayout) {
  struct Case {
    std::string_view name;
    std::optional<f32> touch_scale;
    bool pause_open;
    bool listed;
  };
  const Case cases[] = {
      {"touch, the menu open", 1.0f, true, true},
      {"touch, the menu shut", 1.0f, false, false},
      {"desktop, the menu open", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.touch_scale = c.touch_scale;
    hud_.pause_open = c.pause_open;
    settle();
    const auto help = std::ranges::find_if(hud_.touch_zones, [](const TouchZone& z) { return z.kind == 7; });
    ASSERT_EQ(help != hud_.touch_zones.end(), c.listed) << c.name;
    if (!c.listed) continue;
    const ui::WidgetReport* entry = h_.report(ui::WidgetType::Button, "How to play");
    ASSERT_TRUE(entry) << c.name;
    EXPECT_TRUE(help->rect.contains(entry->rect.center())) << c.name;
    EXPECT_EQ(std::ranges::count_if(hud_.touch_zones, [](const TouchZone& z) { return z.kind == 7; }), 1) << c.name;
  }
}

TEST_F(MatchFlow, SurrenderArmsOnceAndClosingTheMenuDisarmsIt) {
  hud_.pause_open = true;
  settle();
  click("Surrender");
  EXPECT_TRUE(hud_.pause_open) << "the first click only arms";
  EXPECT_FALSE(order());
  ASSERT_TRUE(h_.report(ui::WidgetType::Button, "Click again to surrender"));

  // Closed and opened again: one more click only arms.
  hud_.pause_open = false;
  frame();
  hud_.pause_open = true;
  settle();
  EXPECT_TRUE(h_.report(ui::WidgetType::Button, "Surrender"));
  click("Surrender");
  EXPECT_FALSE(order());
  click("Click again to surrender");
  ASSERT_TRUE(order());
  EXPECT_TRUE(order()->template get_if<sim::actions::Surrender>());
  EXPECT_FALSE(hud_.pause_open);
  EXPECT_EQ(count<ha::SetSpeed>(), 1u) << "closing resumes the match";
}

TEST_F(MatchFlow, TheMenuEndsTheFrameAndItsChoicesCloseIt) {
  m_.winner = u16{1};
  hud_.pause_open = true;
  settle();
  const auto ran = [&](std::string_view step) { return std::find(steps_.begin(), steps_.end(), step) != steps_.end(); };
  EXPECT_TRUE(ran("26"));
  EXPECT_FALSE(ran("30")) << "no end card under the open menu";
  EXPECT_TRUE(texts("end").empty());

  struct Case {
    const char* entry;
    usize kind;
    u8 panel;
    bool resumes;  // "How to play" stands in the menu's place with the match still paused
  };
  const Case cases[] = {
      {"Back to the game", 7, 0, true},      {"How to play", 7, 4, false}, {"Settings", 7, 5, true},
      {"Leave and set up a new match", 10, 0, true}, {"Quit to home screen", 29, 0, true}, {"Continue playing", 0, 0, true},
  };
  for (const Case& c : cases) {
    hud_.open_sheet = 0;
    hud_.help_over_pause = false;
    hud_.pause_open = true;
    hud_.end_card_dismissed = true;
    settle();
    click(c.entry);
    EXPECT_FALSE(hud_.pause_open) << c.entry;
    EXPECT_EQ(hud_.open_sheet, c.panel) << c.entry;
    bool found = !c.resumes;
    for (const HudAction& a : actions_) found = found || a.index() == c.kind;
    EXPECT_TRUE(found) << c.entry;
    EXPECT_EQ(count<ha::SetSpeed>(), c.resumes ? 1u : 0u) << c.entry;
    actions_.clear();
  }
}

// "How to play" from the menu keeps a single-player match paused; when the help
// closes the menu comes back (and holds the match again if it was let go);
// another sheet opened over the help takes its place without the menu.
TEST_F(MatchFlow, HowToPlayFromTheMenuKeepsThePauseAndTheMenuComesBack) {
  struct Case {
    const char* what;
    bool online;
    bool let_go;   // the match runs again while the help shows
    u8 then;       // the sheet the help gives way to
    bool menu;     // the menu is back
    usize toggles;  // the pauses asked for
  };
  const Case cases[] = {
      {"closed, still paused", false, false, 0, true, 0},
      {"closed after the match was let go", false, true, 0, true, 1},
      {"closed online: no pause to ask", true, true, 0, true, 0},
      {"the Realms sheet takes its place", false, false, 1, false, 0},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    if (c.online) hud_.online_status = OnlineStatus{};
    hud_.paused = !c.online;
    hud_.pause_open = true;
    settle();
    click("How to play");
    EXPECT_EQ(hud_.open_sheet, 4) << c.what;
    EXPECT_FALSE(hud_.pause_open) << c.what;
    EXPECT_EQ(count<ha::SetSpeed>(), 0u) << c.what;
    frame();
    EXPECT_FALSE(hud_.pause_open) << c.what << ": the help shows, not the menu";
    actions_.clear();
    if (c.let_go) hud_.paused = false;
    hud_.open_sheet = c.then;
    frame();
    EXPECT_EQ(hud_.pause_open, c.menu) << c.what;
    EXPECT_EQ(count<ha::TogglePause>(), c.toggles) << c.what;
    EXPECT_FALSE(hud_.help_over_pause) << c.what;
    actions_.clear();
  }
}

// Online, the pause entry with an order sends it and closes the menu; greyed
// (no pauses left) it does neither.
TEST_F(MatchFlow, TheOnlinePauseEntrySendsItsOrderAndCloses) {
  struct Case {
    const char* entry;
    u8 asks;
    bool sends;
  };
  for (const Case& c : {Case{"Ask to pause", 0, true}, Case{"No pauses left", 99, false}}) {
    actions_.clear();
    hud_ = new_hud({}, {}, false);
    hud_.online_status = OnlineStatus{};
    hud_.net = std::make_shared<LobbyUiState>();
    hud_.net->view = net::SessionView{};
    hud_.net->view->pause = net::PauseView{};
    hud_.net->view->pause->ask_counts[1] = c.asks;
    hud_.pause_open = true;
    settle();
    click(c.entry);
    EXPECT_EQ(hud_.pause_open, !c.sends) << c.entry;
    EXPECT_EQ(order() && order()->template get_if<sim::actions::AskPause>(), c.sends) << c.entry;
  }
}

// With touch sizing the entries are pills the menu's width and 44 x scale
// high; the orbit view is offered, "How to play" and "Orbit" are touch targets
// 7 and 6, and "Orbit" opens the view and closes the menu.
TEST_F(MatchFlow, TouchSizingOffersTheOrbitAmongPills) {
  hud_.touch_scale = 1.25f;
  hud_.orbit_flag = true;
  hud_.pause_open = true;
  settle();
  const ui::WidgetReport* orbit = h_.report(ui::WidgetType::Button, "Orbit");
  const ui::WidgetReport* help = h_.report(ui::WidgetType::Button, "How to play");
  ASSERT_TRUE(orbit && help);
  EXPECT_FLOAT_EQ(help->rect.height(), 44 * 1.25f);
  EXPECT_FLOAT_EQ(orbit->rect.width(), help->rect.width());
  EXPECT_LT(help->rect.max.y, orbit->rect.min.y);
  const auto zone = [&](u64 kind) {
    return std::ranges::any_of(hud_.touch_zones, [&](const TouchZone& z) { return z.kind == kind; });
  };
  EXPECT_TRUE(zone(7) && zone(6));
  click("Orbit");
  EXPECT_EQ(hud_.open_sheet, 3);
  EXPECT_FALSE(hud_.pause_open);
}

// A pause button without an order is drawn dim and does nothing.
TEST_F(MatchFlow, AnOnlinePauseButtonWithoutAnOrderIsInert) {
  hud_.online_status = OnlineStatus{};
  hud_.net = std::make_shared<LobbyUiState>();
  hud_.net->view = net::SessionView{};
  net::PauseView v;
  v.failed_ask_turn[1] = 0;
  v.next_turn = 100;
  hud_.net->view->pause = v;
  hud_.pause_open = true;
  settle();
  click("Ask again in 0:20");
  EXPECT_TRUE(hud_.pause_open);
  EXPECT_FALSE(order());
}

TEST_F(MatchFlow, TheModesRulesFlagLivesWhileTheMenuIsOpenOutsideClassic) {
  m_.settings.mode = sim::Mode::Whiteout;
  hud_.pause_open = true;
  settle();
  click("How this mode works");
  EXPECT_TRUE(hud_.mode_rules_open);
  EXPECT_TRUE(hud_.pause_open) << "the menu stays open";
  hud_.pause_open = false;
  frame();
  EXPECT_FALSE(hud_.mode_rules_open) << "closing the menu puts the card away";

  m_.settings.mode = sim::Mode::Classic;
  hud_.mode_rules_open = true;
  hud_.pause_open = true;
  frame();
  EXPECT_FALSE(hud_.mode_rules_open) << "Classic has no rules card";
}

// ---- the end card and the end screen

TEST_F(MatchFlow, TheEndCardNamesTheResult) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&, std::optional<u16>&)> stage;
    std::vector<std::string> head;  // the card's first texts; empty: no card
  };
  const Case cases[] = {
      {"the match goes on", [](sim::Match&, std::optional<u16>&) {}, {}},
      {"the world held while undecided",
       [](sim::Match& m, std::optional<u16>&) { m.whole_world = 900; },
       {"100%!", "Every tile in the world answers to you now."}},
      {"a win by land",
       [](sim::Match& m, std::optional<u16>&) {
         m.winner = u16{1};
         m.end_reason = 0;
       },
       {"Victory!", "Bern controls 33.3%"}},
      {"an ally's win at the bell",
       [](sim::Match& m, std::optional<u16>&) {
         sim::testing::ally(m, 1, 2);
         m.winner = u16{2};
         m.end_reason = 1;
       },
       {"Victory!", "Zug held the most land at the bell: 33.3%"}},
      {"a team's win at the bell: the side's line",
       [](sim::Match& m, std::optional<u16>&) {
         m.settings.teams = 2;
         for (const u16 r : {u16{1}, u16{2}}) {
           m.players[r].in_team = true;
           m.players[r].team = 1;
         }
         m.winner = u16{2};
         m.end_reason = 1;
       },
       {"Victory!", "TEAM Blue wins at the bell · 66% of the land together"}},
      {"another realm's hegemony",
       [](sim::Match& m, std::optional<u16>&) {
         m.winner = u16{3};
         m.end_reason = 2;
       },
       {"Game over", "Uri held the hegemony for 5 minutes, with 33.3%"}},
      {"no reason given",
       [](sim::Match& m, std::optional<u16>&) { m.winner = u16{3}; },
       {"Game over", "Uri controls 33.3%"}},
      {"a Whiteout lost", [](sim::Match& m, std::optional<u16>&) {
         m.settings.mode = sim::Mode::Whiteout;
         m.winner = u16{2};
         m.end_reason = 5;
       },
       {"Game over", "WHITEOUT · Zug was the last realm standing"}},
      {"the outsiders' end: the land fell, the last realm to fall held out longest",
       [](sim::Match& m, std::optional<u16>&) {
         m.settings.mode = sim::Mode::Neighbours;
         m.winner = u16{3};
         m.end_reason = 7;
         m.modes->outsider_events = {{.tick = 50, .tiles = 4, .realm = 1}, {.tick = 90, .tiles = 2, .realm = 2}};
       },
       {"Game over", "OUTSIDE THREAT \u00b7 drawn fell \u00b7 Zug held out longest"}},
      {"surrendered while the match goes on",
       [](sim::Match& m, std::optional<u16>&) {
         m.players[1].seated = false;
         m.players[1].surrendered_at = 300;
       },
       {"You surrendered", "Your land went back to nobody"}},
      {"eliminated by a realm",
       [](sim::Match& m, std::optional<u16>&) {
         m.players[1].seated = false;
         m.players[1].alive = false;
         m.players[1].conquered_by = u16{2};
       },
       {"You were eliminated", "Taken by Zug"}},
      {"eliminated by nobody in particular",
       [](sim::Match& m, std::optional<u16>&) {
         m.players[1].seated = false;
         m.players[1].alive = false;
       },
       {"You were eliminated", "Your last land is gone"}},
      {"a spectator of an undecided match",
       [](sim::Match& m, std::optional<u16>& local) {
         local.reset();
         m.whole_world = 900;
       },
       {}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    local_ = 1;
    c.stage(m_, local_);
    settle();
    std::vector<std::string> got = texts("end");
    std::erase(got, "Close");  // the close button of a decided match's title row
    const std::vector<std::string> head(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), c.head.size())));
    EXPECT_EQ(head, c.head) << c.what;
    EXPECT_EQ(got.empty(), c.head.empty()) << c.what;
  }
}

TEST_F(MatchFlow, TheEndScreensButtonsFollowTheSeatAndTheReplay) {
  struct Case {
    const char* what;
    std::function<void(Hud&, sim::Match&)> stage;
    bool replay;
    std::vector<std::string> want;
  };
  const auto won = [](sim::Match& m) { m.winner = u16{1}; };
  const Case cases[] = {
      {"offline, a replay", [&](Hud&, sim::Match& m) { won(m); }, true,
       {"Play again", "Continue playing", "Keep watching", "Watch replay", "Quit to home screen"}},
      {"offline, no replay", [&](Hud&, sim::Match& m) { won(m); }, false,
       {"Play again", "Continue playing", "Keep watching", "Quit to home screen"}},
      {"online back to the lobby",
       [&](Hud& h, sim::Match& m) {
         won(m);
         h.online_status = OnlineStatus{.back_to_lobby = true};
       },
       false, {"Back to the lobby", "Keep watching", "Quit to home screen"}},
      {"online leaving", [&](Hud& h, sim::Match& m) {
         won(m);
         h.online_status = OnlineStatus{};
       },
       false, {"Leave", "Keep watching", "Quit to home screen"}},
      {"already played on", [&](Hud&, sim::Match& m) {
         won(m);
         m.playing_on = true;
       },
       false, {"Play again", "Keep watching", "Quit to home screen"}},
      {"a surrendered realm", [&](Hud&, sim::Match& m) {
         m.winner = u16{2};
         m.players[1].surrendered_at = 100;
       },
       false, {"Play again", "Keep watching", "Quit to home screen"}},
      {"an eliminated realm", [&](Hud&, sim::Match& m) {
         m.winner = u16{2};
         m.players[1].alive = false;
         m.players[1].seated = false;
       },
       false, {"Play again", "Keep watching", "Quit to home screen"}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    c.stage(hud_, m_);
    replay_available_ = c.replay;
    settle();
    std::vector<std::string> buttons;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.layer.id == ui::Id::make("end") && w.info.typ == ui::WidgetType::Button) buttons.push_back(w.info.label);
    // A decided match's summary opens with its title row and its close button.
    if (!buttons.empty() && buttons.front() == "Close") buttons.erase(buttons.begin());
    EXPECT_EQ(buttons, c.want) << c.what;
  }
}

// The summary's title row puts the card away with its close button, as
// "Keep watching" does.
TEST_F(MatchFlow, TheSummarysCloseButtonPutsTheCardAway) {
  m_.winner = u16{1};
  settle();
  ASSERT_FALSE(hud_.end_card_dismissed);
  click("Close");
  EXPECT_TRUE(hud_.end_card_dismissed);
}

TEST_F(MatchFlow, TheEndScreensChoices) {
  m_.winner = u16{1};
  replay_available_ = true;
  settle();
  click("Watch replay");
  ASSERT_EQ(count<ha::WatchReplay>(), 1u);
  for (const HudAction& a : actions_) {
    if (const auto* w = std::get_if<ha::WatchReplay>(&a)) {
      EXPECT_FALSE(w->from) << "from the beginning";
    }
  }
  actions_.clear();

  click("Continue playing");
  ASSERT_TRUE(order());
  EXPECT_TRUE(order()->template get_if<sim::actions::PlayOn>());
  EXPECT_TRUE(hud_.end_card_dismissed);
  settle();
  EXPECT_TRUE(texts("end").empty()) << "the card stays hidden";

  hud_.end_card_dismissed = false;
  settle();
  click("Keep watching");
  EXPECT_TRUE(hud_.end_card_dismissed);
  EXPECT_TRUE(actions_.empty());

  hud_.end_card_dismissed = false;
  settle();
  click("Play again");
  EXPECT_EQ(count<ha::LeaveMatch>(), 1u);
  actions_.clear();
  click("Quit to home screen");
  EXPECT_EQ(count<ha::QuitToHome>(), 1u);
}

TEST_F(MatchFlow, TheChronicleRowsPlayTheirMomentOnlyWithAReplay) {
  m_.winner = u16{1};
  hud_.feed_state.chronicle = {{"Bern took Zug's capital", 5, 650, 1}, {"Uri crossed the lake", 3, 36000, 3}};
  for (const bool replay : {true, false}) {
    replay_available_ = replay;
    settle();
    std::vector<std::string> got = texts("end");
    std::erase(got, "Close");  // the close button of a decided match's title row
    for (const std::string_view row : {"1:05 · Bern took Zug's capital", "60:00 · Uri crossed the lake",
                                       "Your best moment: Bern took Zug's capital"})
      EXPECT_NE(std::find(got.begin(), got.end(), row), got.end()) << row;
    const auto plays = std::count(got.begin(), got.end(), "Watch this moment");
    EXPECT_EQ(plays, replay ? 2 : 0);
    if (replay) {
      // Each line comes first; its play button follows it on the row.
      const auto line = std::find(got.begin(), got.end(), "1:05 · Bern took Zug's capital");
      ASSERT_NE(line, got.end());
      ASSERT_NE(line + 1, got.end());
      EXPECT_EQ(*(line + 1), "Watch this moment");
    }
  }
  replay_available_ = true;
  settle();
  click("Watch this moment");
  ASSERT_EQ(count<ha::WatchReplay>(), 1u);
  const auto& w = std::get<ha::WatchReplay>(actions_.front());
  EXPECT_TRUE(w.from);
  EXPECT_EQ(w.tick, 650u) << "the best moment comes first";
}

TEST_F(MatchFlow, TheReplayBarNamesTheWatchedRealm) {
  replay_playing_ = true;
  struct Case {
    std::optional<u16> local;
    std::string name;
  };
  for (const Case& c : {Case{u16{2}, "Watching Zug"}, Case{std::nullopt, "Watching nobody"}}) {
    local_ = c.local;
    settle();
    const std::vector<std::string> got = texts("replay_bar");
    EXPECT_EQ(got, (std::vector<std::string>{"Replay", "<", c.name, ">", "Exit replay"}));
  }
  click(">");
  ASSERT_EQ(count<ha::WatchRealm>(), 1u);
  EXPECT_EQ(std::get<ha::WatchRealm>(actions_.front()).realm, 1u) << "from nobody the next is the first";
  actions_.clear();
  click("Exit replay");
  EXPECT_EQ(count<ha::LeaveMatch>(), 1u);
}

// Watching a replay of the start phase: the replay bar stands at the top and
// neither the start card nor the pointer's start line asks for a start.
TEST_F(MatchFlow, AReplaysWatcherIsAskedForNoStart) {
  m_.spawn_phase = true;
  m_.settings.spawn_phase_ticks = 100;
  for (const bool replay : {false, true}) {
    replay_playing_ = replay;
    settle();
    EXPECT_EQ(texts("spawn_strip").empty(), replay) << replay;
    EXPECT_EQ(!texts("replay_bar").empty(), replay) << replay;
    HudInput in;
    in.match = &m_;
    in.local_realm = 1;
    in.replay_playing = replay;
    const PromptChoice c = choose_click_prompt(hud_, in);
    EXPECT_EQ(c.line.has_value(), !replay) << replay;
  }
}

// The dock is the living realm's: once eliminated, the player keeps no troop
// and attack meters to give orders with, and the columns reach the foot.
TEST_F(MatchFlow, AnEliminatedPlayerHasNoDock) {
  hud_.end_card_dismissed = true;
  settle();
  ASSERT_TRUE(hud_.dock_rect);
  EXPECT_GT(hud_.dock_height, 0);
  m_.players[1].alive = false;
  m_.players[1].seated = false;
  settle();
  EXPECT_FALSE(hud_.dock_rect);
  EXPECT_EQ(hud_.dock_height, 0);
  EXPECT_TRUE(texts("dock").empty());
}

// The Orbit card stands under the clock's stack: the dispatches keep below it.
TEST_F(MatchFlow, TheDispatchesKeepBelowTheOrbitCard) {
  hud_.end_card_dismissed = true;
  hud_.open_sheet = ORBIT_LAYER_SHEET;
  push_feed_message(hud_, "A dispatch", {255, 255, 255}, 0, now_);
  settle();
  frame();
  const std::optional<ui::Rect> orbit = ui::remembered_area(h_.ctx(), "orbit_layer");
  ASSERT_TRUE(orbit);
  const ui::WidgetReport* line = nullptr;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.label == "A dispatch") line = &w;
  ASSERT_TRUE(line);
  EXPECT_GE(line->rect.min.y, orbit->max.y) << "the dispatch stands below the card";
}

TEST(EndScreenTexts, TheHeadlineOfAMatchAgainstTheAi) {
  struct Case {
    bool humans, solo;
    u32 percent;
    bool bell, wiped;
    std::string want;
  };
  const Case cases[] = {
      {true, true, 63, false, false, "YOU WIN · 63% of the land"},
      {true, false, 58, true, false, "HUMANS WIN at the bell · 58% of the land together"},
      {true, false, 0, false, true, "HUMANS WIN · no nation is left"},
      {false, true, 71, false, false, "THE AI WINS · 71% of the land together"},
      {false, false, 40, true, false, "THE AI WINS at the bell · 40% of the land together"},
      {false, true, 0, false, true, "THE AI WINS · no human realm is left"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(versus_ai_result_line(c.humans, c.solo, c.percent, c.bell, c.wiped), c.want) << c.want;
}

TEST(EndScreenTexts, AChronicleRowsClock) {
  struct Case {
    u32 seconds;
    std::string want;
  };
  for (const Case& c : {Case{65, "1:05 · x"}, Case{3600, "60:00 · x"}, Case{0, "0:00 · x"}, Case{725, "12:05 · x"}})
    EXPECT_EQ(chronicle_row_text(c.seconds, "x"), c.want);
}

TEST(EndScreenTexts, AnInvadersOutcome) {
  sim::Match m = test_support::three_named_realms();
  m.players[3].outsider = true;
  m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = 3});
  EXPECT_EQ(invader_outcome(m, 3), "never came") << "still to come, whatever its land";
  m.modes->outsider_state.back().arrived = true;
  EXPECT_EQ(invader_outcome(m, 3), "33.3%");
  m.players[3].tiles = 0;
  EXPECT_EQ(invader_outcome(m, 3), "out");
  // 12 tiles of the 30000: 0.04 per cent, with land.
  m.players[3].tiles = 12;
  EXPECT_EQ(invader_outcome(m, 3), "0.0%");
}

// The invaders' row on the end card: for each in the list's order a 28-point
// badge, its outcome beside it in 12 points (13 times the touch scale), then
// 8 points before the next.
TEST(EndScreenTexts, TheInvadersEmblems) {
  sim::Match m = test_support::three_named_realms();
  for (const u16 r : {u16{2}, u16{3}}) {
    m.players[r].outsider = true;
    m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = r});
  }
  m.modes->outsider_state.back().arrived = true;
  const std::vector<std::pair<u16, InvaderBadge>> emblems{{3, InvaderBadge::Aliens}, {2, InvaderBadge::Atlantis}};
  f32 plain_height = 0;
  for (const std::optional<f32> scale : {std::optional<f32>{}, std::optional<f32>{1.5f}}) {
    SCOPED_TRACE(scale ? "touch" : "plain");
    ui::testing::Harness h({600, 200});
    f32 left = 0;
    h.frame([&](ui::Ui& ui) {
      left = ui.available_rect_before_wrap().min.x;
      ui.horizontal([&](ui::Ui& row) { invader_emblems(row, emblems, m, scale); });
    });
    std::vector<const ui::WidgetReport*> labels;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label) labels.push_back(&w);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->info.label, "33.3%");
    EXPECT_EQ(labels[1]->info.label, "never came");
    EXPECT_GE(labels[0]->rect.min.x, left + 28);
    EXPECT_GE(labels[1]->rect.min.x, labels[0]->rect.max.x + 8 + 28);
    if (!scale) plain_height = labels[0]->rect.height();
    else EXPECT_GT(labels[0]->rect.height(), plain_height);
  }
  ui::testing::Harness none({600, 200});
  none.frame([&](ui::Ui& ui) { invader_emblems(ui, {}, m, std::nullopt); });
  EXPECT_TRUE(none.last().platform_output.widgets.empty());
}

}  // namespace
}  // namespace wq::hud
