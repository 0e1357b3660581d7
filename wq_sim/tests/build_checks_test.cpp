#include "wq_sim/game/checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::tile_at;

// A 100x80 island map; realm 1 holds the middle, realm 2 a strip beside it.
Match build_checks_island() {
  Match m = hand_built_match(100, 80, 2);
  give_rect(m, 1, 30, 25, 69, 54);
  give_rect(m, 2, 70, 25, 75, 54);
  m.players[1].gold = 10'000'000.0;
  return m;
}

TEST(BuildRefusal, SentencesInTheirOrder) {
  Match m = build_checks_island();
  const u32 mine = tile_at(m, 50, 40);
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, mine), std::nullopt);
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 1, 1)), "must be on land");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 72, 40)), "must be on your territory");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Port, mine), "ports need a shore");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Warship, mine), "not a structure");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::LaunchPad, mine), "needs research");
  m.settings.disabled = {UnitKind::City};
  m.scenario_state.emplace();
  m.scenario_state->locked = {static_cast<u8>(UnitKind::City), static_cast<u8>(UnitKind::Port)};
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, mine), "disabled in this match");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Port, mine), "locked for now");
  EXPECT_TRUE(structure_disabled(m, UnitKind::Port));
  m.settings.disabled.clear();
  m.scenario_state.reset();
  m.scorched.assign(m.tile_owner.size(), 0);
  m.scorched[mine] = 1;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, mine), "the ground there is scorched");
  m.players[1].gold = 124'999.0;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 40, 40)), "not enough gold");
  m.players[1].gold = 125'000.0;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 40, 40)), std::nullopt);
}

TEST(BuildRefusal, OwnBuildingOfTheSameKindIsAnUpgrade) {
  Match m = build_checks_island();
  const u32 t = tile_at(m, 50, 40);
  place(m, 1, UnitKind::City, t);
  m.players[1].bought[0] = 1;
  m.players[1].gold = 100.0;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, t), "not enough gold");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Factory, t), "tile already has a structure");
  m.players[1].gold = 1e9;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, t), std::nullopt);
}

TEST(BuildRefusal, SpacingOfPostsAndStructures) {
  Match m = build_checks_island();
  place(m, 1, UnitKind::DefensePost, tile_at(m, 31, 30));
  EXPECT_EQ(build_refusal(m, 1, UnitKind::DefensePost, tile_at(m, 49, 30)), std::nullopt);
  EXPECT_EQ(build_refusal(m, 1, UnitKind::DefensePost, tile_at(m, 48, 30)), "too close to another defence post");
  m.players[1].culture = Culture::Poland;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::DefensePost, tile_at(m, 48, 30)), "too close to another hussar camp");
  // Another realm's post 5 tiles away does not count; one closer than 4 tiles blocks any structure.
  Match n = build_checks_island();
  place(n, 2, UnitKind::DefensePost, tile_at(n, 50, 40));
  EXPECT_EQ(build_refusal(n, 1, UnitKind::DefensePost, tile_at(n, 55, 40)), std::nullopt);
  EXPECT_EQ(build_refusal(n, 1, UnitKind::City, tile_at(n, 53, 43)), std::nullopt);  // 3,3: 4.24
  EXPECT_EQ(build_refusal(n, 1, UnitKind::City, tile_at(n, 52, 43)), "too close to another structure");
  EXPECT_EQ(build_refusal(n, 1, UnitKind::City, tile_at(n, 54, 40)), std::nullopt);  // exactly 4
  EXPECT_TRUE(too_close_to_structure(n, tile_at(n, 50, 40)));
}

TEST(BuildRefusal, Wanderburg) {
  Match m = build_checks_island();
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Fortress, tile_at(m, 1, 1)), "needs research");
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Wanderburg);
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Fortress, tile_at(m, 1, 1)), "must be on land");
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Fortress, tile_at(m, 50, 40)), std::nullopt);
  create_unit(m, UnitKind::Fortress, 1, tile_at(m, 60, 40), UnitData::Fortress{});
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Fortress, tile_at(m, 1, 1)), "you already have a Wanderburg");
}

