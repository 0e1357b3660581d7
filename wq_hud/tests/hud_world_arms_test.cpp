// The feed's world arms over staged events on a staged match: structures,
// trains and captures, research, the end of the match, nukes and diplomacy;
// each message compared whole (text, target, colour, priority, place).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/nuke_arms.h"
#include "wq_hud/feed/research_arms.h"
#include "wq_hud/feed/structure_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/endgame.h"
#include "wq_sim/event.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"

namespace wq::hud::world_arms_test {

// The message as a test compares it (outside the file's own names, for gtest's printer).
struct ArmLine {
  std::string text;
  u32 colour = 0;
  FeedPriority priority = FeedPriority::Yours;
  std::optional<MapPoint> place;
  std::optional<std::string> target;
  u32 count = 1;
  friend bool operator==(const ArmLine&, const ArmLine&) = default;
};
void PrintTo(const ArmLine& l, std::ostream* os) {
  *os << '"' << l.text << "\" #" << std::hex << l.colour << std::dec << " p" << int(l.priority) << " x" << l.count
      << (l.place ? " with place" : "") << (l.target ? " target \"" + *l.target + '"' : std::string());
}

namespace {

namespace ev = sim::events;
using P = FeedPriority;
using sim::UnitKind;

constexpr u32 ARM_GREEN = feed_rgba(0x5E, 0xE3, 0x6F);
constexpr u32 ARM_RED = feed_rgba(0xFF, 0x5C, 0x5C);
constexpr u32 ARM_BLUE = feed_rgba(0x5C, 0xC4, 0xFF);
constexpr u32 ARM_AMBER = feed_rgba(0xFF, 0xB3, 0x47);
constexpr u32 ARM_GOLD = feed_rgba(0xFF, 0xCD, 0x52);
constexpr u32 ARM_GREY = feed_rgba(0x84, 0x8E, 0xA6);
constexpr u32 ARM_WHITE = feed_rgba(0xF2, 0xF4, 0xF8);


// Zug (1, the local realm) x 0-99, Bern (2, a nation, embargoed with Zug) x
// 100-199, Uri (3, a tribe) x 200-299, on a 300 x 100 plain.
class WorldArms : public ::testing::Test {
 public:
  WorldArms() {
    m_.players[1].name = "Zug";
    m_.players[2].name = "Bern";
    m_.players[3].name = "Uri";
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Tribe;
    m_.tick = 1000;
  }
  void feed(std::vector<sim::Event> events, f32 now, std::optional<u16> local = 1) {
    hud_event_feed(hud_, m_, local, events, now);
  }
  std::vector<ArmLine> lines() const {
    std::vector<ArmLine> out;
    for (const FeedMessage& f : hud_.messages) out.push_back({f.text, f.colour, f.priority, f.place, f.target, f.count});
    return out;
  }
  u32 tile(u32 x, u32 y) const { return y * m_.map->width + x; }
  static MapPoint mid(u32 x, u32 y) { return {static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f}; }

  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
};

sim::AttackState running_attack(u16 attacker, u16 target) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.troops = 1000;
  return a;
}

// ---- structures, trains and captures

TEST_F(WorldArms, TheFirstBuildingOfAKindIsToldOnce) {
  feed({ev::UnitBuilt{1, UnitKind::City, tile(5, 5), 0}}, 1);
  feed({ev::UnitBuilt{1, UnitKind::City, tile(6, 5), 0}, ev::UnitBuilt{2, UnitKind::Port, tile(150, 5), 0}}, 2);
  feed({ev::UnitBuilt{1, UnitKind::SamLauncher, tile(7, 5), 0}}, 3);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"City under construction", ARM_BLUE, P::Yours},
                                        {"SAM Launcher under construction", ARM_BLUE, P::Yours}}));
}

// Seizures of Zug's trade ships by Bern at the given times: what each one wrote.
TEST_F(WorldArms, ThreeSeizuresInAMinuteAreOneAlarm) {
  hud_.feed_state.message_log.emplace();
  const auto seize = [&](f32 now) { feed({ev::UnitCaptured{UnitKind::TradeShip, 1, 2, tile(40, 9)}}, now); };
  for (f32 t : {0.0f, 20.0f, 59.0f, 59.5f, 80.0f}) seize(t);
  const std::string one = "Bern seized one of your trade ships";
  const std::string piracy = "PIRACY: Bern has seized three of your trade ships in a minute";
  std::vector<std::pair<std::string, bool>> told;
  for (const FeedLogLine& l : *hud_.feed_state.message_log) told.emplace_back(l.text, l.has_place);
  // The fourth, within the minute, is a single line again; the fifth, 60.0 s
  // after the second, no longer counts the first two: it is the third in the
  // window again.
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{
                      {one, false}, {one, false}, {piracy, true}, {one, false}, {piracy, true}}));
  ASSERT_EQ(hud_.messages.size(), 2u);
  EXPECT_EQ(lines()[1], (ArmLine{piracy, ARM_RED, P::Alarm, mid(40, 9), std::nullopt, 2}));
}

TEST_F(WorldArms, ASeizureAMinuteAfterTheLastCountsAlone) {
  std::vector<f32> times{0.0f, 30.0f, 59.9f};
  retain_recent(times, 60.0f);
  EXPECT_EQ(times, (std::vector<f32>{30.0f, 59.9f}));
  retain_recent(times, 119.9f);
  EXPECT_TRUE(times.empty());
}

TEST_F(WorldArms, CapturesOfTradeShipsWarshipsAndOtherKinds) {
  feed({ev::UnitCaptured{UnitKind::TradeShip, 2, 1, tile(40, 9)}}, 1);
  feed({ev::UnitCaptured{UnitKind::Warship, 1, 2, tile(40, 9)}}, 2);
  feed({ev::UnitCaptured{UnitKind::Warship, 2, 1, tile(40, 9)}}, 3);
  feed({ev::UnitCaptured{UnitKind::Port, 1, 2, tile(40, 9)}}, 4);
  feed({ev::UnitCaptured{UnitKind::Port, 1, 2, tile(41, 9)}, ev::UnitCaptured{UnitKind::City, 2, 1, tile(120, 9)}}, 5);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"Took a trade ship of Bern as a prize", ARM_GREEN, P::Yours},
                                        {"Bern captured a Warship from Zug", ARM_RED, P::Alarm},
                                        {"Zug captured a Warship from Bern", ARM_GOLD, P::Yours},
                                        {"Bern captured a Port from Zug", ARM_GOLD, P::Chatter}}));
  // The second Port counts against Zug in Bern's batch; the City taken in Zug's minute.
  EXPECT_EQ(hud_.feed_state.against_you_batched.at(2).taken, 1u);
  ASSERT_TRUE(hud_.feed_state.minute_tally);
  EXPECT_EQ(hud_.feed_state.minute_tally->taken, 1u);
}

TEST_F(WorldArms, UpgradesAreRolledUpPerKindThreeSecondsAfterTheLast) {
  feed({ev::UnitUpgraded{1, UnitKind::Factory, tile(5, 5), 3}, ev::UnitUpgraded{1, UnitKind::City, tile(6, 5), 0}},
       4);
  feed({ev::UnitUpgraded{1, UnitKind::Factory, tile(7, 5), 5}, ev::UnitUpgraded{2, UnitKind::Port, tile(150, 5), 2}},
       6);
  using L = FeedState::LevelUps;
  const std::map<u8, L> want{{static_cast<u8>(UnitKind::City), L{0, 0, 4}},
                             {static_cast<u8>(UnitKind::Factory), L{2, 5, 6}}};
  EXPECT_EQ(hud_.feed_state.level_ups_batched, want);
  feed({}, 6.9f);
  EXPECT_TRUE(hud_.messages.empty());
  feed({}, 7);
  feed({}, 8.9f);
  feed({}, 9);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"City ▲ 0", ARM_BLUE, P::Yours}, {"Factory ▲ 2→5", ARM_BLUE, P::Yours}}));
  EXPECT_TRUE(hud_.feed_state.level_ups_batched.empty());
}

