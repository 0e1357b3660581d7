// The online pause card: its clock and names, the toasts of new pause events
// and of dropped orders, the pause button of each state, the plate's and the
// vote card's words, the staged views, and the card over the headless GUI.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/screens/pause_vote.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ps = net::pause;
namespace pe = net::pause_event;

sim::Match seated_match() {
  sim::Match m = test_support::three_named_realms();
  for (u16 r = 1; r <= 3; ++r) {
    m.players[r].kind = sim::RealmKind::Player;
    m.players[r].seated = true;
  }
  return m;
}

net::PauseView vote_view(u16 asker, u32 start, u32 now, std::set<u16> yes) {
  net::PauseView v;
  v.state = ps::Voting{start, asker};
  v.vote_required = {1, 2, 3};
  v.vote_yes = std::move(yes);
  v.next_turn = now;
  return v;
}

TEST(PauseWords, ClockNamesAndCaptionLines) {
  for (const auto& [turns, text] : {std::pair<u32, std::string_view>{0, "0:00"}, {1, "0:01"}, {70, "0:07"},
                                    {5990, "9:59"}, {6000, "10:00"}})
    EXPECT_EQ(game::format_clock(turns), text) << turns;
  const std::string n24(24, 'n');
  const std::string n25(25, 'n');
  EXPECT_EQ(short_name(n24), n24);
  EXPECT_EQ(short_name(n25), std::string(23, 'n') + "\u2026");
  EXPECT_EQ(short_name("\u00e9" + std::string(24, 'x')), "\u00e9" + std::string(22, 'x') + "\u2026");
  EXPECT_EQ(caption_lines("Asked by", "Bern", ""), (std::vector<std::string>{"Asked by Bern"}));
  EXPECT_EQ(caption_lines("Asked by", n24, ""), (std::vector<std::string>{"Asked by", n24}));
  EXPECT_EQ(caption_lines("", n25, "asks to pause"),
            (std::vector<std::string>{std::string(23, 'n') + "\u2026", "asks to pause"}));
  EXPECT_EQ(asks_to_pause_lines(false, n25), (std::vector<std::string>{std::string(23, 'n') + "\u2026 asks to pause the match"}));
  const net::PauseView v = vote_view(2, 100, 130, {2});
  EXPECT_EQ(waiting_line(false, v), "Waiting for 2 of 3 \u00b7 0:12");
  EXPECT_EQ(waiting_line(true, v), "Waiting: 2 of 3 \u00b7 0:12");
}

TEST(PauseToasts, EachNewEventOnceAndInOrder) {
  const sim::Match m = seated_match();
  net::PauseView v;
  v.recent = {{10, pe::Asked{2, {1, 2}}},
              {11, pe::Asked{1, {1, 2}}},
              {20, pe::Failed{net::FailReason::No, 1}},
              {30, pe::Failed{net::FailReason::No, 3}},
              {40, pe::Failed{net::FailReason::Silence, 0}},
              {50, pe::Failed{net::FailReason::Decided, 0}},
              {60, pe::Passed{}},
              {70, pe::Countdown{u16{1}}},
              {71, pe::Countdown{u16{2}}},
              {72, pe::Countdown{std::nullopt}},
              {80, pe::Resumed{12}},
              {81, pe::Asked{9, {}}}};
  v.event_count = v.recent.size();
  PauseMarks marks;
  EXPECT_EQ(new_pause_events(v, m, u16{1}, marks),
            (std::vector<std::string>{"Zug asks to pause.", "You asked to pause.", "You said no: the match goes on.",
                                      "Uri said no: the match goes on.", "Not everyone answered: the match goes on.",
                                      "Paused.", "You resume the match: 3 s.", "Zug resumes the match: 3 s.",
                                      "The pause ends by itself: 3 s.", "The match goes on.", "? asks to pause."}));
  EXPECT_TRUE(new_pause_events(v, m, u16{1}, marks).empty()) << "nothing twice";
  // A spectator reads every realm by its name.
  PauseMarks spectator;
  EXPECT_EQ(new_pause_events(v, m, std::nullopt, spectator)[1], "Bern asks to pause.");
  // Events that fell out of the kept sixteen are skipped; a remembered total
  // above the view's shows nothing.
  net::PauseView later = v;
  later.event_count = 40;
  PauseMarks behind;
  behind.seen_events = 3;
  EXPECT_EQ(new_pause_events(later, m, u16{1}, behind).size(), 11u) << "every kept event but the decided vote";
  PauseMarks ahead;
  ahead.seen_events = 100;
  EXPECT_TRUE(new_pause_events(v, m, u16{1}, ahead).empty());
  EXPECT_EQ(ahead.seen_events, v.event_count);
}

