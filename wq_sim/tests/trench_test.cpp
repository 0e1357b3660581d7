#include "wq_sim/war/trench.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/defence.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::put_unit;

// A Defense Post of the realm carrying a Bastion in force.
u32 post_with_path(Match& m, u16 owner, u32 tile, PickKind kind = PickKind::Bastion) {
  const u32 slot = testing::put_post(m, owner, tile);
  m.picks[tile] = PickEntry{.serial = unit_id_of(m, slot), .kind = kind};
  return slot;
}

// A wide plain of realm 1 (and realm 2 on the lower rows), with a lake.
Match field(u16 realms = 3) {
  std::vector<std::string> rows(60, std::string(100, 'a'));
  for (u32 y = 40; y < 60; ++y) rows[y] = std::string(100, 'b');
  rows[5][50] = '-';
  return testing::drawn_realms(rows, realms);
}

// The realm's group digs in the tick where (key + tick) mod 20 = 0.
void dig(Match& m, u32 tick) {
  m.events.clear();
  m.tick = tick;
  run_trenches_stage(m);
}

std::vector<std::pair<u32, u32>> ends(const Match& m) {
  std::vector<std::pair<u32, u32>> out;
  for (const PostLink& t : m.trenches) out.emplace_back(t.a, t.b);
  return out;
}

TEST(TrenchLine, AStaircaseBetweenTheEnds) {
  Match m = field();
  const TileMap& map = *m.map;
  EXPECT_EQ(trench_line(map, at(m, 0, 0), at(m, 3, 0), true),
            (std::vector<u32>{at(m, 1, 0), at(m, 2, 0)}));
  EXPECT_EQ(trench_line(map, at(m, 2, 2), at(m, 0, 1), true), (std::vector<u32>{at(m, 1, 2), at(m, 1, 1)}));
  EXPECT_EQ(trench_line(map, at(m, 4, 4), at(m, 4, 4), true), std::vector<u32>{});
  // The lake at (50, 5): a land line through it fails, a free one passes.
  EXPECT_EQ(trench_line(map, at(m, 48, 5), at(m, 52, 5), true), std::nullopt);
  EXPECT_EQ(trench_line(map, at(m, 48, 5), at(m, 52, 5), false)->size(), 3u);
}

