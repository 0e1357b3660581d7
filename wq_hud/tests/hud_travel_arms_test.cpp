// The feed's arms for landing boats, trades, airlifts and Supply Hubs over
// staged events: the lines with colour, priority and place, the counts that
// go into the minute's tally instead, and the landing-boat notice of the bar.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"

namespace wq::hud::travel_arms_test {
namespace {

namespace ev = sim::events;
using P = FeedPriority;

constexpr u32 TRAVEL_WHITE = feed_rgba(242, 244, 248);
constexpr u32 TRAVEL_GREEN = feed_rgba(94, 227, 111);
constexpr u32 TRAVEL_RED = feed_rgba(255, 92, 92);
constexpr u32 TRAVEL_GOLD = feed_rgba(255, 205, 82);

struct TravelLine {
  std::string text;
  u32 colour = 0;
  P priority = P::Yours;
  bool placed = false;
  friend bool operator==(const TravelLine&, const TravelLine&) = default;
  friend void PrintTo(const TravelLine& l, std::ostream* os) {
    *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority)
        << (l.placed ? " placed" : "");
  }
};

struct TravelCase {
  const char* name;
  std::function<void(sim::Match&)> stage;
  std::vector<sim::Event> events;
  std::vector<TravelLine> want;
};

class TravelArms : public ::testing::Test {
 public:
  static sim::Match fresh() {
    sim::Match m = test_support::three_realms_in_a_row();
    m.players[1].name = "Zug";
    m.players[2].name = "Bern";
    m.players[3].name = "Uri";
    return m;
  }
  void feed(std::vector<sim::Event> events, f32 now = 100, std::optional<u16> local = 1) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<TravelLine> lines() const {
    std::vector<TravelLine> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority, f.place.has_value()});
    return out;
  }
  sim::Match m_ = fresh();
  Hud hud_ = new_hud({}, {}, false);
};

