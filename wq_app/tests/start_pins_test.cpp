// The dealt starts' pins taken from the start view: the named places in their
// seated realms' colours, the player's own highlighted, the pointer's check as
// the marker, and nothing while the view shows no place.
#include <gtest/gtest.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/map_tag_marks.h"
#include "wq_sim/setup/settings.h"
#include "wq_view/start_view.h"

namespace wq::app {
namespace {

TEST(StartPins, TheStartViewsPlacesBecomePins) {
  view::StartView v;
  v.fade = 0.5f;
  v.labels = {{"Z\u00fcrich", true, {10, 20, 30, 255}, {100, 50}, false},
              {"Onex", false, {}, {300, 80}, false},
              {"Lugano", true, {200, 10, 10, 255}, {40, 400}, true}};
  struct Case {
    const char* name;
    u8 pointer_state;
    std::optional<bool> marker;
  };
  const Case cases[] = {{"no check", 2, std::nullopt}, {"a valid start", 1, true}, {"a refused one", 0, false}};
  for (const Case& c : cases) {
    v.pointer_state = c.pointer_state;
    v.pointer = {12, 34};
    const std::optional<hud::StartPins> pins = start_pins_of(v);
    ASSERT_TRUE(pins) << c.name;
    EXPECT_EQ(pins->marker_state, c.marker) << c.name;
    EXPECT_EQ(pins->marker, (std::pair<f32, f32>{12, 34})) << c.name;
    EXPECT_EQ(pins->fade, 0.5f);
    ASSERT_EQ(pins->pins.size(), 3u);
    EXPECT_EQ(pins->pins[0].label, "Z\u00fcrich");
    EXPECT_EQ(pins->pins[0].colour, ui::Color32::from_rgb(10, 20, 30));
    EXPECT_FALSE(pins->pins[1].colour) << "an open place keeps the plain pin";
    EXPECT_EQ(pins->pins[1].x, 300);
    EXPECT_EQ(pins->pins[1].y, 80);
    EXPECT_TRUE(pins->pins[2].highlighted) << "the player's own start";
    EXPECT_FALSE(pins->pins[0].highlighted);
  }
  v.fade = 0;
  EXPECT_FALSE(start_pins_of(v)) << "a faded view shows no pin";
  v.fade = 1;
  v.labels.clear();
  EXPECT_FALSE(start_pins_of(v)) << "a mode without dealt places has none";
}

// A match whose starts are dealt from the map's points: while its starts are
// chosen the frame hands the HUD a pin for each point on the screen.
class WindowDealtStarts : public test_support::WindowFixture {};

TEST_F(WindowDealtStarts, TheFrameHandsTheHudThePins) {
  start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--mode", "flag",
         "--spawn-seconds", "30", "--cultures", "off", "--no-replay"});
  steps(3);
  const MatchSession& s = *w().session;
  ASSERT_TRUE(s.match.spawn_phase);
  ASSERT_TRUE(s.match.settings.starts);
  ASSERT_FALSE(s.match.settings.starts->points.empty());
  EXPECT_GT(s.screen.start_view.strength, 0.0f);
  ASSERT_TRUE(s.screen.start_pins) << s.screen.start_view.layout.labels.size() << " places in the start view";
  EXPECT_EQ(s.screen.start_pins->pins.size(), s.screen.start_view.layout.labels.size());
  EXPECT_FALSE(s.screen.start_pins->pins.empty());
}

}  // namespace
}  // namespace wq::app