TEST_F(WorldArms, LevelUpLines) {
  struct Case {
    UnitKind kind;
    std::vector<u32> levels;  // one upgrade each, a second apart
    std::string want;
  };
  const std::vector<Case> cases{
      {UnitKind::City, {3}, "City ▲ 3"},
      {UnitKind::City, {2, 3}, "City ▲ 1→3"},
      {UnitKind::Reactor, {2}, "Reactor ▲ 2 in 30s"},
      {UnitKind::LaunchPad, {2}, "Launch Pad ▲ 2 in 30s"},
      {UnitKind::Laboratory, {2}, "Laboratory ▲ 2 in 20s"},
      {UnitKind::Reactor, {2, 3}, "Reactor ▲ 1→3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    hud_ = new_hud({}, {}, false);
    f32 now = 0;
    for (u32 level : c.levels) feed({ev::UnitUpgraded{1, c.kind, tile(5, 5), level}}, now += 2);
    feed({}, now + 3);
    EXPECT_EQ(lines(), (std::vector<ArmLine>{{c.want, ARM_BLUE, P::Yours}}));
  }
  hud_ = new_hud({}, {}, false);
  feed({ev::UnitUpgraded{1, UnitKind::Port, tile(5, 5), 2}, ev::UnitUpgraded{1, UnitKind::City, tile(6, 5), 2}}, 0);
  feed({}, 3);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"City ▲ 2", ARM_BLUE, P::Yours}, {"Port ▲ 2", ARM_BLUE, P::Yours}}));
}

TEST_F(WorldArms, TrainsCountIntoTheMinute) {
  feed({ev::TrainArrived{1, 2, 300, tile(5, 5)}, ev::TrainArrived{3, 1, 200, tile(5, 5)},
        ev::TrainArrived{2, 3, 900, tile(150, 5)}},
       7);
  ASSERT_TRUE(hud_.feed_state.minute_tally);
  EXPECT_EQ(hud_.feed_state.minute_tally->start, 7);
  EXPECT_EQ(hud_.feed_state.minute_tally->trades, 2u);
  EXPECT_DOUBLE_EQ(hud_.feed_state.minute_tally->trade_gold, 500);
  EXPECT_TRUE(hud_.messages.empty());
}

// Wanderburgs: put on the tile by the realm, assembling until `ready` ticks from now.
struct BurgCase {
  std::string name;
  u16 owner;
  u32 x, y;
  u32 ready;  // 0: ready now
  std::function<void(sim::Match&)> stage;
  ArmLine want;
};

TEST_F(WorldArms, WanderburgsAssemblingAndLeavingTheYard) {
  // Land mass 2 holds the whole map but Zug's border tile (99, 0) and the
  // tile (111, 3), which are land mass 1; the tiles right of x 250 are land mass 3.
  const auto labelled = [](sim::Match& m) {
    auto map = std::make_shared<sim::TileMap>(*m.map);
    map->land_labels.assign(map->terrain.size(), 2);
    map->land_labels[99] = 1;
    map->land_labels[3 * map->width + 111] = 1;
    for (u32 y = 0; y < map->height; ++y)
      for (u32 x = 251; x < map->width; ++x) map->land_labels[y * map->width + x] = 3;
    m.map = map;
  };
  const auto none = [](sim::Match&) {};
  const std::vector<BurgCase> cases{
      {"own, assembling", 1, 20, 20, 125, none,
       {"Wanderburg assembling · up in 13 s", ARM_GREEN, P::Yours, mid(20, 20)}},
      {"12.4 tiles away, at odds", 2, 111, 3, 40, labelled,
       {"Bern is assembling a Wanderburg 12 tiles from your border · up in 4 s, then ~2 s of crawl", ARM_RED, P::Alarm,
        mid(111, 3)}},
      {"across the sea", 3, 280, 50, 40, labelled,
       {"Uri is assembling a Wanderburg across the sea · up in 4 s", ARM_GREY, P::Chatter, mid(280, 50)}},
      {"across the sea, an attack between", 3, 280, 50, 40,
       [&](sim::Match& m) {
         labelled(m);
         m.attacks.push_back(running_attack(3, 1));
       },
       {"Uri is assembling a Wanderburg across the sea · up in 4 s", ARM_RED, P::Alarm, mid(280, 50)}},
      {"a friend's, near", 3, 120, 50, 40, [](sim::Match& m) { sim::testing::ally(m, 1, 3); },
       {"Uri is assembling a Wanderburg 21 tiles from your border · up in 4 s, then ~4 s of crawl", ARM_BLUE, P::Chatter,
        mid(120, 50)}},
      {"own, off the yard", 1, 20, 20, 0, none, {"Your Wanderburg rolls off the yard", ARM_GREEN, P::Yours, mid(20, 20)}},
      {"an enemy's, off the yard", 2, 150, 20, 0, none,
       {"Bern's Wanderburg rolls off the yard", ARM_RED, P::Alarm, mid(150, 20)}},
  };
  for (const BurgCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = test_support::three_realms_in_a_row();
    m_.players[1].name = "Zug", m_.players[2].name = "Bern", m_.players[3].name = "Uri";
    m_.tick = 1000;
    c.stage(m_);
    hud_ = new_hud({}, {}, false);
    const u32 slot = sim::testing::put_wanderburg(m_, c.owner, tile(c.x, c.y));
    std::get<sim::UnitData::Fortress>(m_.units[slot].data.value).ready_at = c.ready ? m_.tick + c.ready : 0;
    feed({ev::UnitBuilt{c.owner, UnitKind::Fortress, tile(c.x, c.y), slot}}, 3);
    EXPECT_EQ(lines(), std::vector<ArmLine>{c.want});
  }
}

TEST_F(WorldArms, AWanderburgOfAStrangerFarAwayIsNotTold) {
  // Uri (x 200-299) does not border Zug and nothing stands between them.
  const u32 slot = sim::testing::put_wanderburg(m_, 3, tile(280, 20));
  feed({ev::UnitBuilt{3, UnitKind::Fortress, tile(280, 20), slot}}, 3);
  EXPECT_TRUE(hud_.messages.empty());
  EXPECT_EQ(feed_relation_colour(m_, 1, 1), std::nullopt);
  EXPECT_EQ(feed_relation_colour(m_, 1, 2), ARM_RED);
  EXPECT_EQ(feed_relation_colour(m_, 2, 3), ARM_AMBER);
  // A running attack between the two blocks nothing: the border still colours it.
  m_.attacks.push_back(running_attack(3, 2));
  EXPECT_EQ(feed_relation_colour(m_, 2, 3), ARM_AMBER);
  EXPECT_EQ(feed_relation_colour(m_, 3, 2), ARM_AMBER);
  m_.attacks.clear();
  // The blocked pair counts either way round.
  sim::testing::embargo(m_, 3, 2);
  EXPECT_EQ(feed_relation_colour(m_, 2, 3), ARM_RED);
  m_.diplomacy->blocked_pairs.clear();
  sim::testing::ally(m_, 2, 3);
  EXPECT_EQ(feed_relation_colour(m_, 2, 3), ARM_BLUE);
}

