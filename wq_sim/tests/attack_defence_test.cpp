#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {
namespace {

using namespace testing;

// R2 holds a 100 × 20 plain; the tile asked about is (50, 10).
struct Field {
  Match m = war_match(open_map(100, 20), 3);
  u32 tile = 0;
  Field() {
    claim_rect(m, 2, 0, 0, 99, 19);
    tile = at(m, 50, 10);
  }
  TileDefence defence() const { return defence_at_tile(m, 2, tile, build_post_list(m)); }
};

TEST(AttackDefence, PostsCountUpToThree) {
  Field f;
  EXPECT_EQ(f.defence(), (TileDefence{0, 5.0, 3.0}));
  for (u32 x : {40u, 45u, 55u, 60u}) put_post(f.m, 2, at(f.m, x, 10));
  EXPECT_EQ(f.defence().count, 3u);
  EXPECT_EQ(defence_count_at(f.m, 2, f.tile), 3u);
  // Another realm's posts do not defend R2.
  EXPECT_EQ(defence_cover(f.m, 1, f.tile, build_post_list(f.m)).count, 0u);
}

TEST(AttackDefence, ReachEdges) {
  struct Case {
    const char* name;
    u32 x;
    u32 level;
    u32 pending;
    u32 research;
    u32 want;
  };
  const u32 fortification = 1u << 8;
  for (const Case& c : {Case{"exactly at its reach", 20, 1, 0, 0, 1}, Case{"one past", 19, 1, 0, 0, 0},
                        Case{"level 3 adds 16", 4, 3, 0, 0, 1}, Case{"level 3, one past", 3, 3, 0, 0, 0},
                        Case{"under construction", 45, 1, 1, 0, 0}, Case{"Fortification", 8, 1, 0, fortification, 1},
                        Case{"level 0 reaches 30", 20, 0, 0, 0, 1}}) {
    Field f;
    f.m.realm_rules[2].research = c.research;
    put_post(f.m, 2, at(f.m, c.x, 10), c.level, c.pending);
    EXPECT_EQ(f.defence().count, c.want) << c.name;
    EXPECT_EQ(defence_count_at(f.m, 2, f.tile), c.want) << c.name;
  }
  // The Swiss heritage reaches 10 further once researched.
  Field f;
  f.m.players[2].culture = Culture::Switzerland;
  f.m.realm_rules[2].research = 1u << 14;
  EXPECT_EQ(level_radius(f.m, 2, 1), 40.0);
  f.m.settings.part3_off.heritage = true;
  EXPECT_EQ(level_radius(f.m, 2, 1), 30.0);
}

TEST(AttackDefence, AListedPostReachesAsFarAsItsOwnersResearchAllows) {
  // Level 3 with Fortification and the Swiss heritage: 16 + 30 + 12 + 10.
  Match m = war_match(open_map(200, 20), 3);
  claim_rect(m, 2, 0, 0, 199, 19);
  m.players[2].culture = Culture::Switzerland;
  m.realm_rules[2].research = (1u << 8) | (1u << 14);
  const u32 post = put_post(m, 2, at(m, 100, 10), 3);
  const PostList list = build_post_list(m);
  for (const auto& [x, want] : {std::pair{168u, 1u}, std::pair{169u, 0u}, std::pair{32u, 1u}, std::pair{31u, 0u}}) {
    EXPECT_EQ(defence_cover(m, 2, at(m, x, 10), list).count, want) << x;
    EXPECT_EQ(defence_count_at(m, 2, at(m, x, 10)), want) << x;
  }
  // Taken after the list was made, it covers for its captor as far as the captor's research allows.
  m.units[post].owner = 1;
  EXPECT_EQ(defence_cover(m, 1, at(m, 146, 10), list).count, 1u);
  EXPECT_EQ(defence_cover(m, 1, at(m, 147, 10), list).count, 0u);
  EXPECT_EQ(defence_cover(m, 2, at(m, 146, 10), list).count, 0u);
}

// The walk that lists the posts also tells whether a live Stronghold stands.
TEST(AttackDefence, TheListNotesALiveStronghold) {
  Field f;
  put_post(f.m, 2, f.tile, 1);
  EXPECT_FALSE(build_post_list(f.m).strongholds);
  const u32 keep = create_unit(f.m, UnitKind::Stronghold, 2, f.tile + 2, UnitData::Stronghold{});
  EXPECT_TRUE(build_post_list(f.m).strongholds);
  f.m.units[keep].alive = false;
  EXPECT_FALSE(build_post_list(f.m).strongholds);
}

TEST(AttackDefence, Wanderburg) {
  Field f;
  const u32 w = put_wanderburg(f.m, 2, f.tile);
  EXPECT_EQ(f.defence(), (TileDefence{1, 5.0, 3.0}));
  // On its yard it does not count.
  f.m.units[w].data.get_if<UnitData::Fortress>()->ready_at = 1;
  EXPECT_EQ(f.defence().count, 0u);
  EXPECT_EQ(defence_count_at(f.m, 2, f.tile), 0u);
  // Ready again, but 31 tiles away.
  f.m.units[w].data.get_if<UnitData::Fortress>()->ready_at = 0;
  f.m.units[w].tile = at(f.m, 81, 10);
  EXPECT_EQ(f.defence().count, 0u);
  f.m.units[w].tile = at(f.m, 80, 10);
  EXPECT_EQ(f.defence().count, 1u);
}

TEST(AttackDefence, AnOlderListFollowsTheWanderburgsOfNow) {
  // R2's first Wanderburg stands far off, R1's covers the tile; the list is
  // made, then the Wanderburgs change hands, fall and are built after it.
  Field f;
  const u32 far = put_wanderburg(f.m, 2, at(f.m, 95, 10));
  const u32 near = put_wanderburg(f.m, 1, f.tile);
  const PostList list = build_post_list(f.m);
  const auto both = [&](u32 want, const char* what) {
    EXPECT_EQ(defence_cover(f.m, 2, f.tile, list).count, want) << what;
    EXPECT_EQ(defence_count_at(f.m, 2, f.tile), want) << what;
  };
  both(0, "only R2's first Wanderburg counts, and it is far");
  f.m.units[far].alive = false;
  both(0, "R1's Wanderburg never counts for R2");
  f.m.units[near].owner = 2;
  both(1, "the taken Wanderburg is now R2's first");
  f.m.units[near].alive = false;
  put_wanderburg(f.m, 2, at(f.m, 60, 10));
  both(1, "one built after the list");
}

TEST(AttackDefence, SupplyHubsAndReduit) {
  Field f;
  const u32 hub = put_post(f.m, 2, at(f.m, 45, 10));
  f.m.air->airheads.push_back(Airhead{.owner = 2, .victim = 1, .tile = at(f.m, 45, 10), .post = unit_id_of(f.m, hub)});
  // A hub alone gives its own figures.
  EXPECT_EQ(f.defence(), (TileDefence{1, 3.0, 3.0}));
  // With a plain post the plain figures win.
  put_post(f.m, 2, at(f.m, 55, 10));
  EXPECT_EQ(f.defence(), (TileDefence{2, 5.0, 3.0}));

  Field g;
  g.m.players[2].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 5};
  EXPECT_EQ(g.defence(), (TileDefence{1, 5.0, 3.0}));
  EXPECT_EQ(defence_count_at(g.m, 2, g.tile), 1u);
  g.m.tick = 5;
  EXPECT_EQ(g.defence().count, 0u);
}

