// The event feed over staged events: the message list's one writer (repeats,
// eviction, transcript), the land war's lines with their colour, priority and
// place, the incoming-attack notices, the grudge line and the world news that
// is let through one line at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "wq_hud/art/invader_badges.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/feed/alliances.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/rollups.h"
#include "wq_hud/feed/strip.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::feed_test {
namespace {

namespace ev = sim::events;
using P = FeedPriority;

constexpr u32 WHITE = feed_rgba(242, 244, 248);
constexpr u32 GREEN = feed_rgba(94, 227, 111);
constexpr u32 RED = feed_rgba(255, 92, 92);
constexpr u32 LIME = feed_rgba(190, 255, 90);
constexpr u32 GREY = feed_rgba(132, 142, 166);
constexpr u32 GOLD = feed_rgba(255, 205, 82);

// What a test compares of a listed message.
struct Line {
  std::string text;
  u32 colour = 0;
  P priority = P::Yours;
  std::optional<MapPoint> place;
  friend bool operator==(const Line&, const Line&) = default;
};
void PrintTo(const Line& l, std::ostream* os) {
  *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority)
      << (l.place ? " with place" : "");
}

// Zug (1, the local realm, 10K troops) beside the nation Bern (2) and the tribe Uri (3).
class Feed : public ::testing::Test {
 public:
  Feed() {
    m_.players[1].name = "Zug";
    m_.players[2].name = "Bern";
    m_.players[3].name = "Uri";
    m_.players[1].troops = 10'000;
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Tribe;
  }
  void feed(std::vector<sim::Event> events, f32 now, std::optional<u16> local = 1) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<Line> lines() const {
    std::vector<Line> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority, f.place});
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const FeedMessage& f : hud_.messages) out.push_back(f.text);
    return out;
  }

  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
};

// ---- the message list's one writer

TEST_F(Feed, ARepeatCountsOnceMoreAndKeepsItsPlaceInTheList) {
  hud_.feed_state.message_log.emplace();
  push_feed_message(hud_, "Bern burns", RED, 1, P::Alarm, MapPoint{1.5f, 2.5f}, "first");
  push_feed_message(hud_, "Quiet day", WHITE, 2, P::Chatter);
  push_feed_message(hud_, "Bern burns", GOLD, 7, P::World, std::nullopt, std::nullopt);
  push_feed_message(hud_, "Bern burns", GOLD, 9, P::World, MapPoint{4.5f, 0.5f}, "second");
  ASSERT_EQ(hud_.messages.size(), 2u);
  const FeedMessage& m = hud_.messages[0];
  EXPECT_EQ(m.text, "Bern burns");
  EXPECT_EQ(m.count, 3u);
  EXPECT_EQ(m.time, 9);
  EXPECT_EQ(m.colour, RED);           // the first push's
  EXPECT_EQ(m.priority, P::Alarm);    // the first push's
  EXPECT_EQ(m.place, (MapPoint{4.5f, 0.5f}));
  EXPECT_EQ(m.target, "second");
  EXPECT_EQ(feed_line_text(m), "Bern burns  x3");
  const std::vector<FeedLogLine> log{{"Bern burns", true, P::Alarm, true},
                                     {"Quiet day", false, P::Chatter, true},
                                     {"Bern burns", false, P::World, false},
                                     {"Bern burns", true, P::World, false}};
  EXPECT_EQ(*hud_.feed_state.message_log, log);
}

TEST_F(Feed, ARepeatWithoutPlaceOrTargetKeepsTheOldOnes) {
  push_feed_message(hud_, "Bern burns", RED, 1, P::Alarm, MapPoint{1.5f, 2.5f}, "first");
  push_feed_message(hud_, "Bern burns", RED, 2, P::Alarm);
  EXPECT_EQ(hud_.messages[0].place, (MapPoint{1.5f, 2.5f}));
  EXPECT_EQ(hud_.messages[0].target, "first");
}

TEST_F(Feed, ANewTextTakesTheBadgeNamedForIt) {
  hud_.feed_state.message_badges = {{"Other", 4}, {"Bern burns", 7}, {"Bern burns", 9}};
  push_feed_message(hud_, "Bern burns", RED, 1, P::Alarm);
  push_feed_message(hud_, "Plain", RED, 1, P::Alarm);
  EXPECT_EQ(hud_.messages[0].badge, 7);
  EXPECT_EQ(hud_.messages[1].badge, NO_BADGE);
}

// A full list of eight sheds its lowest priority, the oldest of it first; the
// new message is a candidate too.
TEST_F(Feed, AFullListShedsItsLowestPriorityOldestFirst) {
  struct Case {
    const char* name;
    std::vector<P> listed;  // texts "0".."7"
    P pushed;               // text "new"
    std::vector<std::string> left;
  };
  const std::vector<Case> cases{
      {"a new one lower than all is dropped at once",
       {P::Yours, P::Yours, P::Yours, P::Yours, P::Yours, P::Yours, P::Yours, P::Yours},
       P::Chatter,
       {"0", "1", "2", "3", "4", "5", "6", "7"}},
      {"a tie pushes out the oldest of that priority",
       {P::Alarm, P::Yours, P::Alarm, P::Yours, P::Alarm, P::Alarm, P::Alarm, P::Alarm},
       P::Yours,
       {"0", "2", "3", "4", "5", "6", "7", "new"}},
      {"the lowest leaves even when newer",
       {P::Yours, P::Yours, P::Yours, P::Yours, P::Yours, P::World, P::Chatter, P::Yours},
       P::Alarm,
       {"0", "1", "2", "3", "4", "6", "7", "new"}},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    for (usize i = 0; i < c.listed.size(); ++i) push_feed_message(hud, std::to_string(i), WHITE, 0, c.listed[i]);
    push_feed_message(hud, "new", WHITE, 1, c.pushed);
    std::vector<std::string> left;
    for (const FeedMessage& f : hud.messages) left.push_back(f.text);
    EXPECT_EQ(left, c.left) << c.name;
  }
}

TEST_F(Feed, ARepeatNeverEvicts) {
  for (int i = 0; i < 8; ++i) push_feed_message(hud_, std::to_string(i), WHITE, 0, P::World);
  push_feed_message(hud_, "0", WHITE, 1, P::Alarm);
  EXPECT_EQ(hud_.messages.size(), 8u);
  EXPECT_EQ(hud_.messages[0].count, 2u);
}

// ---- the land war's lines, one case per line