TEST_F(WorldArms, WanderburgsChangingHands) {
  struct Case {
    std::string name;
    std::vector<sim::Event> events;
    std::vector<ArmLine> want;
  };
  const u32 at = tile(60, 40);
  const std::vector<Case> cases{
      {"taken by you", {ev::UnitCaptured{UnitKind::Fortress, 2, 1, at}},
       {{"You took the Wanderburg of Bern · hold its disc for 0:20", ARM_GREEN, P::Alarm, mid(60, 40)}}},
      {"taken back by you",
       {ev::FortressRetaken{1, 2, 0, at}, ev::UnitCaptured{UnitKind::Fortress, 2, 1, at}},
       {{"You took your Wanderburg back · cold for 0:20", ARM_GREEN, P::Alarm, mid(60, 40)}}},
      {"taken from you", {ev::UnitCaptured{UnitKind::Fortress, 1, 2, at}},
       {{"Bern took your Wanderburg · cold 0:20 · put 2 to 1 on its disc for 5 s to take it back", ARM_RED, P::Alarm,
         mid(60, 40)}}},
      {"taken back from you",
       {ev::UnitCaptured{UnitKind::Fortress, 1, 2, at}, ev::FortressRetaken{2, 1, 0, at}},
       {{"Bern took its Wanderburg back · cold for 0:20", ARM_RED, P::Alarm, mid(60, 40)}}},
      {"a retake elsewhere does not count",
       {ev::FortressRetaken{1, 2, 0, tile(61, 40)}, ev::UnitCaptured{UnitKind::Fortress, 2, 1, at}},
       {{"You took the Wanderburg of Bern · hold its disc for 0:20", ARM_GREEN, P::Alarm, mid(60, 40)}}},
      {"between others", {ev::UnitCaptured{UnitKind::Fortress, 3, 2, tile(150, 40)}},
       {{"Bern took the Wanderburg of Uri", ARM_RED, P::Alarm, mid(150, 40)}}},
      {"lost in your own fall", {ev::UnitCaptured{UnitKind::Fortress, 1, 2, at}, ev::PlayerDied{1}},
       {{"You have been eliminated.", ARM_RED, P::Alarm}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    feed(c.events, 5);
    EXPECT_EQ(lines(), c.want);
  }
}

TEST_F(WorldArms, ARefitOfYourWanderburgIsToldWhileItRuns) {
  const u32 slot = sim::testing::put_wanderburg(m_, 1, tile(20, 20));
  feed({ev::UnitUpgraded{1, UnitKind::Fortress, tile(20, 20), 2}}, 1);
  EXPECT_TRUE(hud_.messages.empty());
  std::get<sim::UnitData::Fortress>(m_.units[slot].data.value).refit_until = m_.tick + 300;
  feed({ev::UnitUpgraded{1, UnitKind::Fortress, tile(20, 20), 2}}, 2);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"Wanderburg refitting to level 2 · 30 s, it stands and holds fire", ARM_BLUE,
                                         P::Yours, mid(20, 20)}}));
}

// ---- research

