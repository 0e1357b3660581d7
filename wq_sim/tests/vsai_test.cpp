// The humans-versus-AI waves: the clock, the plan and its announcement, the
// launch's orders, and the choices behind them.
#include "wq_sim/outsiders/vsai.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/testing/navy_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::drawn_realms;

// A human on side 0, or a nation of the AI side (1) with plenty of troops.
void take_side(Realm& r, RealmKind kind) {
  const bool human = kind == RealmKind::Player;
  r.kind = kind;
  r.in_team = true;
  r.team = human ? 0 : 1;
  r.troops = human ? 500.0 : 1e9;
  if (!human) r.attack_ratio = 0.2;
}

// Realms 1 and 2 are humans (side 0), 3 a nation of the AI side, 4 a tribe.
Match versus_match(const std::vector<std::string>& rows) {
  Match m = drawn_realms(rows, 4);
  m.settings.vs_ai = true;
  take_side(m.players[1], RealmKind::Player);
  take_side(m.players[2], RealmKind::Player);
  take_side(m.players[3], RealmKind::Nation);
  m.players[4].kind = RealmKind::Tribe;
  return m;
}

const std::vector<std::string> FRONT = {"aaccbb", "aaccbb", "......"};

std::vector<Intent> step_at(Match& m, u32 tick) {
  m.events.clear();
  m.tick = tick;
  std::vector<Intent> orders;
  vs_ai_wave_step(m, orders);
  return orders;
}

TEST(VersusAiWaves, TheClockAnnouncesThenLaunchesAndRestoresTheRatio) {
  Match m = versus_match(FRONT);
  m.tick = 100;
  reset_vs_ai_waves(m);
  EXPECT_EQ(m.modes->vs_ai_state.next_wave, 100u + 900);
  EXPECT_TRUE(step_at(m, 699).empty());
  EXPECT_TRUE(m.events.empty());
  EXPECT_TRUE(step_at(m, 700).empty());
  EXPECT_EQ(collect<events::WaveComing>(m), (std::vector<events::WaveComing>{{.at = 1000, .from = {3}, .to = {1}}}));
  ASSERT_TRUE(m.modes->vs_ai_state.plan);
  EXPECT_TRUE(step_at(m, 999).empty());
  // Two humans with equal troops: the lower id; then the nation's own ratio back.
  const std::vector<Intent> orders = step_at(m, 1000);
  ASSERT_EQ(orders.size(), 3u);
  const f64 share = wave_surplus_share(m, 3);
  EXPECT_GT(share, 0.99);
  EXPECT_EQ(orders[0], (Intent{3, Action(Action::SetAttackRatio{share})}));
  const auto* attack = orders[1].action.get_if<Action::Attack>();
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(m.tile_owner[attack->tile], 1);
  EXPECT_EQ(orders[2], (Intent{3, Action(Action::SetAttackRatio{0.2})}));
  EXPECT_EQ(m.modes->vs_ai_state.waves_sent, 1u);
  EXPECT_EQ(m.modes->vs_ai_state.next_wave, 1900u);
  EXPECT_FALSE(m.modes->vs_ai_state.plan);

  // A weaker human neighbour is the target; one in its start grace is none.
  m.players[2].troops = 100.0;
  EXPECT_EQ(human_neighbours_by_troops(m, 3).front().owner, 2);
  m.settings.early_grace_ticks = 500;
  m.players[2].entered_at = 900;  // in its grace until tick 1400
  const std::vector<LandNeighbour> graced = human_neighbours_by_troops(m, 3);
  ASSERT_EQ(graced.size(), 1u);
  EXPECT_EQ(graced.front().owner, 1);
}

TEST(VersusAiWaves, ATargetGoneBeforeTheLaunchGivesWayToTheWeakestNeighbour) {
  Match m = versus_match(FRONT);
  m.modes->vs_ai_state.next_wave = 900;
  m.players[2].troops = 100.0;
  EXPECT_TRUE(step_at(m, 600).empty());
  ASSERT_TRUE(m.modes->vs_ai_state.plan);
  ASSERT_EQ(m.modes->vs_ai_state.plan->entries.size(), 1u);
  EXPECT_EQ(m.modes->vs_ai_state.plan->entries.front().target, 2);
  m.players[2].surrendered_at = 700;
  const std::vector<Intent> orders = step_at(m, 900);
  ASSERT_EQ(orders.size(), 3u);
  const auto* attack = orders[1].action.get_if<Action::Attack>();
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(m.tile_owner[attack->tile], 1);
}

