#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"

#include <array>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::put_unit;

constexpr u32 ENGINEERING = 1u << 13, FORTIFICATION = 1u << 8, ROCKETRY = 1u << 1, AVIATION = 1u << 2,
              JET_AGE = 1u << 7, HERITAGE = 1u << 14, LOGISTICS = 1u << 3;

// Realm 1 holds the west half of a 60 × 20 plain, realm 2 the east half, realm 3
// nothing; every realm has gold and no research.
Match halves() {
  Match m = testing::war_match(testing::open_map(60, 20), 3);
  testing::claim_rect(m, 1, 0, 0, 29, 19);
  testing::claim_rect(m, 2, 30, 0, 59, 19);
  for (u16 r = 1; r <= 3; ++r) m.players[r].gold = 1'000'000.0;
  return m;
}

u32 put_building(Match& m, u16 owner, UnitKind kind, u32 tile, u32 level = 1, u32 pending = 0, u32 ready_at = 0) {
  UnitData::Structure s;
  s.level = level;
  s.pending = pending;
  s.ready_at = ready_at;
  return put_unit(m, owner, kind, tile, s);
}

// A path fitted by hand, in force from `active_at`.
void picks_fit(Match& m, u32 tile, PickKind kind, u32 active_at = 0) {
  m.picks[tile] = PickEntry{.active_at = active_at, .serial = unit_id_of(m, m.tile_unit[tile] - 1), .kind = kind};
}

void picks_order(Match& m, u16 realm, Action action) { apply_intent(m, Intent{.player = realm, .action = std::move(action)}); }

std::vector<std::string_view> picks_refusals(const Match& m) {
  std::vector<std::string_view> out;
  for (const auto& r : collect<events::Refused>(m)) out.push_back(r.reason);
  return out;
}

// ---------------------------------------------------------------- the table of paths