TEST(AttackDefence, PathFigures) {
  Field f;
  const u32 post = put_post(f.m, 2, at(f.m, 45, 10));
  PickEntry bastion{.active_at = 0, .serial = unit_id_of(f.m, post), .kind = PickKind::Bastion};
  f.m.picks[at(f.m, 45, 10)] = bastion;
  std::vector<PostLink> links;
  for (u32 i = 0; i < 4; ++i) links.push_back(PostLink{.a = at(f.m, 10 + i, 0), .b = at(f.m, 45, 10)});
  set_post_links(f.m, links);
  // Four trench links and a Bastion: 7 + 4, capped at 9; 10 with Fortification.
  EXPECT_EQ(post_defence(f.m, post), (PostFigures{9.0, 4.0, 2, false}));
  EXPECT_EQ(f.defence(), (TileDefence{1, 9.0, 4.0}));
  f.m.realm_rules[2].research = 1u << 8;
  EXPECT_EQ(post_defence(f.m, post).harder, 10.0);
  // A path not yet in force, or fitted to another building, brings nothing.
  f.m.picks[at(f.m, 45, 10)].active_at = 1;
  EXPECT_EQ(post_defence(f.m, post), (PostFigures{5.0, 3.0, 2, false}));
  f.m.picks[at(f.m, 45, 10)] = PickEntry{.serial = 99, .kind = PickKind::Battery};
  EXPECT_EQ(post_defence(f.m, post), (PostFigures{5.0, 3.0, 2, false}));
  // A Battery: plain figures by its links, and the battery mark that speeds its owner's attacks.
  f.m.picks[at(f.m, 45, 10)] = PickEntry{.serial = unit_id_of(f.m, post), .kind = PickKind::Battery};
  set_post_links(f.m, {});
  EXPECT_EQ(post_defence(f.m, post), (PostFigures{5.0, 3.0, 2, true}));
  // Links the caller gives count in place of the tile's own: 5 + 3, under the cap.
  EXPECT_EQ(post_defence(f.m, post, 3), (PostFigures{8.0, 3.0, 2, true}));
  const PostList list = build_post_list(f.m);
  EXPECT_EQ(list.battery[2], 1);
  EXPECT_TRUE(pick_post_covers(f.m, list, 2, f.tile));
  EXPECT_FALSE(pick_post_covers(f.m, list, 2, at(f.m, 99, 19)));
  EXPECT_FALSE(pick_post_covers(f.m, list, 1, f.tile));
}

