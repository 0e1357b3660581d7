#include "wq_sim/war/encircle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/encircle_walks.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::drawn_realms;
using testing::owner_rows;

// The chains of the realm as lists of tiles.
std::vector<std::vector<u32>> chains_of(Match& m, u16 realm) {
  EncircleScratch& s = m.encircle_scratch;
  border_chains(s, m, realm);
  std::vector<std::vector<u32>> out;
  for (const auto& [begin, end] : s.chains) out.emplace_back(s.chain_tiles.begin() + begin, s.chain_tiles.begin() + end);
  return out;
}

TEST(EncircleWalks, BorderChains) {
  Match m = drawn_realms({"aa......",   //
                          "aa......",   //
                          "..aa....",   //
                          "..aa...a",   //
                          "........"},
                         2);
  // Two stretches that touch only at a corner make one chain; the lone tile
  // apart from them another. (0, 0) has no neighbour of another owner: the
  // map's edge is none.
  const auto chains = chains_of(m, 1);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0].size(), 7u);
  EXPECT_EQ(chains[0].front(), at(m, 1, 0));
  EXPECT_EQ(chains[1], (std::vector<u32>{at(m, 7, 3)}));
  EXPECT_TRUE(m.encircle_scratch.realm_marks.size() >= m.players.size());
  // A realm without a border gets no chains, and nor does Nobody, which keeps
  // no border list.
  EXPECT_TRUE(chains_of(m, 2).empty());
  EXPECT_TRUE(chains_of(m, 0).empty());
}

TEST(EncircleWalks, AnInnerTileIsNoChainTileEvenBesideAForeignCorner) {
  Match m = drawn_realms({"........",  //
                          ".aaa....",  //
                          ".aaa....",  //
                          ".aaab...",  //
                          "........"},
                         2);
  // (2, 2) has realm 1 on all four sides and realm 2 on a diagonal.
  const auto chains = chains_of(m, 1);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(std::count(chains[0].begin(), chains[0].end(), at(m, 2, 2)), 0);
  EXPECT_EQ(chains[0].size(), 8u);
}

TEST(EncircleWalks, TerritoryAndReach) {
  Match m = drawn_realms({"aaaaaaa",  //
                          "abbbbba",  //
                          "abbabba",  //
                          "abbbbba",  //
                          "aaaaaaa"},
                         2);
  EncircleScratch& s = m.encircle_scratch;
  own_territory_from(s, m, at(m, 0, 0), 1);
  EXPECT_EQ(s.visited.size(), 20u);
  EXPECT_EQ(s.visited.front(), at(m, 0, 0));
  // The start is taken without a test.
  own_territory_from(s, m, at(m, 0, 0), 2);
  EXPECT_EQ(s.visited, (std::vector<u32>{at(m, 0, 0)}));
  own_territory_within(s, m, at(m, 0, 0), 1, 0);
  EXPECT_EQ(s.visited, (std::vector<u32>{at(m, 0, 0)}));
  own_territory_within(s, m, at(m, 0, 0), 1, 2);
  EXPECT_EQ(s.visited.size(), 5u);  // (0,0) (1,0) (2,0) (0,1) (0,2)

  border_chains(s, m, 1);
  ASSERT_EQ(s.chains.size(), 2u);  // the ring, then the enclave
  EXPECT_TRUE(reaches_chain(s, m, at(m, 0, 0), 1, 0));
  EXPECT_TRUE(reaches_chain(s, m, at(m, 3, 2), 1, 1));
  // The enclave does not reach the ring over its own land.
  EXPECT_FALSE(reaches_chain(s, m, at(m, 3, 2), 1, 0));
}

