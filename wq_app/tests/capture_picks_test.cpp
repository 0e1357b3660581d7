// What the capture run picks and names: the highest structure of a kind, the
// golden-angle colours and the staging names it takes as they stand.
#include <gtest/gtest.h>

#include <cmath>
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

// The hue of a colour, in degrees.
f32 hue_of(Color32 c) {
  const f32 r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const f32 mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  f32 h = 0;
  if (mx == r) h = std::fmod((g - b) / d, 6.0f);
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

TEST(CapturePicks, PaletteColours) {
  const auto colours = palette_colours(1, 6);
  ASSERT_EQ(colours.size(), 6u);
  struct Case {
    f32 hue, saturation, lightness;
  };
  const Case cases[] = {{137.508f, 0.75f, 0.5f}, {275.016f, 0.75f, 0.5f},  {52.524f, 0.85f, 0.38f},
                        {190.032f, 0.85f, 0.38f}, {327.54f, 0.85f, 0.38f}, {105.048f, 0.6f, 0.62f}};
  for (usize i = 0; i < 6; ++i) {
    const Color32 c = colours[i];
    EXPECT_EQ(c.a, 255);
    EXPECT_NEAR(hue_of(c), cases[i].hue, 1.0) << i + 1;
    const f32 mx = std::max({c.r, c.g, c.b}) / 255.0f, mn = std::min({c.r, c.g, c.b}) / 255.0f;
    EXPECT_NEAR((mx + mn) / 2, cases[i].lightness, 0.01) << i + 1;
    const f32 chroma = (1 - std::fabs(2 * cases[i].lightness - 1)) * cases[i].saturation;
    EXPECT_NEAR(mx - mn, chroma, 0.01) << i + 1;
  }
  // Index 1: hue 137.508 in sextant 2, so green leads and red is the floor.
  EXPECT_EQ(colours[0], Color32::from_rgb(31, 223, 87));
  EXPECT_TRUE(palette_colours(7, 6).empty());
  EXPECT_EQ(palette_colours(3, 3).size(), 1u);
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

}  // namespace
}  // namespace wq::app