TEST_F(WorldArms, ResearchDoneSaysWhatItGivesAndWhatToDoNext) {
  struct Case {
    std::string name;
    sim::Culture culture;
    std::vector<sim::TechId> known;  // besides the tick's own
    std::vector<sim::TechId> done;   // the tick's completions, in order
    std::vector<std::string> want;
  };
  using T = sim::TechId;
  const std::string paths = "paths in Research; every building of that kind gets them";
  const std::vector<Case> cases{
      {"the first research carries the lab hint", sim::Culture::None, {}, {T::Aviation},
       {"Research done: Aviation · choose your airport " + paths + " · choose a lab path in Research"}},
      {"two in one tick: only the first", sim::Culture::None, {}, {T::Enrichment, T::Rocketry},
       {"Research done: Enrichment · choose your silo " + paths + " · choose a lab path in Research",
        "Research done: Rocketry · choose your SAM and port " + paths}},
      {"an earlier project: no hint", sim::Culture::None, {T::Mirv}, {T::Engineering},
       {"Research done: Engineering · choose your post and city " + paths}},
      {"a culture's own project does not count", sim::Culture::Poland, {T::Logistics}, {T::JetAge},
       {"Research done: Jet Age · Airlift is now an Airport path · choose a lab path in Research"}},
      {"Logistics", sim::Culture::None, {T::Mirv}, {T::Logistics},
       {"Research done: Logistics · trains pay more, move faster · choose a Factory path in Research"}},
      {"Thermonuclear", sim::Culture::None, {T::Mirv}, {T::Thermonuclear},
       {"Research done: Thermonuclear · Deep Magazine is now a Silo path"}},
      {"Fortification", sim::Culture::None, {T::Mirv}, {T::Fortification},
       {"Research done: Fortification · your Post path turns Mark II; posts reach 12 tiles farther."}},
      {"an acronym keeps its capitals", sim::Culture::None, {T::Mirv}, {T::AntiSatellite},
       {"Research done: Anti-Satellite · SAMs shoot down satellites"}},
      {"the plain form", sim::Culture::None, {T::Mirv}, {T::Wanderburg},
       {"Research done: Wanderburg · a fortress that moves"}},
      {"Heritage without a culture", sim::Culture::None, {T::Mirv}, {T::Heritage},
       {"Research done: Heritage. Your Heritage building is open."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    m_.realm_rules[1].research = 0;
    m_.players[1].culture = c.culture;
    std::vector<sim::Event> events;
    for (T t : c.known) sim::testing::grant(m_, 1, t);
    for (T t : c.done) {
      sim::testing::grant(m_, 1, t);
      events.push_back(ev::ResearchDone{1, t});
    }
    feed(events, 2);
    std::vector<std::string> got;
    for (const FeedMessage& f : hud_.messages) {
      got.push_back(f.text);
      EXPECT_EQ(f.colour, ARM_GREEN);
      EXPECT_EQ(f.priority, P::Yours);
      EXPECT_EQ(f.place, std::nullopt);
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(WorldArms, ResearchDoneMarksTheNewsAndTheOpenedPaths) {
  using T = sim::TechId;
  // Airlift asks for Aviation first, Garrison for Engineering.
  m_.realm_rules[1].picks[2] = static_cast<u8>(sim::PickKind::Garrison);  // City
  m_.realm_rules[1].picks[4] = static_cast<u8>(sim::PickKind::Airlift);   // Airport
  hud_.feed_state.research_done_noted = true;
  for (T t : {T::Aviation, T::JetAge, T::Engineering, T::Aviation}) {
    sim::testing::grant(m_, 1, t);
    feed({ev::ResearchDone{1, t}}, 2);
  }
  feed({ev::ResearchDone{2, T::Heritage}}, 3);
  EXPECT_EQ(hud_.feed_state.path_kinds_opened,
            (std::vector<u8>{static_cast<u8>(UnitKind::Airport), static_cast<u8>(UnitKind::City)}));
  EXPECT_EQ(hud_.feed_state.research_done_bits, (1u << 2) | (1u << 7) | (1u << 13));
  EXPECT_FALSE(hud_.feed_state.research_done_noted);
  EXPECT_EQ(hud_.research.fresh, (1u << 2) | (1u << 7) | (1u << 13));
}

// The projects that open a building mark it new for the dock's tile, once;
// another realm's research and the other projects mark nothing.
TEST_F(WorldArms, ResearchThatOpensABuildingMarksItNew) {
  using T = sim::TechId;
  const auto kind = [](UnitKind k) { return static_cast<u8>(k); };
  for (T t : {T::Aviation, T::Satellites, T::Wanderburg, T::Satellites}) {
    sim::testing::grant(m_, 1, t);
    feed({ev::ResearchDone{1, t}}, 2);
  }
  feed({ev::ResearchDone{2, T::Satellites}}, 3);
  EXPECT_EQ(hud_.new_kinds, (std::vector<u8>{kind(UnitKind::LaunchPad), kind(UnitKind::Fortress)}));
}

TEST_F(WorldArms, TheTargetHoldsTheProjectsEffectLines) {
  m_.players[1].culture = sim::Culture::Egypt;
  sim::testing::grant(m_, 1, sim::TechId::Heritage);
  feed({ev::ResearchDone{1, sim::TechId::Heritage}}, 2);
  ASSERT_EQ(hud_.messages.size(), 1u);
  EXPECT_EQ(hud_.messages[0].target, research::heritage_description(1));
  // A realm without a culture reads the general Heritage text, one line.
  EXPECT_EQ(project_effect_lines(m_, 2, 14), std::vector<std::string>{research::heritage_description(0)});
  const std::vector<std::string> engineering = project_effect_lines(m_, 1, 13);
  EXPECT_FALSE(engineering.empty());
  EXPECT_EQ(lowercase_first("SAMs shoot"), "SAMs shoot");
  EXPECT_EQ(lowercase_first("Trains pay"), "trains pay");
  EXPECT_EQ(lowercase_first(""), "");
  EXPECT_EQ(lowercase_first("A"), "A") << "one character stays as it is";
  EXPECT_EQ(lowercase_first("\u00c9cole"), "\u00e9cole");
  EXPECT_EQ(lowercase_first("\u00c9COLE"), "\u00c9COLE");
  EXPECT_EQ(lowercase_first("A\u00c9"), "A\u00c9");
}

// ---- the end of the match

TEST_F(WorldArms, HowTheMatchEnded) {
  struct Case {
    std::string name;
    std::function<void(sim::Match&)> stage;
    u16 winner;
    ArmLine want;
  };
  const auto reason = [](sim::WinReason r) { return [r](sim::Match& m) { m.end_reason = static_cast<u8>(r); }; };
  const auto vs_ai = [](sim::WinReason r) {
    return [r](sim::Match& m) {
      m.end_reason = static_cast<u8>(r);
      m.settings.vs_ai = true;
    };
  };
  const std::vector<Case> cases{
      {"by land", reason(sim::WinReason::Land), 2, {"Bern wins the game", ARM_GOLD}},
      {"at the bell", reason(sim::WinReason::Bell), 2, {"Bern wins the game at the bell", ARM_GOLD}},
      {"by hegemony", reason(sim::WinReason::Hegemony), 1, {"Zug wins the game by hegemony", ARM_GOLD}},
      {"no one left: no suffix", reason(sim::WinReason::NoneLeft), 1, {"Zug wins the game", ARM_GOLD}},
      {"the Pass", reason(sim::WinReason::Flag), 1, {"Zug wins the game holding the Pass", ARM_GOLD}},
      {"the snow", reason(sim::WinReason::LastStanding), 1, {"Zug wins the game as the last outside the snow", ARM_GOLD}},
      {"stages", reason(sim::WinReason::Stages), 1, {"Zug wins the game with three stages", ARM_GOLD}},
      {"realm 0 is written as the land", reason(sim::WinReason::Land), 0, {"unclaimed land wins the game", ARM_GOLD}},
      {"the AI at the bell", vs_ai(sim::WinReason::Bell), 2, {"The AI wins the game at the bell", ARM_GOLD}},
      {"the humans by hegemony", vs_ai(sim::WinReason::Hegemony), 1, {"The humans win the game by hegemony", ARM_GOLD}},
      {"a winner outside the list is the AI's", vs_ai(sim::WinReason::Land), 40, {"The AI wins the game", ARM_GOLD}},
      {"the invaders, even in Outside Threat",
       [](sim::Match& m) {
         m.end_reason = static_cast<u8>(sim::WinReason::Fell);
         m.settings.mode = sim::Mode::Neighbours;
       },
       0, {"The world fell to the invaders", ARM_RED}},
      {"Outside Threat by land",
       [](sim::Match& m) {
         m.end_reason = static_cast<u8>(sim::WinReason::Land);
         m.settings.mode = sim::Mode::Neighbours;
       },
       2, {"Outside Threat · Bern reached 80% of the land", ARM_GOLD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = test_support::three_realms_in_a_row();
    m_.players[1].name = "Zug", m_.players[2].name = "Bern", m_.players[3].name = "Uri";
    m_.players[2].kind = sim::RealmKind::Nation;
    auto map = std::make_shared<sim::TileMap>(*m_.map);
    map->name = "world";
    m_.map = map;
    c.stage(m_);
    hud_ = new_hud({}, {}, false);
    feed({ev::GameOver{c.winner}}, 4);
    EXPECT_EQ(lines(), std::vector<ArmLine>{c.want});
  }
}

TEST_F(WorldArms, ASecondGameOverOnlyCountsAgain) {
  feed({ev::GameOver{2}}, 4);
  feed({ev::GameOver{2}}, 5);
  ASSERT_EQ(hud_.messages.size(), 1u);
  EXPECT_EQ(hud_.messages[0].count, 2u);
}

// Events of the match's decision, with the local realm and without one: the
// lines let through at once (world news waits for its turn, so each case
// starts with an empty list and a fresh news clock).
TEST_F(WorldArms, TheWayToTheEnd) {
  struct Case {
    std::string name;
    sim::Event event;
    std::optional<u16> local;
    std::vector<ArmLine> want;
  };
  m_.tick = 1000;
  const std::vector<Case> cases{
      {"playing on", ev::PlayingOn{1}, 1, {{"Playing on", ARM_GREEN, P::Yours}}},
      {"another plays on", ev::PlayingOn{2}, 1, {}},
      {"no one plays on for a spectator", ev::PlayingOn{1}, std::nullopt, {}},
      {"the whole world", ev::WholeWorld{1}, 1, {{"You hold the whole world", ARM_GOLD, P::Yours}}},
      {"the whole world of a spectator", ev::WholeWorld{1}, std::nullopt, {}},
      {"you surrendered", ev::Surrendered{1, 2, 50}, 1,
       {{"You surrendered · your land goes back to nobody", ARM_WHITE, P::Yours}}},
      {"another surrendered with gold", ev::Surrendered{2, 3, 50}, 1,
       {{"Bern surrendered · its gold to Uri · its land is free for the taking", ARM_WHITE, P::World}}},
      {"another surrendered, no gold", ev::Surrendered{2, 0, 0}, std::nullopt,
       {{"Bern surrendered · its land is free for the taking", ARM_WHITE, P::World}}},
      {"your last stand", ev::LastStand{1, 12'345}, 1,
       {{"Last Stand · 12K under arms · no growth or gold for 60 s", ARM_RED, P::Yours}}},
      {"another's last stand", ev::LastStand{2, 900}, 1, {{"Bern makes its Last Stand with 900", ARM_RED, P::World}}},
      {"the bell at 1,199", ev::BellWarning{1199, 2}, 1, {{"The bell in 1 minute · Bern leads", ARM_GOLD, P::World}}},
      {"the bell at 1,200", ev::BellWarning{1200, 0}, 1, {{"The bell in 2 minutes", ARM_GOLD, P::World}}},
      {"the bell at 599", ev::BellWarning{599, 0}, std::nullopt, {{"The bell in 0 minutes", ARM_GOLD, P::World}}},
      {"you, the hegemon", ev::HegemonyHeld{1, 4000}, 1,
       {{"You are the hegemon · hold it 5:00 to win", ARM_RED, P::Yours}}},
      {"another, the hegemon", ev::HegemonyHeld{2, 4000}, 1,
       {{"Bern is the hegemon · wins in 5:00 unless it is cut down", ARM_RED, P::World}}},
      {"a hegemony already won", ev::HegemonyHeld{2, 900}, std::nullopt,
       {{"Bern is the hegemon · wins in 0:00 unless it is cut down", ARM_RED, P::World}}},
      {"you lost it", ev::HegemonyLost{1}, 1, {{"Zug is no longer the hegemon", ARM_WHITE, P::Yours}}},
      {"another lost it", ev::HegemonyLost{2}, std::nullopt, {{"Bern is no longer the hegemon", ARM_WHITE, P::World}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    hud_.end_card_dismissed = true;
    feed({c.event}, 100, c.local);
    EXPECT_EQ(lines(), c.want);
  }
}

TEST_F(WorldArms, AnotherHegemonWaitsItsTurnWhileYoursIsToldAtOnce) {
  feed({ev::PeaceEnded{}}, 100, std::nullopt);  // a world line just let through
  feed({ev::HegemonyHeld{2, 4000}, ev::HegemonyHeld{1, 4000}}, 101);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"The peace has ended", ARM_RED, P::World},
                                        {"You are the hegemon · hold it 5:00 to win", ARM_RED, P::Yours}}));
  ASSERT_EQ(hud_.feed_state.quiet_queue.size(), 1u);
  EXPECT_EQ(hud_.feed_state.quiet_queue[0].text, "Bern is the hegemon · wins in 5:00 unless it is cut down");
}

TEST_F(WorldArms, YourWholeWorldBringsTheEndCardBack) {
  hud_.end_card_dismissed = true;
  feed({ev::WholeWorld{2}}, 1);
  EXPECT_TRUE(hud_.end_card_dismissed);
  feed({ev::WholeWorld{1}}, 2);
  EXPECT_FALSE(hud_.end_card_dismissed);
}

// The decision of a match brings the end card back to a player who put an
// earlier one away ("Keep watching" after an elimination), with or without a
// realm of its own.
TEST_F(WorldArms, TheDecisionBringsTheEndCardBack) {
  for (const std::optional<u16> local : {std::optional<u16>{1}, std::optional<u16>{}}) {
    hud_ = new_hud({}, {}, false);
    hud_.end_card_dismissed = true;
    feed({ev::GameOver{2}}, 1, local);
    EXPECT_FALSE(hud_.end_card_dismissed) << local.has_value();
  }
}

// ---- nukes

TEST_F(WorldArms, NukeLaunchesByWhoAndAtWhom) {
  using K = sim::NukeKind;
  struct Case {
    std::string name;
    std::vector<sim::Event> events;
    std::optional<u16> local;
    std::vector<ArmLine> want;          // the list
    std::vector<std::string> news;   // still parked
    u32 at_you = 0;
    usize bar = 0;                   // messages waiting or shown on the bar
  };
  const u32 target = tile(150, 40);
  const std::vector<Case> cases{
      {"at you: the bar, no line", {ev::NukeLaunched{2, K::Hydrogen, tile(50, 40), 1, 0, tile(150, 10)}}, 1, {}, {},
       1, 1},
      {"at you by a friend: still no line",
       {ev::NukeLaunched{3, K::Atom, tile(50, 40), 1, 0, tile(250, 10)}}, 1, {}, {}, 1, 1},
      {"yours at a friend is yours", {ev::NukeLaunched{1, K::Atom, tile(250, 40), 3, 0, tile(50, 10)}}, 1,
       {{"Launched an Atom Bomb at Uri", ARM_AMBER, P::Yours}}, {}, 0, 0},
      {"yours at an enemy", {ev::NukeLaunched{1, K::Mirv, target, 2, 0, tile(50, 10)}}, 1,
       {{"Launched a MIRV at Bern", ARM_AMBER, P::Yours}}, {}, 0, 0},
      {"onlookers: the first Atom Bomb, never the second, a Hydrogen Bomb after",
       {ev::NukeLaunched{2, K::Atom, tile(250, 40), 3, 0, 0}, ev::NukeLaunched{3, K::Atom, target, 2, 0, 0},
        ev::NukeLaunched{2, K::Hydrogen, tile(250, 41), 0, 0, 0}},
       1, {{"Bern launched an Atom Bomb at Uri", ARM_AMBER, P::World, mid(250, 40)}},
       {"Bern launched a Hydrogen Bomb at unclaimed land"}, 0, 0},
      {"a spectator is an onlooker", {ev::NukeLaunched{1, K::Warhead, target, 2, 0, 0}}, std::nullopt,
       {{"Zug launched a Warhead at Bern", ARM_AMBER, P::World, mid(150, 40)}}, {}, 0, 0},
      {"called back by you", {ev::NukeAborted{1, K::Atom, target, 2}}, 1,
       {{"Called back an Atom Bomb: gold and warheads returned", ARM_AMBER, P::Yours}}, {}, 0, 0},
      {"called back from you", {ev::NukeAborted{2, K::Hydrogen, tile(5, 5), 1}}, 1,
       {{"Bern called back the Hydrogen Bomb aimed at you", ARM_GREEN, P::Yours}}, {}, 0, 0},
      {"called back between others", {ev::NukeAborted{2, K::Hydrogen, tile(250, 5), 3}}, 1, {}, {}, 0, 0},
      {"your nuke shot down", {ev::NukeIntercepted{1, 2, target, K::Atom}}, 1,
       {{"Bern's SAM shot down your nuke", ARM_RED, P::Yours}}, {}, 0, 0},
      {"you shot one down: the bar", {ev::NukeIntercepted{2, 1, tile(5, 5), K::Atom}}, 1, {}, {}, 0, 1},
      {"your own shot down by you: nothing", {ev::NukeIntercepted{1, 1, tile(5, 5), K::Atom}}, 1, {}, {}, 0, 0},
      {"a blast on you: the bar",
       {ev::NukeExploded{2, K::Atom, tile(5, 5), 10, 0, 0, sim::BlastVictim{.realm = 1, .tiles_lost = 30, .killed = 900}}},
       1, {}, {}, 0, 1},
      {"your own blast on you: nothing",
       {ev::NukeExploded{1, K::Atom, tile(5, 5), 10, 0, 0, sim::BlastVictim{.realm = 1, .tiles_lost = 30, .killed = 900}}},
       1, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    feed(c.events, 100, c.local);
    EXPECT_EQ(lines(), c.want);
    std::vector<std::string> news;
    for (const WorldNews& n : hud_.feed_state.quiet_queue) news.push_back(n.text);
    EXPECT_EQ(news, c.news);
    EXPECT_EQ(hud_.feed_state.nukes_at_you, c.at_you);
    EXPECT_EQ(hud_.feed_state.msgbar.lines.size() + hud_.feed_state.msgbar.waiting.size(), c.bar);
  }
}

// The bombs taken: the other realms' blasts over the local realm, for the end
// screen's minute line; a new match starts the tally again.
TEST_F(WorldArms, TheBombsTakenCountTheOthersBlastsOnTheLocalRealm) {
  using K = sim::NukeKind;
  const sim::BlastVictim on_you{.realm = 1, .tiles_lost = 3, .killed = 90};
  const sim::BlastVictim on_uri{.realm = 3, .tiles_lost = 3, .killed = 90};
  feed({ev::NukeExploded{2, K::Atom, tile(5, 5), 10, 0, 0, on_you}, ev::NukeExploded{2, K::Hydrogen, tile(6, 5), 10, 0, 0, on_you},
        ev::NukeExploded{1, K::Atom, tile(7, 5), 10, 0, 0, on_you}, ev::NukeExploded{2, K::Atom, tile(250, 5), 10, 0, 0, on_uri}},
       100, 1);
  EXPECT_EQ(hud_.bombs_taken, 2u);
  reset_hud_for_match(hud_);
  EXPECT_EQ(hud_.bombs_taken, 0u);
}

TEST_F(WorldArms, LaunchesAtAFriendAreCountedInOneLineForThirtySeconds) {
  sim::testing::ally(m_, 1, 3);
  const auto launch = [&](u16 owner, f32 now) {
    feed({ev::NukeLaunched{owner, sim::NukeKind::Atom, tile(250, 40), 3, 0, tile(150, 40)}}, now);
  };
  launch(2, 10);
  launch(2, 20);
  launch(2, 39.5f);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"Bern launched 3 nukes at Uri", ARM_BLUE, P::Yours, mid(150, 40)}}));
  launch(2, 70);  // 30.5 s after the last: a new line
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"Bern launched 3 nukes at Uri", ARM_BLUE, P::Yours, mid(150, 40)},
                                        {"Bern launched an Atom Bomb at Uri", ARM_BLUE, P::Yours, mid(150, 40)}}));
}