TEST(Trenches, PostsEighteenToFortyFiveTilesApartDig) {
  struct Case {
    u32 dx, dy;
    bool digs;
  };
  for (const Case c : {Case{18, 0, true}, Case{17, 0, false}, Case{0, 45, true}, Case{45, 0, true},
                       Case{45, 1, false}, Case{27, 36, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Match m = field();
    const u32 a = at(m, 2, 2), b = at(m, 2 + c.dx, 2 + c.dy);
    post_with_path(m, 1, a);
    post_with_path(m, 1, b);
    dig(m, 19);
    EXPECT_EQ(m.trenches.size(), c.digs ? 1u : 0u);
    if (c.digs) {
      EXPECT_EQ(collect<events::TrenchDug>(m), (std::vector<events::TrenchDug>{{.a = a, .b = b, .owner = 1}}));
      EXPECT_EQ(post_trench_links(m, a), 1);
      EXPECT_EQ(m.trenches[0].crossed, m.trenches[0].tiles.size());
    }
  }
}

TEST(Trenches, OnlyOnTheGroupsSlot) {
  Match m = field();
  post_with_path(m, 1, at(m, 2, 2));
  post_with_path(m, 1, at(m, 22, 2));
  dig(m, 18);
  EXPECT_TRUE(m.trenches.empty());
  dig(m, 39);
  EXPECT_EQ(m.trenches.size(), 1u);
}

// A post digs only with a path of its own: a path naming another live post, or
// a unit that is gone, digs nothing, and after the unit list is compacted (ids
// searched for rather than following the slots) the posts dig as before.
TEST(Trenches, OnlyAPostsOwnPathDigs) {
  struct Case {
    const char* name;
    void (*change)(Match&, u32 a, u32 b, u32 spare);
    usize trenches;
  };
  const Case cases[] = {
      {"own paths", [](Match&, u32, u32, u32) {}, 1},
      {"a path naming the other post", [](Match& m, u32 a, u32 b, u32) { m.picks.at(a).serial = m.picks.at(b).serial; }, 0},
      {"a path naming a unit that is gone", [](Match& m, u32 a, u32, u32) { m.picks.at(a).serial += 1000; }, 0},
      {"a compacted unit list",
       [](Match& m, u32, u32, u32 spare) {
         m.units[m.tile_unit[spare] - 1].alive = false;
         compact_units(m);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = field();
    const u32 spare = at(m, 90, 2), a = at(m, 2, 2), b = at(m, 22, 2);
    testing::put_post(m, 1, spare);
    post_with_path(m, 1, a);
    post_with_path(m, 1, b);
    c.change(m, a, b, spare);
    dig(m, 19);
    EXPECT_EQ(m.trenches.size(), c.trenches);
  }
}

TEST(Trenches, APostTakesTwoAtMost) {
  Match m = field();
  // A middle post with partners at 20, 21 and 22 tiles: it joins the two
  // nearest, and the third partner stays alone although the middle post is its
  // only one in reach.
  const u32 mid = at(m, 30, 20), west = at(m, 10, 20), south = at(m, 30, 41), east = at(m, 52, 20);
  for (const u32 t : {mid, west, south, east}) post_with_path(m, 1, t);
  dig(m, 19);
  EXPECT_EQ(post_trench_links(m, mid), 2);
  EXPECT_EQ(post_trench_links(m, east), 0);
  EXPECT_EQ(ends(m), (std::vector<std::pair<u32, u32>>{{west, mid}, {west, south}, {mid, south}}));
}

TEST(Trenches, TeammatesShareAlliesDoNot) {
  for (const bool team : {true, false}) {
    Match m = field();
    m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 2});
    if (team) {
      m.players[1].in_team = m.players[2].in_team = true;
      m.players[1].team = m.players[2].team = 4;
    }
    const u32 north = at(m, 10, 30), south = at(m, 10, 50);
    post_with_path(m, 1, north);
    post_with_path(m, 2, south);
    dig(m, 19);  // both on realm 1's slot when on one team; realm 2 digs alone at tick 18
    dig(m, 18);
    EXPECT_EQ(m.trenches.size(), team ? 1u : 0u);
    if (team) {
      EXPECT_EQ(m.trenches[0].owner_b, 2);
    }
  }
}

TEST(Trenches, ACapturedPostCutsAtOnceAndAnUnchangedNetIsQuiet) {
  Match m = field();
  const u32 a = at(m, 5, 39), b = at(m, 25, 39);
  post_with_path(m, 1, a);
  post_with_path(m, 1, b);
  dig(m, 19);
  ASSERT_EQ(m.trenches.size(), 1u);
  const u32 version = m.links_version;
  const std::vector<u8> counts = m.trench_tiles;
  dig(m, 39);
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(m.links_version, version);
  EXPECT_EQ(m.trench_tiles, counts);
  EXPECT_EQ(post_defence(m, 0).harder, 8.0);  // 7 + one link

  m.events.clear();
  m.tick = 45;
  tile_owner_change(m, b, 2);  // captured in the attacks stage
  cut_broken_trenches(m);  // the late cut of the same tick
  EXPECT_EQ(collect<events::TrenchCut>(m), (std::vector<events::TrenchCut>{{.a = a, .b = b, .owner = 1, .at = b}}));
  EXPECT_TRUE(m.trenches.empty());
  EXPECT_EQ(post_trench_links(m, a), 0);
  EXPECT_EQ(std::count(m.trench_tiles.begin(), m.trench_tiles.end(), 0), static_cast<i64>(m.trench_tiles.size()));
}

// A post that ends two trenches cuts both when it is taken; the trench
// between the other two posts stays.
TEST(Trenches, APostTakenCutsEveryTrenchItEnds) {
  Match m = field();
  const u32 a = at(m, 5, 39), b = at(m, 25, 39), c = at(m, 45, 39);
  for (u32 post : {a, b, c}) post_with_path(m, 1, post);
  dig(m, 19);
  ASSERT_EQ(m.trenches.size(), 3u);
  m.events.clear();
  m.tick = 45;
  tile_owner_change(m, b, 2);
  cut_broken_trenches(m);
  EXPECT_EQ(collect<events::TrenchCut>(m), (std::vector<events::TrenchCut>{{.a = a, .b = b, .owner = 1, .at = b},
                                                                            {.a = b, .b = c, .owner = 1, .at = b}}));
  EXPECT_EQ(ends(m), (std::vector<std::pair<u32, u32>>{{a, c}}));
  EXPECT_EQ(post_trench_links(m, a), 1);
  EXPECT_EQ(post_trench_links(m, b), 0);
}

TEST(Trenches, CountsStayAt255) {
  Match m = field();
  const u32 hot = at(m, 3, 3);
  std::vector<PostLink> links;
  for (u32 i = 0; i < 300; ++i) links.push_back(PostLink{.tiles = {hot}, .a = i, .b = 1000 + i});
  for (u32 i = 0; i < 300; ++i) links.push_back(PostLink{.a = 7, .b = 2000 + i, .cable = true});
  set_post_links(m, links);
  EXPECT_EQ(m.trench_tiles[hot], 255);
  EXPECT_EQ(post_trench_links(m, 7), 255);
  EXPECT_EQ(post_trench_links(m, 1000), 1);
  EXPECT_EQ(post_trench_links(m, 1500), 0);
}

// A Seilbahn is under its tarp while the tarp runs or when its post was taken
// in this tick; one still being fitted (no tarp) aims as soon as it is chosen.
TEST(Cables, TheTarpAndATakenPostHoldTheCable) {
  const struct {
    const char* what;
    bool tarp;
    u32 active_at;
    bool taken_now;
    std::optional<std::string_view> refusal;
  } cases[] = {
      {"in force", false, 0, false, std::nullopt},
      {"still being fitted", false, 500, false, std::nullopt},
      {"under its tarp", true, 500, false, "Seilbahn is under its tarp"},
      {"tarp over", true, 10, false, std::nullopt},
      {"post taken in this tick", false, 0, true, "Seilbahn is under its tarp"},
  };
  for (const auto& c : cases) {
    Match m = field();
    m.tick = 100;
    m.players[1].culture = Culture::Switzerland;
    const u32 a = at(m, 40, 5), b = at(m, 60, 5);
    post_with_path(m, 1, a, PickKind::Seilbahn);
    post_with_path(m, 1, b);
    m.picks[a].tarp = c.tarp;
    m.picks[a].active_at = c.active_at;
    if (c.taken_now) m.events.push_back(events::UnitCaptured{.kind = UnitKind::DefensePost, .from = 2, .to = 1, .tile = a});
    EXPECT_EQ(defence_post_cable_refusal(m, 1, a, b), c.refusal) << c.what;
  }
}

TEST(Cables, ASeilbahnCableCrossesWaterAndATrenchComesFirst) {
  Match m = field();
  m.players[1].culture = Culture::Switzerland;
  const u32 a = at(m, 40, 5), b = at(m, 60, 5), far = at(m, 15, 20);
  post_with_path(m, 1, a, PickKind::Seilbahn);
  post_with_path(m, 1, b);
  post_with_path(m, 1, far);
  // `a` aims at `b` across the lake (no trench: the line is not all land) and `far` aims at `a`.
  m.cable_map[a] = b;
  EXPECT_EQ(defence_post_cable_refusal(m, 1, a, b), std::nullopt);
  EXPECT_EQ(defence_post_cable_refusal(m, 1, far, a), "needs Seilbahn");
  EXPECT_EQ(cable_target_refusal(m, 1, a, a), "choose another defence post");
  EXPECT_EQ(cable_target_refusal(m, 1, a, at(m, 41, 5)), "choose a post of yours with a live path");
  dig(m, 19);
  ASSERT_EQ(m.trenches.size(), 2u);
  EXPECT_EQ(collect<events::TrenchDug>(m).size(), 1u);  // a to far, over land
  EXPECT_EQ(collect<events::CableDug>(m), (std::vector<events::CableDug>{{.a = a, .b = b, .owner = 1}}));
  const PostLink& cable = m.trenches[ends(m)[0] == std::pair{a, b} ? 0 : 1];
  EXPECT_TRUE(cable.cable);
  EXPECT_EQ(cable.tiles.size(), 19u);
  EXPECT_EQ(post_trench_links(m, a), 2);

  // Aimed at a post it is already dug to, the cable adds nothing.
  m.cable_map[a] = far;
  dig(m, 39);
  EXPECT_EQ(m.trenches.size(), 1u);
  EXPECT_FALSE(m.trenches[0].cable);

  // The cable goes when its post loses the Seilbahn; the upkeep cuts its link.
  m.cable_map[a] = b;
  dig(m, 59);
  ASSERT_EQ(m.trenches.size(), 2u);
  m.picks.erase(a);
  m.events.clear();
  cut_broken_trenches(m);
  EXPECT_EQ(collect<events::CableCut>(m).size(), 1u);
  EXPECT_EQ(collect<events::TrenchCut>(m).size(), 1u);
}

// Of a realm's Seilbahn posts only the first three, by the tick their path came
// into force, lay their cables; the fourth one's aim lays nothing. The posts
// stand more than 45 tiles apart, so no trench joins them.
TEST(Cables, OnlyARealmsFirstThreeSeilbahnPostsLayCables) {
  Match m = field();
  m.tick = 19;
  m.players[1].culture = Culture::Switzerland;
  const u32 s1 = at(m, 0, 0), s2 = at(m, 50, 0), s3 = at(m, 25, 39), s4 = at(m, 75, 39);
  u32 active = 1;
  for (u32 t : {s1, s2, s3, s4}) {
    post_with_path(m, 1, t, PickKind::Seilbahn);
    m.picks[t].active_at = active++;
  }
  m.cable_map[s1] = s2;
  m.cable_map[s2] = s4;
  m.cable_map[s3] = s1;
  m.cable_map[s4] = s3;
  ASSERT_EQ(defence_post_cable_refusal(m, 1, s4, s3), std::nullopt);
  dig(m, 19);
  EXPECT_TRUE(collect<events::TrenchDug>(m).empty());
  const std::vector<std::pair<u32, u32>> cabled = {{s2, s1}, {s4, s2}, {s3, s1}};
  std::vector<std::pair<u32, u32>> want;
  for (const auto& [x, y] : cabled) want.emplace_back(std::min(x, y), std::max(x, y));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ends(m), want);
}

}  // namespace
}  // namespace wq::sim
