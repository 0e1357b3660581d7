// The per-entry rules of other panels' lists: prerequisites in order, the
// pause vote's players and a structure's level label.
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

TEST(EntryBuilders, WhoTakesPartInAPauseVote) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 4);
  m.players[4].withdrawn = true;
  const std::map<u16, u32> last{{1, 7000}, {2, 7000}, {3, 9999}};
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
      {"Nobody", 0, 7000, false, false},
      {"beyond the realm list", 9, 7000, false, false},
  };
  for (const Case& c : cases) {
    const ActivePlayerContext ctx{&m, 1, c.tick, &last, c.listed ? std::span<const u16>(listed_two) : std::span<const u16>{}};
    EXPECT_EQ(active_player_filter(c.realm, ctx), c.takes_part) << c.name;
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

}  // namespace
}  // namespace wq::hud
