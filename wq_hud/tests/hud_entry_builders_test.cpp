// The per-entry rules of other panels' lists: prerequisites in order, the
// pause vote's players, a structure's level label, the maps of each mode
// choice and the incoming-nuke warnings.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/maps/modesdata.h"
#include "wq_hud/tests/tree_map_modes.h"
#include "wq_hud/lists/entry_builders.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::hud {
namespace {

using sim::TechId;

TEST(EntryBuilders, PrerequisitesOnceEachAfterTheirOwn) {
  // Wanderburg needs Fortification, which needs Logistics and Engineering.
  std::vector<TechId> out;
  research_prereq_order(out, TechId::Wanderburg, sim::Culture::None);
  EXPECT_EQ(out, (std::vector<TechId>{TechId::Logistics, TechId::Engineering, TechId::Fortification}));

  // A shared prerequisite is listed once, before both that need it.
  const std::map<TechId, std::vector<TechId>> diamond{{TechId::Mirv, {TechId::Satellites, TechId::JetAge}},
                                                      {TechId::Satellites, {TechId::Rocketry}},
                                                      {TechId::JetAge, {TechId::Rocketry}}};
  const auto needs = [&](TechId p) {
    const auto it = diamond.find(p);
    return it == diamond.end() ? std::vector<TechId>{} : it->second;
  };
  out.clear();
  research_prereq_order_by(out, TechId::Mirv, needs);
  EXPECT_EQ(out, (std::vector<TechId>{TechId::Rocketry, TechId::Satellites, TechId::JetAge}));

  for (u8 c = 0; c <= 6; ++c) {
    out.clear();
    research_prereq_order(out, TechId::Heritage, static_cast<sim::Culture>(c));
    const sim::HeritageProject* h = sim::culture_heritage(static_cast<sim::Culture>(c));
    ASSERT_EQ(out.empty(), h == nullptr) << int{c};
    if (h != nullptr) {
      EXPECT_EQ(out.back(), h->opens_after) << int{c};
    }
  }
}

TEST(EntryBuilders, AStructuresLevelLabel) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 2);
  auto unit = [](sim::UnitKind kind, u32 tile, u32 level) {
    sim::Unit u;
    u.kind = kind;
    u.tile = tile;
    sim::UnitData::Structure s;
    s.level = level;
    u.data = s;
    return u;
  };
  sim::Unit ship;
  ship.kind = sim::UnitKind::Warship;
  ship.tile = 9;
  sim::UnitData::Warship w;
  ship.data = w;
  m.units = {unit(sim::UnitKind::Train, 3, 1), unit(sim::UnitKind::Factory, 3, 2), ship,
             unit(sim::UnitKind::City, 5, 4)};
  m.units[3].alive = false;
  EXPECT_EQ(structure_level_label(m, 3, false), "Factory Lv2");
  EXPECT_EQ(structure_level_label(m, 3, true), "Factory");
  EXPECT_EQ(structure_level_label(m, 9, false), std::nullopt) << "a warship is no structure";
  EXPECT_EQ(structure_level_label(m, 5, false), std::nullopt) << "a fallen city";
}

TEST(EntryBuilders, WhoTakesPartInAPauseVote) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 5);
  m.players[4].withdrawn = true;
  m.players[5].kind = sim::RealmKind::Nation;
  const std::map<u16, u32> last{{1, 7000}, {2, 7000}, {3, 9999}, {5, 7000}};
  const u16 listed_two[] = {2};
  struct Case {
    std::string_view name;
    u16 realm;
    u32 tick;
    bool listed, takes_part;
  };
  const Case cases[] = {
      {"2999 ticks old, not listed", 2, 9999, false, true},
      {"3000 ticks old", 2, 10000, false, false},
      {"2999 ticks old, listed", 2, 9999, true, false},
      {"listed, 49 ticks", 2, 7049, true, true},
      {"listed, 50 ticks", 2, 7050, true, false},
      {"the asking realm however old", 1, 90000, true, true},
      {"activity ahead of the tick", 3, 9000, false, true},
      {"withdrawn", 4, 7000, false, false},
      {"not a player", 5, 7000, false, false},
      {"Nobody", 0, 7000, false, false},
      {"beyond the realm list", 9, 7000, false, false},
  };
  for (const Case& c : cases) {
    const ActivePlayerContext ctx{&m, 1, c.tick, &last, c.listed ? std::span<const u16>(listed_two) : std::span<const u16>{}};
    EXPECT_EQ(active_player_filter(c.realm, ctx), c.takes_part) << c.name;
  }
  m.players[4].withdrawn = false;
  const ActivePlayerContext unrecorded{&m, 1, 2999, &last, {}};
  EXPECT_TRUE(active_player_filter(4, unrecorded)) << "no record: its age is the tick, 2999";
  const ActivePlayerContext without_map{&m, 1, 3000, nullptr, {}};
  EXPECT_FALSE(active_player_filter(2, without_map)) << "no activity map: as old as the match";
}

