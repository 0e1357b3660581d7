#include "wq_sim/leader.h"

#include <gtest/gtest.h>

#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::refusals;
using testing::tile_at;

// A North Korea realm 1 on columns 0..39 with its Bunker at (10, 10) and its
// Leader on it (protected until tick 100); realm 2 east of it.
Match korea() {
  Match m = hand_built_match(80, 40, 2);
  m.settings.cultures = true;
  give_rect(m, 1, 0, 0, 39, 39);
  give_rect(m, 2, 40, 0, 79, 39);
  m.players[1].culture = Culture::NorthKorea;
  m.tick = 10;
  create_unit(m, UnitKind::Stronghold, 1, tile_at(m, 10, 10), UnitData::Stronghold{.keep = KeepKind::Bunker});
  m.leaders.push_back(LeaderRecord{.tick = 100, .realm = 1});  // protected until tick 100
  raise_leader(m, 1, tile_at(m, 10, 10), false);
  return m;
}

std::string_view refusal_of_order(Match& m, Action a) {
  m.events.clear();
  apply_intent(m, Intent{1, std::move(a)});
  const auto r = refusals(m);
  return r.empty() ? std::string_view{} : r.back();
}

void upkeep(Match& m, u32 ticks = 1) {
  for (u32 i = 0; i < ticks; ++i) {
    m.tick += 1;
    m.events.clear();
    leader_upkeep(m);
  }
}

u32 leader_tile(const Match& m) { return m.units[*leader_unit_of(m, 1)].tile; }

// The walk goes around another realm's land in the search's neighbour order
// (left, right, up, down), and a search gives the same walk whatever searches
// ran before it in the match's shared search space, when its mark wraps, and in
// a copy of the match.
TEST(Leader, PathOverOwnLandInTheSharedSearchSpace) {
  Match m = hand_built_match(5, 3, 2);
  give_rect(m, 1, 0, 0, 4, 2);
  give_rect(m, 2, 2, 0, 2, 1);
  std::vector<u32> around;
  for (auto [x, y] : std::vector<std::pair<u32, u32>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 1}, {4, 0}})
    around.push_back(tile_at(m, x, y));
  const u32 from = tile_at(m, 0, 0), to = tile_at(m, 4, 0);
  EXPECT_EQ(leader_path(m, 1, from, to), around);
  EXPECT_EQ(leader_path(m, 1, from, from), std::vector<u32>{from});
  EXPECT_EQ(leader_path(m, 1, from, tile_at(m, 2, 0)), std::nullopt);  // not his land
  EXPECT_EQ(leader_path(m, 1, from, 15), std::nullopt);                // off the map
  EXPECT_EQ(leader_path(m, 1, from, to), around);
  m.search_scratch.stamp = 0xFFFF'FFFFu;  // the next search wraps the mark
  EXPECT_EQ(leader_path(m, 1, from, to), around);
  EXPECT_EQ(m.search_scratch.stamp, 1u);
  Match copy = m;
  EXPECT_EQ(leader_path(copy, 1, from, to), around);
  give_rect(m, 2, 2, 2, 2, 2);  // the way round is cut
  EXPECT_EQ(leader_path(m, 1, from, to), std::nullopt);
}

TEST(Leader, WalksHisOwnLandAndShelters) {
  Match m = korea();
  EXPECT_EQ(leader_bunker_of(m, 1), tile_at(m, 10, 10));
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
  EXPECT_TRUE(leader_inside(m, 1));
  EXPECT_EQ(events_of<events::LeaderSheltered>(m).size(), 1u);
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "he is already in the bunker");
  EXPECT_FALSE(leader_eye_covers(m, 1, tile_at(m, 12, 10)));
  // A walk to his own tile from inside brings him out.
  EXPECT_EQ(refusal_of_order(m, Action::MoveLeader{.tile = tile_at(m, 10, 10)}), "");
  EXPECT_FALSE(leader_inside(m, 1));
  EXPECT_TRUE(leader_eye_covers(m, 1, tile_at(m, 50, 10)));
  EXPECT_FALSE(leader_eye_covers(m, 1, tile_at(m, 51, 10)));
  EXPECT_EQ(refusal_of_order(m, Action::MoveLeader{.tile = tile_at(m, 13, 10)}), "");
  upkeep(m, 3);
  EXPECT_EQ(leader_tile(m), tile_at(m, 13, 10));
  // Back to the Bunker: he walks there and goes in on arrival.
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
  upkeep(m, 2);
  EXPECT_FALSE(leader_inside(m, 1));
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = false}), "");  // cancels the walk
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = false}), "he is not in the bunker");
  EXPECT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
  upkeep(m, 1);
  EXPECT_TRUE(leader_inside(m, 1));
  EXPECT_EQ(events_of<events::LeaderSheltered>(m),
            (std::vector{events::LeaderSheltered{.owner = 1, .tile = tile_at(m, 10, 10), .inside = true}}));
}

