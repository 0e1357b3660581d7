// The feed's arms for waves, stages and outsiders over staged events: the
// lines folded per tick, their colour to a victim and to an onlooker, and the
// quiet queue that news to a spectator waits in.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/wave_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/modes_record.h"

namespace wq::hud::wave_arms_test {
namespace {

namespace ev = sim::events;
using P = FeedPriority;

constexpr u32 WAVE_WHITE = feed_rgba(242, 244, 248);
constexpr u32 WAVE_GREEN = feed_rgba(94, 227, 111);
constexpr u32 WAVE_RED = feed_rgba(255, 92, 92);
constexpr u32 WAVE_GOLD = feed_rgba(255, 205, 82);

struct WaveLine {
  std::string text;
  u32 colour = 0;
  P priority = P::Yours;
  friend bool operator==(const WaveLine&, const WaveLine&) = default;
  friend void PrintTo(const WaveLine& l, std::ostream* os) {
    *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority);
  }
};

// Zug (1, local), Bern (2), Uri (3); realms 4 to 7 are outsiders: the
// neighbours Ticino, Jura and Glarus, and the Aliens.
sim::Match outsider_match() {
  sim::Match m = sim::testing::arms_match(300, 100, 7);
  const char* names[] = {"", "Zug", "Bern", "Uri", "Ticino", "Jura", "Glarus", "Aliens"};
  for (u16 r = 1; r <= 7; ++r) m.players[r].name = names[r];
  m.settings.outsiders.emplace();
  for (u16 r = 4; r <= 7; ++r) {
    sim::Outsider o{.name = names[r]};
    if (r == 7) o.how = sim::Entry::Landings{.count = 2, .r = 5};
    m.settings.outsiders->cast.push_back(o);
    m.players[r].outsider = true;
    m.players[r].outsider_group = static_cast<u8>(r - 4);
  }
  m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = 7, .victims = {1, 3}});
  return m;
}

class WaveArms : public ::testing::Test {
 public:
  void feed(std::vector<sim::Event> events, std::optional<u16> local = 1, f32 now = 100) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<WaveLine> lines() const {
    std::vector<WaveLine> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority});
    return out;
  }
  sim::Match m_ = outsider_match();
  Hud hud_ = new_hud({}, {}, false);
};

struct WaveCase {
  const char* name;
  std::function<void(sim::Match&)> stage;
  std::vector<sim::Event> events;
  std::optional<u16> local;
  std::vector<WaveLine> want;
};

TEST_F(WaveArms, EachTicksLines) {
  const auto teams_vs_ai = [](sim::Match& m) {
    m.settings.vs_ai = true;
    for (u16 r = 1; r <= 3; ++r) m.players[r].in_team = true;
    m.players[1].team = 0;
    m.players[2].team = 1;
    m.players[3].team = 1;
  };
  const auto zug_in_team_one = [&](sim::Match& m) {
    teams_vs_ai(m);
    m.players[1].team = 1;
  };
  const auto through_uri = [](sim::Match& m) {
    m.modes->vs_ai_state.plan = sim::Wave{.launch_at = 1200, .entries = {{.through = 1, .via = 3, .nation = 2}}};
  };
  const std::vector<WaveCase> cases{
      {"three neighbours warned for one arrival",
       {},
       {ev::OutsidersWarned{.who = 4, .at = 1200}, ev::OutsidersWarned{.who = 5, .at = 1200},
        ev::OutsidersWarned{.who = 6, .at = 1200}},
       1,
       {{"Ticino, Jura and Glarus arrive at 2:00", WAVE_RED, P::Alarm}}},
      {"two neighbours warned for two arrivals",
       {},
       {ev::OutsidersWarned{.who = 4, .at = 1200}, ev::OutsidersWarned{.who = 5, .at = 1800}},
       1,
       {{"Ticino arrives at 2:00", WAVE_RED, P::Alarm}, {"Jura arrives at 3:00", WAVE_RED, P::Alarm}}},
      {"the Aliens warn their victim",
       {},
       {ev::OutsidersWarned{.who = 7, .at = 1200, .victims = {1, 3}}},
       1,
       {{"Aliens will land at 2:00 on you and Uri", WAVE_RED, P::Alarm}}},
      {"the Aliens warn an onlooker",
       {},
       {ev::OutsidersWarned{.who = 7, .at = 1200, .victims = {3}}},
       1,
       {{"Aliens will land at 2:00 in Uri", WAVE_WHITE, P::Alarm}}},
      {"the Aliens to a spectator: quiet news",
       {},
       {ev::OutsidersWarned{.who = 7, .at = 1200, .victims = {1, 3}}},
       std::nullopt,
       {{"Aliens will land at 2:00 in Zug and Uri", WAVE_WHITE, P::World}}},
      {"two neighbours and the Aliens arrive",
       {},
       {ev::OutsidersArrived{.who = 4}, ev::OutsidersArrived{.who = 7}, ev::OutsidersArrived{.who = 5}},
       1,
       {{"Ticino and Jura have arrived", WAVE_RED, P::Alarm}, {"Aliens have landed", WAVE_RED, P::Alarm}}},
      {"one neighbour arrives", {}, {ev::OutsidersArrived{.who = 6}}, 1, {{"Glarus has arrived", WAVE_RED, P::Alarm}}},
      {"a stage without a winner",
       {},
       {ev::StageWon{.stage = 2, .name = "Bern", .winner = 0}},
       1,
       {{"Stage 2 \u00b7 Bern: nobody", WAVE_WHITE, P::World}}},
      {"a stage you won",
       {},
       {ev::StageWon{.stage = 1, .name = "Uri", .winner = 1}},
       1,
       {{"Stage 1 \u00b7 Uri to Zug", WAVE_GOLD, P::World}}},
      {"a stage another won",
       {},
       {ev::StageWon{.stage = 1, .name = "Uri", .winner = 2}},
       1,
       {{"Stage 1 \u00b7 Uri to Bern", WAVE_WHITE, P::World}}},
      {"a wave at team 0",
       teams_vs_ai,
       {ev::WaveComing{.at = 1200, .from = {2}}},
       1,
       {{"Wave from Bern \u00b7 leaves at 2:00", WAVE_RED, P::Alarm}}},
      {"a wave seen from team 1",
       zug_in_team_one,
       {ev::WaveComing{.at = 1200, .from = {2}}},
       1,
       {{"Wave from Bern \u00b7 leaves at 2:00", WAVE_GREEN, P::World}}},
      {"a wave outside a match against the AI, through Uri",
       through_uri,
       {ev::WaveComing{.at = 1200, .from = {2}}},
       1,
       {{"Wave from Bern \u00b7 leaves at 2:00 \u00b7 through Uri", WAVE_WHITE, P::World}}},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = outsider_match();
    hud_ = new_hud({}, {}, false);
    if (c.stage) c.stage(m_);
    feed(c.events, c.local);
    EXPECT_EQ(lines(), c.want);
  }
}