TEST(UpgradeRefusal, Sentences) {
  Match m = build_checks_island();
  EXPECT_EQ(upgrade_refusal(m, 1, tile_at(m, 50, 40)), "nothing to upgrade");
  place(m, 2, UnitKind::City, tile_at(m, 72, 40));
  EXPECT_EQ(upgrade_refusal(m, 1, tile_at(m, 72, 40)), "not yours");
  place(m, 1, UnitKind::City, tile_at(m, 40, 40), 0, 1);
  EXPECT_EQ(upgrade_refusal(m, 1, tile_at(m, 40, 40)), "still being built");
  const u32 hub = place(m, 1, UnitKind::DefensePost, tile_at(m, 60, 40));
  m.air->airheads.push_back(Airhead{.owner = 1, .tile = tile_at(m, 60, 40), .post = unit_id_of(m, hub)});
  EXPECT_EQ(upgrade_refusal(m, 1, tile_at(m, 60, 40)), "a Supply Hub stays a level-1 post");
}

TEST(LabCap, TheTwoSentences) {
  Match m = build_checks_island();
  m.players[1].gold = 1e9;
  for (u32 i = 0; i < 3; ++i) place(m, 1, UnitKind::Laboratory, tile_at(m, 32 + 6 * i, 30));
  place(m, 1, UnitKind::Laboratory, tile_at(m, 32, 40), 0, 1);
  const std::string_view going_up = "labs 4/4, the last still going up: that is the cap, no more can be built";
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Laboratory, tile_at(m, 50, 50)), going_up);
  m.units.back().data.get_if<UnitData::Structure>()->level = 1;
  m.units.back().data.get_if<UnitData::Structure>()->pending = 0;
  EXPECT_EQ(build_refusal(m, 1, UnitKind::Laboratory, tile_at(m, 50, 50)),
            "labs 4/4: research is at full speed, so no more can be built");
}

TEST(BuildRefusal, ATallyOfTheRealmsUnitsAnswersAsTheWalks) {
  Match m = build_checks_island();
  give_rect(m, 1, 11, 40, 29, 46);  // a strip down to the west shore
  // One own building of each kind, levels already bought, the Factory a Foundry.
  u32 i = 0;
  std::vector<u32> own;
  for (usize k = 0; k < UNIT_KIND_COUNT; ++k) {
    const auto kind = static_cast<UnitKind>(k);
    if (!is_building_kind(kind)) continue;
    const u32 tile = kind == UnitKind::Port ? tile_at(m, 11, 40) : tile_at(m, 32 + 6 * (i % 6), 44 + 6 * (i / 6));
    const u32 slot = place(m, 1, kind, tile, kind == UnitKind::Laboratory ? 3 : 1);
    if (kind == UnitKind::Factory) testing::fit_pick(m, slot, PickKind::Foundry);
    m.players[1].bought[k] = 2;
    own.push_back(tile);
    if (kind != UnitKind::Port) ++i;
  }
  place(m, 2, UnitKind::City, tile_at(m, 72, 40));
  std::vector<u32> tiles = {tile_at(m, 1, 1),   tile_at(m, 25, 30), tile_at(m, 72, 40), tile_at(m, 73, 30),
                            tile_at(m, 11, 46), tile_at(m, 40, 28), tile_at(m, 60, 28), tile_at(m, 52, 36)};
  tiles.insert(tiles.end(), own.begin(), own.end());
  const auto agree = [&tiles](Match& at, std::string_view stage) {
    for (const f64 gold : {0.0, 600'000.0, 1e9}) {
      at.players[1].gold = gold;
      const RealmUnitTally tally = tally_realm_units(at, 1);
      for (const u32 t : tiles) {
        EXPECT_EQ(upgrade_refusal(at, tally, t), upgrade_refusal(at, 1, t)) << stage << " " << gold << " " << t;
        for (usize k = 0; k < UNIT_KIND_COUNT; ++k) {
          const auto kind = static_cast<UnitKind>(k);
          EXPECT_EQ(build_refusal(at, tally, kind, t), build_refusal(at, 1, kind, t))
              << stage << " " << gold << " " << t << " " << k;
        }
      }
    }
  };
  agree(m, "three lab levels");
  // A fourth lab level going up reaches the cap; a Wanderburg is held.
  place(m, 1, UnitKind::Laboratory, tile_at(m, 66, 28), 0, 1);
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Wanderburg) | 1u << static_cast<u32>(TechId::Satellites);
  agree(m, "researched, no Wanderburg yet");
  create_unit(m, UnitKind::Fortress, 1, tile_at(m, 45, 52), UnitData::Fortress{});
  agree(m, "lab cap and a Wanderburg");
  EXPECT_EQ(build_refusal(m, tally_realm_units(m, 1), UnitKind::Laboratory, tile_at(m, 40, 28)),
            "labs 4/4, the last still going up: that is the cap, no more can be built");
}