TEST(Leader, OrderRefusals) {
  const struct {
    const char* what;
    void (*setup)(Match&);
    Action action;
    std::string_view refusal;
  } cases[] = {
      {"cultures off", [](Match& m) { m.settings.cultures = false; }, Action::MoveLeader{0}, "cultures are off in this match"},
      {"no leader", [](Match& m) { m.units[1].alive = false; }, Action::LeaderBunker{true}, "you have no Supreme Leader"},
      {"off the map", [](Match&) {}, Action::MoveLeader{80 * 40}, "bad target"},
      {"foreign land", [](Match& m) { (void)m; }, Action::MoveLeader{45}, "he walks only on your own land"},
      {"already there", [](Match& m) { (void)m; }, Action::MoveLeader{10 * 80 + 10}, "he is already there"},
      {"no road",
       [](Match& m) {
         for (u32 y = 0; y < 40; ++y) m.tile_owner[y * 80 + 20] = 2;
       },
       Action::MoveLeader{10 * 80 + 30}, "no road over your own land to there"},
      {"bunker gone", [](Match& m) { m.units[0].alive = false; }, Action::LeaderBunker{true}, "your bunker has fallen"},
      {"bunker cultures off", [](Match& m) { m.settings.cultures = false; }, Action::MoveBunker{0},
       "cultures are off in this match"},
      {"bunker moved", [](Match& m) { m.leaders[0].flag_c = true; }, Action::MoveBunker{0},  // moved once
       "the bunker moves only once"},
      {"not a city", [](Match&) {}, Action::MoveBunker{5 * 80 + 5}, "that is not one of your Cities"},
      {"a city of level 0", [](Match& m) { place(m, 1, UnitKind::City, 5 * 80 + 5, 0); }, Action::MoveBunker{5 * 80 + 5},
       "that is not one of your Cities"},
  };
  for (const auto& c : cases) {
    Match m = korea();
    c.setup(m);
    EXPECT_EQ(refusal_of_order(m, c.action), c.refusal) << c.what;
  }
}

TEST(Leader, TheBunkerMovesOnceAndTakesTheLeaderAlong) {
  Match m = korea();
  ASSERT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
  const u32 city = tile_at(m, 25, 25);
  place(m, 1, UnitKind::City, city, 2);
  // During mourning the Bunker may still move; here he is inside and walks after it.
  EXPECT_EQ(refusal_of_order(m, Action::MoveBunker{.tile = city}), "");
  const auto moved = events_of<events::BunkerMoved>(m);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].from, tile_at(m, 10, 10));
  EXPECT_EQ(leader_bunker_of(m, 1), moved[0].to);
  EXPECT_EQ(m.tile_unit[tile_at(m, 10, 10)], 0u);
  EXPECT_FALSE(leader_inside(m, 1));
  upkeep(m, 60);
  EXPECT_TRUE(leader_inside(m, 1));
  EXPECT_EQ(leader_tile(m), moved[0].to);
  EXPECT_EQ(refusal_of_order(m, Action::MoveBunker{.tile = city}), "the bunker moves only once");
}

TEST(Leader, ACaughtLeaderDiesAndHisSisterRisesAfterTheMourning) {
  Match m = korea();
  const u32 city = tile_at(m, 30, 30);
  place(m, 1, UnitKind::City, city, 3);
  // Protected: his tile taken, he flees to the nearest own tile.
  m.tile_owner[tile_at(m, 10, 10)] = 2;
  upkeep(m);
  EXPECT_EQ(leader_tile(m), tile_at(m, 10, 9));  // the lowest of the nearest
  // No longer protected, with no own land within 12 tiles: he dies.
  m.tick = 200;
  for (u32 y = 0; y < 25; ++y)
    for (u32 x = 0; x < 25; ++x) m.tile_owner[tile_at(m, x, y)] = 2;
  upkeep(m);
  const auto died = events_of<events::LeaderDied>(m);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0].by, 2);
  EXPECT_FALSE(died[0].sister);
  EXPECT_EQ(m.leaders[0].mourning_until, 501u);
  EXPECT_EQ(refusal_of_order(m, Action::Attack{.tile = tile_at(m, 50, 5)}),
            "your realm mourns its Leader: no attacks until his Sister takes over");
  upkeep(m, 299);
  EXPECT_TRUE(events_of<events::LeaderRaised>(m).empty());
  upkeep(m);
  const auto raised = events_of<events::LeaderRaised>(m);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].tile, city);
  EXPECT_TRUE(raised[0].sister);
  EXPECT_EQ(m.leaders[0].tick, 1101u);
  // The Sister killed by a bomb: the line ends at the next upkeep, once.
  kill_leader(m, 0, 2, LeaderDeathCause::Bomb{NukeKind::Atom});
  EXPECT_TRUE(m.leaders[0].flag_b);  // the line ended
  upkeep(m);
  EXPECT_EQ(events_of<events::LineEnded>(m).size(), 1u);
  EXPECT_TRUE(m.players[1].surrendered_at);
  upkeep(m);
  EXPECT_TRUE(events_of<events::LineEnded>(m).empty());
}