TEST(VersusAiWaves, OnImpossibleANationWithAnAirliftDropsBehindItsTarget) {
  // The nation (c) holds columns 0-99 with an Airlift airport on its border,
  // the human (a) columns 100-199.
  std::vector<std::string> rows(20, std::string(100, 'c') + std::string(100, 'a'));
  rows.push_back(std::string(200, '.'));
  Match m = versus_match(rows);
  m.players[3].troops = 1'000'000.0;
  testing::fit(m, testing::put_structure(m, 3, UnitKind::Airport, at(m, 99, 10)), PickKind::Airlift);
  const auto wave = [&](Difficulty d) {
    Match w = m;
    w.settings.difficulty = d;
    w.modes->vs_ai_state.next_wave = 900;
    step_at(w, 600);
    return step_at(w, 900);
  };
  EXPECT_EQ(wave(Difficulty::Hard).size(), 3u);
  const std::vector<Intent> orders = wave(Difficulty::Impossible);
  ASSERT_EQ(orders.size(), 4u);
  EXPECT_EQ(orders[3].player, 3);
  const auto* drop = orders[3].action.get_if<Action::Airlift>();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->troops, 80'000.0);  // 8 % of the nation's troops
  EXPECT_EQ(m.tile_owner[drop->tile], 1);
  EXPECT_GE(m.map->x_of(drop->tile), 135u);  // well behind the human's border
  // Without an airport ready for a drop the wave is its three orders.
  m.picks = {};
  EXPECT_EQ(wave(Difficulty::Impossible).size(), 3u);
}

// At the strike a land entry attacks only its own human across a front; with
// that human no longer beside it and no boat landing, the nation sends nothing,
// not an attack on whichever human it does touch.
// A land entry attacks its own human where it touches it; when it does not,
// the weakest human it touches now.
TEST(VersusAiWaves, ALandEntryAttacksItsOwnHumanElseTheWeakestItTouches) {
  Match m = versus_match({"aacc..bb", "aacc..bb", "........"});
  m.modes->vs_ai_state.next_wave = 900;
  EXPECT_TRUE(step_at(m, 600).empty());
  ASSERT_TRUE(m.modes->vs_ai_state.plan);
  ASSERT_EQ(m.modes->vs_ai_state.plan->entries.size(), 1u);
  EXPECT_EQ(m.modes->vs_ai_state.plan->entries.front().target, 1);
  Match other = m;
  other.modes->vs_ai_state.plan->entries.front().target = 2;
  const std::vector<Intent> fallback = step_at(other, 900);
  ASSERT_EQ(fallback.size(), 3u);
  EXPECT_EQ(other.tile_owner[fallback[1].action.get_if<Action::Attack>()->tile], 1);
  const std::vector<Intent> orders = step_at(m, 900);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(m.tile_owner[orders[1].action.get_if<Action::Attack>()->tile], 1);
}

TEST(VersusAiWaves, AWaveWithoutAReadyNationIsSkipped) {
  Match m = versus_match(FRONT);
  m.modes->vs_ai_state.next_wave = 900;
  // Troops at the readiness line do not qualify.
  m.players[3].troops = WAVE_READINESS * realm_troop_cap(m, 3);
  EXPECT_TRUE(step_at(m, 600).empty());
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(m.modes->vs_ai_state.next_wave, 1800u);
  EXPECT_EQ(m.modes->vs_ai_state.waves_sent, 0u);
  EXPECT_EQ(wave_surplus_share(m, 3), 0.0);
  m.players[3].troops = 0.5;
  EXPECT_EQ(wave_surplus_share(m, 3), 0.0);
}

