// The menus' backdrop in the window, on SDL's offscreen driver: the Gulf of
// Corinth of seed 7 is built on its thread and logged, plays behind the home
// page with a dealt culture in the lead, its banner and its MOCK BATTLE line,
// and Off from Settings gives the menus their own ground again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/menu_backdrop.h"
#include "wq_render/renderer.h"
#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/home/backdrop_record.h"
#include "wq_hud/cultures/deal.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowBackdrop : public WindowFixture {
 protected:
  // Steps until the window has presented `n` more frames (a budget machine's
  // frame cap lets steps pass without one).
  void present(u64 n) {
    const u64 until = w().frame.frames_presented + n;
    for (int i = 0; i < 400 && w().frame.frames_presented < until; ++i) {
      steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(w().frame.frames_presented, until);
  }
};

TEST_F(WindowBackdrop, TheGulfPlaysBehindTheHomePage) {
  log::set_filter(log::Filter::defaults());
  LogCapture log;
  start({"--windowed", "--size", "1600x900", "--backdrop", "live", "--backdrop-scene", "gulf", "--backdrop-seed", "7",
         "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
  // The build runs on its own thread: frames go on until it is installed.
  for (int i = 0; i < 200 && w().backdrop.state != view::backdrop::SceneState::Ready; ++i) {
    steps(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(w().backdrop.state, view::backdrop::SceneState::Ready);
  steps(3);
  EXPECT_NE(log.text().find("backdrop: THE GULF OF CORINTH built in "), std::string::npos) << log.text();
  EXPECT_NE(log.text().find(" ms (seed 7, Live)"), std::string::npos);
  EXPECT_TRUE(w().backdrop.drawn) << "the scene was drawn with the renderer of the slot";
  ASSERT_TRUE(w().hud.backdrop_scene);
  const hud::MenuBackdrop& m = *w().hud.backdrop_scene;
  ASSERT_TRUE(m.leader);
  EXPECT_TRUE(m.leader->name == "Egypt" || m.leader->name == "Poland" || m.leader->name == "Switzerland" ||
              m.leader->name == "Greece" || m.leader->name == "USA" || m.leader->name == "North Korea")
      << m.leader->name;
  ASSERT_TRUE(m.front_line);
  EXPECT_FALSE(m.front_line->text.empty());
  // The MOCK BATTLE line names the scene and runs its clock.
  EXPECT_EQ(m.status.name, "THE GULF OF CORINTH");
  EXPECT_EQ(hud::mock_battle_text(m.status, true).rfind("MOCK BATTLE · THE GULF OF CORINTH · 0", 0), 0u)
      << hud::mock_battle_text(m.status, true);
  // The culture choice screen covers the world: the scene is not drawn under it.
  w().hud.culture_screen = hud::deal_cultures(hud::NO_CARD, false, 7, true);
  const u32 draws = w().backdrop.scene_draws;
  steps(3);
  EXPECT_EQ(w().backdrop.scene_draws, draws) << "no scene under the culture screen";
  w().hud.culture_screen.reset();
  // Off from Settings: the menus' own ground.
  w().hud.backdrop = game::BackdropMode::Off;
  steps(2);
  EXPECT_EQ(w().backdrop.mode, game::BackdropMode::Off);
  EXPECT_EQ(w().backdrop.state, view::backdrop::SceneState::OwnGround);
  EXPECT_FALSE(w().hud.backdrop_scene);
}

// A match between two menu frames leaves its own map and scene in the renderer
// it gives back: the next drawn menu frame lets go of the held picture and
// uploads the backdrop's world again.
TEST_F(WindowBackdrop, TheRendererBackFromAMatchGetsTheBackdropsMapAgain) {
  start({"--windowed", "--size", "960x540", "--backdrop", "live", "--backdrop-scene", "gulf", "--backdrop-seed", "7"});
  for (int i = 0; i < 200 && !w().backdrop.drawn; ++i) {
    steps(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(w().backdrop.drawn);
  ASSERT_TRUE(w().backdrop.world);
  const u32 world_width = w().backdrop.world->width;
  ASSERT_TRUE(w().hud.backdrop_scene) << "the menus show the backdrop's picture";
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  steps(2);
  EXPECT_FALSE(w().hud.backdrop_scene) << "a match drops the backdrop's picture";
  const u32 match_width = w().session->match.map->width;
  ASSERT_NE(match_width, world_width) << "the fixture needs two map sizes";
  close_match(w());
  w().hud.menu_flag = true;
  w().frame.front_end_shown = true;
  EXPECT_TRUE(w().renderer_back);
  const u32 held_frames = w().backdrop.held_frames;
  const render::Renderer* back = w().renderer_slot.poll_renderer();
  ASSERT_TRUE(back && back->map);
  EXPECT_EQ(back->map->width, match_width);
  const u32 draws = w().backdrop.scene_draws;
  for (int i = 0; i < 400 && w().backdrop.scene_draws == draws; ++i) {
    steps(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GT(w().backdrop.scene_draws, draws);
  EXPECT_FALSE(w().renderer_back) << "read once";
  EXPECT_EQ(w().backdrop.held_frames, held_frames) << "no menu frame showed the picture from before the match";
  const render::Renderer* drawn_with = w().renderer_slot.poll_renderer();
  ASSERT_TRUE(drawn_with && drawn_with->map);
  EXPECT_EQ(drawn_with->map->width, world_width);
}

// On a budget machine a turn of the wheel in the menus holds the backdrop's
// lively pacing; frames without input hold nothing, and on a PC nothing holds it.
TEST_F(WindowBackdrop, TheWheelInTheMenusHoldsTheSceneOnlyOnALightMachine) {
  start({"--windowed", "--size", "960x540", "--machine", "budget"});
  steps(2);
  ASSERT_FALSE(w().session);
  w().backdrop.input_hold = 0;
  present(2);
  EXPECT_EQ(w().backdrop.input_hold, 0.0f) << "no input, no hold";
  push_wheel(-2);
  present(1);
  EXPECT_GT(w().backdrop.input_hold, 0.0f) << "the wheel turned";
}

TEST_F(WindowBackdrop, TheWheelOnAPcLeavesTheBackdropsPacingAlone) {
  start({"--windowed", "--size", "960x540", "--machine", "pc"});
  steps(2);
  w().backdrop.input_hold = 0;
  push_wheel(-2);
  present(2);
  EXPECT_EQ(w().backdrop.input_hold, 0.0f);
}

// A phone's backdrop paces itself down while the frames are capped at 30,
// whether the cap comes from `--fps` or from the settings; another machine
// class never counts as capped.
TEST_F(WindowBackdrop, APhoneCappedAtThirtyFramesTellsTheBackdrop) {
  struct Case {
    const char* what;
    game::GpuTier tier;
    u32 cap;
    u8 capped;
  };
  const Case cases[] = {
      {"a phone at the settings' 30", game::GpuTier::Mobile, 30, 1},
      {"a phone at 60", game::GpuTier::Mobile, 60, 0},
      {"a budget machine at 30", game::GpuTier::Budget, 30, 0},
  };
  start({"--windowed", "--size", "960x540", "--machine", "mobile"});
  steps(1);
  ASSERT_FALSE(w().session);
  for (const Case& c : cases) {
    w().tier.tier = c.tier;
    w().applied_graphics.frame_cap = c.cap;
    present(2);
    ASSERT_TRUE(w().backdrop.last_inputs) << c.what;
    EXPECT_EQ(w().backdrop.last_inputs->capped_30, c.capped) << c.what;
  }
}

// The Quit farewell fades the backdrop out with it unless the backdrop is a
// light one: a kept renderer without its detailed models, or a still or
// switched-off scene.
TEST_F(WindowBackdrop, TheFarewellFadesOnlyAFullBackdrop) {
  start({"--windowed", "--size", "960x540", "--backdrop", "live"});
  present(1);
  render::Renderer* kept = w().renderer_slot.poll_renderer();
  ASSERT_TRUE(kept);
  struct Case {
    const char* what;
    bool detailed;
    game::BackdropMode mode;
    bool quitting;
    bool light, fades;
  };
  const Case cases[] = {
      {"detailed and live, quitting: fades", true, game::BackdropMode::Live, true, false, true},
      {"detailed and live, not quitting", true, game::BackdropMode::Live, false, false, false},
      {"no detailed models: light", false, game::BackdropMode::Live, true, true, false},
      {"a still scene: light", true, game::BackdropMode::Still, true, true, false},
      {"switched off: light", true, game::BackdropMode::Off, true, true, false},
  };
  for (const Case& c : cases) {
    kept->high_detail = c.detailed;
    w().backdrop.mode = c.mode;
    w().frame.farewell_started_at.reset();
    if (c.quitting) w().frame.farewell_started_at = Clock::now() - std::chrono::milliseconds(500);
    menu_backdrop_step(w(), 0.016f);
    EXPECT_EQ(w().backdrop_light, c.light) << c.what;
    EXPECT_EQ(w().backdrop.quit_fade, c.fades) << c.what;
    if (c.quitting) EXPECT_GE(w().backdrop.quit_seconds, 0.5f) << c.what;
    else EXPECT_EQ(w().backdrop.quit_seconds, 0.0f) << c.what;
  }
  w().frame.farewell_started_at.reset();
}

// Which menu frames hand the scene to the renderer and which show the picture
// it holds, and how long the window may wait between menu frames.
TEST(MenuBackdropPacing, SceneDrawsAndHeldFrames) {
  using view::backdrop::BackdropPacing;
  struct Case {
    bool drawn, held;
    BackdropPacing pacing;
    f32 since;
    bool due;
    bool fading = false;  // the Quit farewell fades the scene
  };
  const Case cases[] = {
      {false, true, {0, 0, {}, {}, 0}, 0.0f, true},         // nothing drawn yet
      {true, false, {0, 0, {}, {}, 0}, 0.0f, true},         // no held picture to show
      {true, true, {0, 0, {}, {}, 0}, 5.0f, false},         // Still: the picture holds
      {true, true, {0, 0, {}, {}, 0}, 5.0f, true, true},    // ... but not while it fades out
      {true, true, {1, 0, {}, {}, 1}, 0.0f, true},          // every frame
      {true, true, {1, 15, {}, {}, 1}, 0.05f, false},       // 15 fps, too soon
      {true, true, {1, 15, {}, {}, 1}, 0.05f, true, true},  // ... every frame while it fades out
      {true, true, {1, 15, {}, {}, 1}, 0.063f, true},       // 1/15 s less the 4-ms slack
      {true, true, {1, 30, {}, {}, 1}, 0.0294f, true},
  };
  for (const Case& c : cases) {
    view::backdrop::Backdrop b;
    b.quit_fade = c.fading;
    b.drawn = c.drawn;
    b.pacing = c.pacing;
    b.since_scene_draw = c.since;
    EXPECT_EQ(menu_scene_due(b, c.held), c.due) << c.drawn << c.held << " fps " << c.pacing.fps << " at " << c.since;
  }
  // The held picture is that of this size and this renderer only.
  int renderer = 0, other = 0;
  const HeldScene held{true, 800, 600, &renderer};
  EXPECT_TRUE(held.shows(800, 600, &renderer));
  EXPECT_FALSE(held.shows(800, 601, &renderer));
  EXPECT_FALSE(held.shows(800, 600, &other));
  EXPECT_FALSE((HeldScene{false, 800, 600, &renderer}.shows(800, 600, &renderer)));
}

// The card and the panels the menu keeps clear reach the backdrop measured
// from the screen's top-left corner; a pass that recorded none leaves no card
// and no panels, and the viewport is at least one point each way.
TEST(MenuBackdropLayout, TheRectanglesAreMeasuredFromTheScreensCorner) {
  using view::backdrop::ScreenRect;
  struct Case {
    ui::Pos2 origin;
    std::optional<ui::Rect> card;
    std::optional<std::vector<ui::Rect>> panels;
    std::optional<ScreenRect> free;
    std::vector<ScreenRect> kept;
  };
  const ui::Rect card{{110, 40}, {410, 340}}, panel{{20, 30}, {60, 90}};
  const Case cases[] = {
      {{0, 0}, card, std::vector{panel}, ScreenRect{110, 40, 410, 340}, {{20, 30, 60, 90}}},
      {{10, 20}, card, std::vector{panel, card}, ScreenRect{100, 20, 400, 320}, {{10, 10, 50, 70}, {100, 20, 400, 320}}},
      {{10, 20}, std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    view::backdrop::Backdrop b;
    b.free_rect = ScreenRect{1, 1, 2, 2};
    b.panel_rects = {{1, 1, 2, 2}};
    set_backdrop_layout(b, {0.25f, 720.0f}, c.origin, c.card, c.panels);
    EXPECT_EQ(b.viewport, (std::array<f32, 2>{1.0f, 720.0f}));
    EXPECT_EQ(b.free_rect, c.free) << c.origin.x << ", " << c.origin.y;
    EXPECT_EQ(b.panel_rects, c.kept) << c.origin.x << ", " << c.origin.y;
  }
}

TEST(MenuBackdropPacing, FrameIntervals) {
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  using view::backdrop::BackdropPacing;
  struct Case {
    std::optional<nanoseconds> own;
    BackdropPacing pacing;
    std::optional<nanoseconds> interval;
  };
  const nanoseconds cap60 = nanoseconds(16'666'667);
  const Case cases[] = {
      {std::nullopt, {1, 0, {}, {}, 1}, std::nullopt},                         // a pc: as fast as it goes
      {cap60, {1, 0, {}, {}, 1}, cap60},                                       // the frame cap alone
      {std::nullopt, {1, 0, {}, milliseconds(33), 1}, std::nullopt},           // no wait to shorten
      {cap60, {1, 0, {}, milliseconds(33), 1}, cap60},                         // the shorter wins
      {nanoseconds(milliseconds(66)), {1, 0, {}, milliseconds(33), 1}, milliseconds(33)},  // a laptop's wake
      {nanoseconds(milliseconds(100)), {1, 15, milliseconds(66), {}, 1}, milliseconds(66)},  // the scene's repaints
      {nanoseconds(milliseconds(100)), {0, 0, milliseconds(33), {}, 0}, milliseconds(33)},  // touching the menus
      {cap60, {0, 0, {}, {}, 0}, cap60},                                       // Still: the window's own
  };
  for (const Case& c : cases) EXPECT_EQ(backdrop_frame_interval(c.own, c.pacing), c.interval) << c.pacing.fps;
}

}  // namespace
}  // namespace wq::app