// Launches of Bern at Uri, the one realm pair: what the list holds after them,
// and the note that keys the next merge.
TEST_F(WorldArms, LaunchesBetweenOtherRealmsMergeWhileTheirLineIsListed) {
  struct Launch {
    u8 nuke;  // 0 Atom Bomb, 1 Hydrogen Bomb
    f32 at;
    bool drop_lines = false;  // the list lets every line go first
  };
  struct Case {
    std::string name;
    std::vector<Launch> launches;
    std::vector<std::string> want;
    u32 note_count;
  };
  const std::string atom = "Bern launched an Atom Bomb at Uri";
  const std::string hydrogen = "Bern launched a Hydrogen Bomb at Uri";
  const Case cases[] = {
      {"one launch", {{0, 10}}, {atom}, 1},
      {"ten seconds later: one line counting two", {{0, 10}, {1, 20}}, {"Bern launched 2 nukes at Uri"}, 2},
      {"35 s later, the same words still listed: the list counts them", {{0, 10}, {0, 45}},
       {"Bern launched 2 nukes at Uri"}, 2},
      {"35 s later, other words: a second line", {{0, 10}, {1, 45}}, {atom, hydrogen}, 1},
      {"the line left the list: a new line", {{0, 10}, {1, 20, true}}, {hydrogen}, 1},
      {"the clock went back: the note is dropped", {{0, 50}, {1, 40}}, {atom, hydrogen}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    for (const Launch& l : c.launches) {
      if (l.drop_lines) hud_.messages.clear();
      note_nuke_launch(hud_, m_, 2, l.nuke, 3, tile(150, 40), false, l.at);
    }
    std::vector<std::string> texts;
    for (const FeedMessage& f : hud_.messages) {
      texts.push_back(f.text);
      EXPECT_EQ(f.count, 1u) << f.text;
      EXPECT_EQ(f.colour, ARM_BLUE) << f.text;
      EXPECT_EQ(f.place, mid(150, 40)) << f.text;
      EXPECT_EQ(f.realm, std::optional<u16>{2}) << f.text;
    }
    EXPECT_EQ(texts, c.want);
    const auto& notes = hud_.feed_state.recent_launches;
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().count, c.note_count);
    EXPECT_EQ(notes.back().text, c.want.back());
  }
}

