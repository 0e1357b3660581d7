#include "wq_sim/endgame.h"

#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::give_tile;
using testing::hand_built_match;
using testing::place;
using testing::tile_at;

// Gives the realm the first n land tiles not yet owned.
void give_land(Match& m, u16 realm, u32 n) {
  for (u32 t = 0; t < m.map->tile_count() && n > 0; ++t) {
    if (m.map->is_land(t) && m.tile_owner[t] == 0) {
      give_tile(m, t, realm);
      --n;
    }
  }
}

TEST(DeathsAndWin, ARealmWithoutLandDiesAndItsTakerIsCredited) {
  Match m = hand_built_match(60, 40, 3);
  give_land(m, 1, 10);
  give_land(m, 2, 10);
  m.tick = 1000;
  m.players[3].gold = 1000.0;
  m.players[3].last_attacker = LastAttacker{.attacker = 2, .tick = 401};
  deaths_and_win(m);
  EXPECT_FALSE(m.players[3].alive);
  EXPECT_FALSE(m.players[3].seated);
  EXPECT_DOUBLE_EQ(m.players[2].gold, 500.0);
  ASSERT_EQ(events_of<events::PlayerConquered>(m).size(), 1u);
  EXPECT_EQ(events_of<events::PlayerDied>(m).size(), 1u);

  Match late = hand_built_match(60, 40, 3);
  give_land(late, 1, 10);
  give_land(late, 2, 10);
  late.tick = 1000;
  late.players[3].last_attacker = LastAttacker{.attacker = 2, .tick = 400};  // 600 ticks ago
  deaths_and_win(late);
  EXPECT_TRUE(events_of<events::PlayerConquered>(late).empty());
  EXPECT_EQ(events_of<events::PlayerDied>(late).size(), 1u);
}

TEST(DeathsAndWin, LastRealmStandingWinsByLand) {
  Match m = hand_built_match(60, 40, 2);
  const u32 land = m.map->land_tiles;
  const u32 needed = static_cast<u32>((static_cast<u64>(land) * 80 + 99) / 100);
  give_land(m, 1, needed - 1);
  give_land(m, 2, 1);
  deaths_and_win(m);
  EXPECT_FALSE(m.winner);
  give_land(m, 1, 1);
  deaths_and_win(m);
  EXPECT_EQ(m.winner, 1);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Land));
  EXPECT_EQ(events_of<events::GameOver>(m).back().winner, 1);
  // Once decided, nothing is declared again; deaths still happen.
  m.events.clear();
  m.players[2].tiles = 0;
  deaths_and_win(m);
  EXPECT_TRUE(events_of<events::GameOver>(m).empty());
  EXPECT_EQ(events_of<events::PlayerDied>(m).size(), 1u);
}

TEST(DeathsAndWin, TribesCountOnlyInClassic) {
  Match m = hand_built_match(60, 40, 1);
  m.players[1].kind = RealmKind::Tribe;
  give_land(m, 1, m.map->land_tiles);
  m.settings.mode = Mode::CaptureTheFlag;
  deaths_and_win(m);
  EXPECT_FALSE(m.winner);
  m.settings.mode = Mode::Classic;
  deaths_and_win(m);
  EXPECT_EQ(m.winner, 1);
}

TEST(DeathsAndWin, TeamsWinWithTheirLargestMember) {
  Match m = hand_built_match(60, 40, 3);
  m.settings.teams = 2;
  for (u16 id : {u16{1}, u16{2}}) {
    m.players[id].in_team = true;
    m.players[id].team = 1;
  }
  m.players[3].in_team = true;
  m.players[3].team = 0;
  const u32 land = m.map->land_tiles;
  give_land(m, 1, land * 95 / 200 + 1);
  give_land(m, 2, land * 95 / 200 + 1);
  // Teams dealt by the settings or from a list: equal members, the later one takes the win.
  for (const bool listed : {false, true}) {
    Match won = m;
    if (listed) won.settings.team_of = {1, 1, 0};
    deaths_and_win(won);
    ASSERT_TRUE(won.winner);
    EXPECT_EQ(*won.winner, 2) << (listed ? "teams from a list" : "teams by the settings");
  }
  // A member still seated takes the team's win even when it is no longer alive.
  m.players[2].alive = false;
  deaths_and_win(m);
  EXPECT_EQ(m.winner, 2);
}

