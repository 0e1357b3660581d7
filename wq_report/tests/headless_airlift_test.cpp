// The airlift census: the per-drop tally from hand-made events, pocket sizes,
// medians and the census lines.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_report/headless_airlift.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::report {
namespace {

using namespace testing;

void feed(AirliftTally& t, Match& m, u32 tick, std::vector<Event> events) {
  m.tick = tick;
  update_airlift_tally(t, m, events);
}

TEST(AirliftCensus, WithoutAnyDrop) {
  Match m = small_match(3);
  AirliftTally t;
  feed(t, m, 10,
       {ev::Refused{.player = 2, .reason = "that is your own land"},
        ev::Refused{.player = 2, .reason = "too few troops for a drop"}});
  m.players[2].kind = sim::RealmKind::Tribe;
  feed(t, m, 11, {ev::Refused{.player = 2, .reason = "too deep to link up"}, ev::Refused{.player = 9, .reason = "out of reach"}});
  const std::string text = text_of(print_airlift_census, t, m);
  EXPECT_EQ(line_starting(text, "airlift census: "),
            "airlift census: 0 drops (0 aimed at an airhead); refused: bots \"too deep to link up\" 1, humans \"too few "
            "troops for a drop\" 1, nobody \"out of reach\" 1");
  EXPECT_EQ(line_starting(text, "airlift census summary: "),
            "airlift census summary: 0 launched, 0 landed, 0 home, 0 joined an airhead; median depth - (0 past 60), "
            "median flight - ticks, 0.00 SAM cuts a drop; erased within 2 s 0/0, pocketed within 45 s 0/0, linked within "
            "120 s 0/0, linked in all 0, reinforced 0, lost to the clock 0, to a taken tile 0, standing 0; hubs raised 0, "
            "near drops 0, ended: taken 0, bombed 0, under snow 0, linked 0, fell 0, standing 0; most hubs one realm "
            "held 0; pockets alive past 5:00 0");
  EXPECT_TRUE(line_starting(text, "airlift census nations on the air road and the USA: ").size() > 0);
}

// The nations on the air road: the USA's, and those without a culture whose
// pick list is the air one (realms 1 and 6 here); each with its Airport path.
TEST(AirliftCensus, TheNationsOnTheAirRoadWithTheirAirportPaths) {
  Match m = small_match(6);
  for (u16 r = 1; r <= 6; ++r) {
    m.players[r].kind = sim::RealmKind::Nation;
    m.players[r].name = fmt::format("N{}", r);
  }
  m.players[2].culture = sim::Culture::Egypt;  // list 0, and a culture: never
  m.players[6].culture = sim::Culture::Egypt;  // list 2, but a culture other than the USA's
  m.players[3].culture = sim::Culture::Usa;
  const u8 slot = *sim::building_slot(UnitKind::Airport);
  m.realm_rules[3].picks[slot] = static_cast<u8>(sim::PickKind::HardenedHangars);
  m.realm_rules[3].research |= 1u << static_cast<u32>(sim::TechId::Aviation);
  EXPECT_EQ(line_starting(text_of(print_airlift_census, AirliftTally{}, m), "airlift census nations on the air road and the USA: "),
            "airlift census nations on the air road and the USA: N1 (no choice), N3, USA (Hardened Hangars)");
  // A fixed path whose research is not held yet is reserved.
  m.realm_rules[1].picks[slot] = static_cast<u8>(sim::PickKind::Airlift);
  m.realm_rules[3].research = 0;
  EXPECT_EQ(line_starting(text_of(print_airlift_census, AirliftTally{}, m), "airlift census nations on the air road and the USA: "),
            "airlift census nations on the air road and the USA: N1 (Airlift reserved), N3, USA (Airlift reserved)");
}

TEST(AirliftCensus, DropsLandGoHomeAreCutAndRaiseAirheads) {
  Match m = small_match(3);
  m.players[1].name = "Uri";
  m.players[2].name = "Bern";
  for (u32 x = 0; x < 10; ++x) m.tile_owner[tile_xy(m, x, 0)] = 1;
  const u32 far = tile_xy(m, 80, 80), near = tile_xy(m, 15, 0), home = tile_xy(m, 2, 0);
  AirliftTally t;
  const auto launch = [&](u32 to) {
    return ev::AirliftLaunched{.owner = 1, .victim = 2, .from = home, .to = to, .troops = 12'400.0, .arrive = 150};
  };
  feed(t, m, 100, {launch(near), launch(far)});
  EXPECT_EQ(t.drops[0].depth, 6u);
  EXPECT_FALSE(t.drops[1].depth) << "more than 60 tiles from its land";
  feed(t, m, 120, {ev::AirliftCut{.owner = 1}});
  EXPECT_EQ(t.drops[1].sam_cuts, 1u) << "the newer drop in the air";
  feed(t, m, 150, {ev::AirliftLanded{.owner = 1, .tile = far, .troops = 9000.0}, ev::AirheadRaised{.owner = 1, .tile = far}});
  feed(t, m, 160, {ev::AirliftCut{.owner = 1}, ev::AirliftHome{.owner = 1}});
  EXPECT_EQ(t.drops[0].sam_cuts, 1u);
  EXPECT_EQ(t.drops[0].home, 160u);
  m.tile_owner[far] = 1;
  feed(t, m, 450, {});
  EXPECT_EQ(t.drops[1].region_30s, 1u);
  feed(t, m, 460, {ev::AirheadLost{.owner = 1, .tile = far, .cause = sim::AirheadLossCause::Taken}});
  // 41 ticks after the loss: too late to be its pocket; at 40 ticks it is.
  feed(t, m, 501, {ev::Encircled{.victim = 1, .tiles = 7, .at = far}});
  EXPECT_FALSE(t.drops[1].pocketed);
  t.drops[1].fate_tick = 461;
  feed(t, m, 501, {ev::Encircled{.victim = 1, .tiles = 7, .at = far}});
  EXPECT_TRUE(t.drops[1].pocketed);
  const std::string text = text_of(print_airlift_census, t, m);
  EXPECT_EQ(line_starting(text, "  t100 Uri -> Bern (15,0)"),
            "  t100 Uri -> Bern (15,0) from (2,0): depth 6, flight 50 ticks, 1 SAM cuts, 12K; sent home t160");
  EXPECT_EQ(line_starting(text, "  t100 Uri -> Bern (80,80)"),
            "  t100 Uri -> Bern (80,80) from (2,0): depth >60, flight 50 ticks, 1 SAM cuts, 12K; landed t150 (80,80) "
            "9.0K; hub t150, lost, tile taken t461 (+31.1 s); pocket t501 7 tiles; pocket +30s 1 +60s - +120s - +300s - "
            "end 1; victim spent 0K");
}

TEST(AirliftCensus, ReinforcementsAndThePushesNearAnAirhead) {
  Match m = small_match(3);
  const u32 at = tile_xy(m, 50, 50);
  m.tile_owner[at] = 1;
  const u32 post = place(m, UnitKind::DefensePost, 1, at);
  m.air->airheads.push_back({.owner = 1, .victim = 2, .tile = at, .post = sim::unit_id_of(m, post)});
  m.air->drop_records.push_back({.to = at, .launched = 100, .owner = 1, .victim = 2, .reinforce = true});
  AirliftTally t;
  t.drops.resize(1);
  AirliftDrop& first = t.drops[0];
  first.owner = 1;
  first.victim = 2;
  first.landed = AirliftDrop::Landing{90, at, 5000.0};
  first.raised = true;
  first.raised_tick = 90;
  first.airhead_tile = at;
  sim::AttackState close = running_attack(4, 2, 1, 800.0), distant = running_attack(5, 2, 1, 500.0);
  close.committed = 1000.0;
  distant.committed = 900.0;
  close.front.insert(tile_xy(m, 50, 70));
  distant.front.insert(tile_xy(m, 50, 90));
  m.attacks = {close, distant};
  feed(t, m, 100, {ev::AirliftLaunched{.owner = 1, .victim = 2, .to = at, .troops = 3000.0, .arrive = 130}});
  EXPECT_TRUE(t.drops[1].aimed_at_airhead);
  EXPECT_FALSE(t.drops[1].depth);
  feed(t, m, 130, {ev::AirheadReinforced{.owner = 1, .tile = at, .troops = 2900.0}});
  EXPECT_EQ(t.drops[1].joined->troops, 2900.0);
  EXPECT_FALSE(t.drops[1].landed);
  EXPECT_EQ(t.drops[0].reinforcements, 1u);
  m.attacks[0].troops = 300.0;
  feed(t, m, 131, {});
  m.attacks.erase(m.attacks.begin());
  feed(t, m, 132, {});
  EXPECT_EQ(t.drops[0].victim_spent, 700.0) << "only the push that came within 30 tiles";
  EXPECT_EQ(t.most_hubs, 1u);
  const std::string text = text_of(print_airlift_census, t, m);
  EXPECT_NE(text.find("; came down on its airhead t130 +2.9K\n"), std::string::npos);
  EXPECT_NE(text.find(", reinforced 1 (last t130), standing at the end (+4.2 s)"), std::string::npos);
}

// A drop flies to an airhead when the match's own flight record of it says so
// (same owner and target, launched this tick, a reinforcement); a hub counts
// towards the most held only while it stands.
TEST(AirliftCensus, AimedDropsAndStandingHubsFollowTheMatchsRecords) {
  struct Case {
    const char* name;
    bool reinforce;
    u32 launched;
    bool post_alive;
    bool aimed;
    u64 hubs;
  } const cases[] = {
      {"a reinforcement flight", true, 100, true, true, 1},
      {"a plain drop onto the hub's tile", false, 100, true, false, 1},
      {"a flight launched earlier", true, 90, true, false, 1},
      {"a hub whose post is gone", true, 100, false, true, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(3);
    const u32 at = tile_xy(m, 50, 50);
    m.tile_owner[at] = 1;
    m.tile_owner[tile_xy(m, 50, 45)] = 1;
    const u32 post = place(m, UnitKind::DefensePost, 1, at, sim::UnitData::Structure{}, c.post_alive);
    m.air->airheads.push_back({.owner = 1, .victim = 2, .tile = at, .post = sim::unit_id_of(m, post)});
    m.air->drop_records.push_back({.to = at, .launched = c.launched, .owner = 1, .victim = 2, .reinforce = c.reinforce});
    AirliftTally t;
    feed(t, m, 100, {ev::AirliftLaunched{.owner = 1, .victim = 2, .to = at, .troops = 3000.0, .arrive = 130}});
    ASSERT_EQ(t.drops.size(), 1u) << c.name;
    EXPECT_EQ(t.drops[0].aimed_at_airhead, c.aimed) << c.name;
    EXPECT_EQ(t.drops[0].depth, c.aimed ? std::nullopt : std::optional<u32>(0)) << c.name;
    EXPECT_EQ(t.most_hubs, c.hubs) << c.name;
  }
}

TEST(AirliftCensus, AirheadRegionSizesAndMedians) {
  Match m = small_match(2);
  EXPECT_FALSE(pocket_size(m, 1, 0));
  for (u32 x = 0; x < 5; ++x) m.tile_owner[tile_xy(m, x, 3)] = 1;
  m.tile_owner[tile_xy(m, 7, 3)] = 1;
  EXPECT_EQ(pocket_size(m, 1, tile_xy(m, 2, 3)), 5u);
  Match big = sim::testing::hand_built_match(200, 200, 1);
  std::fill(big.tile_owner.begin(), big.tile_owner.end(), u16{1});
  EXPECT_EQ(pocket_size(big, 1, 0), 20000u);
  EXPECT_EQ(median_of({}), std::nullopt);
  EXPECT_EQ(median_of({7}), 7.0);
  EXPECT_EQ(median_of({10, 3, 8, 5}), 6.5);
  EXPECT_EQ(median_of({90, 40, 50}), 50.0);
}

}  // namespace
}  // namespace wq::report