TEST_F(WorldArms, LaunchNotesKeepTheNewestThirtyTwoAndLogTheirMerges) {
  for (u16 k = 0; k < 32; ++k) hud_.feed_state.recent_launches.push_back({"old", 1, 10, 9, static_cast<u16>(100 + k)});
  note_nuke_launch(hud_, m_, 2, 0, 3, tile(150, 40), false, 10);
  const auto& notes = hud_.feed_state.recent_launches;
  ASSERT_EQ(notes.size(), 32u);
  EXPECT_EQ(notes.front().target, 101) << "the oldest note left";
  EXPECT_EQ(notes.back().attacker, 2);
  // A merge writes its new words into the transcript, with their place.
  hud_.feed_state.message_log.emplace();
  note_nuke_launch(hud_, m_, 2, 0, 3, tile(150, 40), false, 12);
  ASSERT_EQ(hud_.feed_state.message_log->size(), 1u);
  EXPECT_EQ(hud_.feed_state.message_log->front(), (FeedLogLine{"Bern launched 2 nukes at Uri", true, P::Yours, false}));
}

// ---- diplomacy

TEST_F(WorldArms, AsksRenewalsEmotesWarningShotsAndThePeace) {
  struct Case {
    std::string name;
    std::function<void(sim::Match&)> stage;
    sim::Event event;
    std::optional<u16> local;
    u8 layout = 0;
    std::vector<ArmLine> want;
  };
  const auto none = [](sim::Match&) {};
  const std::vector<Case> cases{
      {"an ask", none, ev::AllianceRequested{2, 1}, 1, 0, {{"Bern asks you for an alliance", ARM_BLUE, P::Yours}}},
      {"a renewal asked of you", none, ev::RenewalProposed{3, 1}, 1, 0,
       {{"Uri wants to renew your alliance", ARM_BLUE, P::Yours}}},
      {"a renewal you asked", none, ev::RenewalProposed{1, 3}, 1, 0, {{"Asked Uri to renew", ARM_WHITE, P::Chatter}}},
      {"an emote to all", none, ev::Emote{2, "Hello", std::nullopt}, 1, 0, {{"Bern: Hello", ARM_WHITE, P::Yours}}},
      {"your own emote to all", none, ev::Emote{1, "Hi", std::nullopt}, 1, 0, {{"Zug: Hi", ARM_WHITE, P::Yours}}},
      {"your own emote to another", none, ev::Emote{1, "Hi", 2}, 1, 0, {}},
      {"an emote to you", none, ev::Emote{3, "Hi", 1}, 1, 0, {{"Uri: Hi", ARM_WHITE, P::Yours}}},
      {"an emote to another while at war with you", [](sim::Match& m) { m.attacks.push_back(running_attack(1, 2)); },
       ev::Emote{2, "Ha", 3}, 1, 0, {{"Bern: Ha", ARM_WHITE, P::Yours}}},
      {"an emote to another", none, ev::Emote{2, "Ha", 3}, 1, 0, {}},
      {"an emote to a realm, for a spectator", none, ev::Emote{2, "Ha", 3}, std::nullopt, 0, {}},
      {"your ship stopped", none, ev::MerchantHeld{7, 1, 2, tile(30, 30), 5000}, 1, 0,
       {{"Your trade ship was stopped by a warning shot.", ARM_RED, P::Yours, mid(30, 30)}}},
      {"you stopped a ship", none, ev::MerchantHeld{7, 3, 1, tile(230, 30), 5000}, 1, 0,
       {{"Warning shot: a trade ship of Uri stops.", ARM_GREEN, P::Yours, mid(230, 30)}}},
      {"the peace", none, ev::PeaceBegan{1201, 3}, 1, 0,
       {{"Peace on arrival: everyone inside is allied for 5:00", ARM_GREEN, P::Alarm}}},
      {"the peace on a phone", none, ev::PeaceBegan{1201, 3}, 1, 2, {{"Peace: all allied 5:00", ARM_GREEN, P::Alarm}}},
      {"the peace for a spectator", none, ev::PeaceBegan{1201, 3}, std::nullopt, 0,
       {{"Peace on arrival: everyone inside is allied for 5:00", ARM_GREEN, P::World}}},
      {"the peace ends", none, ev::PeaceEnded{}, 1, 0, {{"The peace has ended", ARM_RED, P::Alarm}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = test_support::three_realms_in_a_row();
    m_.players[1].name = "Zug", m_.players[2].name = "Bern", m_.players[3].name = "Uri";
    c.stage(m_);
    hud_ = new_hud({}, {}, false);
    hud_.layout_class = c.layout;
    feed({c.event}, 100, c.local);
    EXPECT_EQ(lines(), c.want);
  }
}

// Ten realms: realm r holds 100 - 10 r columns' worth of tiles, so the
// standings run 1, 2, ... 10; the local realm is 10.
class Alliances : public WorldArms {
 public:
  Alliances() {
    m_ = sim::testing::arms_match(300, 100, 10);
    u32 x = 0;
    for (u16 r = 1; r <= 10; ++r) {
      const u32 w = 31 - 2 * r;
      sim::testing::claim_rect(m_, r, x, 0, x + w - 1, 99);
      x += w;
      m_.players[r].name = std::string(1, static_cast<char>('A' + r - 1));
    }
  }
  std::vector<std::string> news() const {
    std::vector<std::string> out;
    for (const WorldNews& n : hud_.feed_state.quiet_queue) out.push_back(n.text);
    return out;
  }
};

TEST_F(Alliances, OnlookersReadAlliancesAmongTheLeadersOnce) {
  feed({ev::AllianceFormed{9, 8}}, 0, 10);   // the 9th and the 8th: not told
  feed({ev::AllianceFormed{2, 5}}, 1, 10);   // the 2nd and the 5th: told
  feed({ev::AllianceFormed{5, 2}}, 30, 10);  // the same pair again: not told
  feed({ev::AllianceFormed{9, 10}}, 60, 10);  // the local realm's own: the alliance lines' ("Allied with ...")
  std::vector<std::string> told;
  for (const FeedMessage& f : hud_.messages) told.push_back(f.text);
  EXPECT_EQ(told, (std::vector<std::string>{"B allied with E", "Allied with I for 5:00"}));
  EXPECT_TRUE(news().empty());
}

TEST_F(Alliances, ACoalitionAgainstTheLeaderIsToldOncePerFiveMinutes) {
  // 2, 3 and 4 stand against the leader 1; 4 is 3's ally.
  for (u16 r : {2, 3, 4}) sim::testing::embargo(m_, r, 1);
  sim::testing::ally(m_, 3, 4);
  feed({ev::AllianceFormed{2, 3}}, 0, 10);
  feed({ev::AllianceFormed{2, 3}}, 299, 10);     // within 300 s, an old pair: nothing
  feed({ev::AllianceFormed{3, 5}}, 299.5f, 10);  // 5 is not against the leader: the pair's line
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"A coalition forms against A: B, C and D", ARM_AMBER, P::World},
                                        {"C allied with E", ARM_GREEN, P::World}}));
  feed({ev::AllianceFormed{2, 3}}, 300, 10);  // 300 s after: told again (parked behind the last line)
  EXPECT_EQ(news(), std::vector<std::string>{"A coalition forms against A: B, C and D"});
}