TEST_F(Feed, LandWarLines) {
  m_.players[2].troops = 50'000;
  struct Case {
    const char* name;
    std::vector<sim::Event> events;
    std::optional<u16> local;
    std::vector<Line> listed;
  };
  const std::vector<Case> cases{
      {"spawn phase ends", {ev::SpawnPhaseEnded{}}, 1, {{"The land is claimed. Fight!", WHITE, P::Yours, {}}}},
      {"spawn phase ends, no local realm",
       {ev::SpawnPhaseEnded{}},
       std::nullopt,
       {{"The land is claimed. Fight!", WHITE, P::Yours, {}}}},
      {"your claim called off",
       {ev::AttackEnded{.attacker = 1, .target = 0, .survivors = 1200, .retreating = true}},
       1,
       {{"Claim called off · 1.2K home", GREY, P::Yours, {}}}},
      {"your claim ends without a retreat", {ev::AttackEnded{.attacker = 1, .target = 0, .survivors = 1200}}, 1, {}},
      {"pulling back with losses",
       {ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 900, .retreating = true, .lost = 300}},
       1,
       {{"Pulling back from Bern: 300 lost on the way", GREY, P::Yours, {}}}},
      {"pulling back free",
       {ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 1200, .retreating = true}},
       1,
       {{"Pulling back from Bern: 1.2K home", GREY, P::Yours, {}}}},
      {"another realm pulls back", {ev::AttackEnded{.attacker = 2, .target = 3, .retreating = true}}, 1, {}},
      {"you are conquered",
       {ev::PlayerConquered{.victim = 1, .by = 2, .gold = 10}},
       1,
       {{"Bern conquered Zug", GOLD, P::Yours, {}}}},
      {"you are eliminated", {ev::PlayerDied{.player = 1}}, 1, {{"You have been eliminated.", RED, P::Alarm, {}}}},
      {"another realm dies", {ev::PlayerDied{.player = 2}}, 1, {}},
      {"your tiles are encircled",
       {ev::Encircled{.victim = 1, .by = 2, .tiles = 12, .at = 2 * 300 + 7}},
       1,
       {{"Bern encircled 12 of your tiles and took them", RED, P::Alarm, MapPoint{7.5f, 2.5f}}}},
      {"you encircle",
       {ev::Encircled{.victim = 2, .by = 1, .tiles = 12, .at = 5}},
       1,
       {{"Encircled 12 tiles of Bern", GOLD, P::Yours, {}}}},
      {"encirclement without a local realm", {ev::Encircled{.victim = 2, .by = 1, .tiles = 12}}, std::nullopt, {}},
      {"your first attack on a nation",
       {ev::AttackStarted{.attacker = 1, .target = 2, .troops = 500}},
       1,
       {{"Bern: grudge 60s · it strikes back first", LIME, P::Yours, {}}}},
      {"your attack on a tribe", {ev::AttackStarted{.attacker = 1, .target = 3, .troops = 500}}, 1, {}},
      {"your claim of free land", {ev::AttackStarted{.attacker = 1, .target = 0, .troops = 500}}, 1, {}},
      {"your spearhead into a tribe",
       {ev::AttackStarted{.attacker = 1, .target = 3, .troops = 1500, .spearhead = true}},
       1,
       {{"Zug sends a Spearhead into Uri with 1.5K, held to its Wanderburg's ring", GREEN, P::Chatter, {}}}},
      {"others at war", {ev::AttackStarted{.attacker = 2, .target = 3, .troops = 1500}}, 1, {}},
      {"an attack on you, first of its attacker (a notice)",
       {ev::AttackStarted{.attacker = 2, .target = 1, .troops = 500}},
       1,
       {}},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    feed(c.events, 3, c.local);
    EXPECT_EQ(lines(), c.listed) << c.name;
  }
}

TEST_F(Feed, TalliesOfTheLandWar) {
  feed({ev::AttackStarted{.attacker = 1, .target = 3, .troops = 500}, ev::AttackCollided{.attacker = 1, .target = 3},
        ev::AttackReinforced{.attacker = 1, .target = 3}, ev::AttackReinforced{.attacker = 1, .target = 0},
        ev::AttackCollided{.attacker = 2, .target = 1, .cancelled = 40},
        ev::AttackCollided{.attacker = 2, .target = 1, .cancelled = 60},
        ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 0},
        ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 70}, ev::PlayerDied{.player = 3}},
       4);
  const FeedState& s = hud_.feed_state;
  ASSERT_TRUE(s.minute_tally);
  EXPECT_EQ(s.minute_tally->start, 4);
  EXPECT_EQ(s.minute_tally->pushes, 1u);
  EXPECT_EQ(s.minute_tally->push_troops, 500);
  EXPECT_EQ(s.minute_tally->met, 1u);
  EXPECT_EQ(s.minute_tally->reinforced, 1u);
  ASSERT_TRUE(s.against_you_batched.contains(2));
  EXPECT_EQ(s.against_you_batched.at(2).met, 2u);
  EXPECT_EQ(s.against_you_batched.at(2).cancelled_troops, 100);
  EXPECT_EQ(s.against_you_start, 4);
  ASSERT_TRUE(s.attack_ends_batched.contains(2));
  const EndedPushes& e = s.attack_ends_batched.at(2);
  EXPECT_EQ(e.target, "Bern");
  EXPECT_EQ(e.wiped_out, 1u);
  EXPECT_EQ(e.finished, 1u);
  EXPECT_EQ(e.survivors, 70);
  ASSERT_EQ(s.world_deaths.size(), 1u);
  EXPECT_EQ(s.world_deaths[0].victim, "Uri");
  EXPECT_EQ(s.world_deaths[0].eliminator, "the world");
  EXPECT_TRUE(hud_.messages.empty());
}

TEST_F(Feed, WithoutALocalRealmOnlyTheClaimAndTheDeathsCount) {
  feed({ev::SpawnPhaseEnded{}, ev::AttackStarted{.attacker = 2, .target = 1, .troops = 9000},
        ev::PlayerConquered{.victim = 3, .by = 1}, ev::AttackCollided{.attacker = 2, .target = 1},
        ev::PlayerDied{.player = 3}},
       1, std::nullopt);
  EXPECT_EQ(texts(), std::vector<std::string>{"The land is claimed. Fight!"});
  EXPECT_EQ(hud_.feed_state.world_deaths.size(), 1u);
  EXPECT_FALSE(hud_.feed_state.minute_tally);
  EXPECT_TRUE(hud_.feed_state.msgbar.waiting.empty());
  EXPECT_TRUE(hud_.feed_state.msgbar.lines.empty());
}

