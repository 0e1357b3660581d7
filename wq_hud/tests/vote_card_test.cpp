// The community poll on the front end: the client state's refresh clock and
// back-off, taking answers in (the vote's celebration, the bars' move), the
// staged scenes, the vote card's words for each state, and one vote end to end
// against a polls service of one poll on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/polls/poll_state.h"
#include "wq_hud/front/polls/vote_card.h"
#include "wq_hud/testing/menu_harness.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/poll_service.h"

namespace wq::hud {
namespace {

using menu_testing::MenuHarness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::WidgetType;

const std::string VOTER(64, 'a');

using Reply = Result<platform::PollView>;
std::shared_ptr<ChannelReceiver<Reply>> replied(std::optional<Reply> reply) {
  auto [tx, rx] = make_channel<Reply>();
  if (reply) tx.send(std::move(*reply));
  return std::make_shared<ChannelReceiver<Reply>>(std::move(rx));
}

PollState ready_state() {
  PollState s;
  s.endpoint = "https://polls.example/api/polls";
  s.voter = VOTER;
  return s;
}

TEST(PollClient, BacksOffAfterFailuresAndResetsOnAnAnswer) {
  PollState s = ready_state();
  ::wq::test_support::LogCapture log;
  std::vector<f64> waits;
  f64 now = 100;
  for (int i = 0; i < 6; ++i) {
    s.request = replied(fail("timed out"));
    poll_upkeep(s, false, now);
    waits.push_back(s.next_refresh - now);
  }
  EXPECT_THAT(waits, ElementsAre(15, 30, 60, 120, 240, 240));
  EXPECT_EQ(s.failures, 5u);
  EXPECT_TRUE(s.offline);
  EXPECT_THAT(log.text(), HasSubstr("INFO  wq_app::hud::polls] community poll unavailable: timed out"));
  s.request = replied(platform::preview_poll_view(false, false));
  poll_upkeep(s, false, now);
  EXPECT_EQ(s.failures, 0u);
  EXPECT_EQ(s.next_refresh - now, 15);
  EXPECT_FALSE(s.offline);
  EXPECT_TRUE(s.changed);

  // A failed vote: checked again 0.1 s later, `checking` kept through later failures.
  s.sending = true;
  s.request = replied(fail("vote was not confirmed"));
  poll_upkeep(s, false, now);
  EXPECT_TRUE(s.checking);
  EXPECT_NEAR(s.next_refresh - now, 0.1, 1e-9);
  s.request = replied(fail("timed out"));
  poll_upkeep(s, false, now);
  EXPECT_TRUE(s.checking);
  s.request = replied(std::nullopt);  // the worker went without a reply
  poll_upkeep(s, false, now);
  EXPECT_THAT(log.text(), HasSubstr("community poll unavailable: poll request ended"));
  EXPECT_FALSE(s.request);
  // The refresh that answers at last shows whether the vote counted: without a
  // ballot of this voter's the card asks for a choice again, as before the vote.
  s.request = replied(platform::preview_poll_view(false, false));
  poll_upkeep(s, false, now);
  EXPECT_FALSE(s.checking);
  EXPECT_FALSE(s.offline);
  EXPECT_EQ(vote_status_line(s), "Choose one \u00b7 Vote is final");
  // A refresh after a failed vote that shows the ballot: the vote counted.
  PollState t = ready_state();
  t.checking = true;
  t.request = replied(platform::preview_poll_view(true, false));
  poll_upkeep(t, false, now);
  EXPECT_EQ(vote_status_line(t), "Your vote is in");
}

TEST(PollClient, StartsNothingWhenItMustNot) {
  PollState staged = ready_state();
  stage_poll_scene(staged, "poll");
  start_poll_request(staged, std::nullopt);
  poll_upkeep(staged, true, 1000);
  EXPECT_FALSE(staged.request);  // a staged scene never touches the network
  PollState no_voter;
  no_voter.endpoint = "https://polls.example";
  start_poll_request(no_voter, std::nullopt);
  EXPECT_FALSE(no_voter.request);
  // A click while a refresh is in flight starts nothing.
  PollState busy = ready_state();
  busy.request = replied(std::nullopt);
  auto in_flight = busy.request;
  start_poll_request(busy, platform::Ballot{"p", "a"});
  EXPECT_EQ(busy.request, in_flight);
  EXPECT_FALSE(busy.sending);
  // Without focus (may_fetch off) a due refresh waits.
  PollState idle = ready_state();
  poll_upkeep(idle, false, 1000);
  EXPECT_FALSE(idle.request);
}

TEST(PollClient, CelebratesANewBallotAndMovesTheBars) {
  PollState s = ready_state();
  apply_poll_view(s, platform::preview_poll_view(false, false), false, 10);
  EXPECT_FALSE(s.pulse_start);
  platform::PollView voted = platform::preview_poll_view(true, false);
  voted.new_ballot = true;
  apply_poll_view(s, voted, true, 20);
  EXPECT_EQ(s.pulse_start, 20);
  EXPECT_EQ(s.bar_start, 20);
  EXPECT_THAT(s.bar_from, ElementsAre(0, 0, 0));
  EXPECT_FALSE(s.view->new_ballot);  // a stored view never carries it
  // The same ballot again without new_ballot: no celebration.
  s.pulse_start.reset();
  platform::PollView again = platform::preview_poll_view(true, false);
  apply_poll_view(s, again, true, 30);
  EXPECT_FALSE(s.pulse_start);
  // Changed percents of the same poll move the bars from the old ones.
  platform::PollView moved = again;
  moved.results = platform::Results{50, {{"navy", 25, 50}, {"cultures", 15, 30}, {"art", 10, 20}}};
  s.changed = false;
  apply_poll_view(s, moved, false, 40);
  EXPECT_THAT(s.bar_from, ElementsAre(46, 34, 20));
  EXPECT_EQ(s.bar_start, 40);
  EXPECT_TRUE(s.changed);
  // Another poll clears the animations.
  platform::PollView other = platform::preview_poll_view(false, false);
  other.poll->id = "next-poll";
  apply_poll_view(s, other, false, 50);
  EXPECT_FALSE(s.pulse_start);
  EXPECT_FALSE(s.bar_start);
}

TEST(PollClient, StagesTheCaptureScenes) {
  const struct {
    const char* name;
    bool ballot, open, offline;
  } cases[] = {
      {"poll", false, true, false},          {"poll-voted", true, true, false}, {"poll-celebrate", true, true, false},
      {"poll-offline", true, true, true},    {"poll-closed", false, false, false},
  };
  for (const auto& c : cases) {
    PollState s = ready_state();
    stage_poll_scene(s, c.name);
    EXPECT_TRUE(s.staged);
    ASSERT_TRUE(s.view && s.view->poll) << c.name;
    EXPECT_EQ(s.view->ballot.has_value(), c.ballot) << c.name;
    EXPECT_EQ(s.view->poll->open, c.open) << c.name;
    EXPECT_EQ(s.offline, c.offline) << c.name;
    EXPECT_TRUE(platform::read_poll_answer(*s.view)) << c.name;
  }
  PollState celebrate;
  stage_poll_scene(celebrate, "poll-celebrate");
  poll_upkeep(celebrate, true, 7);
  EXPECT_EQ(celebrate.pulse_start, 7 - 0.18);
}

TEST(VoteCard, WordsEveryState) {
  const struct {
    const char* what;
    std::function<void(PollState&)> set;
    std::string status;
    std::string footer;
  } cases[] = {
      {"open", [](PollState& s) { s.view = platform::preview_poll_view(false, false); }, "Choose one \u00b7 Vote is final", ""},
      {"sending", [](PollState& s) { s.view = platform::preview_poll_view(false, false); s.sending = true; },
       "Sending your vote\u2026", ""},
      {"voted", [](PollState& s) { s.view = platform::preview_poll_view(true, false); }, "Your vote is in",
       "100 votes \u00b7 Live"},
      {"closed", [](PollState& s) { s.view = platform::preview_poll_view(true, true); }, "Your vote is in",
       "100 votes \u00b7 Final"},
      {"closed, no ballot", [](PollState& s) { s.view = platform::preview_poll_view(false, true); }, "Voting closed", ""},
      {"offline", [](PollState& s) { s.view = platform::preview_poll_view(false, false); s.offline = true; },
       "Offline \u00b7 voting unavailable", ""},
      {"offline with results", [](PollState& s) { s.view = platform::preview_poll_view(true, false); s.offline = true; },
       "Your vote is in", "100 votes \u00b7 Offline \u00b7 saved results"},
      {"checking", [](PollState& s) { s.view = platform::preview_poll_view(false, false); s.checking = true; },
       "Checking your vote\u2026", ""},
      {"closing date", [](PollState& s) { s.view = platform::preview_poll_view(false, false); s.view->poll->closes_at = 1'700'000'000; },
       "Choose one \u00b7 Vote is final", "Closes 14 Nov"},
      {"one vote",
       [](PollState& s) {
         s.view = platform::preview_poll_view(true, false);
         s.view->results = platform::Results{1, {{"navy", 1, 100}, {"cultures", 0, 0}, {"art", 0, 0}}};
       },
       "Your vote is in", "1 votes \u00b7 Live"},
  };
  for (const auto& c : cases) {
    PollState s;
    c.set(s);
    EXPECT_EQ(vote_status_line(s), c.status) << c.what;
    EXPECT_EQ(vote_footer_line(s), c.footer) << c.what;
  }
}

TEST(VoteCard, OneClickSendsOneBallot) {
  auto server = platform::testing::LoopbackServer::start(false);
  platform::testing::PollService service(*server, platform::preview_poll_view(false, false));
  MenuHarness m({1600, 900});
  m.hud_.poll = ready_state();
  m.hud_.poll.endpoint = service.endpoint();
  m.hud_.poll.view = platform::preview_poll_view(false, false);
  m.hud_.poll.next_refresh = 1e9;  // no refresh of its own in this test
  m.frames(3);
  EXPECT_TRUE(m.widget(WidgetType::Label, "COMMUNITY VOTE"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "What should we focus on next?"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "Choose one \u00b7 Vote is final"));
  ASSERT_TRUE(m.widget(WidgetType::Button, "Culture identity"));
  EXPECT_TRUE(m.widget(WidgetType::Button, "Culture identity")->info.enabled);
  m.click("Culture identity");
  EXPECT_TRUE(m.hud_.poll.sending || m.hud_.poll.view->ballot);
  // A second click while the vote is in flight does nothing.
  m.click("Navy battles");
  for (int i = 0; i < 200 && !m.hud_.poll.view->ballot; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m.frames();
  }
  EXPECT_EQ(service.ballot(), "cultures");
  ASSERT_EQ(m.hud_.poll.view->ballot, "cultures");
  usize votes = 0;
  for (const auto& r : server->requests()) votes += r.method == "POST";
  EXPECT_EQ(votes, 1u);
  m.frames();
  EXPECT_TRUE(m.widget(WidgetType::Label, "Your vote is in"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "1 votes \u00b7 Live"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "100%"));
  EXPECT_FALSE(m.widget(WidgetType::Button, "Navy battles")->info.enabled);
}

TEST(MenuFrame, APollRequestStartsOnlyWhileTheMenuRestsWithFocus) {
  auto server = platform::testing::LoopbackServer::start(false);
  platform::testing::PollService service(*server, platform::preview_poll_view(false, false));
  const struct {
    const char* what;
    bool focused, board_open;
    u8 page;
    bool starts;
  } cases[] = {
      {"home at rest", true, false, 0, true},
      {"leaderboard open", true, true, 0, false},
      {"window without focus", false, false, 0, false},
      {"settings page", true, false, 3, false},
  };
  for (const auto& c : cases) {
    MenuHarness m({1600, 900});
    m.hud_.poll = ready_state();
    m.hud_.poll.endpoint = service.endpoint();
    m.hud_.poll.next_refresh = 0;  // due at once
    m.hud_.board_open = c.board_open;
    m.hud_.menu_page = c.page;
    if (!c.focused) m.h_.runner().push_event(ui::event::WindowFocused{false});
    m.frames();
    EXPECT_EQ(m.hud_.poll.request != nullptr, c.starts) << c.what;
  }
  // Away from rest a reply already on its way is still taken in.
  MenuHarness m({1600, 900});
  m.hud_.poll = ready_state();
  m.hud_.board_open = true;
  m.hud_.poll.request = replied(Reply{platform::preview_poll_view(false, false)});
  m.frames();
  EXPECT_FALSE(m.hud_.poll.request);
  EXPECT_TRUE(m.hud_.poll.view);
}

TEST(VoteCard, TheDesktopScrollBodyKeepsTenPointsForTheBar) {
  Hud hud = new_hud({}, {}, false);
  hud.poll = ready_state();
  hud.poll.view = platform::preview_poll_view(false, false);
  hud.poll.next_refresh = 1e9;
  // The card's rows fill its panel's width less the panel's margins (12 a side).
  for (const f32 scroll : {300.0f, 340.0f}) {
    ui::testing::Harness h({800, 600});
    h.frame([&](ui::Ui& ui) { poll_scroll_body(ui, hud, scroll); });
    const ui::WidgetReport* option = h.report(WidgetType::Button, "Culture identity");
    ASSERT_TRUE(option) << scroll;
    EXPECT_FLOAT_EQ(option->rect.width(), scroll - 10 - 24) << scroll;
  }
}

// The home pages' panel always has its amber strip along the top; the gate
// draws it only with the emphasis flag, and lays the card out for touch in the
// touch layouts (its option rows 48 high at scale 1). Neither shows off the
// home page.
TEST(VoteCard, ThePanelAndTheGateFrameTheCard) {
  Hud hud = new_hud({}, {}, false);
  hud.poll = ready_state();
  hud.poll.view = platform::preview_poll_view(false, false);
  const ui::Color32 strip = ui::Color32::from_rgba_premultiplied(160, 112, 45, 160);
  struct Case {
    const char* what;
    bool panel;  // the home pages' panel (desktop form) in place of the gate
    bool emphasis;
    u8 layout_class;
    u8 page;
    usize strips;
    f32 row_height;  // 0: no card
  };
  const Case cases[] = {
      {"the panel", true, false, 0, 0, 1, 38},
      {"the panel off the home page", true, false, 0, 3, 0, 0},
      {"the gate", false, false, 0, 0, 0, 38},
      {"the gate with emphasis", false, true, 0, 0, 1, 38},
      {"the gate in a touch layout", false, true, 2, 0, 1, 48},
      {"the gate off the home page", false, true, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    hud.menu_page = c.page;
    hud.layout_class = c.layout_class;
    ui::testing::Harness h({800, 600});
    usize strips = 0;
    for (int i = 0; i < 2; ++i)
      h.frame([&](ui::Ui& ui) {
        if (c.panel)
          vote_card_panel(ui, hud, 320, false, 1);
        else
          poll_card_gate(ui, hud, 320, c.emphasis, 1);
        strips = static_cast<usize>(std::ranges::count_if(ui.ctx().graphics().list(ui.layer_id()), [&](const ui::ClippedShape& s) {
          const auto* r = std::get_if<ui::RectShape>(&s.shape);
          return r && r->fill == strip && r->rect.height() == 2;
        }));
      });
    EXPECT_EQ(strips, c.strips) << c.what;
    const ui::WidgetReport* option = h.report(WidgetType::Button, "Culture identity");
    ASSERT_EQ(option != nullptr, c.row_height > 0) << c.what;
    if (option) {
      EXPECT_GE(option->rect.height(), c.row_height) << c.what;
    }
  }
}

TEST(VoteCard, AStagedClickCelebratesWithoutTheNetwork) {
  MenuHarness m({1600, 900});
  stage_poll_scene(m.hud_.poll, "poll");
  m.frames(3);
  m.click("Voxel art");
  EXPECT_EQ(m.hud_.poll.view->ballot, "art");
  EXPECT_TRUE(m.hud_.poll.pulse_start);
  EXPECT_FALSE(m.hud_.poll.request);
  m.frames();
  EXPECT_FALSE(m.widget(WidgetType::Button, "Retry"));
  // Without a poll, away from the home page or in the farewell there is no card.
  m.hud_.menu_page = 3;
  m.frames(2);
  EXPECT_FALSE(m.shows("COMMUNITY VOTE"));
}

}  // namespace
}  // namespace wq::hud