TEST(Leader, WarningsOfAnApproachingFront) {
  Match m = korea();
  m.tick = 200;  // past his protection
  m.attacks.push_back(AttackState{});
  AttackState& a = m.attacks[0];
  a.id = 1;
  a.attacker = 2;
  a.target = 1;
  a.troops = 100.0;
  std::vector<u32> within;
  for (u32 x : {45u, 35u, 25u, 15u, 15u, 35u}) {
    m.attacks[0].front = {};
    m.attacks[0].front.insert(tile_at(m, x, 10));
    upkeep(m);
    for (const auto& w : events_of<events::LeaderWarned>(m)) within.push_back(w.within);
  }
  EXPECT_EQ(within, (std::vector<u32>{30, 20, 10}));
  // The HUD's reading of the threat: the distance to the nearest front tile
  // and the attacker; none beyond the radius.
  EXPECT_EQ(leader_threat_of(m, 1, tile_at(m, 10, 10), 40.0), (std::pair{25.0, u16{2}}));
  EXPECT_EQ(leader_threat_of(m, 1, tile_at(m, 10, 10), 20.0), std::nullopt);
  // An ally's attack is no threat.
  m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 9000, .a = 1, .b = 2});
  EXPECT_FALSE(front_threat(m, 1, tile_at(m, 10, 10), 40.0));
  EXPECT_EQ(leader_threat_of(m, 1, tile_at(m, 10, 10), 40.0), std::nullopt);
}

TEST(Leader, ALeaderWithNowhereToFleeStaysAndIsStillWarned) {
  Match m = korea();
  m.tick = 200;  // past his protection
  // All of realm 1's land goes to nobody and its Bunker is gone: no refuge.
  give_rect(m, 0, 0, 0, 39, 39);
  for (Unit& u : m.units)
    if (u.kind == UnitKind::Stronghold) u.alive = false;
  m.attacks.push_back(AttackState{.troops = 100.0, .id = 1, .attacker = 2, .target = 1});
  m.attacks[0].front.insert(tile_at(m, 15, 10));
  upkeep(m);
  EXPECT_EQ(leader_tile(m), tile_at(m, 10, 10)) << "he stays";
  const auto warned = events_of<events::LeaderWarned>(m);
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].within, 10u);
}

TEST(Leader, TheBunkersFall) {
  const struct {
    const char* what;
    KeepFallCause cause;
    u32 tick;
    bool escaped;
    bool died;
  } cases[] = {
      {"overrun", KeepFallCause::Overrun{}, 200, true, false},
      {"bombed while protected", KeepFallCause::Bomb{NukeKind::Atom}, 50, false, false},
      {"bombed", KeepFallCause::Bomb{NukeKind::Atom}, 200, false, true},
  };
  for (const auto& c : cases) {
    Match m = korea();
    place(m, 1, UnitKind::City, tile_at(m, 35, 35), 1);
    ASSERT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
    m.tick = c.tick;
    m.events.clear();
    bunker_fell(m, 1, tile_at(m, 10, 10), c.cause, 2);
    EXPECT_EQ(events_of<events::LeaderEscaped>(m).size(), c.escaped ? 1u : 0u) << c.what;
    EXPECT_EQ(events_of<events::LeaderDied>(m).size(), c.died ? 1u : 0u) << c.what;
    EXPECT_FALSE(leader_inside(m, 1)) << c.what;
    if (c.escaped) {
      EXPECT_EQ(leader_tile(m), tile_at(m, 35, 35));
    }
  }
}

// The Bunker falling by the keep's own rules reaches the Leader sheltering in it.
TEST(Leader, HisBunkerFallingSendsHimAwayOrKillsHim) {
  const struct {
    const char* what;
    void (*fell)(Match&, u32 bunker);
    bool escaped;
  } cases[] = {
      {"overrun: nothing of his own within 5 tiles",
       [](Match& m, u32) {
         give_rect(m, 2, 0, 0, 20, 20);
         give_rect(m, 1, 10, 10, 10, 10);
         stronghold_step(m);
       },
       true},
      {"its tile taken", [](Match& m, u32) { tile_owner_change(m, tile_at(m, 10, 10), 2); }, true},
      {"a hydrogen bomb",
       [](Match& m, u32 bunker) { hit_stronghold(m, bunker, 2, KeepBlow::Bomb{NukeKind::Hydrogen}); }, false},
  };
  for (const auto& c : cases) {
    Match m = korea();
    const u32 bunker = m.tile_unit[tile_at(m, 10, 10)] - 1;
    place(m, 1, UnitKind::City, tile_at(m, 35, 35), 1);
    ASSERT_EQ(refusal_of_order(m, Action::LeaderBunker{.enter = true}), "");
    m.tick = 200;  // past his protection
    m.events.clear();
    c.fell(m, bunker);
    ASSERT_FALSE(m.units[bunker].alive) << c.what;
    EXPECT_EQ(events_of<events::LeaderEscaped>(m).size(), c.escaped ? 1u : 0u) << c.what;
    EXPECT_EQ(events_of<events::LeaderDied>(m).size(), c.escaped ? 0u : 1u) << c.what;
    if (c.escaped) {
      EXPECT_EQ(leader_tile(m), tile_at(m, 35, 35)) << c.what;
    }
  }
}

}  // namespace
}  // namespace wq::sim