// The fallen realms' roll-up names the local realm's own tally first and then
// the one other conqueror with the most realms taken, the lower realm id on a tie.
TEST_F(Feed, TheFallenRealmsLineNamesYouThenTheTopConqueror) {
  struct Case {
    std::vector<WorldDeath> deaths;
    std::optional<u16> local;
    std::string want;
  };
  const WorldDeath by_bern{"Uri", "Bern", 2}, by_zug{"Glarus", "Zug", 1}, by_world{"Chur", "the world", std::nullopt};
  const WorldDeath by_nine{"Jura", "Ticino", 9};
  const std::vector<Case> cases{
      {{by_world}, 1, "1 realm fell"},
      {{by_nine, by_bern}, std::nullopt, "2 realms fell \u00b7 Bern took 1"},
      {{by_bern, by_nine, by_nine}, std::nullopt, "3 realms fell \u00b7 Ticino took 2"},
      {{by_zug, by_bern, by_world}, 1, "3 realms fell \u00b7 you took 1 \u00b7 Bern took 1"},
      {{by_zug, by_zug}, 1, "2 realms fell \u00b7 you took 2"},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.feed_state.world_deaths = c.deaths;
    hud_.feed_state.world_deaths_start = 0.0f;
    fallen_realms_rollup(hud_, c.local, 60.0f);
    EXPECT_EQ(texts(), std::vector<std::string>{c.want}) << c.want;
    EXPECT_TRUE(hud_.feed_state.world_deaths.empty());
  }
}

// ---- incoming attacks: a notice, or a red line while the war is still told

TEST_F(Feed, AnAttackOnYouRaisesTheNoticeOnlyWhenNewsOrLarge) {
  struct Step {
    f32 at;
    f64 troops;
    bool notice;  // else a red line of priority Yours
    const char* bar = "";  // the bar's text after the notice
  };
  // The time kept is that of the latest attack, not of the latest notice. The
  // notice at 700 joins the one of 699 still on show, troops and all.
  const std::vector<Step> steps{{0, 500, true, "Bern attacks you with 500 troops"},
                                {100, 500, false},
                                {399, 2000, false},
                                {699, 500, true, "Bern attacks you with 500 troops"},
                                {700, 2001, true, "Bern attacks you with 2.5K troops"},
                                {701, 2000, false}};
  hud_.feed_state.message_log.emplace();
  for (const Step& s : steps) {
    hud_.messages.clear();
    hud_.feed_state.message_log->clear();
    feed({ev::AttackStarted{.attacker = 2, .target = 1, .troops = s.troops}}, s.at);
    // The bar's pushes are logged as alarms, the feed's red lines as Yours.
    std::vector<FeedLogLine> alarms;
    std::ranges::copy_if(*hud_.feed_state.message_log, std::back_inserter(alarms),
                         [](const FeedLogLine& l) { return l.priority == P::Alarm; });
    EXPECT_EQ(alarms.size(), s.notice ? 1u : 0u) << "at " << s.at;
    if (s.notice) {
      EXPECT_TRUE(hud_.messages.empty()) << "at " << s.at;
      const FeedLogLine& logged = alarms.front();
      EXPECT_FALSE(logged.has_place);
      // The bar holds one message about Bern's attacks: a new one each time the
      // old one has gone, else merged into it.
      const auto& q = hud_.feed_state.msgbar;
      ASSERT_EQ(q.lines.size() + q.waiting.size(), 1u) << "at " << s.at;
      const MsgBarEntry& n = q.lines.empty() ? q.waiting.front() : q.lines.front();
      EXPECT_EQ(n.subject, (MsgSubject{SubjectTag::Attack, 2}));
      EXPECT_EQ(n.about_realm, u16{2});
      EXPECT_EQ(n.lifetime, 6.0f);
      EXPECT_EQ(n.priority, 2);
      EXPECT_EQ(logged.text, s.bar) << "at " << s.at;
    } else {
      const std::vector<Line> red{
          {fmt::format("Bern attacks you with {}", s.troops == 500 ? "500" : "2.0K"), RED, P::Yours, {}}};
      EXPECT_EQ(lines(), red) << "at " << s.at;
    }
  }
  EXPECT_EQ(hud_.feed_state.wars_told.at(2), 701);
}

// Every message the feed hands to the bar, shown or waiting, in the bar's order.
std::vector<const MsgBarEntry*> bar_entries(const MsgBarQueue& q) {
  std::vector<const MsgBarEntry*> out;
  for (const MsgBarEntry& e : q.lines) out.push_back(&e);
  for (const MsgBarEntry& e : q.waiting) out.push_back(&e);
  return out;
}

// A launch at you goes to the bar alone, at the match clock when the HUD keeps
// one; a launch at a friend is a line of the list instead.
TEST_F(Feed, ALaunchAtYouIsQueuedOnTheBarAndLogged) {
  struct Case {
    bool match_clock;
    f32 shown_at;
  };
  m_.tick = 420;
  for (const Case& c : std::vector<Case>{{false, 5}, {true, 42}}) {
    hud_ = new_hud({}, {}, false);
    hud_.feed_state.match_clock = c.match_clock;
    hud_.feed_state.message_log.emplace();
    feed({ev::NukeLaunched{.owner = 2, .kind = sim::NukeKind::Atom, .target = 3, .target_owner = 1, .silo = 4}}, 5);
    const auto bar = bar_entries(hud_.feed_state.msgbar);
    ASSERT_EQ(bar.size(), 1u) << c.match_clock;
    EXPECT_EQ(bar[0]->body, MsgBody(msg::NukeLaunched{"Bern", 1, 0}));
    EXPECT_EQ(bar[0]->subject, (MsgSubject{SubjectTag::Launch, 2}));
    EXPECT_EQ(bar[0]->priority, 3);
    EXPECT_EQ(bar[0]->lifetime, 6.0f);
    EXPECT_EQ(bar[0]->shown_at, c.shown_at) << c.match_clock;
    const std::vector<FeedLogLine> logged{{"Bern launched an Atom Bomb at you", true, P::Alarm, true}};
    EXPECT_EQ(*hud_.feed_state.message_log, logged);
    EXPECT_TRUE(hud_.messages.empty());
  }
}

TEST_F(Feed, AnIncomingSpearheadRaisesItsOwnNotice) {
  feed({ev::AttackStarted{.attacker = 2, .target = 1, .troops = 800, .spearhead = true}}, 0);
  const auto bar = bar_entries(hud_.feed_state.msgbar);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0]->subject, (MsgSubject{SubjectTag::RealmNote, 2}));
  EXPECT_EQ(bar[0]->about_realm, u16{2});
  EXPECT_EQ(bar[0]->body, MsgBody(msg::Note{"Bern", "Bern sends a Spearhead into you with 800, held to its Wanderburg's ring", 800}));
}