TEST(DropSetsUpHub, ThirtyTilesRimIncluded) {
  Match m = hand_built_match(100, 80, 1);
  testing::give_tile(m, tile_at(m, 10, 40), 1);
  EXPECT_FALSE(drop_sets_up_hub(m, 1, tile_at(m, 40, 40)));
  EXPECT_TRUE(drop_sets_up_hub(m, 1, tile_at(m, 41, 40)));
  m.settings.disabled = {UnitKind::DefensePost};
  EXPECT_FALSE(drop_sets_up_hub(m, 1, tile_at(m, 41, 40)));
}

TEST(FindBuildSpot, TheNearestOwnTileWhereTheCheckPassesThenTheLowerIndex) {
  struct Case {
    const char* what;
    UnitKind kind;
    u32 x, y;
    i32 r;
    void (*change)(Match&);
    std::optional<u32> spot;  // as (y × 100 + x), the island's width being 100
  };
  const auto city_at_50_40 = [](Match& m) { place(m, 1, UnitKind::City, tile_at(m, 50, 40)); };
  const Case cases[] = {
      {"the centre itself", UnitKind::City, 50, 40, 6, [](Match&) {}, 40 * 100 + 50},
      // Distance 4 from the City; of the four such tiles (50, 36) has the lowest index.
      {"past the City's spacing", UnitKind::DefensePost, 50, 40, 6, city_at_50_40, 36 * 100 + 50},
      {"nothing within the radius", UnitKind::DefensePost, 50, 40, 3, city_at_50_40, std::nullopt},
      // Realm 2's strip lies nearer; realm 1's column 69 is 3 away, on the rim.
      {"only the realm's own tiles", UnitKind::City, 72, 40, 3, [](Match&) {}, 40 * 100 + 69},
      {"one short of the realm's land", UnitKind::City, 72, 40, 2, [](Match&) {}, std::nullopt},
      {"not enough gold", UnitKind::City, 50, 40, 6, [](Match& m) { m.players[1].gold = 0.0; }, std::nullopt},
      {"a switched-off kind", UnitKind::City, 50, 40, 6, [](Match& m) { m.settings.disabled = {UnitKind::City}; },
       std::nullopt},
      {"a radius below 0", UnitKind::City, 50, 40, -1, [](Match&) {}, std::nullopt},
      {"the disc clipped at the grid's corner", UnitKind::City, 0, 0, 8, [](Match&) {}, std::nullopt},
  };
  for (const Case& c : cases) {
    Match m = build_checks_island();
    c.change(m);
    EXPECT_EQ(find_build_spot(m, 1, c.kind, tile_at(m, c.x, c.y), c.r), c.spot) << c.what;
  }
}

}  // namespace
}  // namespace wq::sim
