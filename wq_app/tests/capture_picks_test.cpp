// What the capture run picks and names: the highest structure of a kind and
// the staging names it takes as they stand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "wq_app/captures/capture_picks.h"
#include "wq_sim/game/unit.h"

namespace wq::app {
namespace {

sim::Unit structure(u32 index, sim::UnitKind kind, u32 level, bool alive = true) {
  sim::Unit u;
  u.index = index;
  u.kind = kind;
  u.alive = alive;
  sim::UnitData::Structure s;
  s.level = level;
  u.data = s;
  return u;
}

TEST(CapturePicks, TheHighestStructure) {
  const std::vector<sim::Unit> units{
      structure(0, sim::UnitKind::City, 3),     structure(1, sim::UnitKind::City, 2),
      structure(2, sim::UnitKind::City, 3),     structure(3, sim::UnitKind::City, 9, false),
      structure(4, sim::UnitKind::Airport, 1),  structure(5, sim::UnitKind::Airport, 2),
      structure(6, sim::UnitKind::SamLauncher, 1)};
  struct Case {
    std::string_view name;
    std::optional<std::string_view> kind;
    std::optional<u32> want;
  };
  const Case cases[] = {
      {"no kind: the highest city, the greater id among level 3", std::nullopt, 2},
      {"airport in capitals", "AIRPORT", 5},
      {"airport in mixed case", "aIrPoRt", 5},
      {"a display name with a blank", "sam launcher", 6},
      {"a name of no kind", "castle", std::nullopt},
      {"a kind with no unit", "Port", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(highest_unit_pick(units, c.kind), c.want) << c.name;
}

TEST(CapturePicks, StagingNamesAreTakenExactly) {
  struct Case {
    std::string_view text;
    bool bomber, pause;
  };
  const Case cases[] = {
      {"bomber-down", true, false},   {"bomber-sortie", true, false}, {"bomber", false, false},
      {"bomber-downs", false, false}, {"Bomber-down", false, false},  {"paused", false, true},
      {"resuming", false, true},      {"pause-vote", false, true},    {"pause-asked", false, true},
      {"menu-online", false, true},   {"pause", false, false},        {"menu", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bomber_scene_name(c.text).has_value(), c.bomber) << c.text;
    EXPECT_EQ(pause_scene_name(c.text).has_value(), c.pause) << c.text;
    if (c.pause) {
      EXPECT_EQ(pause_scene_name(c.text)->data(), c.text.data()) << "the caller's own bytes";
    }
  }
}

// Six colours by the golden angle: hues 137.508, 275.016, 52.524, 190.032,
// 327.54 and 105.048 degrees; indices 1 and 2 in the first band of saturation
// and lightness, 3 to 5 in the darker second, 6 in the paler third.
TEST(CapturePicks, GoldenPalette) {
  using Colour = std::array<u8, 4>;
  const std::vector<Colour> six{{31, 223, 87, 255},  {143, 31, 223, 255}, {179, 158, 14, 255},
                                {14, 151, 179, 255}, {179, 14, 103, 255}, {128, 216, 99, 255}};
  EXPECT_EQ(golden_palette(1, 6), six);
  EXPECT_EQ(golden_palette(4, 4), std::vector<Colour>{six[3]}) << "one index, alone";
  EXPECT_TRUE(golden_palette(7, 6).empty()) << "the first index above the last";
  EXPECT_EQ(golden_palette(65535, 65535).size(), 1u) << "the last index of all ends the walk";
}

}  // namespace
}  // namespace wq::app