TEST_F(Feed, ConquestsByYouRaiseNoticesByVictimKind) {
  hud_.feed_state.message_log.emplace();
  feed({ev::PlayerConquered{.victim = 3, .by = 1, .gold = 50}, ev::PlayerConquered{.victim = 2, .by = 1, .gold = 70}},
       0);
  const auto bar = bar_entries(hud_.feed_state.msgbar);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0]->body, MsgBody(msg::TookTribes{{"Uri"}, 50}));
  EXPECT_EQ(bar[0]->subject, (MsgSubject{SubjectTag::Tribes, 0}));
  EXPECT_EQ(bar[0]->lifetime, 5.0f);
  EXPECT_EQ(bar[1]->body, MsgBody(msg::Defeated{"Bern", 70}));
  EXPECT_EQ(bar[1]->subject, (MsgSubject{SubjectTag::Defeat, 2}));
  EXPECT_EQ(bar[1]->lifetime, 6.0f);
  for (const MsgBarEntry* n : bar) EXPECT_EQ(n->priority, 1);
  const std::vector<FeedLogLine> logged{{"You took Uri: +50 gold", false, P::Yours, true},
                                        {"You defeated Bern: +70 gold", false, P::Yours, true}};
  EXPECT_EQ(*hud_.feed_state.message_log, logged);
  EXPECT_TRUE(hud_.messages.empty());
}

TEST_F(Feed, TheGrudgeLineComesOncePerNation) {
  feed({ev::AttackStarted{.attacker = 1, .target = 2, .troops = 500}}, 0);
  feed({ev::AttackStarted{.attacker = 1, .target = 2, .troops = 500}}, 400);
  m_.players[3].kind = sim::RealmKind::Nation;
  m_.players[3].outsider = true;
  feed({ev::AttackStarted{.attacker = 1, .target = 3, .troops = 500}}, 500);
  // Besides the grudge line only the minute's digest of the first two pushes.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Bern: grudge 60s · it strikes back first", "This minute: 2 pushes 1.0K"}));
  EXPECT_EQ(hud_.messages[0].count, 1u);
}

TEST_F(Feed, ARefusedOrderStillShowsItsSentence) {
  feed({ev::Refused{.player = 1, .reason = "Not enough gold"}}, 5);
  ASSERT_TRUE(hud_.refusal_caption);
  EXPECT_EQ(hud_.refusal_caption->text, "Not enough gold");
}

// A running campaign mission takes its step in the feed, with the tick's events.
TEST_F(Feed, ARunningMissionTakesItsStepInTheFeed) {
  m_.tick = 77;
  feed({ev::SpawnPhaseEnded{}}, 0);  // no mission: nothing to step
  hud_.mission_run = std::make_shared<campaign::CampaignRun>(campaign::start_campaign_run(game::Mission{}, false, true, std::nullopt));
  feed({ev::SpawnPhaseEnded{}}, 0);
  EXPECT_EQ(hud_.mission_run->spawn_ended, std::optional<u32>(77));
}

TEST_F(Feed, FeedRemembersTheTick) {
  m_.tick = 345;
  feed({}, 0);
  EXPECT_EQ(hud_.feed_state.last_feed_tick, 345u);
}

// ---- routing and the world news

TEST_F(Feed, RoutingByPriority) {
  post_feed_message(hud_, 3, "alarm", RED, 0, MapPoint{1.5f, 1.5f});
  post_feed_message(hud_, 2, "yours", RED, 0, MapPoint{2.5f, 1.5f});
  post_feed_message(hud_, 1, "chatter", RED, 0, MapPoint{3.5f, 1.5f});
  post_feed_message(hud_, 9, "odd", RED, 0, MapPoint{3.5f, 1.5f});
  const std::vector<Line> want{{"alarm", RED, P::Alarm, MapPoint{1.5f, 1.5f}},
                               {"yours", RED, P::Yours, MapPoint{2.5f, 1.5f}},
                               {"chatter", RED, P::Chatter, {}},
                               {"odd", RED, P::Chatter, {}}};
  EXPECT_EQ(lines(), want);
  EXPECT_EQ(realm_name_or_unclaimed(m_, 0), "unclaimed land");
  EXPECT_EQ(realm_name_or_unclaimed(m_, 2), "Bern");
}

TEST_F(Feed, WorldNewsComesOneLineEveryTwentySeconds) {
  post_feed_message(hud_, 0, "one", GREY, 0, MapPoint{0.5f, 0.5f});
  post_feed_message(hud_, 0, "two", GREY, 0.5f);
  post_feed_message(hud_, 0, "three", GREY, 1);
  EXPECT_EQ(texts(), std::vector<std::string>{"one"});
  EXPECT_EQ(hud_.messages[0].priority, P::World);
  EXPECT_EQ(hud_.messages[0].place, (MapPoint{0.5f, 0.5f}));
  release_world_news(hud_, 19.9f);
  EXPECT_EQ(hud_.messages.size(), 1u);
  release_world_news(hud_, 20);
  release_world_news(hud_, 39);
  EXPECT_EQ(texts(), (std::vector<std::string>{"one", "two"}));
  release_world_news(hud_, 40);
  EXPECT_EQ(texts(), (std::vector<std::string>{"one", "two", "three"}));
  // A line parked for 60 s without its turn goes stale unseen.
  post_feed_message(hud_, 0, "four", GREY, 41);
  release_world_news(hud_, 101);
  EXPECT_EQ(hud_.messages.size(), 3u);
  EXPECT_TRUE(hud_.feed_state.quiet_queue.empty());
}

TEST_F(Feed, UrgentNewsGoesFirstAndNeverGoesStale) {
  post_feed_message(hud_, 0, "first", GREY, 0);
  FeedState& s = hud_.feed_state;
  s.quiet_queue.push_back({"plain", std::nullopt, GREY, 1, 0, false});
  s.quiet_queue.push_back({"urgent", std::nullopt, GREY, 1, 0, true});
  release_world_news(hud_, 70);
  EXPECT_EQ(texts(), (std::vector<std::string>{"first", "urgent"}));
  EXPECT_TRUE(s.quiet_queue.empty());  // "plain" went stale
}

TEST_F(Feed, OnTheMatchClockAStillClockCountsTicks) {
  FeedState& s = hud_.feed_state;
  s.match_clock = true;
  s.last_feed_tick = 1000;
  post_feed_message(hud_, 0, "first", GREY, 5);
  post_feed_message(hud_, 0, "second", GREY, 5);
  s.last_feed_tick = 1199;
  release_world_news(hud_, 5);
  EXPECT_EQ(hud_.messages.size(), 1u);
  s.last_feed_tick = 1200;
  release_world_news(hud_, 5);
  EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Feed, ThePassesReleaseParkedNewsAfterTheLoop) {
  post_feed_message(hud_, 0, "first", GREY, 0);
  post_feed_message(hud_, 0, "second", GREY, 1);
  feed({}, 21);
  EXPECT_EQ(texts(), (std::vector<std::string>{"first", "second"}));
}


// ---- alliance lines

