// Where a named nation aims its warheads and when it fires them: the SAM it
// puts up against warheads flying at it in a Doomsday match, its strike at an
// enemy Wanderburg on its front, and the strategic strike at the realm it fights.

#include "wq_sim/bots/nation_bombs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::grant;
using testing::put_structure;
using testing::put_unit;
using testing::put_wanderburg;
using testing::rng_uniform;

// Nation 1 holds the left half of a 120-wide plain (80 rows unless asked)
// with a stocked silo at (5, 5); realm 2 holds a 3 × 3 block around its City
// at (90, city_row).
Match silo_and_city(u32 rows = 80, u32 city_row = 60) {
  Match m = arms_match(120, rows, 2);
  claim_rect(m, 1, 0, 0, 59, rows - 1);
  claim_rect(m, 2, 89, city_row - 1, 91, city_row + 1);
  m.players[1].kind = RealmKind::Nation;
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 5, 5));
  m.ready_rounds[at(m, 5, 5)] = 3;
  put_structure(m, 2, UnitKind::City, at(m, 90, city_row), 0);
  return m;
}

TEST(WarheadAimTile, AFriendlyWanderburgKeepsTheBlastClearAtItsKeepClearDistance) {
  struct Case {
    u32 dy;
    bool aimed;
  };
  // (24, 32) is exactly 40 tiles, too close for an atom bomb; (24, 33) is 40.8.
  for (const Case& c : std::array{Case{32, false}, Case{33, true}}) {
    Match m = silo_and_city();
    put_wanderburg(m, 1, at(m, 90 - 24, 60 - c.dy));
    // Without the City the aim falls back to a random tile of the block.
    const std::optional<u32> aim = warhead_aim_tile(m, 1, 2, NukeKind::Atom);
    EXPECT_EQ(aim == at(m, 90, 60), c.aimed) << c.dy;
  }
}

TEST(WarheadAimTile, TwoGuardingSamsDropACityOneHalvesIt) {
  for (u32 sams : {1u, 2u}) {
    Match m = silo_and_city();
    for (u32 i = 0; i < sams; ++i) put_structure(m, 2, UnitKind::SamLauncher, at(m, 90 + i, 59));
    const std::optional<u32> aim = warhead_aim_tile(m, 1, 2, NukeKind::Atom);
    if (sams == 1) {
      EXPECT_EQ(aim, at(m, 90, 60));
    } else {
      EXPECT_EQ(aim, std::nullopt);  // every fallback tile lies under the same cover
    }
  }
}

// The launchers covering a flight count together wherever they stand along it:
// beside its target, beside its silo, or far from both ends' rows on a tall map.
TEST(WarheadAimTile, LaunchersAtEitherEndOrBetweenCountTogether) {
  struct Spot {
    u32 x, y;
  };
  constexpr Spot BY_TARGET{91, 389}, BY_SILO{10, 10}, BETWEEN{35, 140};
  struct Case {
    std::vector<Spot> sams;
    bool aimed;
  };
  const std::array cases{
      Case{{BY_TARGET}, true},          Case{{BY_SILO}, true},           Case{{BETWEEN}, true},
      Case{{BY_TARGET, BY_SILO}, false}, Case{{BY_TARGET, BETWEEN}, false}, Case{{BY_SILO, BETWEEN}, false},
  };
  for (const Case& c : cases) {
    Match m = silo_and_city(400, 390);
    for (const Spot& s : c.sams) put_structure(m, 2, UnitKind::SamLauncher, at(m, s.x, s.y));
    const std::optional<u32> aim = warhead_aim_tile(m, 1, 2, NukeKind::Atom);
    // Two covers drop the City and every fallback tile of its block.
    EXPECT_EQ(aim, c.aimed ? std::optional<u32>{at(m, 90, 390)} : std::nullopt) << c.sams.size() << " " << c.sams[0].y;
  }
}

TEST(WarheadAimTile, TheExcludedSiloDoesNotCount) {
  Match m = silo_and_city();
  EXPECT_EQ(warhead_aim_tile(m, 1, 2, NukeKind::Atom, true, at(m, 5, 5)), std::nullopt);
  EXPECT_EQ(warhead_aim_tile(m, 1, 2, NukeKind::Atom, true, at(m, 6, 5)), at(m, 90, 60));
}

