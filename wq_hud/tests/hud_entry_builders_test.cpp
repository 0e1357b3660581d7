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