constexpr u32 INK_AMBER = feed_rgba(255, 179, 71);

TEST_F(Feed, AllianceLinesFromTheTicksEvents) {
  m_.tick = 1000;
  struct Case {
    const char* name;
    std::vector<sim::Event> events;
    std::vector<AllianceNewsLine> lines;
  };
  const std::vector<Case> cases{
      {"formed", {ev::AllianceFormed{.a = 2, .b = 1}}, {{"Allied with Bern for 5:00", P::Yours, GREEN}}},
      {"others ally", {ev::AllianceFormed{.a = 2, .b = 3}}, {}},
      {"you break", {ev::AllianceBroken{.by = 1, .with = 2}},
       {{"You broke your alliance with Bern: a traitor for 30:00", P::Yours, RED}}},
      {"they break", {ev::AllianceBroken{.by = 2, .with = 1}}, {{"Bern broke your alliance", P::Alarm, RED}}},
      {"ran out", {ev::AllianceExpired{.a = 1, .b = 3}}, {{"Your alliance with Uri ran out", P::Yours, INK_AMBER}}},
      {"they refuse", {ev::AllianceRejected{.from = 1, .by = 2}}, {{"Bern declined your alliance", P::Chatter, GREY}}},
      {"you refuse", {ev::AllianceRejected{.from = 2, .by = 1}}, {{"You declined Bern's alliance", P::Chatter, GREY}}},
      {"troops sent", {ev::Donation{.from = 1, .to = 2, .troops = 1500, .gold = 0.5}},
       {{"You sent 1.5K troops to Bern", P::Yours, GREEN}}},
      {"both received", {ev::Donation{.from = 2, .to = 1, .troops = 10, .gold = 20}},
       {{"Bern sent you 10 troops and 20 gold", P::Yours, GREEN}}},
      {"less than one of both reads as gold", {ev::Donation{.from = 2, .to = 1, .troops = 0.5, .gold = 0.5}},
       {{"Bern sent you 0 gold", P::Yours, GREEN}}},
      {"you decline a renewal of no alliance", {ev::RenewalDeclined{.by = 1, .from = 2}},
       {{"You declined Bern's renewal", P::Chatter, GREY}}},
      {"they decline a renewal of no alliance", {ev::RenewalDeclined{.by = 2, .from = 1}},
       {{"Bern declined to renew", P::Yours, INK_AMBER}}},
  };
  for (const Case& c : cases) {
    AllianceWatch watch;
    EXPECT_EQ(alliance_news(watch, m_, 1, c.events), c.lines) << c.name;
  }
}

TEST_F(Feed, ADeclinedRenewalTellsTheTimeLeft) {
  m_.tick = 1000;
  m_.diplomacy->alliances.push_back({.since = 0, .until = 2234, .a = 2, .b = 1});
  m_.diplomacy->alliances.push_back({.since = 0, .until = 900, .a = 1, .b = 3});
  AllianceWatch watch;
  const std::vector<AllianceNewsLine> want{
      {"Bern declined to renew: the alliance ends in 2:04", P::Yours, INK_AMBER},
      {"You declined Uri's renewal: the alliance ends in 0:00", P::Chatter, GREY}};
  EXPECT_EQ(alliance_news(watch, m_, 1,
                          std::vector<sim::Event>{ev::RenewalDeclined{.by = 2, .from = 1},
                                                  ev::RenewalDeclined{.by = 1, .from = 3}}),
            want);
}

TEST_F(Feed, RenewedAndAcceptedAlliancesNeedTheWatch) {
  AllianceWatch watch;
  m_.diplomacy->alliances.push_back({.since = 0, .until = 3000, .a = 1, .b = 3});
  m_.diplomacy->alliance_requests.push_back({.tick = 0, .asking = 1, .asked = 2});
  EXPECT_TRUE(alliance_news(watch, m_, 1, {}).empty());
  m_.tick = 10;
  m_.diplomacy->alliance_requests.clear();
  m_.diplomacy->alliances.push_back({.since = 10, .until = 3010, .a = 1, .b = 2});
  const std::vector<AllianceNewsLine> want{{"Bern accepted your alliance: allied for 5:00", P::Yours, GREEN},
                                           {"Alliance with Uri renewed: 5:00 more", P::Yours, GREEN}};
  EXPECT_EQ(alliance_news(watch, m_, 1,
                          std::vector<sim::Event>{ev::AllianceFormed{.a = 2, .b = 1}, ev::AllianceFormed{.a = 1, .b = 3}}),
            want);
  // Without a local realm the watch forgets what it saw.
  EXPECT_TRUE(alliance_news(watch, m_, std::nullopt, {}).empty());
  EXPECT_TRUE(watch.allies.empty());
}

TEST_F(Feed, AnAskThatVanishesUnanswered) {
  struct Case {
    const char* name;
    sim::AllianceRequest ask;
    std::function<void(sim::Match&)> then;
    std::vector<sim::Event> events;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"yours", {.asking = 1, .asked = 2}, [](sim::Match&) {}, {}, {"Bern did not answer your alliance ask"}},
      {"theirs", {.asking = 2, .asked = 1}, [](sim::Match&) {}, {}, {"Bern's alliance ask ran out"}},
      {"at war", {.asking = 1, .asked = 2},
       [](sim::Match& m) {
         sim::AttackState a;
         a.attacker = 2;
         a.target = 1;
         m.attacks.push_back(std::move(a));
       }, {},
       {"The alliance ask between you and Bern ended: you are at war"}},
      {"the other fell", {.asking = 1, .asked = 2}, [](sim::Match& m) { m.players[2].alive = false; }, {}, {}},
      {"refused this tick", {.asking = 1, .asked = 2}, [](sim::Match&) {},
       {ev::AllianceRejected{.from = 1, .by = 2}}, {"Bern declined your alliance"}},
  };
  for (const Case& c : cases) {
    sim::Match m = m_;
    m.diplomacy->alliance_requests = {c.ask};
    AllianceWatch watch;
    alliance_news(watch, m, 1, {});
    m.diplomacy->alliance_requests.clear();
    c.then(m);
    m.tick = 5;
    std::vector<std::string> texts;
    for (const AllianceNewsLine& l : alliance_news(watch, m, 1, c.events)) texts.push_back(l.text);
    EXPECT_EQ(texts, c.lines) << c.name;
  }
}

TEST_F(Feed, TheFeedListsTheAllianceLines) {
  feed({ev::AllianceFormed{.a = 1, .b = 2}}, 3);
  EXPECT_EQ(lines(), (std::vector<Line>{{"Allied with Bern for 5:00", GREEN, P::Yours, {}}}));
}