TEST(DeathsAndWin, TheLandShareWinnerIsTheFirstSeatedRealmInPlay) {
  struct Case {
    const char* name;
    void (*change)(Match&);
    std::optional<u16> winner;
  };
  const Case cases[] = {
      {"a realm with the share", [](Match&) {}, 1},
      {"a withdrawn realm", [](Match& m) { m.players[1].withdrawn = true; }, std::nullopt},
      {"an outsider", [](Match& m) { m.players[1].outsider = true; }, std::nullopt},
      {"a share past every count", [](Match& m) { m.settings.win_percent = 1e12; }, std::nullopt},
  };
  for (const Case& c : cases) {
    Match m = hand_built_match(60, 40, 2);
    give_land(m, 1, m.map->land_tiles * 4 / 5 + 1);
    give_land(m, 2, 1);
    c.change(m);
    deaths_and_win(m);
    EXPECT_EQ(m.winner, c.winner) << c.name;
  }
}

TEST(Hegemony, CandidateNeedsAQuarterAndTwiceTheRunnerUp) {
  Match m = hand_built_match(60, 40, 3);
  const u32 land = m.map->land_tiles;
  const u32 quarter = (land * 20 + 99) / 100;  // 0.25 of the 80% win share
  give_land(m, 1, quarter);
  give_land(m, 2, quarter / 2);
  EXPECT_EQ(hegemony_candidate(m), 1);
  give_land(m, 2, 1);
  EXPECT_EQ(hegemony_candidate(m), std::nullopt);
  Match tie = hand_built_match(60, 40, 2);
  give_land(tie, 1, 300);
  give_land(tie, 2, 300);
  EXPECT_EQ(hegemony_candidate(tie), std::nullopt);
}

TEST(MatchLeader, FreeForAllAndTeams) {
  Match m = hand_built_match(60, 40, 3);
  give_land(m, 2, 30);
  give_land(m, 3, 30);
  EXPECT_EQ(match_leader(m), 2);
  m.settings.teams = 2;
  m.players[1].in_team = true;
  m.players[1].team = 0;
  m.players[2].in_team = m.players[3].in_team = true;
  m.players[2].team = m.players[3].team = 1;
  EXPECT_EQ(match_leader(m), 2);
  m.players[1].surrendered_at = 1;
  m.players[2].surrendered_at = 1;
  m.players[3].surrendered_at = 1;
  EXPECT_EQ(match_leader(m), std::nullopt);  // the best side has nobody in the running
}

TEST(LastStand, UnderTwoPercentOrOutnumbered) {
  Match m = hand_built_match(100, 100, 2);
  const u32 land = m.map->land_tiles;
  give_land(m, 1, land * 19 / 1000);  // 1.9%
  m.players[1].troops = 100.0;
  m.players[1].workers = 50.0;
  m.players[1].troop_ratio = 0.4;
  ASSERT_LT(static_cast<f64>(m.players[1].tiles) * 100.0 / land, 2.0);
  EXPECT_EQ(start_last_stand(m, 1), std::nullopt);
  EXPECT_DOUBLE_EQ(m.players[1].troops, 150.0);
  EXPECT_DOUBLE_EQ(m.players[1].workers, 0.0);
  EXPECT_EQ(m.players[1].saved_troop_ratio, 0.4);
  EXPECT_EQ(events_of<events::LastStand>(m).back().troops, 150.0);
  EXPECT_EQ(start_last_stand(m, 1), "a Last Stand is once a match");

  give_land(m, 2, land / 50 + 1);
  m.players[2].troops = 10.0;
  EXPECT_EQ(last_stand_refusal(m, 2), "only with more troops coming at you than you have, or under 2% of the land");
  m.attacks.push_back(AttackState{.troops = 11.0, .id = 1, .attacker = 1, .target = 2});
  EXPECT_EQ(last_stand_refusal(m, 2), std::nullopt);
  m.players[2].surrendered_at = 0;
  EXPECT_EQ(last_stand_refusal(m, 2), "you have surrendered");
}

TEST(LastStand, NoGoldNorGrowthForSixHundredTicksThenTheSliderComesBack) {
  Match m = hand_built_match(60, 40, 1);
  give_land(m, 1, 20);
  m.players[1].troops = 1000.0;
  m.players[1].workers = 1000.0;
  m.tick = 100;
  start_last_stand(m, 1);
  m.tick = 699;
  economy_phase(m);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 0.0);
  EXPECT_DOUBLE_EQ(m.players[1].troop_ratio, 1.0);
  m.tick = 700;
  economy_phase(m);
  EXPECT_GT(m.players[1].gold, 0.0);
  EXPECT_DOUBLE_EQ(m.players[1].troop_ratio, 0.8);
  EXPECT_EQ(m.players[1].saved_troop_ratio, std::nullopt);
}