TEST(VersusAiWaves, ANationBehindANeighbourGoesThroughIt) {
  // The nation (c) touches only the tribe (d); the humans stand beyond it.
  Match m = versus_match({"ccdddaa", "ccdddaa", "......."});
  m.modes->vs_ai_state.next_wave = 900;
  EXPECT_TRUE(step_at(m, 600).empty());
  ASSERT_TRUE(m.modes->vs_ai_state.plan);
  ASSERT_EQ(m.modes->vs_ai_state.plan->entries.size(), 1u);
  const WaveEntry p = m.modes->vs_ai_state.plan->entries.front();
  EXPECT_EQ(p.through, 1);
  EXPECT_EQ(p.via, 4);
  EXPECT_EQ(p.nation, 3);
  EXPECT_EQ(p.target, 1);
  // Its contacts are the land beside its border; the wave attacks from the
  // tribe's.
  const std::vector<LandNeighbour> contacts = coast_contacts(m, 3);
  EXPECT_EQ(contacts, land_neighbours(m, 3));
  const auto tribe = std::find_if(contacts.begin(), contacts.end(), [](const LandNeighbour& e) { return e.owner == 4; });
  ASSERT_NE(tribe, contacts.end());
  const std::vector<Intent> orders = step_at(m, 900);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[1].action.get_if<Action::Attack>()->tile, tribe->contact);

  // On Easy the lead answers nothing: no wave.
  Match easy = versus_match({"ccdddaa", "ccdddaa", "......."});
  easy.settings.difficulty = Difficulty::Easy;
  easy.modes->vs_ai_state.next_wave = 1200;
  EXPECT_TRUE(step_at(easy, 900).empty());
  EXPECT_FALSE(easy.modes->vs_ai_state.plan);
  EXPECT_EQ(easy.modes->vs_ai_state.next_wave, 2400u);
}

TEST(VersusAiWaves, ANationAcrossTheSeaLandsOnTheHumansCoast) {
  // The nation (realm 1) on the west coast, the human (realm 2) 48 tiles of sea
  // to the east.
  Match m = testing::sea_match(testing::two_coasts(), 2);
  m.settings.vs_ai = true;
  take_side(m.players[1], RealmKind::Nation);
  take_side(m.players[2], RealmKind::Player);
  // Equal distances keep the first pair: the top of the human's coast.
  EXPECT_EQ(find_sea_landing(m, 1, std::nullopt), (std::pair<u16, u32>{2, at(m, 56, 0)}));
  EXPECT_EQ(find_sea_landing(m, 1, u16{2}), (std::pair<u16, u32>{2, at(m, 56, 0)}));
  EXPECT_FALSE(find_sea_landing(m, 1, u16{3}));
  EXPECT_EQ(nation_sea_push(m, 1, 2), at(m, 56, 0));
  // The wave goes by boat.
  m.modes->vs_ai_state.next_wave = 1000;
  EXPECT_TRUE(step_at(m, 700).empty());
  ASSERT_TRUE(m.modes->vs_ai_state.plan);
  const std::vector<Intent> orders = step_at(m, 1000);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[1], (Intent{1, Action(Action::Boat{at(m, 56, 0)})}));
  // A human in its start grace is no landing.
  m.settings.early_grace_ticks = 500;
  m.players[2].entered_at = 900;
  m.tick = 1000;
  EXPECT_FALSE(find_sea_landing(m, 1, std::nullopt));
}

TEST(VersusAiWaves, SidesAndWaveRealms) {
  Match m = versus_match(FRONT);
  struct Case {
    u16 a, b;
    bool opposite;
  };
  const Case cases[] = {{1, 3, true}, {1, 2, false}, {3, 4, false}, {1, 99, false}};
  for (const Case& c : cases) EXPECT_EQ(opposite_vs_ai_sides(m, c.a, c.b), c.opposite) << c.a << " " << c.b;
  m.settings.vs_ai = false;
  EXPECT_FALSE(opposite_vs_ai_sides(m, 1, 3));
  const std::vector<WaveEntry> plan{{0, 0, 7, 5}, {0, 0, 3, 2}, {1, 4, 9, 5}, {0, 0, 8, 1}};
  EXPECT_EQ(wave_realms_in_order(plan), (std::vector<u16>{7, 3, 9, 8}));
  EXPECT_EQ(wave_realms_sorted(plan), (std::vector<u16>{1, 2, 5})) << "each human once, ascending";
}

}  // namespace
}  // namespace wq::sim