// The diplomacy lines come with the scans before the event loop: ahead of the
// loop's own lines of the tick, whatever the order of the events. On the match
// clock too, each line is stamped with the caller's time.
TEST_F(Feed, TheDiplomacyLinesComeBeforeTheLoopsLines) {
  hud_.feed_state.match_clock = true;
  m_.tick = 900;
  feed({ev::AttackStarted{.attacker = 1, .target = 2, .troops = 500}, ev::AllianceFormed{.a = 3, .b = 1}}, 3.5f);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Allied with Uri for 5:00", "Bern: grudge 60s \u00b7 it strikes back first"}));
  for (const FeedMessage& f : hud_.messages) EXPECT_EQ(f.time, 3.5f) << f.text;
}

// ---- the why-not key of a refusal

TEST(WhyNotKey, EveryRowIsFoundByItsOwnKey) {
  for (std::string_view key : why_not_keys) {
    const auto found = click_refusal_text(key);
    ASSERT_TRUE(found) << key;
    // The first row of that text; the table has each key once.
    EXPECT_EQ(*found, key);
    EXPECT_EQ(found->data(), std::ranges::find(why_not_keys, key)->data()) << key;
  }
}

TEST(WhyNotKey, DecoratedAndFoldedForms) {
  const std::vector<std::pair<std::string_view, std::optional<std::string_view>>> cases{
      {"Wanderburg: none of their border within 30 tiles", "none of their border within 30 tiles"},
      {"Airlift: out of reach", "out of reach"},
      {"Wanderburg: Airlift: too few troops for a drop", "too few troops for a drop"},
      {"out of reach by 40 tiles", "out of reach"},
      {"too close to your own land (12 tiles)", "too close to your own land"},
      {"not enough gold · right-click to see why", "not enough gold"},
      {"they are in their start grace for 30 s", "nations and you are at peace"},
      {"nations and you are at peace for 2:00", "nations and you are at peace"},
      {"your country is jammed for 12 s", "your country is jammed"},
      {"the invaders' land", "the neighbours' land"},
      {"the invaders' land is closed", "the neighbours' land"},
      {"the invaders do not talk", "the neighbours do not talk"},
      {"Airlift: stronghold blocks the drop", std::nullopt},
      {"Airlift:out of reach", std::nullopt},
      {"", std::nullopt},
      {"The land is claimed. Fight!", std::nullopt},
      {"not enough gold to build", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(click_refusal_text(text), key) << text;
}

// The sentences the simulation refuses orders with at its intent gate each
// find their own row.
TEST(WhyNotKey, TheIntentGateSentencesFindTheirRows) {
  const std::vector<std::string_view> refusals{
      "attack land", "choose one of the cultures", "choose your start first", "cultures are off in this match",
      "needs the Satellites project", "no laser in orbit and no Wanderburg", "no such attack", "no such bomb",
      "no such unit", "only in a game with one player", "pausing is the lockstep's own",
      "the horse comes from the sea now", "the match has started", "the neighbours do not talk",
      "there is no jam to end", "tribes have no culture", "wait for the match to start", "you have no start yet",
      "you have surrendered", "your Réduit is up: no attacks until it ends", "your country is jammed",
      "your culture is already chosen", "your realm mourns its Leader: no attacks until his Sister takes over"};
  for (std::string_view r : refusals) EXPECT_EQ(click_refusal_text(r), r) << r;
}

// ---- the message feed strip

TEST(FeedStripFade, TheBoxFadesWithItsText) {
  struct Case {
    f32 left;  // seconds to expiry
    f32 fill, text;
  };
  const std::vector<Case> cases{{12, 1, 1}, {2.5f, 1, 1}, {1, 0.25f, 0.25f}, {0.5f, 0, 0}, {0.25f, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    const FeedRowFade f = feed_row_fade(100, 100 + FEED_LIFE_SECONDS - c.left);
    EXPECT_FLOAT_EQ(f.fill, c.fill) << c.left;
    EXPECT_FLOAT_EQ(f.text, c.text) << c.left;
  }
}

TEST(FeedStripRows, TheMostImportantAndNewestFitTheRoom) {
  struct Case {
    const char* name;
    std::vector<FeedRowSize> rows;
    f32 room;
    bool touch;
    std::vector<bool> shown;
  };
  const std::vector<Case> cases{
      {"room for two of five",
       {{20, P::World}, {20, P::World}, {20, P::Alarm}, {20, P::World}, {20, P::World}},
       40,
       false,
       {false, false, true, false, true}},
      {"the most important one that fits alone shows", {{20, P::World}, {40, P::Alarm}}, 40, false, {false, true}},
      {"the first always shows", {{20, P::World}, {90, P::Alarm}}, 40, false, {false, true}},
      {"the first always shows, with no room at all", {{20, P::Alarm}}, 0, false, {true}},
      {"in the touch layout a first taller than the room is cut", {{20, P::World}, {90, P::Alarm}}, 40, true,
       {false, false}},
      {"in the touch layout the rows that fit stay", {{20, P::World}, {20, P::Alarm}}, 40, true, {true, true}},
      {"a tall one is skipped, a smaller later one taken",
       {{20, P::World}, {30, P::Yours}, {20, P::Alarm}},
       40,
       false,
       {true, false, true}},
      {"all fit", {{20, P::World}, {20, P::Yours}}, 40, false, {true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_feed_rows(c.rows, c.room, 3, c.touch), c.shown) << c.name;
}

class FeedStrip : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // One frame; the floating area places itself once it has measured itself.
  void frame() {
    out_ = h_.frame_ctx([&](ui::Context& ctx) {
      rect_ = message_feed_strip(ctx, {.messages = messages_, .now = now_, .room = room_, .top = 60, .actions = &actions_});
    });
  }
  // One frame, and the shapes it painted on every layer, described.
  std::vector<std::string> painted_frame() {
    std::vector<ui::Shape> painted;
    out_ = h_.frame_ctx([&](ui::Context& ctx) {
      rect_ = message_feed_strip(ctx, {.messages = messages_, .now = now_, .room = room_, .top = 60, .actions = &actions_});
      for (const ui::LayerId layer : ctx.graphics().layer_ids())
        for (const ui::ClippedShape& s : ctx.graphics().list(layer)) painted.push_back(s.shape);
    });
    return ui::testing::describe_shapes(painted);
  }
  std::vector<std::string> labels(ui::WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : out_.platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
    actions_.clear();
  }
  void click(const ui::WidgetReport* w) {
    ASSERT_TRUE(w);
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  std::vector<FeedMessage> messages_;
  HudActions actions_;
  ui::FullOutput out_;
  f32 now_ = 10;
  f32 room_ = 600;
  ui::Rect rect_ = ui::Rect::nothing();
};

// The strip answers the rectangle its rows take, with Go buttons or without
// (the frame names it "dispatches" among the panels a window shot reports).
// The feed's lines as laid out: whole until 9.5 s, half at 10.5 s, gone from
// 11.5 s (every colour byte, alpha too, faded and rounded); the repeat count from
// the second time; the touch layout's words; a badged row wrapped 22 points earlier.
TEST_F(FeedStrip, TheLinesFadeWithAgeAndWrapEarlierBesideABadge) {
  struct Case {
    const char* name;
    f32 age;
    u32 count;
    u8 badge;
    bool touch;
    ui::Color32 colour;
    std::string text;
    f32 wrap;
  };
  const auto rgba = [](u8 r, u8 g, u8 b, u8 a) { return ui::Color32::from_rgba_premultiplied(r, g, b, a); };
  const std::vector<Case> cases{
      {"9.5 s old", 9.5f, 1, NO_BADGE, false, rgba(200, 100, 50, 255), "Click Bern", 284},
      {"10.5 s old", 10.5f, 1, NO_BADGE, false, rgba(100, 50, 25, 128), "Click Bern", 284},
      {"11.5 s old", 11.5f, 1, NO_BADGE, false, rgba(0, 0, 0, 0), "Click Bern", 284},
      {"long gone", 40, 1, NO_BADGE, false, rgba(0, 0, 0, 0), "Click Bern", 284},
      {"twice", 0, 2, NO_BADGE, false, rgba(200, 100, 50, 255), "Click Bern  x2", 284},
      {"touch", 0, 1, NO_BADGE, true, rgba(200, 100, 50, 255), "Tap Bern", 284},
      {"badged", 0, 1, 3, false, rgba(200, 100, 50, 255), "Click Bern", 262},
  };
  for (const Case& c : cases) {
    const std::vector<FeedMessage> messages{
        {.text = "Click Bern", .colour = feed_rgba(200, 100, 50), .time = 100, .count = c.count, .badge = c.badge},
        {.text = "next", .time = 100}};
    std::vector<std::shared_ptr<const ui::Galley>> lines;
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::Painter painter = ctx.layer_painter(ui::LayerId::background());
      lines = feed_line_texts(messages, 100 + c.age, c.touch, painter);
    });
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0]->text(), c.text) << c.name;
    EXPECT_EQ(lines[1]->text(), "next") << c.name;
    EXPECT_EQ(lines[0]->job->sections.at(0).format.color, c.colour) << c.name;
    EXPECT_EQ(lines[0]->job->wrap.max_width, c.wrap) << c.name;
    EXPECT_EQ(lines[0]->job->sections.at(0).format.font_id, ui::body_font(13)) << c.name;
  }
}

// A card whose words have faded is gone with them: no empty box, no empty Go.
TEST_F(FeedStrip, AFadedOutRowIsNotDrawn) {
  struct Case {
    f32 left;  // seconds to expiry
    bool shown;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.5f, false}, Case{0.25f, false}}) {
    messages_ = {{.text = "Bern fell", .place = MapPoint{3, 4}, .time = 100}, {.text = "later", .time = 105}};
    now_ = 100 + FEED_LIFE_SECONDS - c.left;
    settle();
    EXPECT_EQ(h_.report(ui::WidgetType::Label, "Bern fell") != nullptr, c.shown) << c.left;
    EXPECT_EQ(h_.report(ui::WidgetType::Button, "Go") != nullptr, c.shown) << c.left;
    ASSERT_TRUE(h_.report(ui::WidgetType::Label, "later")) << c.left;
    if (!c.shown) {
      EXPECT_NEAR(h_.report(ui::WidgetType::Label, "later")->rect.min.y, 60, 1) << "it takes the top";
    }
  }
}