TEST_F(WaveArms, AnInvadersLinesTakeItsBadge) {
  feed({ev::OutsidersArrived{.who = 7}, ev::OutsidersArrived{.who = 4}});
  ASSERT_EQ(hud_.messages.size(), 2u);
  EXPECT_EQ(hud_.messages[0].badge, 1);
  EXPECT_EQ(hud_.messages[1].badge, NO_BADGE);
}

TEST_F(WaveArms, ASpectatorsOutsiderNewsWaitsInTheQuietQueue) {
  hud_.feed_state.quiet_release_time = 95;
  feed({ev::OutsidersArrived{.who = 4}}, std::nullopt);
  EXPECT_TRUE(hud_.messages.empty());
  ASSERT_EQ(hud_.feed_state.quiet_queue.size(), 1u);
  EXPECT_EQ(hud_.feed_state.quiet_queue.front().text, "Ticino has arrived");
}

// The kit line: the long form on a desktop, the short one on a phone, its full
// list as the line's second text only when it says more.
TEST_F(WaveArms, AnOutsidersKitLine) {
  struct Case {
    const char* name;
    u16 who;
    u32 projects;
    sim::Kit kit;
    u8 layout;
    std::optional<u16> local;
    std::optional<std::string> text;
    std::optional<std::string> target;
  };
  const sim::Kit small{.cities = 1, .silos = 3};
  const sim::Kit big{.cities = 2, .posts = 4, .sams = 3, .airports = 1, .silos = 5, .ports = 2, .warships = 6};
  const std::vector<Case> cases{
      {"the whole kit fits: no second text", 4, 2, small, 0, 1, "Ticino: 2 projects, 1 city, 3 silos", std::nullopt},
      {"an invader goes by its name", 7, 0, small, 0, 1, "Aliens: 1 city, 3 silos", std::nullopt},
      {"on a phone the short form, the full list behind it", 4, 2, small, 2, 1, "Ticino: 1 city, 3 silos",
       "Ticino: 2 projects, 1 city, 3 silos"},
      {"nothing to tell writes nothing", 4, 0, sim::Kit{}, 0, 1, std::nullopt, std::nullopt},
      {"a realm beyond the list is ignored", 40, 2, small, 0, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = outsider_match();
    hud_ = new_hud({}, {}, false);
    hud_.layout_class = c.layout;
    feed({ev::OutsiderKit{.who = c.who, .projects = c.projects, .kit = c.kit}}, c.local);
    if (!c.text) {
      EXPECT_TRUE(hud_.messages.empty());
      continue;
    }
    ASSERT_EQ(hud_.messages.size(), 1u);
    EXPECT_EQ(hud_.messages[0].text, *c.text);
    EXPECT_EQ(hud_.messages[0].colour, WAVE_WHITE);
    EXPECT_EQ(hud_.messages[0].priority, P::Alarm);
    EXPECT_EQ(hud_.messages[0].target, c.target);
  }
  // A long kit is cut on the line and told whole in its second text.
  feed({ev::OutsiderKit{.who = 5, .projects = 3, .kit = big}});
  ASSERT_FALSE(hud_.messages.empty());
  EXPECT_EQ(hud_.messages.back().text, "Jura: 3 projects, 2 cities, 4 posts, 5 silos");
  EXPECT_EQ(hud_.messages.back().target, "Jura: 3 projects, 2 cities, 4 posts, 5 silos, 1 airport, 3 SAMs, 2 ports, 6 warships");
}

// The realms a line names: in event order, invaders left to their own lines,
// and realm 0 written as unclaimed land.
TEST(OutsiderLists, NamesAndFoldedRealms) {
  const sim::Match m = outsider_match();
  const std::vector<sim::Event> events{ev::OutsidersWarned{.who = 6, .at = 1200}, ev::OutsidersWarned{.who = 7, .at = 1200},
                                       ev::OutsidersArrived{.who = 5}, ev::OutsidersWarned{.who = 4, .at = 1800},
                                       ev::OutsidersWarned{.who = 4, .at = 1200}, ev::OutsidersArrived{.who = 7},
                                       ev::OutsidersArrived{.who = 6}};
  EXPECT_EQ(warned_outsiders_at(m, events, 1200), (std::vector<u16>{6, 4}));
  EXPECT_EQ(warned_outsiders_at(m, events, 1800), (std::vector<u16>{4}));
  EXPECT_EQ(warned_outsiders_at(m, events, 600), std::vector<u16>{});
  EXPECT_EQ(arrived_outsiders(m, events), (std::vector<u16>{5, 6}));
  const std::vector<u16> realms{3, 0, 1, 3};
  EXPECT_EQ(join_realm_names(m, realms), (std::vector<std::string>{"Uri", "unclaimed land", "Zug", "Uri"}))
      << "in the list's order, repeats kept";
  EXPECT_TRUE(join_realm_names(m, std::vector<u16>{}).empty());
}

// An invader is known by how it comes, whatever its mode data names it: the
// world map's data calls the drop "Lunar Reich", Switzerland's "The Lunar Reich".
TEST(InvaderKind, ByHowTheOutsiderComes) {
  struct Case {
    const char* name;
    sim::Entry how;
    std::optional<u8> kind;
  };
  const Case cases[] = {
      {"Atlantis", sim::Entry::Island{.r = 12}, 0},
      {"Aliens", sim::Entry::Landings{.count = 2}, 1},
      {"The Lunar Reich", sim::Entry::Drop{.pods = 3}, 2},
      {"Lunar Reich", sim::Entry::Drop{.pods = 3}, 2},
      {"Moon Men", sim::Entry::Drop{.pods = 1}, 2},
      {"Aliens", sim::Entry::Door{}, std::nullopt},  // a neighbour named like an invader stays a neighbour
  };
  for (const Case& c : cases) {
    sim::Match m = outsider_match();
    m.settings.outsiders->cast[3] = sim::Outsider{.name = c.name, .how = c.how};
    m.players[7].name = c.name;
    EXPECT_EQ(invader_kind_of(m, 7), c.kind) << c.name;
  }
  const sim::Match m = outsider_match();
  EXPECT_EQ(invader_kind_of(m, 4), std::nullopt);
  EXPECT_EQ(invader_kind_of(m, 1), std::nullopt);
  EXPECT_EQ(invader_kind_of(m, 99), std::nullopt);
}

// The Lunar Reich's feed lines under the world map's name: its own arrival
// line, badged, in red to its victim.
TEST_F(WaveArms, TheLunarReichUnderAnyName) {
  m_.settings.outsiders->cast[3] = sim::Outsider{.name = "Lunar Reich", .how = sim::Entry::Drop{.pods = 3}};
  m_.players[7].name = "Lunar Reich";
  feed({ev::OutsidersArrived{.who = 7}});
  EXPECT_EQ(lines(), (std::vector<WaveLine>{{"The Lunar Reich has landed", WAVE_RED, P::Alarm}}));
  ASSERT_FALSE(hud_.feed_state.message_badges.empty());
  EXPECT_EQ(hud_.feed_state.message_badges.back(), (std::pair<std::string, u8>{"The Lunar Reich has landed", 2}));
}

}  // namespace
}  // namespace wq::hud::wave_arms_test