TEST_F(Alliances, ACoalitionAgainstYouIsRed) {
  for (u16 r : {2, 3}) sim::testing::embargo(m_, r, 1);
  feed({ev::AllianceFormed{2, 3}}, 0, 1);
  ASSERT_EQ(hud_.messages.size(), 1u);
  EXPECT_EQ(lines()[0], (ArmLine{"A coalition forms against you: B and C", ARM_RED, P::World}));
}

// ---- the digests and roll-ups

TEST_F(WorldArms, TheMinuteDigestIsWrittenAMinuteAfterItOpened) {
  feed({ev::AttackStarted{.attacker = 1, .target = 3, .troops = 2000}}, 100);
  feed({}, 159.9f);
  EXPECT_TRUE(hud_.messages.empty());
  feed({}, 160);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"This minute: 1 push 2.0K", ARM_GREEN, P::Chatter}}));
  EXPECT_FALSE(hud_.feed_state.minute_tally);
}

TEST_F(WorldArms, MinuteDigestTexts) {
  struct Case {
    MinuteTally tally;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases{
      {{.pushes = 3, .push_troops = 4500}, "This minute: 3 pushes 4.5K"},
      {{.pushes = 2, .push_troops = 900, .reinforced = 1, .trades = 1, .trade_gold = 1200},
       "This minute: 2 pushes 900 · 1 reinforced · trade +1.2K"},
      {{.reinforced = 4, .taken = 2, .met = 3}, "This minute: 4 reinforced · 2 taken · 3 met"},
      {{.landing_boats = 1, .landed_troops = 300}, "This minute: 1 landing boat landed 300"},
      {{.landing_boats = 2, .landed_troops = 300}, "This minute: 2 landing boats landed 300"},
      {{.trades = 2}, "This minute: trade +0"},
      {{.push_troops = 50, .trade_gold = 9}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.value_or("nothing"));
    hud_ = new_hud({}, {}, false);
    hud_.feed_state.minute_tally = c.tally;
    feed({}, 60);
    std::vector<ArmLine> want;
    if (c.want) want.push_back({*c.want, ARM_GREEN, P::Chatter});
    EXPECT_EQ(lines(), want);
    EXPECT_FALSE(hud_.feed_state.minute_tally);
  }
}

TEST_F(WorldArms, AgainstYouNamesTheRealmsInOrder) {
  m_ = sim::testing::arms_match(300, 100, 4);
  for (u16 r = 1; r <= 4; ++r) m_.players[r].name = std::array{"", "Zug", "Bern", "Uri", "Jura"}[r];
  feed({ev::AttackCollided{.attacker = 4, .target = 1}}, 10);
  feed({ev::AttackCollided{.attacker = 4, .target = 1}, ev::UnitCaptured{UnitKind::City, 1, 2, tile(5, 5)},
        ev::UnitCaptured{UnitKind::City, 1, 2, tile(6, 5)}},
       20);
  feed({}, 69.9f);
  EXPECT_EQ(lines(), (std::vector<ArmLine>{{"Bern captured a City from Zug", ARM_GOLD, P::Chatter}}));
  feed({}, 70);
  EXPECT_EQ(lines().back(), (ArmLine{"Against you: Bern 1 taken · Jura 2 met", ARM_RED, P::Chatter}));
  EXPECT_TRUE(hud_.feed_state.against_you_batched.empty());
  EXPECT_FALSE(hud_.feed_state.against_you_start);
  // Collisions only: white; a due start with nothing batched only goes.
  feed({ev::AttackCollided{.attacker = 3, .target = 1}}, 100);
  feed({}, 160);
  EXPECT_EQ(lines().back(), (ArmLine{"Against you: Uri 1 met", ARM_WHITE, P::Chatter}));
  hud_.feed_state.against_you_start = 0;
  const usize before = hud_.messages.size();
  feed({}, 200);
  EXPECT_EQ(hud_.messages.size(), before);
  EXPECT_FALSE(hud_.feed_state.against_you_start);
}

TEST_F(WorldArms, FallenRealmsRollUp) {
  struct Death {
    std::string victim;
    std::optional<u16> by;
  };
  struct Case {
    std::string name;
    std::optional<u16> local;
    std::vector<Death> deaths;
    ArmLine want;
  };
  const auto name_of = [](std::optional<u16> by) {
    return by ? std::string(std::array{"", "Zug", "Bern", "Uri", "", "", "", "Jura"}[*by]) : std::string("the world");
  };
  const std::vector<Case> cases{
      {"one by you", 1, {{"Aare", 1}}, {"1 realm fell · you took 1", ARM_RED, P::World, {}, "Aare to Zug"}},
      {"two by 7, one by 3", 1, {{"Aare", 7}, {"Birs", 3}, {"Emme", 7}},
       {"3 realms fell · Jura took 2", ARM_RED, P::World, {}, "Aare to Jura, Birs to Uri, Emme to Jura"}},
      {"a tie: the lower id", 1, {{"Aare", 3}, {"Birs", 2}},
       {"2 realms fell · Bern took 1", ARM_RED, P::World, {}, "Aare to Uri, Birs to Bern"}},
      {"no eliminator", 1, {{"Aare", std::nullopt}, {"Birs", 1}, {"Emme", 2}},
       {"3 realms fell · you took 1 · Bern took 1", ARM_RED, P::World, {}, "Aare to the world, Birs to Zug, Emme to Bern"}},
      {"no local realm", std::nullopt, {{"Aare", 1}},
       {"1 realm fell · Zug took 1", ARM_RED, P::World, {}, "Aare to Zug"}},
      {"only the world", 1, {{"Aare", std::nullopt}}, {"1 realm fell", ARM_RED, P::World, {}, "Aare to the world"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    hud_.feed_state.world_deaths_delays.emplace();
    hud_.feed_state.world_deaths_start = 50;
    for (const Death& d : c.deaths) hud_.feed_state.world_deaths.push_back({d.victim, name_of(d.by), d.by});
    feed({}, 109.9f, c.local);
    EXPECT_TRUE(hud_.messages.empty());
    feed({}, 110, c.local);
    EXPECT_EQ(lines(), std::vector<ArmLine>{c.want});
    EXPECT_EQ(*hud_.feed_state.world_deaths_delays, std::vector<f32>{60.0f});
    EXPECT_TRUE(hud_.feed_state.world_deaths.empty());
    EXPECT_EQ(hud_.feed_state.quiet_release_time, 110.0f);
  }
}

TEST_F(WorldArms, AFallenRealmIsRecordedWithItsConqueror) {
  m_.players[3].conquered_by = 2;
  feed({ev::PlayerDied{3}}, 5);
  ASSERT_EQ(hud_.feed_state.world_deaths.size(), 1u);
  EXPECT_EQ(hud_.feed_state.world_deaths[0].eliminator, "Bern");
  EXPECT_EQ(hud_.feed_state.world_deaths[0].by, std::optional<u16>(2));
}

TEST_F(WorldArms, EndedPushesRollUpPerTarget) {
  struct Case {
    std::string name;
    std::vector<ev::AttackEnded> ended;
    std::vector<ArmLine> want;
  };
  const std::vector<Case> cases{
      {"one wiped out", {{1, 2, 0}}, {{"On Bern: 1 push was wiped out", ARM_RED, P::Yours}}},
      {"two over", {{1, 2, 1500}, {1, 2, 2000}}, {{"On Bern: 2 pushes are over · 3.5K came home", ARM_GREY, P::Yours}}},
      {"one of each", {{1, 2, 0}, {1, 2, 700}},
       {{"On Bern: 1 push was wiped out, 1 push is over · 700 came home", ARM_GREY, P::Yours}}},
      {"two wiped out", {{1, 2, 0}, {1, 2, -5}}, {{"On Bern: 2 pushes were wiped out", ARM_RED, P::Yours}}},
      {"two targets", {{1, 3, 0}, {1, 2, 0}},
       {{"On Bern: 1 push was wiped out", ARM_RED, P::Yours}, {"On Uri: 1 push was wiped out", ARM_RED, P::Yours}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    std::vector<sim::Event> events(c.ended.begin(), c.ended.end());
    feed(events, 10);
    feed({}, 24.9f);
    EXPECT_TRUE(hud_.messages.empty());
    feed({}, 25);
    EXPECT_EQ(lines(), c.want);
    EXPECT_TRUE(hud_.feed_state.attack_ends_batched.empty());
  }
}

// ---- the chronicle

TEST_F(WorldArms, TheLandIsSampledOnceAMinute) {
  for (u32 t : {0u, 600u, 600u, 601u}) {
    m_.tick = t;
    feed({}, 1);
  }
  ASSERT_EQ(hud_.feed_state.chronicle_samples.size(), 1u);
  const ChronicleSample& first = hud_.feed_state.chronicle_samples[0];
  EXPECT_EQ(first.tick, 600u);
  ASSERT_EQ(first.shares.size(), 3u);  // three realms, all sampled
  for (const auto& [realm, share] : first.shares) EXPECT_NEAR(share, 100.0 / 3.0, 0.01) << realm;
  for (u32 t = 1200; t <= 18'600; t += 600) {
    m_.tick = t;
    feed({}, 1);
  }
  const auto& samples = hud_.feed_state.chronicle_samples;
  ASSERT_EQ(samples.size(), 30u);
  EXPECT_EQ(samples.front().tick, 1200u);
  EXPECT_EQ(samples.back().tick, 18'600u);
}

TEST_F(WorldArms, TheChronicleKeepsTheMomentsOfTheMatch) {
  m_.tick = 77;
  feed({ev::PlayerConquered{3, 2, 5000}, ev::UnitCaptured{UnitKind::Fortress, 2, 3, tile(150, 5)},
        ev::UnitCaptured{UnitKind::City, 2, 3, tile(150, 6)},
        ev::NukeExploded{3, sim::NukeKind::Hydrogen, tile(5, 5), 10, 0, 0,
                         sim::BlastVictim{.realm = 1, .killed = 12'000}},
        ev::AllianceBroken{2, 1}},
       3, std::nullopt);
  const std::vector<ChronicleEntry> want{{"Bern conquered Uri", 6000, 77, 2},
                                          {"Uri took Bern's Wanderburg", 250, 77, 3},
                                          {"Uri's Hydrogen Bomb hit Zug · 12K killed", 12'300, 77, 3},
                                          {"Bern broke its alliance with Zug", 200, 77, 2}};
  EXPECT_EQ(hud_.feed_state.chronicle, want);
  m_.settings.vs_ai = true;
  feed({ev::GameOver{1}}, 4, std::nullopt);
  EXPECT_EQ(hud_.feed_state.chronicle.back(), (ChronicleEntry{"The humans wins the match", 1e9, 77, 1}));
}

}  // namespace
}  // namespace wq::hud::world_arms_test