// An attacker's Battery speeds its attack over the tiles the post reaches, by
// a tenth, however many posts without one stand before it in the list (its
// own, the target's, a third realm's); a Battery of another realm does not.
TEST(AttackDefence, ABatteryAmongOtherPostsSpeedsItsOwnersAttack) {
  struct Case {
    const char* what;
    u16 battery_owner;
    u32 tile_x;
    bool faster;
  };
  for (const Case& c : {Case{"within the Battery's reach", 1, 50, true}, Case{"past its reach", 1, 95, false},
                        Case{"another realm's Battery", 3, 50, false}}) {
    Match m = war_match(open_map(100, 20), 3);
    claim_rect(m, 1, 0, 0, 39, 19);
    claim_rect(m, 2, 40, 0, 99, 19);
    put_post(m, 1, at(m, 5, 5));
    put_post(m, 2, at(m, 80, 10));
    put_post(m, 3, at(m, 60, 19));
    const u32 battery = put_post(m, c.battery_owner, at(m, 38, 10));
    put_post(m, 1, at(m, 10, 15));
    ASSERT_EQ(start_attack(m, 1, 2, 5'000.0, 0, 0, {}), std::nullopt);
    const AttackState& q = m.attacks.back();
    const u32 tile = at(m, c.tile_x, 10);
    const f64 plain = battle_rates(m, q, tile).ticks_per_tile;
    m.picks[at(m, 38, 10)] = PickEntry{.serial = unit_id_of(m, battery), .kind = PickKind::Battery};
    const f64 with = battle_rates(m, q, tile).ticks_per_tile;
    if (c.faster) {
      EXPECT_NEAR(plain / with, 1.1, 1e-12) << c.what;
    } else {
      EXPECT_EQ(with, plain) << c.what;
    }
  }
}

TEST(AttackDefence, LinkedPostsSortByTenTimesTheirLossFigure) {
  Field f;
  const u32 tile = at(f.m, 45, 10);
  const u32 post = put_post(f.m, 2, tile);
  f.m.picks[tile] = PickEntry{.active_at = 0, .serial = unit_id_of(f.m, post), .kind = PickKind::Bastion};
  EXPECT_EQ(trench_post_figure(f.m, tile), 0xFFFF'FFFFu) << "no trench on the map";
  set_post_links(f.m, {PostLink{.a = at(f.m, 20, 10), .b = tile}});
  EXPECT_EQ(trench_post_figure(f.m, tile), 80u) << "a Bastion with one link: 7 + 1";
  EXPECT_EQ(trench_post_figure(f.m, at(f.m, 20, 10)), 0xFFFF'FFFFu) << "a linked tile without a building";
  put_post(f.m, 2, at(f.m, 70, 10));
  EXPECT_EQ(trench_post_figure(f.m, at(f.m, 70, 10)), 0xFFFF'FFFFu) << "a post without links";
}

TEST(AttackDefence, FiguresOfACapturedPostAreNotItsCaptors) {
  // R1 takes the post after the list was made: it covers for R1 with the plain figures.
  Field f;
  const u32 post = put_post(f.m, 2, at(f.m, 45, 10));
  f.m.picks[at(f.m, 45, 10)] = PickEntry{.serial = unit_id_of(f.m, post), .kind = PickKind::Bastion};
  const PostList list = build_post_list(f.m);
  EXPECT_EQ(defence_cover(f.m, 2, f.tile, list), (TileDefence{1, 7.0, 4.0}));
  f.m.units[post].owner = 1;
  EXPECT_EQ(defence_cover(f.m, 1, f.tile, list), (TileDefence{1, 5.0, 3.0}));
  EXPECT_EQ(defence_cover(f.m, 2, f.tile, list).count, 0u);
}

TEST(AttackDefence, TheRealmsOwnEntriesAnswerAsTheWholeList) {
  // R2's posts (one with a Bastion, one a Supply Hub's, one still being built,
  // one dead) among R1's and R3's, a Wanderburg of R2's, and a post built after
  // the list: over R2's own entries every tile gets the defence of the whole
  // list, also once R1 has taken one of R2's posts.
  Field f;
  const u32 bastion = put_post(f.m, 2, at(f.m, 45, 10));
  f.m.picks[at(f.m, 45, 10)] = PickEntry{.serial = unit_id_of(f.m, bastion), .kind = PickKind::Bastion};
  const u32 hub = put_post(f.m, 2, at(f.m, 30, 5));
  f.m.air->airheads.push_back(Airhead{.owner = 2, .victim = 1, .tile = at(f.m, 30, 5), .post = unit_id_of(f.m, hub)});
  const u32 building = put_post(f.m, 2, at(f.m, 70, 15), 1, 1);
  f.m.units[put_post(f.m, 2, at(f.m, 60, 4))].alive = false;
  put_post(f.m, 1, at(f.m, 52, 12));
  put_post(f.m, 3, at(f.m, 20, 18));
  const u32 taken = put_post(f.m, 2, at(f.m, 80, 8));
  put_wanderburg(f.m, 2, at(f.m, 10, 10));
  const PostList list = build_post_list(f.m);
  put_post(f.m, 2, at(f.m, 95, 2));
  const std::vector<PostList::Entry> own = realm_post_entries(f.m, list, 2);
  std::vector<u32> slots;
  for (const PostList::Entry& e : own) slots.push_back(e.slot);
  EXPECT_EQ(slots, (std::vector<u32>{bastion, hub, building, taken}));
  const auto same_everywhere = [&] {
    for (u32 y = 0; y < 20; y += 3) {
      for (u32 x = 0; x < 100; x += 3) {
        ASSERT_EQ(defence_at_tile(f.m, 2, at(f.m, x, y), list, own), defence_cover(f.m, 2, at(f.m, x, y), list))
            << x << "," << y;
      }
    }
  };
  same_everywhere();
  f.m.units[taken].owner = 1;
  same_everywhere();
}

TEST(AttackDefence, HussarReachThroughThePostListAgreesWithEveryUnit) {
  Field f;
  put_post(f.m, 1, at(f.m, 45, 10));
  put_post(f.m, 2, at(f.m, 20, 5));
  const PostList list = build_post_list(f.m);
  EXPECT_FALSE(hussar_camp_reach(f.m, 1, f.tile, &list)) << "cultures off";
  EXPECT_FALSE(hussar_cover(f.m, list, 1, f.tile)) << "cultures off";
  f.m.settings.cultures = true;
  f.m.players[1].culture = Culture::Poland;
  put_post(f.m, 1, at(f.m, 99, 19));  // built after the list: still counts
  const auto agree = [&](const char* what) {
    for (u32 y = 0; y < 20; y += 3) {
      for (u32 x = 0; x < 100; x += 3) {
        for (const u16 realm : {u16{1}, u16{2}}) {
          ASSERT_EQ(hussar_camp_reach(f.m, realm, at(f.m, x, y), &list), hussar_camp_reach(f.m, realm, at(f.m, x, y)))
              << what << " " << realm << " at " << x << "," << y;
          ASSERT_EQ(hussar_cover(f.m, list, realm, at(f.m, x, y)), hussar_camp_reach(f.m, realm, at(f.m, x, y)))
              << what << " " << realm << " at " << x << "," << y;
        }
      }
    }
  };
  EXPECT_TRUE(hussar_camp_reach(f.m, 1, f.tile, &list));
  EXPECT_TRUE(hussar_camp_reach(f.m, 1, at(f.m, 90, 19), &list));
  EXPECT_FALSE(hussar_camp_reach(f.m, 2, at(f.m, 20, 5), &list)) << "not Polish";
  // The attack stage's question: a listed post, and one newer than the list.
  EXPECT_TRUE(hussar_cover(f.m, list, 1, f.tile));
  EXPECT_TRUE(hussar_cover(f.m, list, 1, at(f.m, 90, 19)));
  EXPECT_FALSE(hussar_cover(f.m, list, 2, at(f.m, 20, 5))) << "not Polish";
  agree("plain");
  f.m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Fortification);
  agree("fortified");
  f.m.units.back().alive = false;
  agree("the newer post gone");
}

TEST(SamCover, LaunchersThatCanFireOnAFlight) {
  // Realm 1 flies along row 10 of a 601 × 120 plain from column 0 to 600:
  // launchers meet it within its first or last 150 tiles (a quarter each).
  const struct {
    const char* what;
    u32 x, y, level;
    NukeKind kind;
    bool to_self;  // a flight from the target to itself
    u32 want;
  } cases[] = {
      {"reaches the first quarter", 200, 10, 1, NukeKind::Atom, false, 1},
      {"reaches the middle only", 300, 10, 1, NukeKind::Atom, false, 0},
      {"reaches the last quarter", 420, 10, 1, NukeKind::Atom, false, 1},
      {"beside the line, out of reach", 200, 101, 1, NukeKind::Atom, false, 0},
      {"level 0", 200, 10, 0, NukeKind::Atom, false, 0},
      {"95 tiles from the target, reach 90", 600, 105, 1, NukeKind::Atom, true, 0},
      {"the same inside a hydrogen blast", 600, 105, 1, NukeKind::Hydrogen, true, 1},
      {"on the target of a MIRV", 600, 10, 1, NukeKind::Mirv, false, 1},
  };
  for (const auto& c : cases) {
    Match m = arms_match(601, 120, 3);
    put_structure(m, 2, UnitKind::SamLauncher, at(m, c.x, c.y), c.level);
    const u32 to = at(m, 600, 10);
    EXPECT_EQ(sams_covering_flight(m, 1, c.kind, c.to_self ? to : at(m, 0, 10), to), c.want) << c.what;
  }
  // The realm's own, a friend's and a launcher without a ready shot do not count.
  Match m = arms_match(601, 120, 3);
  put_structure(m, 1, UnitKind::SamLauncher, at(m, 200, 10));
  put_structure(m, 3, UnitKind::SamLauncher, at(m, 210, 10));
  const u32 busy = put_structure(m, 2, UnitKind::SamLauncher, at(m, 220, 10));
  m.units[busy].data.get_if<UnitData::Structure>()->cooldown_until = m.tick + 1;
  ally(m, 1, 3);
  EXPECT_EQ(sams_covering_flight(m, 1, NukeKind::Atom, at(m, 0, 10), at(m, 600, 10)), 0u);
  EXPECT_TRUE(sams_against(m, 1).empty()) << "no guard without a ready shot";
  m.units[busy].data.get_if<UnitData::Structure>()->cooldown_until = 0;
  EXPECT_EQ(sams_covering_flight(m, 1, NukeKind::Atom, at(m, 0, 10), at(m, 600, 10)), 1u);
  EXPECT_EQ(sams_covering_flight(m, sams_against(m, 1), NukeKind::Atom, at(m, 0, 10), at(m, 600, 10)), 1u);
  EXPECT_EQ(sams_covering_flight(m, 0, NukeKind::Atom, at(m, 0, 10), at(m, 600, 10)), 3u) << "Nobody has no friends";
}

// The cover as the rule reads, launcher by launcher with nothing passed over.
u32 cover_by_the_rule(const Match& m, u16 realm, NukeKind kind, u32 from, u32 to) {
  const TileMap& map = *m.map;
  const f64 ax = map.x_of(from), ay = map.y_of(from), dx = static_cast<f64>(map.x_of(to)) - ax,
            dy = static_cast<f64>(map.y_of(to)) - ay;
  const f64 h = dx * dx + dy * dy, length = h > 0.0 ? det_sqrt(h) : 0.0, ends = length > 0.0 ? 150.0 / length : 1.0;
  u32 count = 0;
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner == realm) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if ((s != nullptr ? s->level : 1) < 1 || sam_shots_ready(m, u) == 0) continue;
    if (realm != 0 && u.owner != 0 && realms_are_friends(m, realm, u.owner)) continue;
    const u64 e = sq_tile_distance(map, u.tile, to);
    if (e == 0 || det_sqrt(static_cast<f64>(e)) <= sam_blast_zone(kind)) {
      ++count;
      continue;
    }
    const f64 reach = sam_reach(m, u), p = ax - map.x_of(u.tile), q = ay - map.y_of(u.tile);
    const f64 c = p * p + q * q - reach * reach;
    if (h == 0.0) {
      count += c <= 0.0 ? 1 : 0;
      continue;
    }
    const f64 b = 2.0 * (p * dx + q * dy), d = b * b - 4.0 * h * c;
    if (d < 0.0) continue;
    const f64 j = d == 0.0 ? 0.0 : det_sqrt(d), t1 = (-b - j) / (2.0 * h), t2 = (j - b) / (2.0 * h);
    if (t2 >= 0.0 && t1 <= 1.0 && (std::max(t1, 0.0) < ends || std::min(t2, 1.0) > 1.0 - ends)) ++count;
  }
  return count;
}

// Launchers of every level strewn over a large plain, flights of every kind
// and length (the bounds that pass over far launchers must not change a count),
// over all the launchers and over the realm's guards alike.
TEST(SamCover, FarLaunchersPassedOverCountAsTheRuleCounts) {
  Match m = arms_match(1200, 900, 3);
  u64 seed = 12345;
  const auto roll = [&seed](u32 below) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>((seed >> 33) % below);
  };
  for (u32 i = 0; i < 150; ++i) {
    put_structure(m, static_cast<u16>(1 + roll(3)), UnitKind::SamLauncher, at(m, roll(1200), roll(900)), roll(12));
  }
  ally(m, 1, 3);
  for (u32 f = 0; f < 300; ++f) {
    const u32 from = at(m, roll(1200), roll(900));
    const u32 to = f % 10 == 0 ? from : f % 3 == 0 ? at(m, roll(1200), roll(900)) : at(m, roll(40) + 580, roll(40) + 430);
    const u16 realm = static_cast<u16>(roll(4));
    for (NukeKind kind : {NukeKind::Atom, NukeKind::Hydrogen, NukeKind::Warhead, NukeKind::Mirv}) {
      const u32 want = cover_by_the_rule(m, realm, kind, from, to);
      EXPECT_EQ(sams_covering_flight(m, realm, kind, from, to), want) << f;
      EXPECT_EQ(sams_covering_flight(m, sams_against(m, realm), kind, from, to), want) << f;
    }
  }
}

// One launcher at a time about either end of a long and a short flight, a
// little inside and outside its reach and its reach and 150 tiles more, in
// line with the flight, across it and aslant: where squared distances settle
// a launcher before the roots, the count is still the rule's.
TEST(SamCover, LaunchersAboutTheirReachFromAnEndCountAsTheRuleCounts) {
  Match m = arms_match(1800, 900, 2);
  struct Flight {
    u32 ax, bx;
  };
  const Flight flights[] = {{350, 1450}, {860, 980}, {900, 900}};  // longer than both ends' reach, short, none
  const f64 past[] = {-2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0, 149.0, 150.0, 150.5, 151.0, 152.0};
  for (u32 level : {1u, 2u, 4u, 11u}) {  // whole and broken reaches
    const f64 reach = sam_level_reach(level, false);
    for (const Flight& fl : flights) {
      const u32 from = at(m, fl.ax, 450), to = at(m, fl.bx, 450);
      for (const u32 end_x : {fl.ax, fl.bx}) {
        for (const f64 more : past) {
          const f64 r = reach + more;
          const i64 straight = static_cast<i64>(r), aslant = static_cast<i64>(r / 1.4142135623730951);
          const std::pair<i64, i64> offsets[] = {{-straight, 0}, {straight, 0}, {0, straight}, {aslant, -aslant}};
          for (const auto& [ox, oy] : offsets) {
            const u32 sam = put_structure(m, 2, UnitKind::SamLauncher, at(m, static_cast<u32>(end_x + ox), static_cast<u32>(450 + oy)), level);
            for (NukeKind kind : {NukeKind::Atom, NukeKind::Hydrogen}) {
              const u32 want = cover_by_the_rule(m, 1, kind, from, to);
              EXPECT_EQ(sams_covering_flight(m, 1, kind, from, to), want) << level << " " << end_x << " " << more;
              EXPECT_EQ(sams_covering_flight(m, sams_against(m, 1), kind, from, to), want) << level << " " << end_x;
            }
            m.units[sam].alive = false;
          }
        }
      }
    }
  }
}

TEST(SamCover, ASecondMarkOnFortifiedPosts) {
  Field f;
  const u32 post = put_post(f.m, 2, f.tile);
  EXPECT_FALSE(post_mark_two(f.m, f.tile));
  grant(f.m, 2, TechId::Fortification);
  EXPECT_TRUE(post_mark_two(f.m, f.tile));
  EXPECT_FALSE(post_mark_two(f.m, at(f.m, 51, 10))) << "an empty tile";
  f.m.units[post].kind = UnitKind::City;
  EXPECT_FALSE(post_mark_two(f.m, f.tile));
}

}  // namespace
}  // namespace wq::sim