TEST(PickPaths, PricesResearchAndSwitches) {
  Match m = halves();
  m.players[1].culture = Culture::Usa;
  EXPECT_EQ(pick_price(m, 1, PickKind::Bastion), 112'500.0);
  EXPECT_EQ(pick_price(m, 1, PickKind::Seilbahn), 150'000.0);
  EXPECT_EQ(pick_price(m, 1, PickKind::BomberWing), 200'000.0);
  EXPECT_EQ(pick_price(m, 2, PickKind::Bastion), 75'000.0);

  EXPECT_EQ(pick_def_in_match(m, PickKind::FreightHub).research, 3);
  EXPECT_EQ(kind_picks_in_match(m, UnitKind::Factory), (std::array<u8, 3>{18, 19, 20}));
  EXPECT_EQ(kind_first_path(m, UnitKind::Factory), static_cast<PickKind>(18));
  EXPECT_EQ(kind_first_path(m, UnitKind::Train), std::nullopt) << "a kind without paths";
  m.settings.part3_off.factory_lab = true;
  EXPECT_EQ(pick_def_in_match(m, PickKind::FreightHub).research, NOT_IN_VERSION);
  EXPECT_EQ(kind_picks_in_match(m, UnitKind::Laboratory)[0], NO_BYTE);
  EXPECT_EQ(kind_first_path(m, UnitKind::Laboratory), std::nullopt) << "switched off by the match";
  EXPECT_EQ(pick_def_in_match(m, PickKind::Pyramid).research, 14);
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(pick_def_in_match(m, PickKind::Pyramid).research, NOT_IN_VERSION);
  EXPECT_EQ(pick_def_in_match(m, PickKind::Bastion).research, 13);

  EXPECT_FALSE(building_slot(UnitKind::Train));
  EXPECT_EQ(kind_picks(UnitKind::Train, Part3Off{})[0], NO_BYTE);
  EXPECT_EQ(building_slot(UnitKind::Laboratory), 7);
  EXPECT_EQ(pick_display_name(PickKind::PatentOffice), "Think Tank");
  EXPECT_EQ(pick_def_full(PickKind::Seilbahn).limit, 3);
}

TEST(PickPaths, TheResearchTheHudNamesForAPath) {
  constexpr i32 OFF = -1;
  const Part3Off on{};
  Part3Off factory_lab_off{};
  factory_lab_off.factory_lab = true;
  Part3Off heritage_off{};
  heritage_off.heritage = true;
  struct Case {
    PickKind pick;
    i32 plain, factory_lab, heritage;
  };
  const Case cases[] = {
      {PickKind::Bastion, 13, 13, 13},        {PickKind::Garrison, 13, 13, 13},
      {PickKind::Flak, 1, 1, 1},              {PickKind::NavalYard, 1, 1, 1},
      {PickKind::Airlift, 2, 2, 2},           {PickKind::DeepMagazine, 0, 0, 0},
      {PickKind::Foundry, 3, OFF, 3},         {PickKind::Observatory, 255, OFF, 255},
      {PickKind::SalvageYard, 255, OFF, 255}, {PickKind::Pyramid, 14, 14, 255},
      {PickKind::Seilbahn, 14, 14, 255},      {PickKind::ParadeSquare, 14, 14, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_research_shown(c.pick, on), c.plain) << pick_display_name(c.pick);
    EXPECT_EQ(pick_research_shown(c.pick, factory_lab_off), c.factory_lab) << pick_display_name(c.pick);
    EXPECT_EQ(pick_research_shown(c.pick, heritage_off), c.heritage) << pick_display_name(c.pick);
  }
}

TEST(PickPaths, TheLaboratoryNeedsAProjectOfTheRealmsOwn) {
  Match m = halves();
  m.players[1].culture = Culture::Greece;
  m.realm_rules[1].research = ROCKETRY | ENGINEERING;
  EXPECT_FALSE(pick_research_met(m, 1, UnitKind::Laboratory));
  m.realm_rules[1].research |= AVIATION;
  EXPECT_TRUE(pick_research_met(m, 1, UnitKind::Laboratory));
  EXPECT_FALSE(pick_research_met(m, 1, UnitKind::Train));
}

TEST(PickPaths, ScorchedActsAsBastionForNorthKoreaWithCultures) {
  Match m = halves();
  m.players[1].culture = Culture::NorthKorea;
  EXPECT_EQ(effective_pick(m, 1, PickKind::Scorched), PickKind::Scorched);
  m.settings.cultures = true;
  EXPECT_EQ(effective_pick(m, 1, PickKind::Scorched), PickKind::Bastion);
  EXPECT_EQ(effective_pick(m, 2, PickKind::Scorched), PickKind::Scorched);
}

// ---------------------------------------------------------------- the pick map

TEST(PickMap, PicksOfGoesByActiveAtThenTile) {
  Match m = halves();
  m.tick = 500;
  // Arms Works of level 3 on the lower tile, in force later than the one on the
  // higher tile: the earlier one comes first.
  const u32 low = at(m, 5, 5), high = at(m, 20, 5);
  put_building(m, 1, UnitKind::Factory, low, 3);
  put_building(m, 1, UnitKind::Factory, high, 3);
  picks_fit(m, low, PickKind::ArmsWorks, 300);
  picks_fit(m, high, PickKind::ArmsWorks, 100);
  EXPECT_EQ(picks_of(m, 1, PickKind::ArmsWorks), (std::vector<u32>{high, low}));
  EXPECT_EQ(arms_works_slots(m, 1), (std::vector<u32>{high, high, high, low}));
  EXPECT_EQ(picks_of(m, 1, PickKind::ArmsWorks, 1), (std::vector<u32>{high}));
  // Not yet in force, or on another realm's building: not listed.
  m.picks[high].active_at = 501;
  EXPECT_EQ(picks_of(m, 1, PickKind::ArmsWorks), (std::vector<u32>{low}));
  EXPECT_TRUE(picks_of(m, 2, PickKind::ArmsWorks).empty());

  // The Pyramid bonus follows the same order: the first one in force counts.
  const u32 small = at(m, 3, 3), big = at(m, 25, 3);
  put_building(m, 1, UnitKind::City, small, 1);
  put_building(m, 1, UnitKind::City, big, 4);
  picks_fit(m, small, PickKind::Pyramid, 200);
  picks_fit(m, big, PickKind::Pyramid, 100);
  EXPECT_EQ(pyramid_bonus(m, 1), pyramid_bonuses(m)[1]);
  EXPECT_EQ(pyramid_bonus(m, 1), 4 * 250'000.0 * 0.5);
}

TEST(PickMap, APathOnABuildingCapturedThisTickIsNotLive) {
  Match m = halves();
  const u32 post = at(m, 29, 5);
  put_building(m, 1, UnitKind::DefensePost, post);
  picks_fit(m, post, PickKind::Bastion);
  EXPECT_TRUE(part3_pick_live(m, post, PickKind::Bastion));
  tile_owner_change(m, post, 2);
  EXPECT_FALSE(part3_pick_live(m, post, PickKind::Bastion));
  EXPECT_TRUE(pick_live_on(m, post, PickKind::Bastion));
  m.events.clear();
  EXPECT_TRUE(part3_pick_live(m, post, PickKind::Bastion));
}

TEST(PickMap, APathInForceAtATile) {
  Match m = halves();
  m.tick = 100;
  const u32 post = at(m, 5, 5), bare = at(m, 7, 5);
  put_building(m, 1, UnitKind::DefensePost, post);
  EXPECT_FALSE(pick_in_force_at(m, post)) << "no entry";
  EXPECT_FALSE(pick_in_force_at(m, bare));
  picks_fit(m, post, PickKind::Battery, 101);
  EXPECT_FALSE(pick_in_force_at(m, post)) << "still under its fitting time";
  m.tick = 101;
  EXPECT_TRUE(pick_in_force_at(m, post));
  // Whatever the kind, and also on a building captured this tick.
  tile_owner_change(m, post, 2);
  EXPECT_TRUE(pick_in_force_at(m, post));
  EXPECT_FALSE(part3_pick_live(m, post, PickKind::Battery));
  // A new building on the tile does not carry the old one's path.
  m.units[m.tile_unit[post] - 1].alive = false;
  put_building(m, 2, UnitKind::DefensePost, post);
  EXPECT_FALSE(pick_in_force_at(m, post));
}

// The one-walk index and the per-realm Foundry lookup answer as the walks of
// `picks_of` do: ties on `active_at` broken by tile, paths not yet in force,
// dead, replaced or wrongly kinded buildings, a building captured this tick,
// more Arms Works levels than the four slots, and realms holding nothing.
TEST(PickMap, TheIndexAnswersAsTheWalksDo) {
  Match m = halves();
  m.tick = 400;
  struct Fitted {
    u16 owner;
    UnitKind building;
    u32 x, y, level;
    PickKind pick;
    u32 active_at;
  };
  const std::vector<Fitted> fitted{
      {1, UnitKind::Factory, 2, 2, 2, PickKind::ArmsWorks, 100},     // tie on active_at with the next
      {1, UnitKind::Factory, 2, 8, 1, PickKind::ArmsWorks, 100},     //
      {1, UnitKind::Factory, 9, 2, 3, PickKind::ArmsWorks, 50},      // earliest: first, three slots
      {1, UnitKind::Factory, 9, 8, 1, PickKind::ArmsWorks, 401},     // not yet in force
      {1, UnitKind::Factory, 16, 2, 1, PickKind::Foundry, 300},      //
      {1, UnitKind::Factory, 16, 8, 1, PickKind::Foundry, 200},      //
      {1, UnitKind::Factory, 23, 2, 1, PickKind::Foundry, 200},      // tie, lower tile: first
      {1, UnitKind::Factory, 23, 8, 1, PickKind::Foundry, 10},       // dead below
      {1, UnitKind::Factory, 27, 14, 1, PickKind::Foundry, 20},      // captured below
      {1, UnitKind::Factory, 2, 14, 1, PickKind::WingedArmoury, 5},  //
      {1, UnitKind::City, 9, 14, 2, PickKind::Foundry, 0},           // wrong building kind
      {1, UnitKind::City, 16, 14, 2, PickKind::Exchange, 0},         // a kind the index did not gather
      {1, UnitKind::City, 16, 17, 3, PickKind::Garrison, 30},        //
      {1, UnitKind::City, 20, 17, 2, PickKind::Garrison, 30},        //
      {1, UnitKind::City, 4, 17, 5, PickKind::Pyramid, 60},          //
      {1, UnitKind::City, 12, 17, 2, PickKind::Pyramid, 40},         // earlier: its bonus counts
      {2, UnitKind::City, 35, 17, 4, PickKind::Garrison, 0},         //
      {2, UnitKind::City, 31, 17, 3, PickKind::Pyramid, 0},          // captured below: no bonus this tick
      {2, UnitKind::City, 50, 17, 1, PickKind::Pyramid, 90},         //
      {2, UnitKind::Factory, 40, 2, 4, PickKind::ArmsWorks, 0},      //
      {2, UnitKind::Factory, 40, 8, 2, PickKind::ArmsWorks, 0},      // past the four slots
      {2, UnitKind::Factory, 47, 2, 1, PickKind::Foundry, 7},        // replaced below
      {2, UnitKind::Factory, 47, 8, 1, PickKind::Foundry, 7},        //
      {2, UnitKind::Factory, 54, 2, 1, PickKind::WingedArmoury, 9},  //
  };
  for (const Fitted& f : fitted) {
    const u32 tile = at(m, f.x, f.y);
    put_building(m, f.owner, f.building, tile, f.level);
    m.picks[tile] = PickEntry{.active_at = f.active_at, .serial = unit_id_of(m, m.tile_unit[tile] - 1), .kind = f.pick};
  }
  m.units[m.tile_unit[at(m, 23, 8)] - 1].alive = false;
  m.picks[at(m, 47, 2)].serial += 1000;
  tile_owner_change(m, at(m, 27, 14), 2);
  tile_owner_change(m, at(m, 31, 17), 1);

  constexpr std::array GATHERED{PickKind::ArmsWorks, PickKind::Foundry, PickKind::WingedArmoury, PickKind::Garrison,
                                PickKind::Pyramid};
  // A building that lost its tile's link carries nothing, whoever asks.
  const u32 unlinked = at(m, 9, 17);
  put_building(m, 1, UnitKind::City, unlinked, 2);
  m.picks[unlinked] = PickEntry{.active_at = 0, .serial = unit_id_of(m, m.tile_unit[unlinked] - 1), .kind = PickKind::Garrison};
  m.tile_unit[unlinked] = 0;
  // Every question the walks answer, asked of the index of all realms, of
  // each realm's own index and of the walks themselves.
  const auto expect_walks_agree = [&] {
    const PickIndex index(m, {GATHERED[0], GATHERED[1], GATHERED[2], GATHERED[3], GATHERED[4]});
    for (u16 realm = 0; realm <= 3; ++realm) {
      SCOPED_TRACE(realm);
      // The one realm's index lists what the walk of every path lists for it
      // and nothing for the others.
      const PickIndex own(m, {GATHERED[0], GATHERED[1], GATHERED[2], GATHERED[3], GATHERED[4]}, realm);
      for (PickKind pick : GATHERED) {
        const std::span<const u32> listed = index.of(realm, pick);
        EXPECT_EQ(std::vector<u32>(listed.begin(), listed.end()), picks_of(m, realm, pick));
        const std::span<const u32> owned = own.of(realm, pick);
        EXPECT_EQ(std::vector<u32>(owned.begin(), owned.end()), picks_of(m, realm, pick));
        for (u16 other = 0; other <= 3; ++other) {
          if (other != realm) {
            EXPECT_TRUE(own.of(other, pick).empty());
          }
        }
      }
      EXPECT_TRUE(index.of(realm, PickKind::Exchange).empty());
      EXPECT_EQ(count_running_picks(m, index, realm, PickKind::Garrison), count_running_picks(m, realm, PickKind::Garrison));
      EXPECT_EQ(pyramid_bonus(m, index, realm), pyramid_bonus(m, realm));
      // Every realm's live paths at once answer as the realm's own walk, and
      // the Arms Works slots handed out from them as the realm's own.
      for (PickKind pick : GATHERED) {
        for (const usize most : {usize{1}, usize{4}}) {
          EXPECT_EQ(picks_by_realm(m, pick, most).at(realm), live_picks_of(m, realm, pick, most)) << static_cast<int>(pick);
        }
      }
      EXPECT_EQ(arms_works_slots(m, picks_by_realm(m, PickKind::ArmsWorks, 4).at(realm)), arms_works_slots(m, realm));
      EXPECT_EQ(foundry_tiles(m, index, realm), foundry_tiles(m, realm));
      EXPECT_EQ(foundry_tiles(m, realm), live_picks_of(m, realm, PickKind::Foundry, 3));
      FoundryDiscount discount(m, realm);
      for (UnitKind kind : {UnitKind::Port, UnitKind::City, UnitKind::Warship}) {
        for (bool upgrade : {false, true}) {
          for (u32 tile : {at(m, 16, 5), at(m, 23, 10), at(m, 27, 16), at(m, 47, 5), at(m, 59, 19), 60u * 20u}) {
            EXPECT_EQ(discount(kind, tile, upgrade), foundry_discount(m, realm, kind, tile, upgrade));
          }
        }
      }
    }
  };
  expect_walks_agree();
  const PickIndex index(m, {GATHERED[0], GATHERED[1], GATHERED[2], GATHERED[3], GATHERED[4]});
  // The cases the table is there for show in the answers themselves.
  const u32 first = at(m, 9, 2), tie_low = at(m, 2, 2), tie_high = at(m, 2, 8);
  const std::vector<std::vector<u32>> arms_works = picks_by_realm(m, PickKind::ArmsWorks, 4);
  EXPECT_EQ(arms_works.size(), m.players.size());
  EXPECT_EQ(arms_works_slots(m, arms_works[1]), (std::vector<u32>{first, first, first, tie_low}));
  EXPECT_EQ(foundry_tiles(m, index, 1), (std::vector<u32>{at(m, 23, 2), at(m, 16, 8), at(m, 16, 2)}));
  EXPECT_EQ(arms_works_slots(m, arms_works[2]), (std::vector<u32>(4, at(m, 40, 2))));
  EXPECT_TRUE(arms_works[3].empty());
  // The first Winged Armoury of each realm, the earliest in force.
  const std::vector<std::vector<u32>> armouries = picks_by_realm(m, PickKind::WingedArmoury, 1);
  EXPECT_EQ(armouries[1], (std::vector<u32>{at(m, 2, 14)}));
  EXPECT_EQ(armouries[2], (std::vector<u32>{at(m, 54, 2)}));
  // The realm's first Winged Armoury in force, by its path list; none for a
  // realm without one, and none while the heritage layer is off.
  EXPECT_EQ(winged_armoury_tile(m, 1), std::optional<u32>{at(m, 2, 14)});
  EXPECT_EQ(winged_armoury_tile(m, 2), std::optional<u32>{at(m, 54, 2)});
  EXPECT_EQ(winged_armoury_tile(m, 3), std::nullopt);
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(winged_armoury_tile(m, 1), std::nullopt);
  m.settings.part3_off.heritage = false;
  EXPECT_EQ(foundry_tiles(m, index, 2), (std::vector<u32>{at(m, 47, 8)}));
  EXPECT_EQ(count_running_picks(m, index, 1, PickKind::Garrison), 5u);
  EXPECT_EQ(pyramid_bonus(m, index, 1), 2 * 250'000.0 * 0.5);
  EXPECT_EQ(pyramid_bonus(m, index, 2), 1 * 250'000.0 * 0.5);
  // The Foundry captured this tick is listed for its captor, but not live.
  const std::span<const u32> captured = index.of(2, PickKind::Foundry);
  EXPECT_EQ(std::vector<u32>(captured.begin(), captured.end()), (std::vector<u32>{at(m, 47, 8), at(m, 27, 14)}));
  const std::span<const u32> arms = index.of(1, PickKind::ArmsWorks);
  EXPECT_EQ(std::vector<u32>(arms.begin(), arms.end()), (std::vector<u32>{first, tie_low, tie_high}));

  // Paths naming a live building of another realm, either way round, and the
  // ids of a compacted unit list, found by search rather than by slot.
  m.picks[at(m, 20, 17)].serial = m.picks.at(at(m, 35, 17)).serial;
  m.picks[at(m, 50, 17)].serial = m.picks.at(at(m, 16, 17)).serial;
  expect_walks_agree();
  compact_units(m);
  ASSERT_FALSE(m.unit_ids.empty());
  expect_walks_agree();
  EXPECT_EQ(count_running_picks(m, 1, PickKind::Garrison), 3u);
  EXPECT_EQ(count_running_picks(m, 2, PickKind::Garrison), 4u);
}

// The prune keeps exactly the paths whose building still matches, in tile
// order, whatever lies between them: a dead building, one replaced by a new
// one, one of another kind, a tile whose link was cut, a link past the units
// and a tile off the map, next to paths that stay, before and after a
// compaction.
TEST(PickMap, ThePruneKeepsThePathsWhoseBuildingMatches) {
  Match m = halves();
  struct Fitted {
    u32 x, y;
    UnitKind building;
    PickKind pick;
    const char* fate;  // what befalls the building; "" for nothing
  };
  const std::vector<Fitted> fitted{
      {2, 2, UnitKind::City, PickKind::Garrison, ""},             {4, 2, UnitKind::City, PickKind::Garrison, "dies"},
      {6, 2, UnitKind::DefensePost, PickKind::Bastion, ""},       {8, 2, UnitKind::City, PickKind::Bastion, ""},
      {10, 2, UnitKind::Factory, PickKind::Foundry, "replaced"},  {12, 2, UnitKind::Factory, PickKind::Foundry, ""},
      {14, 2, UnitKind::Port, PickKind::FreePort, "unlinked"},    {16, 2, UnitKind::Airport, PickKind::Airlift, ""},
      {18, 2, UnitKind::SamLauncher, PickKind::Flak, "dies"},     {20, 2, UnitKind::SamLauncher, PickKind::Radar, ""},
      {40, 5, UnitKind::MissileSilo, PickKind::DeepMagazine, ""}, {42, 5, UnitKind::Laboratory, PickKind::Observatory, "dies"},
  };
  for (const Fitted& f : fitted) {
    const u32 tile = at(m, f.x, f.y);
    put_building(m, f.x < 30 ? 1 : 2, f.building, tile);
    picks_fit(m, tile, f.pick);
  }
  for (const Fitted& f : fitted) {
    const u32 tile = at(m, f.x, f.y);
    const std::string_view fate = f.fate;
    if (fate == "dies") m.units[m.tile_unit[tile] - 1].alive = false;
    if (fate == "unlinked") m.tile_unit[tile] = 0;
    if (fate == "replaced") {
      m.units[m.tile_unit[tile] - 1].alive = false;
      put_building(m, 1, f.building, tile);
    }
  }
  m.picks[at(m, 22, 2)] = PickEntry{.serial = 7, .kind = PickKind::Garrison};
  m.tile_unit[at(m, 22, 2)] = static_cast<u32>(m.units.size()) + 5;  // a link past the units
  m.picks[60u * 20u + 3u] = PickEntry{.serial = 0, .kind = PickKind::Garrison};  // off the map

  const auto expect_prune_keeps_matches = [&m] {
    std::vector<u32> want;
    for (const auto& [tile, entry] : m.picks) {
      if (pick_matches_building(m, tile, entry)) want.push_back(tile);
    }
    prune_picks(m);
    std::vector<u32> kept;
    for (const auto& [tile, entry] : m.picks) kept.push_back(tile);
    EXPECT_EQ(kept, want);
  };
  expect_prune_keeps_matches();
  EXPECT_EQ(m.picks.size(), 6u);
  EXPECT_FALSE(m.picks.contains(at(m, 8, 2)));  // a City is no Defense Post
  EXPECT_TRUE(m.picks.contains(at(m, 12, 2)));

  // The same after a compaction moved the survivors down and listed their ids,
  // with one more building gone.
  m.units[m.tile_unit[at(m, 16, 2)] - 1].alive = false;
  for (const Fitted& f : fitted) {
    const u32 tile = at(m, f.x, f.y);
    if (!m.picks.contains(tile) && m.tile_unit[tile] != 0) picks_fit(m, tile, f.pick);  // the new Foundry
  }
  compact_units(m);
  ASSERT_FALSE(m.unit_ids.empty());
  expect_prune_keeps_matches();
  EXPECT_FALSE(m.picks.contains(at(m, 16, 2)));
  EXPECT_TRUE(m.picks.contains(at(m, 10, 2)));
}

// ---------------------------------------------------------------- the orders

TEST(PickOrders, APathBoughtComesIntoForceAfterItsFittingTicks) {
  Match m = halves();
  const u32 post = at(m, 10, 10);
  put_building(m, 1, UnitKind::DefensePost, post);
  m.tick = 10;
  picks_order(m, 1, Action::PickUpgrade{post, PickKind::Bastion});
  EXPECT_EQ(picks_refusals(m), (std::vector<std::string_view>{"needs Engineering"}));
  m.realm_rules[1].research = ENGINEERING;
  m.events.clear();
  picks_order(m, 1, Action::PickUpgrade{post, PickKind::Bastion});
  EXPECT_TRUE(picks_refusals(m).empty());
  EXPECT_EQ(m.players[1].gold, 925'000.0);
  const PickEntry entry = m.picks.at(post);
  EXPECT_EQ(entry.active_at, 90u);
  EXPECT_EQ(entry.paid, 75'000.0);
  EXPECT_FALSE(entry.changed);

  for (const u32 tick : {89u, 90u, 91u}) {
    m.events.clear();
    m.tick = tick;
    picks_stage(m);
    const auto fitted = collect<events::PickFitted>(m);
    if (tick == 90) {
      EXPECT_EQ(fitted, (std::vector<events::PickFitted>{{.tile = post, .owner = 1, .kind = PickKind::Bastion}}));
    } else {
      EXPECT_TRUE(fitted.empty()) << tick;
    }
  }

  // One change, then no more; the path it carries is refused as such.
  m.events.clear();
  picks_order(m, 1, Action::PickUpgrade{post, PickKind::Bastion});
  picks_order(m, 1, Action::PickUpgrade{post, PickKind::Battery});
  picks_order(m, 1, Action::PickUpgrade{post, PickKind::Scorched});
  EXPECT_EQ(picks_refusals(m), (std::vector<std::string_view>{"it already has that path",
                                                        "this building has had its path and its one change"}));
  EXPECT_TRUE(m.picks.at(post).changed);
  EXPECT_EQ(m.picks.at(post).kind, PickKind::Battery);
}

TEST(PickOrders, RefusalTable) {
  struct Case {
    const char* name;
    std::function<void(Match&)> setup;
    PickKind pick;
    u32 tile;
    std::string_view refusal;
  };
  const u32 post = 10 * 60 + 10, city = 12 * 60 + 4, sam = 15 * 60 + 15, enemy = 10 * 60 + 40;
  const std::vector<Case> cases{
      {"not a defence post", nullptr, PickKind::Bastion, city, "not a defence post"},
      {"not a SAM launcher", nullptr, PickKind::Radar, post, "not a SAM launcher"},
      {"not yours", nullptr, PickKind::Bastion, enemy, "not yours"},
      {"another culture's path", nullptr, PickKind::Pyramid, city, "only Egypt may choose that"},
      {"heritage without its research",
       [](Match& m) { m.players[1].culture = Culture::Egypt; },
       PickKind::Pyramid, city, "needs Heritage"},
      {"a heritage path switched off",
       [](Match& m) { m.settings.part3_off.heritage = true; },
       PickKind::Pyramid, city, "not in this version"},
      {"passes with its research",
       [](Match& m) { m.realm_rules[1].research = ENGINEERING; },
       PickKind::Bastion, post, ""},
      {"a Supply Hub", [](Match& m) { m.air->airheads.push_back(Airhead{.owner = 1, .post = unit_id_of(m, 0)}); },
       PickKind::Bastion, post, "a Supply Hub takes no path"},
      {"a camp on trial",
       [](Match& m) { m.beachhead_camps.push_back(CampTrial{.unit = unit_id_of(m, 0), .realm = 1}); },
       PickKind::Bastion, post, "a camp on trial takes no path"},
      {"a lit charge",
       [](Match& m) {
         m.realm_rules[1].research = ENGINEERING;
         m.lit_charges[10 * 60 + 10] = LitCharge{.old = 2, .captor = 1};
       },
       PickKind::Bastion, post, "its charge is lit"},
      {"not enough gold",
       [](Match& m) {
         m.realm_rules[1].research = ENGINEERING;
         m.players[1].gold = 74'999.0;
       },
       PickKind::Bastion, post, "not enough gold"},
      {"a fixed path for the kind",
       [](Match& m) {
         m.realm_rules[1].research = ENGINEERING;
         m.realm_rules[1].picks[0] = static_cast<u8>(PickKind::Battery);
       },
       PickKind::Bastion, post, "your research choice applies automatically"},
      {"Airlift without Jet Age",
       [](Match& m) { m.realm_rules[1].research = AVIATION; },
       PickKind::Airlift, 18 * 60 + 2, "needs Jet Age"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = halves();
    put_building(m, 1, UnitKind::DefensePost, post);
    put_building(m, 1, UnitKind::City, city);
    put_building(m, 1, UnitKind::SamLauncher, sam);
    put_building(m, 2, UnitKind::DefensePost, enemy);
    put_building(m, 1, UnitKind::Airport, 18 * 60 + 2);
    if (c.setup) c.setup(m);
    const Refusal no = check_pick(m, 1, c.tile, c.pick, pick_def_in_match(m, c.pick), true);
    if (c.refusal.empty()) {
      EXPECT_EQ(no, std::nullopt);
    } else {
      EXPECT_EQ(no, c.refusal);
    }
  }
}

TEST(PickOrders, ASamStillGoingUpGetsItsPathAfterItIsReady) {
  Match m = halves();
  m.realm_rules[1].research = ROCKETRY;
  const u32 sam = at(m, 15, 15);
  put_building(m, 1, UnitKind::SamLauncher, sam, 0, 1, 300);
  m.tick = 100;
  EXPECT_EQ(apply_pick_upgrade(m, 1, sam, PickKind::Radar), std::nullopt);
  EXPECT_EQ(m.picks.at(sam).active_at, 450u);
}

TEST(PickOrders, AFourthSeilbahnIsRefusedWhileThreeAreInForce) {
  Match m = halves();
  m.players[1].culture = Culture::Switzerland;
  m.realm_rules[1].research = HERITAGE | ENGINEERING | LOGISTICS;
  std::vector<u32> posts;
  for (u32 i = 0; i < 4; ++i) {
    posts.push_back(at(m, 2 + 6 * i, 2));
    put_building(m, 1, UnitKind::DefensePost, posts.back());
  }
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(apply_pick_upgrade(m, 1, posts[i], PickKind::Seilbahn), std::nullopt);
  // Still under their fitting time, they do not count yet.
  EXPECT_EQ(check_pick(m, 1, posts[3], PickKind::Seilbahn, pick_def_in_match(m, PickKind::Seilbahn), true),
            std::nullopt);
  m.tick = 100;
  EXPECT_EQ(apply_pick_upgrade(m, 1, posts[3], PickKind::Seilbahn), "3 per realm");
  // A fixed post path does not stand in the heritage path's way.
  m.realm_rules[1].picks[0] = static_cast<u8>(PickKind::Bastion);
  EXPECT_EQ(apply_pick_upgrade(m, 1, posts[3], PickKind::Seilbahn), "3 per realm");
}

TEST(PickOrders, ChooseUpgradeFitsTheKindFreeAndRefundsBoughtPaths) {
  Match m = halves();
  m.realm_rules[1].research = ENGINEERING;
  const u32 a = at(m, 5, 5), b = at(m, 20, 5);
  put_building(m, 1, UnitKind::DefensePost, a);
  put_building(m, 1, UnitKind::DefensePost, b);
  m.tick = 40;
  ASSERT_EQ(apply_pick_upgrade(m, 1, a, PickKind::Bastion), std::nullopt);
  m.tick = 50;
  m.events.clear();
  picks_order(m, 1, Action::ChooseUpgrade{PickKind::Battery});
  EXPECT_TRUE(picks_refusals(m).empty());
  EXPECT_EQ(m.realm_rules[1].picks[0], static_cast<u8>(PickKind::Battery));
  for (const u32 t : {a, b}) {
    EXPECT_EQ(m.picks.at(t).kind, PickKind::Battery);
    EXPECT_EQ(m.picks.at(t).active_at, 50u);
    EXPECT_EQ(m.picks.at(t).paid, 0.0);
  }
  EXPECT_EQ(m.players[1].gold, 1'000'000.0);
  EXPECT_EQ(collect<events::PickRefunded>(m), (std::vector<events::PickRefunded>{{.owner = 1, .tile = a, .gold = 75'000.0}}));

  m.events.clear();
  picks_order(m, 1, Action::PickUpgrade{a, PickKind::Bastion});
  picks_order(m, 1, Action::ChooseUpgrade{PickKind::Scorched});
  picks_order(m, 1, Action::ChooseUpgrade{PickKind::Seilbahn});
  picks_order(m, 1, Action::ChooseUpgrade{PickKind::Garrison});
  EXPECT_EQ(picks_refusals(m), (std::vector<std::string_view>{"your research choice applies automatically",
                                                        "a path is already chosen for this building",
                                                        "not in this version"}));
}

TEST(PickOrders, AFixedPathWaitsForItsSecondResearch) {
  Match m = halves();
  m.realm_rules[1].research = AVIATION;
  const u32 airport = at(m, 8, 8);
  put_building(m, 1, UnitKind::Airport, airport);
  EXPECT_EQ(apply_choose_upgrade(m, 1, PickKind::Airlift), std::nullopt);
  EXPECT_TRUE(m.picks.empty());
  EXPECT_EQ(realm_choice_waiting(m, 1, UnitKind::Airport), static_cast<u8>(PickKind::Airlift));
  m.realm_rules[1].research |= JET_AGE;
  research_refit(m, 1, TechId::JetAge);
  EXPECT_EQ(m.picks.at(airport).kind, PickKind::Airlift);
  EXPECT_EQ(realm_choice_waiting(m, 1, UnitKind::Airport), NO_BYTE);
}

TEST(PickStage, FixedPathsAreFittedToNewAndCapturedBuildings) {
  Match m = halves();
  m.realm_rules[1].research = ENGINEERING;
  m.realm_rules[1].picks[2] = static_cast<u8>(PickKind::Garrison);
  const u32 built = at(m, 6, 6), taken = at(m, 31, 6);
  m.tick = 70;
  put_building(m, 1, UnitKind::City, built, 0, 1, 90);
  m.events.push_back(events::UnitBuilt{.owner = 1, .kind = UnitKind::City, .tile = built});
  put_building(m, 2, UnitKind::City, taken);
  tile_owner_change(m, taken, 1);
  picks_stage(m);
  EXPECT_EQ(m.picks.at(built).active_at, 90u);  // its ready tick
  EXPECT_EQ(m.picks.at(taken).active_at, 70u);
  EXPECT_EQ(collect<events::PickFitted>(m),
            (std::vector<events::PickFitted>{{.tile = taken, .owner = 1, .kind = PickKind::Garrison}}));
}

// ---------------------------------------------------------------- captures and charges

struct ChargeField {
  Match m = halves();
  u32 post = 29 + 60 * 10;
  ChargeField() {
    m.realm_rules[1].research = ENGINEERING;
    put_building(m, 1, UnitKind::DefensePost, post);
    picks_fit(m, post, PickKind::Scorched);
    m.tick = 1000;
  }
  // The post changes hands and the stage runs in the same tick.
  void capture(u16 by) {
    m.events.clear();
    tile_owner_change(m, post, by);
    picks_stage(m);
  }
  void run_to(u32 tick) {
    m.events.clear();
    m.tick = tick;
    picks_stage(m);
  }
};

TEST(PickCharges, ACapturedScorchedPostBlowsAfterItsFuse) {
  for (const bool mark2 : {false, true}) {
    ChargeField f;
    if (mark2) f.m.realm_rules[1].research |= FORTIFICATION;
    f.m.realm_rules[2].research = ENGINEERING;
    f.capture(2);
    const u32 blows = mark2 ? 1060 : 1100;
    EXPECT_EQ(collect<events::FuseLit>(f.m),
              (std::vector<events::FuseLit>{{.tile = f.post, .old = 1, .captor = 2, .at = blows}}));
    EXPECT_EQ(f.m.lit_charges.at(f.post).mark2, mark2);
    // A lit charge keeps the post from taking paths and from digging.
    EXPECT_EQ(check_pick(f.m, 2, f.post, PickKind::Bastion, pick_def_in_match(f.m, PickKind::Bastion), false),
              "its charge is lit");
    f.run_to(blows - 1);
    EXPECT_TRUE(collect<events::ChargeBlown>(f.m).empty());
    const u32 tiles_before = f.m.players[2].tiles;
    f.run_to(blows);
    const auto blown = collect<events::ChargeBlown>(f.m);
    ASSERT_EQ(blown.size(), 1u);
    EXPECT_EQ(blown[0].old, 1);
    EXPECT_EQ(blown[0].captor, 2);
    EXPECT_FALSE(f.m.picks.contains(f.post));
    EXPECT_TRUE(f.m.lit_charges.empty());
    // A small warhead's blast in the old owner's name: the post and the land
    // around it are gone, the captor's share of it counted, a crater left.
    EXPECT_GT(blown[0].cleared, 0u);
    EXPECT_EQ(f.m.players[2].tiles + blown[0].cleared, tiles_before);
    EXPECT_EQ(f.m.tile_owner[f.post], 0);
    EXPECT_FALSE(f.m.units[0].alive);
    EXPECT_NE(f.m.scorched[f.post], 0);
    EXPECT_EQ(f.m.tile_owner[at(f.m, 29 - 21, 10)], 1);  // beyond the outer radius
  }
}

TEST(PickCharges, RetakenItGoesOutAndKeepsItsPath) {
  ChargeField f;
  f.capture(2);
  f.m.tick = 1050;
  f.capture(1);
  EXPECT_EQ(collect<events::FuseOut>(f.m), (std::vector<events::FuseOut>{{.tile = f.post, .old = 1, .captor = 2}}));
  EXPECT_FALSE(f.m.picks.at(f.post).tarp);
  EXPECT_EQ(f.m.picks.at(f.post).active_at, 0u);
  f.run_to(1100);
  EXPECT_TRUE(collect<events::ChargeBlown>(f.m).empty());
}

TEST(PickCharges, TakenByAThirdRealmItGoesOutWhenDue) {
  ChargeField f;
  f.capture(2);
  f.m.tick = 1050;
  f.capture(3);
  EXPECT_TRUE(f.m.picks.at(f.post).tarp);
  EXPECT_EQ(f.m.picks.at(f.post).active_at, 1250u);
  f.run_to(1100);
  EXPECT_EQ(collect<events::FuseOut>(f.m), (std::vector<events::FuseOut>{{.tile = f.post, .old = 1, .captor = 2}}));
  EXPECT_TRUE(collect<events::ChargeBlown>(f.m).empty());
}

TEST(PickCharges, NoChargeUnderATarpFromAnUnseatedRealmOrBetweenFriends) {
  const std::vector<std::pair<const char*, std::function<void(ChargeField&)>>> cases{
      {"still being fitted", [](ChargeField& f) { f.m.picks.at(f.post).active_at = 1050; }},
      {"an unseated former owner", [](ChargeField& f) { f.m.players[1].seated = false; }},
      {"an ally", [](ChargeField& f) { f.m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 2}); }},
  };
  for (const auto& [name, setup] : cases) {
    SCOPED_TRACE(name);
    ChargeField f;
    f.m.picks.at(f.post).paid = 75'000.0;
    setup(f);
    f.capture(2);
    EXPECT_TRUE(f.m.lit_charges.empty());
    const PickEntry& e = f.m.picks.at(f.post);
    EXPECT_TRUE(e.tarp);
    EXPECT_EQ(e.active_at, 1200u);
    EXPECT_EQ(e.paid, 0.0);
  }
}

// ---------------------------------------------------------------- guns and mines

// An attack of realm 1 on realm 2 with the given front tiles.
AttackState attack_on_2(u32 id, f64 troops, std::initializer_list<u32> front) {
  AttackState a;
  a.id = id;
  a.attacker = 1;
  a.target = 2;
  a.troops = troops;
  a.front = front;
  return a;
}

TEST(PickGuns, BatteriesFireEveryTenTicksAndShellsByTile) {
  Match m = halves();
  // A Battery of realm 2 on a tile ending in 0 (its shells come when tick / 10
  // ends in 0) and one on a tile ending in 9.
  const u32 ten = at(m, 50, 0), nine = at(m, 39, 19);
  ASSERT_EQ(ten % 10, 0u);
  ASSERT_EQ(nine % 10, 9u);
  put_building(m, 2, UnitKind::DefensePost, ten);
  put_building(m, 2, UnitKind::DefensePost, nine);
  picks_fit(m, ten, PickKind::Battery);
  picks_fit(m, nine, PickKind::Battery);
  // Each attack is hit by the gun nearest its front; one below a troop by none.
  m.attacks.push_back(attack_on_2(7, 10'000.0, {at(m, 35, 19)}));
  m.attacks.push_back(attack_on_2(8, 20'000.0, {at(m, 58, 0)}));
  m.attacks.push_back(attack_on_2(9, 0.5, {at(m, 35, 19)}));

  m.tick = 1005;
  picks_stage(m);
  EXPECT_TRUE(collect<events::PostFired>(m).empty());

  m.tick = 1000;
  picks_stage(m);
  auto fired = collect<events::PostFired>(m);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], (events::PostFired{.tile = ten, .owner = 2, .attacker = 1, .attack = 8, .at = at(m, 58, 0),
                                         .shot = PostShot::Mg, .killed = 110.0}));
  EXPECT_EQ(fired[1], (events::PostFired{.tile = nine, .owner = 2, .attacker = 1, .attack = 7, .at = at(m, 35, 19),
                                         .shot = PostShot::Mg, .killed = 55.0}));
  EXPECT_EQ(fired[2], (events::PostFired{.tile = ten, .owner = 2, .attacker = 1, .attack = 8, .at = at(m, 58, 0),
                                         .shot = PostShot::Shell, .killed = 175.0 * 19'890.0 / 10'000.0}));
  EXPECT_EQ(m.attacks[0].troops, 10'000.0 - 55.0);
  EXPECT_EQ(m.attacks[2].troops, 0.5);

  m.events.clear();
  m.tick = 1010;
  picks_stage(m);
  fired = collect<events::PostFired>(m);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[2].tile, nine);
  EXPECT_EQ(fired[2].shot, PostShot::Shell);
}

TEST(PickGuns, OneGunHitsTwoAttacksButReportsTheLargerKill) {
  Match m = halves();
  m.realm_rules[2].research = FORTIFICATION;
  const u32 gun = at(m, 41, 10);
  put_building(m, 2, UnitKind::DefensePost, gun);
  picks_fit(m, gun, PickKind::Battery);
  m.attacks.push_back(attack_on_2(1, 1'000.0, {at(m, 30, 10)}));
  m.attacks.push_back(attack_on_2(2, 4'000.0, {at(m, 30, 11)}));
  m.tick = 20;
  picks_stage(m);
  const auto fired = collect<events::PostFired>(m);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].attack, 2u);
  EXPECT_EQ(fired[0].killed, 30.0);  // 75 × 4,000 / 10,000 at Mark II
  EXPECT_EQ(m.attacks[0].troops, 1'000.0 - 7.5);
}

TEST(PickMines, ABeltTripsOnceAndReArmsAfterQuietTicks) {
  Match m = halves();
  const u32 post = at(m, 50, 10);
  put_building(m, 2, UnitKind::DefensePost, post);
  picks_fit(m, post, PickKind::Bastion);
  // Reach 30 + 12 with Fortification: a front at 41 tiles lies in the outer band.
  m.attacks.push_back(attack_on_2(3, 10'000.0, {at(m, 7, 10)}));
  m.tick = 5000;
  picks_stage(m);
  EXPECT_TRUE(collect<events::MinesTripped>(m).empty());  // no Fortification, no belt
  m.realm_rules[2].research = FORTIFICATION;
  picks_stage(m);
  EXPECT_TRUE(collect<events::MinesTripped>(m).empty());  // beyond the reach
  m.attacks[0].front = {at(m, 10, 10)};  // 40 tiles
  m.events.clear();
  picks_stage(m);
  EXPECT_EQ(collect<events::MinesTripped>(m),
            (std::vector<events::MinesTripped>{{.tile = post, .owner = 2, .attacker = 1, .attack = 3, .lost = 500.0}}));
  EXPECT_EQ(m.picks.at(post).mines_spent_at, 5000u);
  // Spent: the front deep inside keeps it spent; it trips no more.
  m.attacks[0].front = {at(m, 30, 10)};
  for (const u32 tick : {5001u, 6000u}) {
    m.events.clear();
    m.tick = tick;
    picks_stage(m);
    EXPECT_TRUE(collect<events::MinesTripped>(m).empty());
  }
  EXPECT_EQ(m.picks.at(post).mines_spent_at, 6000u);
  m.attacks[0].front = {at(m, 0, 10)};
  m.tick = 7199;
  picks_stage(m);
  EXPECT_EQ(m.picks.at(post).mines_spent_at, 6000u);
  m.tick = 7200;
  picks_stage(m);
  EXPECT_FALSE(m.picks.at(post).mines_spent_at);
  // Armed again, a front deeper than the outer band does not trip it.
  m.attacks[0].front = {at(m, 30, 10)};
  m.events.clear();
  m.tick = 7201;
  picks_stage(m);
  EXPECT_TRUE(collect<events::MinesTripped>(m).empty());
}

// A belt reads the front on the rows its reach spans, above and below its own:
// it trips on the outer band there as along its row, and not a tile beyond,
// whatever else the front holds far away.
TEST(PickMines, ABeltReachesAsFarUpAndDownAsAlongItsRow) {
  struct Case {
    i32 dx, dy;
    bool trips;
  };
  for (const Case c : {Case{0, -41, true}, Case{0, -42, true}, Case{1, -42, false}, Case{0, -43, false},
                       Case{0, 42, true}, Case{3, 41, true}, Case{0, 43, false}, Case{-42, 0, true}}) {
    Match m = testing::war_match(testing::open_map(100, 120), 3);
    testing::claim_rect(m, 1, 0, 0, 29, 119);
    testing::claim_rect(m, 2, 30, 0, 99, 119);
    m.realm_rules[2].research = FORTIFICATION;
    const u32 post = at(m, 75, 60);
    put_building(m, 2, UnitKind::DefensePost, post);
    picks_fit(m, post, PickKind::Bastion);
    // Reach 30 + 12 with Fortification: the outer band is 40 to 42 tiles out.
    m.attacks.push_back(attack_on_2(3, 10'000.0, {at(m, 0, 0), at(m, 75 + c.dx, 60 + c.dy), at(m, 0, 119)}));
    m.tick = 5000;
    picks_stage(m);
    EXPECT_EQ(collect<events::MinesTripped>(m).size(), c.trips ? 1u : 0u) << c.dx << "," << c.dy;
  }
}

TEST(PickStage, CracksMendAfter1800TicksOrGoWithTheirPath) {
  Match m = halves();
  const u32 silo = at(m, 4, 4), city = at(m, 8, 8);
  put_building(m, 1, UnitKind::MissileSilo, silo);
  put_building(m, 1, UnitKind::City, city);
  picks_fit(m, silo, PickKind::HardenedSilo);
  picks_fit(m, city, PickKind::Garrison);
  m.blast_marks[silo] = 100;
  m.blast_marks[city] = 100;
  m.tick = 1899;
  picks_stage(m);
  EXPECT_EQ(m.blast_marks.size(), 1u);
  EXPECT_TRUE(collect<events::Mended>(m).empty());
  m.tick = 1900;
  picks_stage(m);
  EXPECT_EQ(collect<events::Mended>(m), (std::vector<events::Mended>{{.tile = silo}}));
  EXPECT_TRUE(m.blast_marks.empty());
}

}  // namespace
}  // namespace wq::sim