TEST(EncircleWalks, MarksThatWrapAreClearedOnce) {
  Match m = drawn_realms({"aaaa..",  //
                          "a..a..",  //
                          "aaaa..",  //
                          ".....a"},
                         1);
  EncircleScratch& s = m.encircle_scratch;
  border_chains(s, m, 1);
  const std::vector<u32> tiles = s.chain_tiles;
  const auto chains = s.chains;
  ASSERT_TRUE(reaches_chain(s, m, at(m, 0, 1), 1, 0));
  // Stale marks all over the array, and the count one step before the wrap.
  std::fill(s.stamps.data(), s.stamps.data() + s.stamps.size(), 0xFFFF'FFFFu);
  s.stamp = 0xFFFF'FFFEu;
  // The chains do not read the marks.
  border_chains(s, m, 1);
  EXPECT_EQ(s.chain_tiles, tiles);
  EXPECT_EQ(s.chains, chains);
  // A reach takes two marks: the last value, then the wrap clears the marks
  // and both are taken again, counting from 1.
  EXPECT_TRUE(reaches_chain(s, m, at(m, 0, 1), 1, 0));
  EXPECT_EQ(s.stamp, 3u);
  // Stale marks equal to the second of two marks taken without a wrap.
  std::fill(s.stamps.data(), s.stamps.data() + s.stamps.size(), 0xFFFF'FFFFu);
  s.stamp = 0xFFFF'FFFDu;
  EXPECT_TRUE(reaches_chain(s, m, at(m, 0, 1), 1, 0));
  EXPECT_EQ(s.stamp, 0xFFFF'FFFFu);
  s.stamp = 0xFFFF'FFFEu;
  EXPECT_TRUE(reaches_chain(s, m, at(m, 0, 1), 1, 0));
  EXPECT_FALSE(reaches_chain(s, m, at(m, 5, 3), 1, 0));
}

// The chains traced with a mark per map tile: every listed tile not yet taken
// starts a chain (ascending), which takes the listed tiles it reaches through
// the eight directions, dx outer and dy inner, depth first.
std::vector<std::vector<u32>> chains_by_marks(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  std::vector<u8> mark(map.tile_count(), 0);  // 1 listed, 2 taken
  const std::span<const u32> border = border_tiles(m, realm);
  if (realm != 0) {
    for (u32 t : border) mark[t] = 1;
  }
  std::vector<std::vector<u32>> chains;
  for (u32 seed : border) {
    if (mark[seed] == 2) continue;
    mark[seed] = 2;
    std::vector<u32> chain{seed};
    std::vector<u32> stack{seed};
    while (!stack.empty()) {
      const u32 t = stack.back();
      stack.pop_back();
      const i64 x = map.x_of(t), y = map.y_of(t);
      for (i64 dx = -1; dx <= 1; ++dx) {
        for (i64 dy = -1; dy <= 1; ++dy) {
          const i64 nx = x + dx, ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
          const auto n = static_cast<u32>(ny * map.width + nx);
          if (mark[n] != 1) continue;
          mark[n] = 2;
          chain.push_back(n);
          stack.push_back(n);
        }
      }
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

// A picture of `realms` realms scattered in blobs, the same for a seed.
std::vector<std::string> scattered_realms(u32 width, u32 height, u16 realms, u64 seed) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  u64 x = seed;
  const auto next = [&x]() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>(x >> 33);
  };
  for (u32 blob = 0; blob < width * height / 6; ++blob) {
    const u32 cx = next() % width, cy = next() % height, r = next() % 3;
    const auto c = static_cast<char>('a' + next() % realms);
    for (u32 y = cy > r ? cy - r : 0; y <= cy + r && y < height; ++y) {
      for (u32 x0 = cx > r ? cx - r : 0; x0 <= cx + r && x0 < width; ++x0) rows[y][x0] = c;
    }
    if (next() % 4 == 0) rows[next() % height][next() % width] = '~';
  }
  return rows;
}

TEST(EncircleWalks, BorderChainsAgreeWithAWalkOverMarks) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    u16 realms;
  };
  const std::vector<Case> cases = {
      {"corners and edges",
       {"a.a.a",  //
        ".a.a.",  //
        "a.b.a",  //
        ".a.a.",  //
        "a.a.a"},
       2},
      {"a ring with an enclave and a hole",
       {"aaaaaaa",  //
        "abbbbba",  //
        "abbabba",  //
        "ab.bbba",  //
        "aaaaaaa"},
       2},
      {"one column", {"a", "a", ".", "a", "b"}, 2},
      {"one row", {"aa.ab.aaab"}, 2},
      {"the whole map one realm's", {"aaa", "aaa"}, 1},
      {"scattered 40 by 30", scattered_realms(40, 30, 3, 7), 3},
      {"scattered 17 by 23", scattered_realms(17, 23, 4, 11), 4},
      {"scattered 64 by 9", scattered_realms(64, 9, 2, 5), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = drawn_realms(c.rows, c.realms);
    for (u16 realm = 0; realm <= c.realms; ++realm) {
      SCOPED_TRACE(realm);
      EXPECT_EQ(chains_of(m, realm), chains_by_marks(m, realm));
    }
  }
}

// ---------------------------------------------------------------- kept chains

// The chains of the realm as the stage takes them: the kept tracing while the
// border did not move, else a fresh one, which is kept.
std::vector<std::vector<u32>> kept_chains_of(Match& m, u16 realm) {
  EncircleScratch& s = m.encircle_scratch;
  border_chains_kept(s, m, realm);
  std::vector<std::vector<u32>> out;
  for (const auto& [begin, end] : s.chains) out.emplace_back(s.chain_tiles.begin() + begin, s.chain_tiles.begin() + end);
  return out;
}

// Every realm's kept tracing, where one is kept, equals a fresh one.
void expect_kept_chains_fresh(const Match& m) {
  EncircleScratch fresh;
  for (u16 r = 1; r < m.players.size(); ++r) {
    const KeptChains* kept = kept_border_chains(m, r);
    if (kept == nullptr) continue;
    border_chains(fresh, m, r);
    EXPECT_EQ(kept->tiles, fresh.chain_tiles) << "realm " << r;
    EXPECT_EQ(kept->chains, fresh.chains) << "realm " << r;
  }
}

TEST(KeptChains, DroppedWhenTheBorderMovesAndEqualToAFreshTrace) {
  struct Case {
    const char* name;
    std::function<void(Match&)> change;
    bool realm_1_moves;  // the change moves realm 1's border
  };
  // Realm 1 holds a 4 × 3 block with one inner tile column; realms 2 and 3 stand apart.
  const std::vector<std::string> rows{
      "aaaa....",  //
      "aaaa.bb.",  //
      "aaaa.bb.",  //
      "....cc..",
  };
  const std::vector<Case> cases{
      {"a free tile taken", [](Match& m) { tile_owner_change(m, at(m, 4, 0), 1); }, true},
      {"a border tile lost to free land", [](Match& m) { tile_owner_change(m, at(m, 0, 0), 0); }, true},
      // Its neighbours inside the block come onto the border.
      {"an inner tile lost to another realm", [](Match& m) { tile_owner_change(m, at(m, 1, 1), 2); }, true},
      {"a tile taken and handed back", [](Match& m) {
         tile_owner_change(m, at(m, 4, 1), 1);
         tile_owner_change(m, at(m, 4, 1), 0);
       },
       true},
      {"a rebuilt border", [](Match& m) { rebuild_borders(m); }, true},
      // (3, 1) lies on the border whichever other owner holds (4, 1).
      {"a free tile beside the border taken by another realm", [](Match& m) { tile_owner_change(m, at(m, 4, 1), 2); },
       false},
      {"a change away from the realm", [](Match& m) { tile_owner_change(m, at(m, 7, 3), 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = drawn_realms(rows, 3);
    for (u16 r = 1; r <= 3; ++r) kept_chains_of(m, r);
    ASSERT_NE(kept_border_chains(m, 1), nullptr);
    EXPECT_EQ(kept_chains_of(m, 1), chains_of(m, 1));
    c.change(m);
    EXPECT_EQ(kept_border_chains(m, 1) == nullptr, c.realm_1_moves);
    expect_kept_chains_fresh(m);
    for (u16 r = 1; r <= 3; ++r) EXPECT_EQ(kept_chains_of(m, r), chains_of(m, r)) << "realm " << r;
  }
}

TEST(KeptChains, ACopiedMatchStartsWithoutThem) {
  Match m = drawn_realms({"aa.a", "aa..", "...b"}, 2);
  const auto traced = kept_chains_of(m, 1);
  ASSERT_NE(kept_border_chains(m, 1), nullptr);
  Match copy = m;
  EXPECT_EQ(kept_border_chains(copy, 1), nullptr);
  EXPECT_NE(kept_border_chains(m, 1), nullptr);
  EXPECT_EQ(kept_chains_of(copy, 1), traced);
  // A match assigned over one with kept chains drops them too.
  Match other = drawn_realms({"a...", "....", "...b"}, 2);
  kept_chains_of(other, 1);
  other = m;
  EXPECT_EQ(kept_border_chains(other, 1), nullptr);
  EXPECT_EQ(kept_chains_of(other, 1), traced);
  // The kept tracing is no part of the compared state.
  EXPECT_TRUE(copy.players[1] == m.players[1]);
}

// Switzerland at a sixteenth with tribes and every nation: realms fill the
// land, fight and lose pockets; after every tick each realm's kept tracing is
// the one a fresh trace gives.
TEST(KeptChains, AgreeWithAFreshTraceInEveryTickOfAPlayedMatch) {
  auto map = load_map_grid(std::filesystem::path(WQ_TEST_DATA) / ".." / ".." / ".." / "assets" / "maps" / "switzerland",
                           Resolution::Sixteenth);
  ASSERT_TRUE(map.has_value()) << map.error().message();
  Settings s;
  s.seed = 7;
  s.bots = 20;
  s.humans = {};
  s.spawn_phase_ticks = 3;
  Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(*map)), s);
  ASSERT_TRUE(built.has_value()) << built.error().message();
  Match& m = *built;
  u32 kept = 0;
  for (u32 t = 0; t < 1500 && !m.winner; ++t) {
    step_match(m, {});
    expect_kept_chains_fresh(m);
    for (u16 r = 1; r < m.players.size(); ++r) kept += kept_border_chains(m, r) != nullptr ? 1 : 0;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(kept, 0u) << "the stage never kept a tracing";
}

// ---------------------------------------------------------------- the stage

struct StageCase {
  const char* name;
  std::vector<std::string> before;
  std::function<void(Match&)> setup;
  u32 tick;
  std::vector<std::string> after;
  std::vector<events::Encircled> encircled;
};

void put_stronghold(Match& m, u16 owner, u32 tile) {
  testing::put_unit(m, owner, UnitKind::Stronghold, tile, UnitData::Stronghold{});
}

void put_hub(Match& m, u16 owner, u32 tile) {
  const u32 post = testing::put_post(m, owner, tile);
  m.air->airheads.push_back(Airhead{.owner = owner, .victim = 2, .tile = tile, .post = unit_id_of(m, post)});
}

AttackState encircle_running_attack(u16 attacker, u16 target, f64 troops, u32 id) {
  AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  a.id = id;
  return a;
}

// A pocket of realm 1 (four tiles at (3..4, 2..3)) inside realm 2, beside
// realm 1's main land along the bottom edge; rows are varied by the cases.
const std::vector<std::string> POCKET{
    "bbbbbbbbbb",  //
    "bbbbbbbbbb",  //
    "bbbaabbbbb",  //
    "bbbaabbbbb",  //
    "bbbbbbbbbb",  //
    "aaaaaaaaaa",
};

TEST(Encirclement, Cases) {
  const std::vector<StageCase> cases{
      {"a pocket closed in by B passes to B, its Stronghold tile stays",
       POCKET,
       [](Match& m) { put_stronghold(m, 1, at(m, 4, 3)); },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb", "bbbbabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       {{.victim = 1, .by = 2, .tiles = 4, .at = 23}}},
      {"a pocket by water stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa-bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa-bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       {}},
      {"a pocket on the map's edge stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "aabbbbbbbb", "aabbbbbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "aabbbbbbbb", "aabbbbbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       {}},
      {"a pocket beside a closed tile stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa.bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       [](Match& m) {
         m.closed_mask[at(m, 5, 2)] = 1;
         m.closed_on = 1;
       },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa.bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       {}},
      {"a pocket beside a protected circle stays",
       POCKET,
       [](Match& m) {
         m.scenario_state.emplace();
         m.scenario_state->wild.push_back(WildCircle{.x = 7, .y = 2, .radius = 2});
       },
       1,
       POCKET,
       {}},
      {"free land beside a pocket neither spoils nor makes it",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa.bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbb.bbbb", "bbbbbbbbbb", "bbbbbbbbbb", "aaaaaaaaaa"},
       {{.victim = 1, .by = 2, .tiles = 4, .at = 23}}},
      {"a pocket closed in by B passes to B while the main land touches only free land",
       {"bbbbb.....", "bbabb.....", "bbbbb.....", "..........", ".....aaaaa", ".....aaaaa"},
       nullptr,
       1,
       {"bbbbb.....", "bbbbb.....", "bbbbb.....", "..........", ".....aaaaa", ".....aaaaa"},
       {{.victim = 1, .by = 2, .tiles = 1, .at = 12}}},
      {"a main land walled in by one realm is conquered whole",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaabbbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       {{.victim = 1, .by = 2, .tiles = 6, .at = 23}}},
      {"a main land walled in by two realms stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaacccc", "bbbaaacccc", "bbbbbbbbbb", "bbbbbbbbbb"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaacccc", "bbbaaacccc", "bbbbbbbbbb", "bbbbbbbbbb"},
       {}},
      {"a main land walled in by an ally stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaabbbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 1}); },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaabbbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       {}},
      {"a main land walled in by a teammate stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaabbbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       [](Match& m) {
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaabbbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       {}},
      {"a main land with one free tile beside it stays",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaa.bbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaa.bbb", "bbbaaabbbb", "bbbbbbbbbb", "bbbbbbbbbb"},
       {}},
      {"the strongest running attacker beats the realm with most contacts",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaccccc", "bbbaaccccc", "bbbbbbbbbb", "aaaaaaaaaa"},
       [](Match& m) {
         m.attacks.push_back(encircle_running_attack(2, 1, 50.0, 1));
         m.attacks.push_back(encircle_running_attack(3, 1, 80.0, 2));
       },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbccccccc", "bbbccccccc", "bbbbbbbbbb", "aaaaaaaaaa"},
       {{.victim = 1, .by = 3, .tiles = 4, .at = 23}}},
      {"without running attacks the realm with most contacts takes the pocket",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaccccc", "bbbaaccccc", "bbbbbbbbbb", "aaaaaaaaaa"},
       [](Match& m) { m.attacks.push_back(encircle_running_attack(3, 1, 0.0, 1)); },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbccccc", "bbbbbccccc", "bbbbbbbbbb", "aaaaaaaaaa"},
       {{.victim = 1, .by = 2, .tiles = 4, .at = 23}}},
      {"equal contacts: the lower realm takes the pocket",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaccccc", "bbbaaccccc", "cccccccccc", "aaaaaaaaaa"},
       nullptr,
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbbbccccc", "bbbbbccccc", "cccccccccc", "aaaaaaaaaa"},
       {{.victim = 1, .by = 2, .tiles = 4, .at = 23}}},
      {"equal contacts: the other realm's running attack takes it",
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbaaccccc", "bbbaaccccc", "cccccccccc", "aaaaaaaaaa"},
       [](Match& m) { m.attacks.push_back(encircle_running_attack(3, 1, 10.0, 1)); },
       1,
       {"bbbbbbbbbb", "bbbbbbbbbb", "bbbccccccc", "bbbccccccc", "cccccccccc", "aaaaaaaaaa"},
       {{.victim = 1, .by = 3, .tiles = 4, .at = 23}}},
      {"an encircler at peace with the realm is passed over",
       POCKET,
       [](Match& m) {
         m.settings.early_grace_ticks = 600;
         m.players[1].entered_at = 0;
       },
       1,
       POCKET,
       {}},
      {"a Supply Hub holds its pocket",
       POCKET,
       [](Match& m) { put_hub(m, 1, at(m, 3, 3)); },
       1,
       POCKET,
       {}},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = drawn_realms(c.before, 3);
    if (c.setup) c.setup(m);
    m.tick = c.tick;
    run_encirclement_stage(m);
    EXPECT_EQ(owner_rows(m), c.after);
    EXPECT_EQ(collect<events::Encircled>(m), c.encircled);
  }
}

TEST(Encirclement, AConqueredRealmDiesAndItsTakerGetsItsGold) {
  Match m = drawn_realms({"bbbbb", "bbabb", "bbbbb"}, 2);
  m.players[1].gold = 1000.0;
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_FALSE(m.players[1].seated);
  EXPECT_FALSE(m.players[1].alive);
  const auto conquered = collect<events::PlayerConquered>(m);
  ASSERT_EQ(conquered.size(), 1u);
  EXPECT_EQ(conquered[0].by, 2);
  EXPECT_EQ(m.players[2].gold, 500.0);
}

TEST(Encirclement, ARealmOf100TilesIsLookedAtOnlyOnItsSlot) {
  // Realm 1 holds a 10 × 10 block walled in by realm 2; realm 2 reaches the edge.
  std::vector<std::string> rows(12, std::string(12, 'b'));
  for (u32 y = 1; y <= 10; ++y) rows[y].replace(1, 10, std::string(10, 'a'));
  for (const u32 tick : {1u, 18u, 20u, 39u}) {
    Match m = drawn_realms(rows, 2);
    ASSERT_EQ(m.players[1].tiles, 100u);
    m.tick = tick;
    run_encirclement_stage(m);
    const bool slot = (1 + tick) % 20 == 0;
    EXPECT_EQ(m.players[1].tiles, slot ? 0u : 100u) << tick;
  }
  // With 99 tiles every tick.
  rows[10][10] = 'b';
  Match m = drawn_realms(rows, 2);
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_EQ(m.players[1].tiles, 0u);
}

TEST(Encirclement, ASupplyHubJoinedToTheMainLandIsDissolved) {
  Match m = drawn_realms({"bbbbbbbbbb", "bbbaaaabbb", "bbbbbbbbbb", "aaaaaaaaaa"}, 2);
  put_hub(m, 1, at(m, 6, 1));  // on the pocket: it holds it
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_EQ(m.air->airheads.size(), 1u);
  EXPECT_TRUE(collect<events::AirheadLinked>(m).empty());
  // The hub is found by its owner and its tile, by nothing else.
  EXPECT_EQ(supply_hub_at(m, 1, at(m, 6, 1)), &m.air->airheads[0]);
  EXPECT_EQ(supply_hub_at(m, 2, at(m, 6, 1)), nullptr);
  EXPECT_EQ(supply_hub_at(m, 1, at(m, 5, 1)), nullptr);
  // The pocket reaches the main land.
  tile_owner_change(m, at(m, 5, 2), 1);
  m.tick = 2;
  run_encirclement_stage(m);
  EXPECT_TRUE(m.air->airheads.empty());
  EXPECT_EQ(collect<events::AirheadLinked>(m), (std::vector<events::AirheadLinked>{{.owner = 1, .tile = at(m, 6, 1)}}));
  EXPECT_FALSE(m.units[0].alive);
  EXPECT_EQ(m.tile_unit[at(m, 6, 1)], 0u);
  // The record went before its event: the feed's look-up of the linked hub finds none.
  EXPECT_EQ(supply_hub_at(m, 1, at(m, 6, 1)), nullptr);
}

TEST(Encirclement, ASupplyHubOfARealmBesideNoOtherRealmIsDissolved) {
  // Free land and water all around: the hub's land is the main land.
  Match m = drawn_realms({"......", ".aaa..", ".aaa~~", "......"}, 2);
  put_hub(m, 1, at(m, 2, 2));
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_TRUE(m.air->airheads.empty());
  EXPECT_EQ(collect<events::AirheadLinked>(m), (std::vector<events::AirheadLinked>{{.owner = 1, .tile = at(m, 2, 2)}}));
}

TEST(Encirclement, ARealmBesideNoOtherIsWalledInOnceTheLandAroundItIsTaken) {
  Match m = drawn_realms({"bbbbbb", "b....b", "b.aa.b", "b.aa.b", "b....b", "bbbbbb"}, 2);
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_EQ(m.players[1].tiles, 4u);
  // Realm 2 takes the free ring: realm 1 is walled in by it at the next look.
  for (u32 y = 1; y <= 4; ++y) {
    for (u32 x = 1; x <= 4; ++x) {
      if (m.tile_owner[at(m, x, y)] == 0) tile_owner_change(m, at(m, x, y), 2);
    }
  }
  m.tick = 2;
  run_encirclement_stage(m);
  EXPECT_EQ(m.players[1].tiles, 0u);
  EXPECT_EQ(collect<events::Encircled>(m), (std::vector<events::Encircled>{{.victim = 1, .by = 2, .tiles = 4, .at = 14}}));
}

TEST(Encirclement, KeptChainsServeTheNextLook) {
  // The hub holds the pocket; once the hub is gone (no tile changed hands, so
  // the chains kept at the first look are used) the pocket passes to B.
  Match m = drawn_realms(POCKET, 2);
  put_hub(m, 1, at(m, 3, 3));
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_EQ(owner_rows(m), POCKET);
  ASSERT_NE(kept_border_chains(m, 1), nullptr);
  m.air->airheads.clear();
  m.tick = 2;
  run_encirclement_stage(m);
  EXPECT_EQ(collect<events::Encircled>(m), (std::vector<events::Encircled>{{.victim = 1, .by = 2, .tiles = 4, .at = 23}}));
  EXPECT_EQ(m.tile_owner[at(m, 3, 2)], 2);
}

TEST(Encirclement, ARealmFoundAloneIsLookedAtAgainOnceAnOwnerNearItsBorderChanges) {
  struct Case {
    const char* name;
    std::function<void(Match&)> change;
    bool dropped;
  };
  const std::vector<Case> cases{
      {"another realm takes a free tile beside it", [](Match& m) { tile_owner_change(m, at(m, 3, 1), 2); }, true},
      {"it takes a free tile", [](Match& m) { tile_owner_change(m, at(m, 3, 1), 1); }, true},
      {"it loses a tile", [](Match& m) { tile_owner_change(m, at(m, 1, 1), 0); }, true},
      {"its border is rebuilt", [](Match& m) { rebuild_borders(m); }, true},
      {"a change away from it", [](Match& m) { tile_owner_change(m, at(m, 6, 3), 2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = drawn_realms({"........", ".aa.....", ".aa.....", ".......b"}, 2);
    m.tick = 1;
    run_encirclement_stage(m);
    ASSERT_TRUE(kept_alone(m, 1));
    c.change(m);
    EXPECT_EQ(kept_alone(m, 1), !c.dropped);
  }
}

TEST(Encirclement, APocketKeptOpenByWaterIsLookedAtAgainOnAnotherMap) {
  const std::vector<std::string> wet{"bbbbbbbbbb", "bbbbbbbbbb", "bbbaa-bbbb", "bbbaabbbbb", "bbbbbbbbbb", "aaaaaaaaaa"};
  Match m = drawn_realms(wet, 2);
  m.tick = 1;
  run_encirclement_stage(m);
  m.tick = 2;
  run_encirclement_stage(m);
  EXPECT_EQ(owner_rows(m), wet);
  ASSERT_NE(kept_border_chains(m, 1), nullptr);
  // The water dries up: no tile changed hands, but the pocket is closed in now.
  const std::vector<std::string> dry(wet.size(), std::string(wet[0].size(), '.'));
  m.map = std::make_shared<const TileMap>(testing::map_from_rows(dry));
  m.tick = 3;
  run_encirclement_stage(m);
  EXPECT_EQ(collect<events::Encircled>(m), (std::vector<events::Encircled>{{.victim = 1, .by = 2, .tiles = 4, .at = 23}}));
}

TEST(Encirclement, TheFlagTileAloneIsNeverTaken) {
  Match m = drawn_realms({"bbbbb", "bbabb", "bbbbb", "aaaaa"}, 2);
  m.flag = FlagState{.tile = at(m, 2, 1)};
  m.tick = 1;
  run_encirclement_stage(m);
  EXPECT_EQ(m.tile_owner[at(m, 2, 1)], 1);
  EXPECT_TRUE(collect<events::Encircled>(m).empty());
}

}  // namespace
}  // namespace wq::sim