TEST_F(FeedStrip, TheStripAnswersTheRectangleOfItsRows) {
  for (const bool place : {false, true}) {
    Hud hud = new_hud({}, {}, false);
    push_feed_message(hud, "The land is claimed. Fight!", WHITE, 9, P::Yours);
    if (place) hud.messages.back().place = MapPoint{3, 4};
    messages_ = hud.messages;
    settle();
    const auto row = std::ranges::find_if(out_.platform_output.widgets, [](const ui::WidgetReport& w) {
      return w.info.label == "The land is claimed. Fight!";
    });
    ASSERT_NE(row, out_.platform_output.widgets.end()) << place;
    EXPECT_TRUE(rect_.is_positive()) << place;
    EXPECT_TRUE(rect_.contains(row->rect.min) && rect_.contains(row->rect.max)) << place;
    EXPECT_NEAR(rect_.max.x, 1280 - 12, 1) << place;
    EXPECT_NEAR(rect_.min.y, 60, 1) << place;
  }
}

// A badged card paints its invader's badge, 18 points, 8 in from the card's
// left edge and centred on it; a card with the room of another badge byte paints none.
TEST_F(FeedStrip, ABadgedCardPaintsItsInvadersBadge) {
  for (const u8 badge : {u8{0}, u8{1}, u8{2}, u8{7}, NO_BADGE}) {
    messages_ = {{.text = "Aliens: 3 projects, 6 posts, 6 SAMs", .time = 9, .badge = badge}};
    settle();
    const std::vector<std::string> all = painted_frame();
    const ui::WidgetReport* row = h_.report(ui::WidgetType::Label, "Aliens: 3 projects, 6 posts, 6 SAMs");
    ASSERT_TRUE(row) << int{badge};
    for (u8 k = 0; k < INVADER_BADGE_COUNT; ++k) {
      const std::vector<std::string> want = ui::testing::describe_shapes(badge_shapes(
          ui::Rect::from_min_size({row->rect.min.x + 8, row->rect.center().y - 9}, ui::Vec2::splat(18)), InvaderBadge{k}));
      EXPECT_EQ(std::ranges::search(all, want).begin() != all.end(), k == badge) << int{badge} << " as " << int{k};
    }
  }
}

TEST_F(FeedStrip, RowsShowTheirTextWithTheRepeatCount) {
  Hud hud = new_hud({}, {}, false);
  for (int i = 0; i < 3; ++i) push_feed_message(hud, "Encircled 12 tiles of Bern", GOLD, 9, P::Yours);
  push_feed_message(hud, "The land is claimed. Fight!", WHITE, 9, P::Yours);
  messages_ = hud.messages;
  settle();
  EXPECT_EQ(labels(ui::WidgetType::Label),
            (std::vector<std::string>{"Encircled 12 tiles of Bern  x3", "The land is claimed. Fight!"}));
  EXPECT_TRUE(labels(ui::WidgetType::Button).empty());
}