TEST(Surrender, HeirGoldAndReleaseQueue) {
  Match m = hand_built_match(120, 100, 4);
  give_rect(m, 1, 10, 10, 59, 59);  // 2500 tiles
  rebuild_borders(m);  // the square's edge
  m.players[1].gold = 900.0;
  m.players[1].air_focus = 3;
  m.attacks.push_back(AttackState{.troops = 50.0, .id = 1, .attacker = 3, .target = 1});
  m.attacks.push_back(AttackState{.troops = 50.0, .id = 2, .attacker = 2, .target = 1});
  m.attacks.push_back(AttackState{.troops = 90.0, .id = 3, .attacker = 4, .target = 1, .retreating = true});
  m.attacks.push_back(AttackState{.troops = 40.0, .id = 4, .attacker = 1, .target = 3});
  m.attacks.push_back(AttackState{.troops = 30.0, .id = 5, .attacker = 2, .target = 3});
  for (u16 r = 1; r <= 4; ++r) m.players[r].troops = 1000.0;
  m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 1});
  m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 3});
  const u32 hull = create_unit(m, UnitKind::Fortress, 1, tile_at(m, 20, 20), UnitData::Fortress{});
  const u32 city = place(m, 1, UnitKind::City, tile_at(m, 30, 30));
  m.tick = 77;
  EXPECT_EQ(surrender(m, 1), std::nullopt);
  const auto s = events_of<events::Surrendered>(m);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], (events::Surrendered{.player = 1, .gold_to = 2, .gold = 900.0}));
  EXPECT_DOUBLE_EQ(m.players[2].gold, 900.0);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 0.0);
  // Every attack from or on the realm, retreating or not, ends with all its troops
  // back home; the others run on.
  const auto ended = events_of<events::AttackEnded>(m);
  ASSERT_EQ(ended.size(), 4u);
  const u16 ended_by[] = {3, 2, 4, 1};
  for (usize i = 0; i < 4; ++i) {
    EXPECT_EQ(ended[i].attacker, ended_by[i]);
    EXPECT_DOUBLE_EQ(ended[i].lost, 0.0);
    EXPECT_TRUE(m.attacks[i].finished);
  }
  EXPECT_DOUBLE_EQ(m.players[1].troops, 1040.0);
  EXPECT_DOUBLE_EQ(m.players[2].troops, 1050.0);
  EXPECT_DOUBLE_EQ(m.players[3].troops, 1050.0);
  EXPECT_DOUBLE_EQ(m.players[4].troops, 1090.0);
  EXPECT_FALSE(m.attacks[4].finished);
  EXPECT_DOUBLE_EQ(m.attacks[4].troops, 30.0);
  EXPECT_FALSE(m.units[hull].alive);
  EXPECT_TRUE(m.units[city].alive);
  EXPECT_EQ(m.diplomacy->alliances.size(), 1u);
  EXPECT_EQ(m.players[1].surrendered_at, 77u);
  EXPECT_EQ(m.players[1].air_focus, std::nullopt);
  EXPECT_EQ(events_of<events::AirFocused>(m).back().was, 3);
  const ReleaseQueue& q = m.release_queues.at(1);
  EXPECT_EQ(q.tiles.size(), 2500u);
  EXPECT_EQ(q.batch, 3u);
  EXPECT_EQ(surrender(m, 1), "you have already surrendered");

  Match lone = hand_built_match(60, 40, 1);
  lone.players[1].gold = 5.0;
  surrender(lone, 1);
  EXPECT_EQ(lone.release_queues.at(1).tiles.size(), 0u);
  EXPECT_EQ(lone.release_queues.at(1).batch, 1u);
  EXPECT_DOUBLE_EQ(lone.players[1].gold, 0.0);  // no heir: the gold is lost
}