TEST(EntryBuilders, IncomingNukesWithinThreeMinutes) {
  sim::Match m = sim::testing::hand_built_match(10, 6, 5);
  m.tick = 100;
  m.players[2].name = "Zug";
  // Tile 23 is (3, 2): a bomb over its centre lands as soon as it leaves its silo.
  const auto bomb = [&](u32 wait, u16 target_owner, sim::NukeKind kind = sim::NukeKind::Hydrogen, f64 x = 3.5) {
    sim::Unit u;
    u.kind = sim::UnitKind::Nuke;
    u.owner = 2;
    u.alive = true;
    sim::UnitData::Nuke n;
    n.kind = kind;
    n.x = x;
    n.y = 2.5;
    n.target = 23;
    n.target_owner = target_owner;
    n.launch_at = m.tick + wait;
    u.data = n;
    return u;
  };
  struct Case {
    std::string_view name;
    sim::Unit unit;
    std::optional<IncomingNukeEntry> want;
  };
  sim::Unit fallen = bomb(0, 1);
  fallen.alive = false;
  sim::Unit ship;
  ship.kind = sim::UnitKind::Warship;
  ship.alive = true;
  ship.data = sim::UnitData::Warship{};
  const Case cases[] = {
      {"180 whole seconds is listed", bomb(1809, 1), IncomingNukeEntry{"Zug", 1, 180}},
      {"181 whole seconds is not", bomb(1810, 1), std::nullopt},
      {"aimed at another realm", bomb(5, 3), std::nullopt},
      {"landing now", bomb(0, 1, sim::NukeKind::Atom), IncomingNukeEntry{"Zug", 0, 0}},
      {"a warhead 40 tiles off flies two ticks", bomb(20, 1, sim::NukeKind::Warhead, 43.5),
       IncomingNukeEntry{"Zug", 3, 2}},
      {"a fallen bomb", fallen, std::nullopt},
      {"no warhead", ship, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(incoming_nuke_entry(m, 10, 1, c.unit), c.want) << c.name;
  EXPECT_EQ(incoming_nuke_entry(m, 0, 1, bomb(0, 1)), std::nullopt) << "no ticks per second, no seconds";
  EXPECT_EQ(flight_target_of(m, bomb(7, 4)), (NukeFlight{4, 107}));
}

TEST(EntryBuilders, MapChoicesOfEachModeChoice) {
  test_support::install_tree_map_modes({"world"});
  const std::vector<std::string> installed{"world", "atlantis", "switzerland", "europe", "greece"};
  using Maps = std::vector<std::string>;
  struct Case {
    u8 choice;
    std::optional<std::pair<u8, Maps>> want;
  };
  const Case cases[] = {
      {0, std::pair<u8, Maps>{0, {"europe", "greece", "switzerland", "world", "atlantis"}}},
      {2, std::pair<u8, Maps>{2, {"greece", "switzerland"}}},
      {4, std::pair<u8, Maps>{4, {"switzerland"}}},
      {5, std::nullopt},
      {6, std::pair<u8, Maps>{6, {"world"}}},  // of the installed maps only the world holds the invaders' data
      {9, std::pair<u8, Maps>{9, {"world"}}},
  };
  // The current set-up's own mode, map and sides choose nothing here.
  game::LobbySetup current;
  current.mode = 3;
  current.map = "greece";
  current.sides = 2;
  for (const Case& c : cases) EXPECT_EQ(mode_map_choices(c.choice, current, installed), c.want) << int(c.choice);
}

}  // namespace
}  // namespace wq::hud
