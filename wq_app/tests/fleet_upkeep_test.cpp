// The fleet and the selected unit kept from frame to frame: carried by id over
// slot changes, lost ships dropped, replaced by a new selection.
#include "wq_app/window/fleet_upkeep.h"

#include <gtest/gtest.h>

#include <functional>

#include "wq_sim/game/tick.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::app {
namespace {

using sim::UnitKind;

TEST(FleetUpkeep, KeepsTheFleetAndTheSelection) {
  struct Case {
    std::string_view name;
    std::vector<u32> fleet;  // selected first
    std::function<void(sim::Match&, std::optional<u32>& selected, std::optional<u16>& local)> then;
    std::vector<u32> slots;
    std::optional<u32> selected;
  };
  const Case cases[] = {
      {"left alone", {1, 2}, [](sim::Match&, auto&, auto&) {}, {1, 2}, 1u},
      {"carried by id over a slot change", {1, 2},
       [](sim::Match& m, auto&, auto&) {
         m.units[0].alive = false;
         sim::compact_units(m);
       },
       {0, 1}, 0u},
      {"a sunk ship drops out and the selection follows the first", {0, 1},
       [](sim::Match& m, auto&, auto&) { m.units[0].alive = false; }, {1}, 1u},
      {"a ship that changed hands drops out", {0, 1}, [](sim::Match& m, auto&, auto&) { m.units[1].owner = 2; }, {0}, 0u},
      {"a City selected replaces the fleet", {0, 1}, [](sim::Match&, auto& s, auto&) { s = 4; }, {}, 4u},
      {"an enemy warship selected replaces the fleet", {0, 1}, [](sim::Match&, auto& s, auto&) { s = 3; }, {}, 3u},
      // The fleet's rebuild takes a selected own warship as the fleet when no
      // fleet was kept.
      {"an own warship selected without a fleet", {}, [](sim::Match&, auto& s, auto&) { s = 2; }, {2}, 2u},
      {"another own warship selected", {0, 1}, [](sim::Match&, auto& s, auto&) { s = 2; }, {2}, 2u},
      {"the selection cleared", {0, 1}, [](sim::Match&, auto& s, auto&) { s.reset(); }, {}, std::nullopt},
      {"no local realm", {0, 1}, [](sim::Match&, auto&, auto& l) { l.reset(); }, {}, std::nullopt},
      {"a dead selection without a fleet", {},
       [](sim::Match& m, auto& s, auto&) {
         s = 4;
         m.units[4].alive = false;
       },
       {}, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::war_match(
        sim::testing::map_from_rows(std::vector<std::string>(5, "~~~~~~~~~~..........")), 2);
    sim::testing::claim_rect(m, 1, 10, 0, 19, 4);
    for (u32 x : {1u, 2u, 3u}) sim::testing::put_unit(m, 1, UnitKind::Warship, x, sim::UnitData::Warship{});
    sim::testing::put_unit(m, 2, UnitKind::Warship, 4, sim::UnitData::Warship{});
    sim::testing::put_unit(m, 1, UnitKind::City, 12, sim::UnitData::Structure{.level = 1});
    FleetSelection fleet;
    std::optional<u32> selected;
    std::optional<u16> local = 1;
    select_fleet(fleet, selected, m, local, c.fleet, FleetMode::Replace);
    c.then(m, selected, local);
    fleet_upkeep(fleet, selected, m, local);
    EXPECT_EQ(fleet.fleet_slots, c.slots) << c.name;
    EXPECT_EQ(selected, c.selected) << c.name;
    EXPECT_EQ(fleet.fleet_lead, selected) << c.name;
    ASSERT_EQ(fleet.fleet_ids.size(), fleet.fleet_slots.size()) << c.name;
    for (usize i = 0; i < fleet.fleet_ids.size(); ++i) EXPECT_EQ(fleet.fleet_ids[i], sim::unit_id_of(m, fleet.fleet_slots[i])) << c.name;
    // A second upkeep with nothing changed keeps both.
    const std::vector<u32> slots = fleet.fleet_slots;
    fleet_upkeep(fleet, selected, m, local);
    EXPECT_EQ(fleet.fleet_slots, slots) << c.name << ", again";
    EXPECT_EQ(selected, c.selected) << c.name << ", again";
  }
}

}  // namespace
}  // namespace wq::app