// ---------------------------------------------------------------- Doomsday

TEST(Bombs, DoomsdaySamGoesUpOnlyAgainstAnUncoveredWarheadAndBelowSixLaunchers) {
  struct Case {
    u32 dx, dy;
    u32 launchers;
    bool builds;
  };
  // (12, 15) is 19.2 tiles from the launcher: covered; (12, 16) is 20.0: not.
  for (const Case& c : std::array{Case{12, 15, 1, false}, Case{12, 16, 1, true}, Case{12, 16, 6, false}}) {
    Match m = arms_match(100, 60, 2);
    m.settings.mode = Mode::Doomsday;
    claim_rect(m, 1, 0, 0, 49, 59);
    claim_rect(m, 2, 50, 0, 99, 59);
    for (u32 i = 0; i < c.launchers; ++i) put_structure(m, 1, UnitKind::SamLauncher, at(m, 10 + i, 10));
    UnitData::Nuke nuke;
    nuke.kind = NukeKind::Atom;
    nuke.target = at(m, 10 + c.dx, 10 + c.dy);
    put_unit(m, 2, UnitKind::Nuke, at(m, 80, 10), nuke);
    std::vector<Intent> orders;
    bombs_stage(m, {.nation = 1, .gold = m.players[1].gold}, orders);
    if (!c.builds) {
      EXPECT_TRUE(orders.empty()) << c.dy << " " << c.launchers;
      continue;
    }
    ASSERT_EQ(orders.size(), 1u);
    const auto* build = orders[0].action.get_if<Action::Build>();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->kind, UnitKind::SamLauncher);
    EXPECT_EQ(build->tile, nuke.target);
  }
}

TEST(Bombs, DoomsdayStrikesOnlyRealmsOfFifteenHundredTiles) {
  for (u32 rows : {15u, 14u}) {  // 1,500 tiles, then 1,400
    Match m = arms_match(200, 100, 2);
    m.settings.mode = Mode::Doomsday;
    claim_rect(m, 1, 0, 0, 9, 99);  // 1,000 tiles: the target is the largest realm
    claim_rect(m, 2, 100, 0, 199, rows - 1);
    put_structure(m, 1, UnitKind::MissileSilo, at(m, 5, 5));
    std::vector<Intent> orders;
    bombs_stage(m, {.nation = 1, .gold = m.players[1].gold}, orders);
    if (rows == 14) {
      EXPECT_TRUE(orders.empty());
      continue;
    }
    ASSERT_EQ(orders.size(), 1u);
    const auto* nuke = orders[0].action.get_if<Action::Nuke>();
    ASSERT_NE(nuke, nullptr);
    EXPECT_EQ(m.tile_owner[nuke->tile], 2);
  }
}

// ---------------------------------------------------------------- other modes

// Nation 1 on the left of a 200 × 100 plain, realm 2 with `enemy_tiles` tiles
// row by row on the right.
Match at_war(u32 enemy_tiles) {
  Match m = arms_match(200, 100, 2);
  claim_rect(m, 1, 0, 0, 49, 99);
  for (u32 i = 0; i < enemy_tiles; ++i) tile_owner_change(m, at(m, 100 + i % 100, i / 100), 2);
  m.players[1].kind = RealmKind::Nation;
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 5, 5));
  return m;
}

BombsTurn turn_against(const Match& m, u16 target) {
  return {.nation = 1, .gold = m.players[1].gold, .at_war = {target}};
}