// A surrendered realm's land drains back to Nobody a batch a tick.
TEST(Collapse, SurrenderedLandDrainsBackToNobody) {
  Match m = hand_built_match(120, 100, 3);
  give_rect(m, 1, 10, 10, 59, 59);  // 2500 tiles: 3 a tick
  rebuild_borders(m);
  m.players[1].troops = 1000.0;
  m.players[1].workers = 400.0;
  surrender(m, 1);
  const std::deque<u32> queue = m.release_queues.at(1).tiles;
  // Others took the queue's first two tiles: they are skipped and do not count.
  tile_owner_change(m, queue[0], 2);
  tile_owner_change(m, queue[1], 3);
  const u32 before = m.players[1].tiles;
  collapse_phase(m);
  EXPECT_EQ(m.players[1].tiles, before - 3);
  for (usize i = 2; i < 5; ++i) EXPECT_EQ(m.tile_owner[queue[i]], 0) << i;
  EXPECT_EQ(m.tile_owner[queue[5]], 1);
  EXPECT_EQ(m.release_queues.at(1).tiles.size(), 2500u - 5);
  EXPECT_DOUBLE_EQ(m.players[1].troops, 1000.0 * (before - 3) / before);
  EXPECT_DOUBLE_EQ(m.players[1].workers, 400.0 * (before - 3) / before);
}

TEST(Collapse, TroopsShrinkWithTheLandAndTheEntryEnds) {
  struct Case {
    const char* name;
    u32 tiles;
    u32 batch;
    bool keep_on_front;  // the Pass keep stands on the queue's first tile
    bool dead;           // the realm is no longer alive
    u32 released;
    f64 factor;
    bool entry_stays;
  };
  const Case cases[] = {
      {"ten of forty", 40, 10, false, false, 10, 0.75, true},
      {"the last tile", 1, 1, false, false, 1, 0.0, false},
      {"the keep is kept", 1, 1, true, false, 0, 1.0, false},
      {"a dead realm's entry goes", 40, 10, false, true, 10, 0.75, false},
  };
  for (const Case& c : cases) {
    Match m = hand_built_match(60, 40, 2);
    give_land(m, 1, c.tiles);
    m.players[1].troops = 800.0;
    m.players[1].workers = 200.0;
    m.players[1].alive = !c.dead;
    ReleaseQueue q{.batch = c.batch};
    for (u32 t = 0; t < m.tile_owner.size(); ++t)
      if (m.tile_owner[t] == 1) q.tiles.push_back(t);
    if (c.keep_on_front) m.flag = FlagState{.tile = q.tiles.front()};
    m.release_queues[1] = q;
    collapse_phase(m);
    EXPECT_EQ(m.players[1].tiles, c.tiles - c.released) << c.name;
    EXPECT_DOUBLE_EQ(m.players[1].troops, 800.0 * c.factor) << c.name;
    EXPECT_DOUBLE_EQ(m.players[1].workers, 200.0 * c.factor) << c.name;
    EXPECT_EQ(m.release_queues.contains(1), c.entry_stays) << c.name;
  }

  // A realm whose land is all gone keeps its troops (nothing to measure by),
  // and realms are drained in id order whatever order they gave up in.
  Match m = hand_built_match(60, 40, 3);
  give_land(m, 3, 2);
  give_land(m, 2, 2);
  std::map<u16, std::deque<u32>> land;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] != 0) land[m.tile_owner[t]].push_back(t);
  m.players[1].troops = 500.0;
  m.release_queues[3] = ReleaseQueue{.batch = 1, .tiles = land[3]};
  m.release_queues[2] = ReleaseQueue{.batch = 1, .tiles = land[2]};
  m.release_queues[1] = ReleaseQueue{.batch = 1, .tiles = land[2]};
  m.flow_log_on = true;
  collapse_phase(m);
  EXPECT_DOUBLE_EQ(m.players[1].troops, 500.0);
  EXPECT_FALSE(m.release_queues.contains(1));
  ASSERT_EQ(m.flow_log.size(), 2u);
  EXPECT_EQ(m.flow_log[0].a, 2);
  EXPECT_EQ(m.flow_log[1].a, 3);
}

TEST(PlayOn, OnlyAloneAndOnlyOnceTheMatchIsOver) {
  Match m = hand_built_match(60, 40, 2);
  m.players[2].kind = RealmKind::Nation;
  EXPECT_EQ(play_on(m, 1), "the game is not over yet");
  m.winner = 2;
  EXPECT_EQ(play_on(m, 2), "playing on is for a game on your own");
  EXPECT_EQ(play_on(m, 1), std::nullopt);
  EXPECT_EQ(play_on(m, 1), "you are already playing on");
  m.players[2].kind = RealmKind::Player;
  m.playing_on = false;
  EXPECT_EQ(play_on(m, 1), "playing on is for a game on your own");
}