TEST(PauseToasts, DroppedOrdersOncePerPause) {
  net::PauseView v;
  v.last_turn_paused = true;
  v.recent = {{100, pe::Passed{}}};
  PauseMarks marks;
  const struct {
    u64 dropped;
    std::optional<u32> new_pause;
    bool toast;
  } steps[] = {{0, std::nullopt, false}, {2, std::nullopt, true}, {5, std::nullopt, false},
               {6, u32{400}, true},      {6, std::nullopt, false}, {7, std::nullopt, false}};
  for (const auto& s : steps) {
    if (s.new_pause) v.recent.push_back({*s.new_pause, pe::Passed{}});
    v.own_paused_drops = s.dropped;
    EXPECT_EQ(dropped_order_toast(v, marks).has_value(), s.toast) << s.dropped;
    EXPECT_EQ(marks.seen_drops, s.dropped);
  }
}

TEST(PauseButtonState, ByStateAndByWhatTheRealmHasLeft) {
  const sim::Match m = seated_match();
  const sim::Action ask{sim::actions::AskPause{}};
  const sim::Action resume{sim::actions::ResumePlay{}};
  net::PauseView running;
  running.next_turn = 1000;
  net::PauseView fourth = running;
  fourth.ask_counts[1] = 3;
  net::PauseView third = running;
  third.ask_counts[1] = 2;
  net::PauseView failed299 = running;
  failed299.failed_ask_turn[1] = 701;
  net::PauseView failed300 = running;
  failed300.failed_ask_turn[1] = 700;
  net::PauseView paused = running;
  paused.state = ps::Paused{2, 900};
  net::PauseView resuming1 = running;
  resuming1.state = ps::Resuming{971, u16{2}, 2};
  net::PauseView resuming0 = running;
  resuming0.state = ps::Resuming{970, u16{2}, 2};
  const struct {
    const char* what;
    std::optional<net::PauseView> view;
    std::optional<u16> local;
    PauseButton button;
  } cases[] = {
      {"offline", std::nullopt, u16{1}, {}},
      {"a spectator", running, std::nullopt, {}},
      {"running", running, u16{1}, {"Ask to pause", ask}},
      {"a third ask is still offered", third, u16{1}, {"Ask to pause", ask}},
      {"a fourth ask", fourth, u16{1}, {"No pauses left", std::nullopt}},
      {"299 turns after a failed vote", failed299, u16{1}, {"Ask again in 0:01", std::nullopt}},
      {"300 turns after", failed300, u16{1}, {"Ask to pause", ask}},
      {"a vote", vote_view(2, 980, 1000, {2}), u16{1}, {"Pause asked \u00b7 0:13", std::nullopt}},
      {"paused", paused, u16{1}, {"Resume", resume}},
      {"paused, a realm out of range", paused, u16{9}, {}},
      {"resuming, one turn left", resuming1, u16{1}, {"Resuming in 1", std::nullopt}},
      {"resuming, none left", resuming0, u16{1}, {"Resuming in 1", std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(pause_button_state(c.view, m, c.local), c.button) << c.what;
  sim::Match starting = m;
  starting.spawn_phase = true;
  EXPECT_EQ(pause_button_state(running, starting, u16{1}), PauseButton{});
  sim::Match decided = m;
  decided.winner = u16{2};
  EXPECT_EQ(pause_button_state(running, decided, u16{1}), PauseButton{});
}

TEST(PausePlate, PausedAndResumingWords) {
  const sim::Match m = seated_match();
  net::PauseView v;
  v.next_turn = 1190;
  v.last_turn_paused = true;
  v.state = ps::Paused{2, 1000};
  EXPECT_EQ(plate_words(v, m, u16{1}, false),
            (PlateWords{"PAUSED", {"asked by Zug \u00b7 resumes by itself in 9:41"}, true}));
  EXPECT_EQ(plate_words(v, m, u16{1}, true), (PlateWords{"Paused", {"Asked by Zug", "Resumes in 9:41"}, true}));
  EXPECT_FALSE(plate_words(v, m, std::nullopt, false)->resume) << "a spectator gets no Resume";
  v.state = ps::Resuming{1180, u16{2}, 2};
  EXPECT_EQ(plate_words(v, m, u16{1}, false), (PlateWords{"Resuming in 2", {"Zug resumes the match"}, false}));
  v.state = ps::Resuming{1180, std::nullopt, 2};
  EXPECT_EQ(plate_words(v, m, u16{1}, false), (PlateWords{"Resuming in 2", {"The pause ends by itself"}, false}));
  v.last_turn_paused = false;
  EXPECT_EQ(plate_words(v, m, u16{1}, false), std::nullopt) << "nothing while the match runs";
}

TEST(PauseVoteCard, TheAskerWaitsAndTheOthersAnswer) {
  const sim::Match m = seated_match();
  PauseMarks marks;
  const net::PauseView v = vote_view(2, 100, 130, {2});
  EXPECT_EQ(vote_card_words(v, m, u16{2}, marks, false),
            (VoteCardWords{{"Waiting for 2 of 3 \u00b7 0:12"}, std::nullopt, true}))
      << "the asker never sees Yes and No";
  EXPECT_EQ(vote_card_words(v, m, u16{1}, marks, false),
            (VoteCardWords{{"Zug asks to pause the match"}, "0:12", false}));
  marks.answered_vote = 100;
  EXPECT_TRUE(vote_card_words(v, m, u16{1}, marks, false)->answered);
  EXPECT_EQ(vote_card_words(v, m, std::nullopt, marks, false), std::nullopt) << "a spectator";
  EXPECT_EQ(vote_card_words(v, m, u16{9}, marks, false), std::nullopt);
}

TEST(StagedPauseView, TheFourScenes) {
  sim::Match m = seated_match();
  m.tick = 100;
  const net::PauseView paused = staged_pause_view("paused", m, 1);
  EXPECT_EQ(paused.state, (net::PauseState{ps::Paused{2, 0}}));
  EXPECT_TRUE(paused.last_turn_paused);
  const net::PauseView resuming = staged_pause_view("resuming", m, 1);
  EXPECT_EQ(resuming.state, (net::PauseState{ps::Resuming{90, u16{2}, 2}}));
  const net::PauseView vote = staged_pause_view("pause-vote", m, 1);
  EXPECT_EQ(vote.state, (net::PauseState{ps::Voting{70, 2}}));
  EXPECT_EQ(vote.vote_required, (std::set<u16>{1, 2, 3}));
  EXPECT_FALSE(vote.last_turn_paused);
  EXPECT_EQ(staged_pause_view("pause-asked", m, 1).state, (net::PauseState{ps::Voting{70, 1}}));
  EXPECT_EQ(staged_pause_view("other", m, 1).state, (net::PauseState{ps::Running{}}));
}

TEST(PausePlate, WaitsWhileThePauseMenuIsOpen) {
  ui::testing::Harness h({1280, 720});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  Hud hud = new_hud({}, {}, true);
  hud.net = std::make_shared<LobbyUiState>();
  hud.net->view = net::SessionView{};
  sim::Match m = seated_match();
  m.tick = 100;
  hud.net->view->pause = staged_pause_view("paused", m, 1);
  HudActions actions;
  for (const bool menu_open : {true, false}) {
    hud.pause_open = menu_open;
    h.frame_ctx([&](ui::Context& ctx) { online_pause_card(ctx, hud, m, u16{1}, 0, actions); });
    h.frame_ctx([&](ui::Context& ctx) { online_pause_card(ctx, hud, m, u16{1}, 0, actions); });
    EXPECT_EQ(h.report(ui::WidgetType::Label, "PAUSED") != nullptr, !menu_open) << menu_open;
  }
}

// The plate and the card speak the phone's words in the phone layout, and
// touch sizing makes the Yes and No buttons at least 104 x 48 times its scale.
// A 1280x720 screen with the standard fonts and an online HUD of one layout
// over the seated match at tick 100.
struct OnlineScene {
  ui::testing::Harness h{{1280, 720}};
  Hud hud = new_hud({}, {}, true);
  sim::Match m = seated_match();
  HudActions actions;
  OnlineScene(u8 layout_class, std::optional<f32> touch) {
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud.layout_class = layout_class;
    hud.touch_scale = touch;
    hud.net = std::make_shared<LobbyUiState>();
    hud.net->view = net::SessionView{};
    m.tick = 100;
  }
};

TEST(PausePlate, PhoneWordsAndTouchSizes) {
  struct Case {
    std::string_view name;
    u8 layout_class;
    std::optional<f32> touch;
    std::string_view title;
    std::string_view asks;
  };
  const Case cases[] = {
      {"desktop", 0, std::nullopt, "PAUSED", "Zug asks to pause the match"},
      {"phone", 2, 1.5f, "Paused", "Zug asks to pause"},
  };
  for (const Case& c : cases) {
    OnlineScene scene(c.layout_class, c.touch);
    auto& [h, hud, m, actions] = scene;
    auto frames = [&] {
      for (int i = 0; i < 2; ++i)
        h.frame_ctx([&](ui::Context& ctx) {
          online_pause_card(ctx, hud, m, u16{1}, 0, actions);
          pause_vote_card(ctx, hud, m, u16{1}, 72, 12, 1280, actions);
        });
    };
    hud.net->view->pause = staged_pause_view("paused", m, 1);
    frames();
    EXPECT_TRUE(h.report(ui::WidgetType::Label, c.title)) << c.name;
    hud.net->view->pause = vote_view(2, 100, 130, {2});
    frames();
    EXPECT_TRUE(h.report(ui::WidgetType::Label, c.asks)) << c.name;
    const ui::WidgetReport* yes = h.report(ui::WidgetType::Button, "Yes");
    ASSERT_TRUE(yes) << c.name;
    if (c.touch) {
      EXPECT_GE(yes->rect.width(), 104 * *c.touch - 0.01f) << c.name;
      EXPECT_GE(yes->rect.height(), 48 * *c.touch - 0.01f) << c.name;
    }
  }
}

// In the two touch layouts the plate's Resume and the card's Yes and No are
// touch targets (each where it is drawn); the desktop lists none of them.
TEST(PausePlate, TheTouchLayoutsListItsButtonsAsTouchTargets) {
  struct Case {
    std::string_view name;
    u8 layout_class;
    std::optional<f32> touch;
    usize targets;
  };
  const Case cases[] = {{"desktop", 0, std::nullopt, 0}, {"tablet", 1, 1.0f, 3}, {"phone", 2, 1.5f, 3}};
  for (const Case& c : cases) {
    OnlineScene scene(c.layout_class, c.touch);
    auto& [h, hud, m, actions] = scene;
    auto frame = [&] {
      hud.touch_zones.clear();
      h.frame_ctx([&](ui::Context& ctx) {
        online_pause_card(ctx, hud, m, u16{1}, 0, actions);
        pause_vote_card(ctx, hud, m, u16{1}, 72, 12, 1280, actions);
      });
    };
    hud.net->view->pause = staged_pause_view("paused", m, 1);
    frame();
    frame();
    std::vector<TouchZone> zones = hud.touch_zones;
    hud.net->view->pause = vote_view(2, 100, 130, {2});
    frame();
    frame();
    zones.insert(zones.end(), hud.touch_zones.begin(), hud.touch_zones.end());
    ASSERT_EQ(zones.size(), c.targets) << c.name;
    if (c.targets == 0) continue;
    // Resume, then Yes and No, at their touch sizes.
    const f32 k = *c.touch;
    const f32 widths[] = {160 * k, 104 * k, 104 * k};
    for (usize i = 0; i < zones.size(); ++i) {
      EXPECT_GE(zones[i].rect.width(), widths[i] - 0.01f) << c.name << " " << i;
      EXPECT_GE(zones[i].rect.height(), 48 * k - 0.01f) << c.name << " " << i;
    }
    EXPECT_LT(zones[1].rect.max.x, zones[2].rect.min.x + 0.5f) << c.name << ": Yes before No";
  }
}

// The card stays centred unless it would reach 12 inside the right limit;
// then it moves left, but not past the left limit.
TEST(PauseVoteCard, MovesLeftOfTheRightLimitButNotPastTheLeft) {
  struct Case {
    std::string_view name;
    f32 left, right;
    bool centred;
  };
  const Case cases[] = {{"room on the right", 12, 1280, true}, {"a panel on the right", 12, 700, false},
                        {"no room at all", 500, 520, false}};
  for (const Case& c : cases) {
    ui::testing::Harness h({1280, 720});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, true);
    hud.net = std::make_shared<LobbyUiState>();
    hud.net->view = net::SessionView{};
    hud.net->view->pause = vote_view(2, 100, 130, {2});
    const sim::Match m = seated_match();
    HudActions actions;
    for (int i = 0; i < 3; ++i)
      h.frame_ctx([&](ui::Context& ctx) { pause_vote_card(ctx, hud, m, u16{1}, 72, c.left, c.right, actions); });
    const ui::WidgetReport* asks = h.report(ui::WidgetType::Label, "Zug asks to pause the match");
    ASSERT_TRUE(asks) << c.name;
    const std::optional<ui::Rect> card = ui::remembered_area(h.ctx(), "pausevote");
    ASSERT_TRUE(card) << c.name;
    if (c.centred) {
      EXPECT_NEAR(card->center().x, 640, 1) << c.name;
    } else if (c.left + card->width() <= c.right - 12) {
      EXPECT_NEAR(card->max.x, c.right - 12, 1) << c.name;
    } else {
      EXPECT_NEAR(card->min.x, c.left, 1) << c.name;
    }
  }
}

TEST(OnlineSpace, ResumesAHeldMatchAndAsksToPauseARunningOne) {
  Hud hud = new_hud({}, {}, true);
  hud.net = std::make_shared<LobbyUiState>();
  hud.net->view = net::SessionView{};
  sim::Match m = seated_match();
  m.tick = 100;
  using Order = std::optional<sim::Action>;
  const struct {
    const char* scene;
    std::optional<u16> local;
    Order order;
  } cases[] = {
      {"paused", u16{1}, sim::Action{sim::actions::ResumePlay{}}},
      {"paused", std::nullopt, std::nullopt},
      {"pause-vote", u16{1}, std::nullopt},
      {"resuming", u16{1}, std::nullopt},
      {"running", u16{1}, sim::Action{sim::actions::AskPause{}}},
  };
  for (const auto& c : cases) {
    hud.net->view->pause = staged_pause_view(c.scene, m, 1);
    EXPECT_EQ(pause_button_state(hud.net->view->pause, m, c.local).order, c.order) << c.scene;
  }
}

TEST(PauseVoteCard, YesOrNoSendsTheVoteAndGivesWayToTheWaitingLine) {
  for (const bool yes : {true, false}) {
    ui::testing::Harness h({1280, 720});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, true);
    hud.net = std::make_shared<LobbyUiState>();
    hud.net->view = net::SessionView{};
    hud.net->view->pause = vote_view(2, 100, 130, {2});
    const sim::Match m = seated_match();
    HudActions actions;
    f32 below = 0;
    auto frame = [&] {
      h.frame_ctx([&](ui::Context& ctx) {
        online_pause_card(ctx, hud, m, u16{1}, 0, actions);
        below = pause_vote_card(ctx, hud, m, u16{1}, 72, 12, 1280, actions);
      });
    };
    frame();
    frame();
    const ui::WidgetReport* asks = h.report(ui::WidgetType::Label, "Zug asks to pause the match");
    ASSERT_TRUE(asks);
    EXPECT_GE(asks->rect.min.y, 72) << "the card hangs under the top it is given";
    EXPECT_GT(below, asks->rect.max.y) << "what stacks under the card starts below it";
    const ui::WidgetReport* button = h.report(ui::WidgetType::Button, yes ? "Yes" : "No");
    ASSERT_TRUE(button);
    EXPECT_TRUE(h.report(ui::WidgetType::Label, "Zug asks to pause the match"));
    const ui::Pos2 at = button->rect.center();
    h.move(at);
    frame();
    h.press(at);
    frame();
    h.release(at);
    frame();
    frame();
    ASSERT_EQ(actions.size(), 1u);
    const auto* order = std::get_if<hud_action::Order>(&actions[0]);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->action, (sim::Action{sim::actions::VotePause{yes}}));
    EXPECT_TRUE(h.report(ui::WidgetType::Label, "Waiting for 2 of 3 \u00b7 0:12"));
    EXPECT_FALSE(h.report(ui::WidgetType::Button, "Yes"));
    EXPECT_EQ(hud.net->pause_marks.button.text, "Pause asked \u00b7 0:12");
  }
}

}  // namespace
}  // namespace wq::hud