TEST_F(FeedStrip, WithRoomForTwoTheAlarmAndTheNewestShow) {
  for (int i = 0; i < 4; ++i) messages_.push_back({.text = fmt::format("world {}", i), .time = 9, .priority = P::World});
  messages_.insert(messages_.begin() + 1, FeedMessage{.text = "alarm", .time = 9, .priority = P::Alarm});
  settle();
  const ui::WidgetReport* one = h_.report(ui::WidgetType::Label, "alarm");
  ASSERT_TRUE(one);
  room_ = 2 * one->rect.height() + 16;  // two rows with their spacing, not three
  settle();
  EXPECT_EQ(labels(ui::WidgetType::Label), (std::vector<std::string>{"alarm", "world 3"}));
}

TEST_F(FeedStrip, GoLooksThereAndMarksTheRealmItNames) {
  messages_.push_back({.text = "plain", .place = MapPoint{7.5f, 2.5f}, .time = 9});
  messages_.push_back({.text = "named", .place = MapPoint{3.5f, 4.5f}, .realm = u16{2}, .time = 9});
  settle();
  std::vector<const ui::WidgetReport*> go;
  for (const ui::WidgetReport& w : out_.platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Button && w.info.label == "Go") go.push_back(&w);
  ASSERT_EQ(go.size(), 2u);
  const ui::WidgetReport second = *go[1];
  click(go[0]);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* look = std::get_if<hud_action::LookAt>(&actions_[0]);
  ASSERT_TRUE(look);
  EXPECT_EQ(look->x, 7.5f);
  EXPECT_EQ(look->z, 2.5f);
  actions_.clear();
  click(&second);
  ASSERT_EQ(actions_.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<hud_action::LookAt>(actions_[0]));
  const auto* ping = std::get_if<hud_action::PingMark>(&actions_[1]);
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->realm, 2);
  EXPECT_EQ(ping->x, 3.5f);
}

// "Go" and "?" wear the shared chip face, with the row's fades: the row fully
// lit, then its text and its box half gone together; once the words are gone
// the row, its box and its buttons are gone too.
TEST_F(FeedStrip, TheGoAndHelpButtonsWearTheChipFace) {
  struct Case {
    f32 now;
    f32 text_fade, fill_fade;
    bool shown;
  };
  const Case cases[] = {{10, 1, 1, true}, {19.5f, 0.5f, 0.5f, true}, {20.75f, 0, 0, false}};
  for (const Case& c : cases) {
    now_ = c.now;
    messages_ = {{.text = "Wanderburg: not enough gold", .place = MapPoint{7.5f, 2.5f}, .time = 9}};
    settle();
    const std::vector<std::string> all = painted_frame();
    std::vector<std::pair<const char*, ui::Rect>> buttons;
    for (const char* label : {"Go", "?"}) {
      const ui::WidgetReport* button = h_.report(ui::WidgetType::Button, label);
      if (!c.shown) {
        EXPECT_FALSE(button) << label << " at " << c.now;
        continue;
      }
      ASSERT_TRUE(button) << label << " at " << c.now;
      buttons.emplace_back(label, button->rect);
    }
    for (const auto& [label, rect] : buttons) {
      std::vector<ui::Shape> face;
      const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("face")};
      h_.frame_ctx([&](ui::Context& ctx) {
        ui::Painter p(ctx, layer, ctx.screen_rect());
        ui::paint_chip_button(p, rect, 0, label, c.text_fade, c.fill_fade);
        for (const ui::ClippedShape& s : ctx.graphics().list(layer)) face.push_back(s.shape);
      });
      const std::vector<std::string> want = ui::testing::describe_shapes(face);
      EXPECT_NE(std::ranges::search(all, want).begin(), all.end()) << label << " at " << c.now;
    }
  }
}

TEST_F(FeedStrip, TheHelpMarkOnlyBesideARefusal) {
  messages_.push_back({.text = "Claim called off · 1.2K home", .time = 9});
  messages_.push_back({.text = "Wanderburg: not enough gold", .time = 9});
  settle();
  EXPECT_EQ(labels(ui::WidgetType::Button), std::vector<std::string>{"?"});
  click(h_.report(ui::WidgetType::Button, "?"));
  ASSERT_EQ(actions_.size(), 1u);
  const auto* open = std::get_if<hud_action::OpenGlossary>(&actions_[0]);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->entry, "not enough gold");
}

// The frame shows the list under the clock and lets go of messages 12 s after their time.
TEST_F(FeedStrip, TheFrameShowsTheDispatchesAndExpiresOldMessages) {
  sim::Match m = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  push_feed_message(hud, "old", WHITE, 0, P::Yours);
  push_feed_message(hud, "The land is claimed. Fight!", WHITE, 2, P::Yours);
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  in.anim_time = 12.5f;
  for (int i = 0; i < 3; ++i) out_ = h_.frame_ctx([&](ui::Context& ctx) { run_hud(ctx, hud, in); });
  ASSERT_EQ(hud.messages.size(), 1u);
  const ui::WidgetReport* row = h_.report(ui::WidgetType::Label, "The land is claimed. Fight!");
  ASSERT_TRUE(row);
  EXPECT_GT(row->rect.min.y, hud.top_right_stack.max.y);
  EXPECT_NEAR(row->rect.max.x, 1280 - 12, 120);
}

// On the match clock the list ages by ticks (0.1 s a tick), whatever the
// frame's clock; a message is stamped with the time its caller gives (a caller
// on the match clock gives the match's time), never with the feed's last tick:
// at tick 1000 a message of 80 s has left, one of 95 s still shows.
TEST_F(FeedStrip, OnTheMatchClockMessagesAgeByTicks) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.tick = 1000;
  Hud hud = new_hud({}, {}, false);
  hud.feed_state.match_clock = true;
  EXPECT_FLOAT_EQ(message_clock(hud, m, 5.0f), 100.0f);
  hud.feed_state.last_feed_tick = 950;
  push_feed_message(hud, "old", WHITE, 80, P::Yours);
  EXPECT_FLOAT_EQ(hud.messages.back().time, 80.0f);
  push_feed_message(hud, "The land is claimed. Fight!", WHITE, 95, P::Yours);
  EXPECT_FLOAT_EQ(hud.messages.back().time, 95.0f);
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  in.anim_time = 5.0f;
  for (int i = 0; i < 3; ++i) out_ = h_.frame_ctx([&](ui::Context& ctx) { run_hud(ctx, hud, in); });
  ASSERT_EQ(hud.messages.size(), 1u);
  EXPECT_EQ(hud.messages[0].text, "The land is claimed. Fight!");
  EXPECT_TRUE(h_.report(ui::WidgetType::Label, "The land is claimed. Fight!"));
  hud.feed_state.match_clock = false;
  EXPECT_FLOAT_EQ(message_clock(hud, m, 5.0f), 5.0f);
}

}  // namespace
}  // namespace wq::hud::feed_test