TEST(Bombs, TheStrategicStrikeWeighsStockTargetSizeAndChance) {
  struct Case {
    u32 stored;
    u32 tiles;
    f64 draw;
    std::optional<NukeKind> kind;
  };
  for (const Case& c : std::array{
           Case{1, 6'000, 0.1, NukeKind::Atom},      // one warhead never makes a hydrogen bomb
           Case{3, 6'000, 0.1, NukeKind::Hydrogen},  //
           Case{3, 5'000, 0.1, NukeKind::Atom},      // 5,000 tiles are not enough for it
           Case{3, 300, 0.1, std::nullopt},          // 300 tiles are never struck
           Case{3, 301, 0.1, NukeKind::Atom},        //
           Case{3, 6'000, 0.25, std::nullopt},       // the one-in-five chance missed
       }) {
    Match m = at_war(c.tiles);
    grant(m, 1, TechId::Thermonuclear);
    m.ready_rounds[at(m, 5, 5)] = c.stored;
    m.rng = rng_uniform(c.draw);
    std::vector<Intent> orders;
    bombs_stage(m, turn_against(m, 2), orders);
    if (!c.kind) {
      EXPECT_TRUE(orders.empty()) << c.tiles << " " << c.draw;
      continue;
    }
    ASSERT_EQ(orders.size(), 1u) << c.stored << " " << c.tiles;
    const auto* nuke = orders[0].action.get_if<Action::Nuke>();
    ASSERT_NE(nuke, nullptr);
    EXPECT_EQ(nuke->kind, *c.kind) << c.stored << " " << c.tiles;
    EXPECT_EQ(m.tile_owner[nuke->tile], 2);
  }
}

TEST(Bombs, NothingFliesWhileSavingHoldingOrWithoutStock) {
  for (int variant = 0; variant < 3; ++variant) {
    Match m = at_war(6'000);
    m.ready_rounds[at(m, 5, 5)] = variant == 2 ? 0 : 3;
    m.rng = rng_uniform(0.1);
    BombsTurn turn = turn_against(m, 2);
    turn.saving = variant == 0;
    turn.hold_warheads = variant == 1;
    std::vector<Intent> orders;
    bombs_stage(m, turn, orders);
    EXPECT_TRUE(orders.empty()) << variant;
  }
}

// The stage and the launch take one rule for a ready silo: built and cooled
// down. A silo still being built, or a built one still cooling, starts no aim
// (the stream stays where it was) in either branch, and the launch refuses it
// the same way.
TEST(Bombs, OnlyASiloTheLaunchTakesAsReadyStartsAnAim) {
  struct Case {
    const char* name;
    u32 level, pending, cooldown_ahead;
    bool ready;
  };
  const std::array cases{Case{"built and cooled", 1, 0, 0, true}, Case{"still being built", 0, 1, 0, false},
                         Case{"built, still cooling", 1, 0, 1, false}};
  for (const bool doomsday : {false, true}) {
    for (const Case& c : cases) {
      Match m = at_war(6'000);
      if (doomsday) m.settings.mode = Mode::Doomsday;
      auto* silo = m.units[testing::live_units(m, UnitKind::MissileSilo).at(0)].data.get_if<UnitData::Structure>();
      ASSERT_NE(silo, nullptr);
      silo->level = c.level;
      silo->pending = c.pending;
      silo->cooldown_until = m.tick + c.cooldown_ahead;
      m.ready_rounds[at(m, 5, 5)] = 3;
      m.rng = rng_uniform(0.1);
      const MatchRng before = m.rng;
      const std::string why = fmt::format("{} {}", doomsday ? "doomsday" : "other modes", c.name);
      const LaunchCheck launch = check_nuke_launch(m, 1, NukeKind::Atom, at(m, 150, 30));
      if (c.ready) {
        EXPECT_TRUE(launch.has_value()) << why;
      } else {
        EXPECT_EQ(launch, tl::unexpected(std::string_view("no silo ready"))) << why;
      }
      std::vector<Intent> orders;
      bombs_stage(m, turn_against(m, 2), orders);
      ASSERT_EQ(orders.size(), c.ready ? 1u : 0u) << why;
      if (c.ready) {
        const auto* nuke = orders[0].action.get_if<Action::Nuke>();
        ASSERT_NE(nuke, nullptr) << why;
        EXPECT_EQ(m.tile_owner[nuke->tile], 2) << why;
      } else {
        EXPECT_EQ(m.rng.s, before.s) << why;
      }
    }
  }
}

TEST(Bombs, TheWeakerEnemyWanderburgOnTheFrontIsStruckUnlessAFriendStandsNear) {
  struct Case {
    f64 health_a, health_b;
    bool friend_near_b;
    std::optional<u32> struck;  // 0 for a, 1 for b
  };
  for (const Case& c : std::array{Case{30'000.0, 20'000.0, false, 1u}, Case{20'000.0, 20'000.0, false, 0u},
                                  Case{30'000.0, 20'000.0, true, 0u}}) {
    Match m = arms_match(200, 100, 2);
    claim_rect(m, 1, 0, 0, 99, 99);
    claim_rect(m, 2, 100, 0, 199, 99);
    put_structure(m, 1, UnitKind::MissileSilo, at(m, 5, 5));
    m.ready_rounds[at(m, 5, 5)] = 2;
    const std::array tiles{at(m, 120, 20), at(m, 120, 80)};
    const std::array health{c.health_a, c.health_b};
    for (usize i = 0; i < 2; ++i) {
      const u32 slot = put_wanderburg(m, 2, tiles[i]);
      m.units[slot].data.get_if<UnitData::Fortress>()->health = health[i];
    }
    if (c.friend_near_b) put_wanderburg(m, 1, at(m, 99, 80));
    m.attacks.push_back(attack_record(1, 1, 2, 1'000.0, {at(m, 100, 20), at(m, 100, 80)}));
    std::vector<Intent> orders;
    bombs_stage(m, turn_against(m, 2), orders);
    ASSERT_EQ(orders.size(), 1u);
    const auto* nuke = orders[0].action.get_if<Action::Nuke>();
    ASSERT_NE(nuke, nullptr);
    EXPECT_EQ(nuke->kind, NukeKind::Atom);
    EXPECT_EQ(nuke->tile, tiles[*c.struck]) << c.health_a << " " << c.friend_near_b;
  }
}

// The SAM site against a warhead: the nearest own tile the checks allow, tile
// by tile as they refuse it, on ground strewn with structures of both realms,
// for gold from none to plenty (the search passes over bare tiles too close to
// a structure or too dear to build on, and upgrades stay open).
TEST(NationBombs, TheSamSiteIsTheNearestTileTheChecksAllow) {
  u64 seed = 99;
  const auto roll = [&seed](u32 below) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>((seed >> 33) % below);
  };
  Match m = arms_match(120, 80, 2);
  claim_rect(m, 1, 0, 0, 69, 79);
  claim_rect(m, 2, 70, 0, 119, 79);
  for (u32 i = 0; i < 90; ++i) {
    const UnitKind kind = i % 3 == 0 ? UnitKind::SamLauncher : i % 3 == 1 ? UnitKind::City : UnitKind::Factory;
    put_structure(m, static_cast<u16>(1 + roll(2)), kind, at(m, roll(120), roll(80)), 1 + roll(3));
  }
  // Two Foundries of the realm: a SAM within 40 tiles of one costs less.
  for (const u32 x : {10u, 50u}) {
    testing::fit_pick(m, put_structure(m, 1, UnitKind::Factory, at(m, x, 40)), PickKind::Foundry);
  }
  const f64 price = build_price(m, 1, UnitKind::SamLauncher);
  ASSERT_GT(price, 0.0);
  const auto plain = [&](u32 tile) -> std::optional<u32> {
    const TileMap& map = *m.map;
    std::vector<std::pair<i64, u32>> near;
    const i64 cx = map.x_of(tile), cy = map.y_of(tile);
    for (i64 y = std::max<i64>(cy - 20, 0); y <= std::min<i64>(cy + 20, map.height - 1); ++y) {
      for (i64 x = std::max<i64>(cx - 20, 0); x <= std::min<i64>(cx + 20, map.width - 1); ++x) {
        const u32 t = static_cast<u32>(y * map.width + x);
        const i64 d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d <= 400 && m.tile_owner[t] == 1) near.emplace_back(d, t);
      }
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, t] : near) {
      if (!build_refusal(m, 1, UnitKind::SamLauncher, t)) return t;
    }
    return std::nullopt;
  };
  u32 found = 0;
  // Gold short of every price, between the Foundry's price and the full one, and past both.
  for (const f64 gold : {0.0, price * 0.5, price * 0.9, price * 1.01, price * 100.0}) {
    m.players[1].gold = gold;
    for (u32 i = 0; i < 40; ++i) {
      const u32 centre = at(m, roll(120), roll(80));
      const std::optional<u32> want = plain(centre);
      found += want ? 1 : 0;
      EXPECT_EQ(nearest_build_tile(m, 1, UnitKind::SamLauncher, centre, 20), want) << gold << " " << centre;
    }
  }
  EXPECT_GT(found, 0u);
}

}  // namespace
}  // namespace wq::sim