TEST(IncomeAMinute, Figures) {
  EXPECT_DOUBLE_EQ(income_per_minute(0.0, RealmKind::Player), 60'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(0.0, RealmKind::Tribe), 30'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(100'000.0, RealmKind::Nation), 240'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(300'000.0, RealmKind::Player), 600'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(1'200'000.0, RealmKind::Player), 1'140'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(-5.0, RealmKind::Player), 60'000.0);
  EXPECT_DOUBLE_EQ(income_per_minute(std::numeric_limits<f64>::quiet_NaN(), RealmKind::Player), 60'000.0);

  Match m = hand_built_match(60, 40, 3);
  m.players[1].gold = 120'000.0;
  EXPECT_DOUBLE_EQ(gold_in_minutes(m, 1), 2.0);
  const std::vector<u16> list{2, 3};
  EXPECT_EQ(top_earner(m, 1, list), 3);  // equal incomes: the later realm
  EXPECT_EQ(top_earner(m, 1, {}), 1);
  m.players[2].workers = 10.0;
  EXPECT_EQ(top_earner(m, 1, list), 2);
}

TEST(RealmOrders, LandThenId) {
  Match m = hand_built_match(60, 40, 7);
  m.players[3].tiles = 50;
  m.players[7].tiles = 80;
  m.players[5].tiles = 80;
  std::vector<u16> ranked{3, 7, 5};
  std::sort(ranked.begin(), ranked.end(), [&m](u16 a, u16 b) { return realm_land_order(m, a, b); });
  EXPECT_EQ(ranked, (std::vector<u16>{5, 7, 3}));
}

TEST(RealmOrders, AscendingWithTheChosenRealmFirst) {
  const struct {
    std::optional<u16> first;
    std::vector<u16> sorted;
  } cases[] = {{9, {9, 1, 2, 4}}, {std::nullopt, {1, 2, 4, 9}}, {7, {1, 2, 4, 9}}};
  for (const auto& c : cases) {
    std::vector<u16> ids{4, 1, 9, 2};
    std::sort(ids.begin(), ids.end(), [&c](u16 a, u16 b) { return realm_id_order_with_first(c.first, a, b); });
    EXPECT_EQ(ids, c.sorted);
  }
}

TEST(Economy, CapsExchangeAndInfiniteGold) {
  Match m = hand_built_match(120, 60, 2);
  give_land(m, 1, 50);
  give_land(m, 2, 50);
  for (u32 i = 0; i < 9; ++i) {
    const u32 slot = place(m, 1, UnitKind::City, tile_at(m, 5 + 6 * i, 5));
    testing::fit_pick(m, slot, PickKind::Exchange);
  }
  const f64 cap = realm_troop_cap(m, 1);
  m.players[1].troops = cap + 500.0;
  m.players[1].troop_ratio = 1.0;
  economy_phase(m);
  EXPECT_DOUBLE_EQ(m.players[1].troops, cap);  // no growth above the cap, and cut back to it
  EXPECT_DOUBLE_EQ(m.players[1].gold, 0.003 * m.players[1].workers + 100.0 + 480.0);
  m.settings.infinite_gold = true;
  m.players[2].kind = RealmKind::Nation;
  economy_phase(m);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 1e12);
  EXPECT_LT(m.players[2].gold, 1e6);
}

TEST(Economy, TheWardensNeitherGrowNorEarn) {
  Match m = hand_built_match(60, 40, 2);
  give_land(m, 1, 20);
  give_land(m, 2, 20);
  for (u16 r : {u16{1}, u16{2}}) {
    m.players[r].troops = 1000.0;
    m.players[r].workers = 1000.0;
  }
  m.flag = FlagState{.tile = tile_at(m, 30, 20), .wardens = 2};
  economy_phase(m);
  EXPECT_GT(m.players[1].gold, 0.0) << "a plain realm earns";
  EXPECT_DOUBLE_EQ(m.players[2].gold, 0.0);
  EXPECT_DOUBLE_EQ(m.players[2].troops, 1000.0);
  EXPECT_DOUBLE_EQ(m.players[2].workers, 1000.0);
}

}  // namespace
}  // namespace wq::sim
