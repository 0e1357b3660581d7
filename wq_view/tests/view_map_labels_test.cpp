// The order in which the neighbours mode's map labels claim their places, and
// their colours: grey mountains, white for an unknown realm, red for an
// announced outsider coming through a door, else the realm's label colour.
#include "wq_view/map_labels.h"

#include <gtest/gtest.h>

#include <functional>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {
namespace {

TEST(MapLabels, TheOrderOfTheirClaims) {
  struct Case {
    const char* name;
    std::vector<MapLabel> labels;
    std::vector<usize> expected;
  };
  const Case cases[] = {
      {"equal keys keep their list order", {{{0, 0}, 50, 3}, {{9, 9}, 50, 3}}, {0, 1}},
      {"a large label with a small area goes first", {{{0, 0}, 900, 1}, {{0, 0}, 2, 5, 1}, {{0, 0}, 400, 2}}, {1, 0, 2}},
      {"then the larger area, then the lower realm",
       {{{0, 0}, 10, 4}, {{0, 0}, 30, 7}, {{0, 0}, 10, 2}, {{0, 0}, 30, 7, 0, 1}},
       {1, 3, 2, 0}},
      {"no labels", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(label_order(c.labels), c.expected) << c.name;
}

constexpr u16 OUTSIDER = 3;

// Three realms; the third an outsider announced at the door, not yet on the map.
sim::Match door_match() {
  sim::Match m = sim::testing::arms_match(16, 16, 3);
  const u16 outsider = OUTSIDER;
  m.players[outsider].outsider = true;
  m.players[outsider].alive = false;
  m.players[outsider].outsider_group = 0;
  sim::Outsiders cast;
  cast.cast.push_back({.name = "Raiders", .how = sim::Entry::Door{}});
  m.settings.outsiders = cast;
  m.modes->outsider_state.push_back({.realm = outsider, .warned = true});
  return m;
}

TEST(MapLabels, ColoursByWhoTheyName) {
  sim::Match m = door_match();
  const u16 outsider = OUTSIDER;
  const Color32 own = ui::realm_label_colour(m.players[outsider]);
  const Color32 realm1 = ui::realm_label_colour(m.players[1]);
  const auto colours = [&](std::vector<MapLabel> labels) {
    std::vector<Color32> out{Color32::from_rgb(0, 0, 0)};  // appended after what the list holds
    map_label_colour(m, labels, out);
    out.erase(out.begin());
    return out;
  };
  EXPECT_EQ(colours({{{0, 0}, 1, outsider, 0, 1}}), std::vector{MOUNTAIN_LABEL_COLOUR}) << "mountains stay grey";
  EXPECT_EQ(colours({{{0, 0}, 1, static_cast<u16>(m.players.size())}}), std::vector{UNKNOWN_REALM_LABEL_COLOUR}) << "no such realm";
  EXPECT_EQ(colours({{{0, 0}, 1, 1}, {{0, 0}, 1, outsider}}), (std::vector{realm1, ON_ITS_WAY_COLOUR}))
      << "an announced outsider at the door is red, in list order";

  struct Case {
    const char* name;
    std::function<void()> change;
    Color32 expected;
  };
  const Case cases[] = {
      {"not yet announced", [&] { m.modes->outsider_state[0].warned = false; }, own},
      {"already on the map", [&] { m.players[outsider].alive = true; }, own},
      {"by landings", [&] { m.settings.outsiders->cast[0].how = sim::Entry::Landings{}; }, own},
      {"an island", [&] { m.settings.outsiders->cast[0].how = sim::Entry::Island{}; }, own},
      {"a manner the settings cannot tell", [&] { m.settings.outsiders.reset(); }, ON_ITS_WAY_COLOUR},
      {"a cast index past the cast", [&] { m.players[outsider].outsider_group = 4; }, ON_ITS_WAY_COLOUR},
  };
  for (const Case& c : cases) {
    m = door_match();
    c.change();
    EXPECT_EQ(colours({{{0, 0}, 1, outsider}}), std::vector{c.expected}) << c.name;
  }
}

}  // namespace
}  // namespace wq::view