TEST_F(TravelArms, EachEventItsLine) {
  const auto bern_hub_on_you = [](sim::Match& m) {
    m.air->airheads.push_back(sim::Airhead{.owner = 2, .victim = 1, .tile = 50});
  };
  const auto posts_off = [](sim::Match& m) { m.settings.disabled.push_back(sim::UnitKind::DefensePost); };
  const std::vector<TravelCase> cases{
      {"your boat lands: counted, not told", {}, {ev::BoatLanded{.owner = 1, .troops = 2'000}}, {}},
      {"a trade with Bern: counted, not told", {}, {ev::TradeCompleted{.from = 1, .to = 2, .gold = 500}}, {}},
      {"a prize brought home",
       {},
       {ev::TradeCompleted{.from = 1, .to = 1, .gold = 1'500}},
       {{"Prize brought home: +1.5K gold", TRAVEL_GOLD, P::Chatter, false}}},
      {"an airlift at you",
       {},
       {ev::AirliftLaunched{.owner = 2, .victim = 1, .to = 40, .troops = 3'000}},
       {{"Airlift from Bern heading for you \u00b7 3.0K", TRAVEL_RED, P::Alarm, true}}},
      {"your airlift on its way",
       {},
       {ev::AirliftLaunched{.owner = 1, .victim = 2, .to = 140, .troops = 900}},
       {{"Airlift heading for Bern \u00b7 900", TRAVEL_GREEN, P::Yours, true}}},
      {"others' airlift", {}, {ev::AirliftLaunched{.owner = 2, .victim = 3, .to = 240, .troops = 900}}, {}},
      {"your airlift landed on Bern's land with losses",
       {},
       {ev::AirliftLanded{.owner = 1, .victim = 2, .tile = 150, .troops = 900, .posted_lost = 100}},
       {{"Airlift landed \u00b7 900 troops, 100 lost over the post", TRAVEL_GREEN, P::Yours, true}}},
      {"an airlift landed on you",
       {},
       {ev::AirliftLanded{.owner = 2, .victim = 1, .tile = 50, .troops = 900}},
       {{"Airlift landed on you \u00b7 900 troops", TRAVEL_RED, P::Alarm, true}}},
      {"your airlift landed on your own land without a hub",
       {},
       {ev::AirliftLanded{.owner = 1, .victim = 2, .tile = 50, .troops = 900}},
       {{"Airlift landed \u00b7 900 troops", TRAVEL_GREEN, P::Yours, true},
        {"Too close to your land for a Supply Hub: the troops attack from where they land.", TRAVEL_WHITE, P::Yours,
         false}}},
      {"the same with Defense Posts disabled",
       posts_off,
       {ev::AirliftLanded{.owner = 1, .victim = 2, .tile = 50, .troops = 900}},
       {{"Airlift landed \u00b7 900 troops", TRAVEL_GREEN, P::Yours, true}}},
      {"the same with a hub raised in the tick",
       {},
       {ev::AirliftLanded{.owner = 1, .victim = 2, .tile = 50, .troops = 900},
        ev::AirheadRaised{.owner = 1, .victim = 2, .tile = 150}},
       {{"Airlift landed \u00b7 900 troops", TRAVEL_GREEN, P::Yours, true},
        {"Supply Hub set up \u00b7 this land cannot be cut off while it stands", TRAVEL_GREEN, P::Yours, true}}},
      {"an enemy hub on you",
       {},
       {ev::AirheadRaised{.owner = 2, .victim = 1, .tile = 50}},
       {{"Enemy Supply Hub on your land \u00b7 take its tile to cut the pocket off", TRAVEL_RED, P::Yours, true}}},
      {"your hub taken",
       {},
       {ev::AirheadLost{.owner = 1, .victim = 2, .tile = 150, .cause = sim::AirheadLossCause::Taken}},
       {{"Supply Hub lost \u00b7 the pocket can be cut off", TRAVEL_RED, P::Yours, true}}},
      {"your hub fell",
       {},
       {ev::AirheadLost{.owner = 1, .victim = 2, .tile = 150, .cause = sim::AirheadLossCause::Fell}},
       {{"Supply Hub lost", TRAVEL_RED, P::Yours, true}}},
      {"your hub under snow",
       {},
       {ev::AirheadLost{.owner = 1, .victim = 2, .tile = 150, .cause = sim::AirheadLossCause::Closed}},
       {{"Supply Hub under snow \u00b7 the pocket can be cut off", TRAVEL_RED, P::Yours, true}}},
      {"an enemy hub fell",
       {},
       {ev::AirheadLost{.owner = 2, .victim = 1, .tile = 50, .cause = sim::AirheadLossCause::Fell}},
       {{"Enemy Supply Hub gone", TRAVEL_GREEN, P::Yours, true}}},
      {"an enemy hub bombed",
       {},
       {ev::AirheadLost{.owner = 2, .victim = 1, .tile = 50, .cause = sim::AirheadLossCause::Bombed}},
       {{"Enemy Supply Hub destroyed", TRAVEL_GREEN, P::Yours, true}}},
      {"a hub between others",
       {},
       {ev::AirheadLost{.owner = 2, .victim = 3, .tile = 250, .cause = sim::AirheadLossCause::Taken}},
       {}},
      {"linked up",
       {},
       {ev::AirheadLinked{.owner = 1}},
       {{"Linked up \u00b7 the hub packs up", TRAVEL_GREEN, P::Yours, false}}},
      {"your hub reinforced",
       {},
       {ev::AirheadReinforced{.owner = 1, .tile = 150, .troops = 400}},
       {{"Supply Hub reinforced \u00b7 +400", TRAVEL_GREEN, P::Yours, true}}},
      {"Bern's hub on your land reinforced",
       bern_hub_on_you,
       {ev::AirheadReinforced{.owner = 2, .tile = 50, .troops = 400}},
       {{"Supply Hub reinforced \u00b7 +400", TRAVEL_RED, P::Alarm, true}}},
      {"Bern's hub elsewhere reinforced", {}, {ev::AirheadReinforced{.owner = 2, .tile = 150, .troops = 400}}, {}},
  };
  for (const TravelCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = fresh();
    hud_ = new_hud({}, {}, false);
    if (c.stage) c.stage(m_);
    feed(c.events);
    EXPECT_EQ(lines(), c.want);
  }
}

TEST_F(TravelArms, BoatsAndTradesCountIntoTheMinutesTally) {
  feed({ev::BoatLanded{.owner = 1, .troops = 2'000}, ev::BoatLanded{.owner = 2, .troops = 9'000},
        ev::TradeCompleted{.from = 2, .to = 1, .gold = 300}, ev::TradeCompleted{.from = 2, .to = 3, .gold = 700}},
       42);
  ASSERT_TRUE(hud_.feed_state.minute_tally.has_value());
  const MinuteTally& t = *hud_.feed_state.minute_tally;
  EXPECT_EQ(t.start, 42);
  EXPECT_EQ(t.landing_boats, 1u);
  EXPECT_EQ(t.landed_troops, 2'000);
  EXPECT_EQ(t.trades, 1u);
  EXPECT_EQ(t.trade_gold, 300);
}

TEST_F(TravelArms, ASpectatorCountsNothing) {
  feed({ev::BoatLanded{.owner = 1, .troops = 2'000}, ev::AirheadLinked{.owner = 1}}, 42, std::nullopt);
  EXPECT_FALSE(hud_.feed_state.minute_tally.has_value());
  EXPECT_TRUE(hud_.messages.empty());
}

TEST_F(TravelArms, ABoatSentAtYouIsABarNotice) {
  feed({ev::BoatLaunched{.owner = 2, .target_owner = 1, .tile = 55}, ev::BoatLaunched{.owner = 2, .target_owner = 3}});
  const MsgBarQueue& bar = hud_.feed_state.msgbar;
  ASSERT_EQ(bar.lines.size() + bar.waiting.size(), 1u);
  const MsgBarEntry& n = bar.lines.empty() ? bar.waiting.front() : bar.lines.front();
  EXPECT_EQ(n.body, MsgBody(msg::LandingBoats{"Bern", 1}));
  EXPECT_EQ(n.place, (BarPoint{55.5f, 0.5f}));
  EXPECT_EQ(n.lifetime, 6);
  EXPECT_TRUE(hud_.messages.empty());
}

}  // namespace
}  // namespace wq::hud::travel_arms_test
