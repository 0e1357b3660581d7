// The clock panel's buttons, the keys and the pause menu's entries that run the
// match, pressed in a real window on a virtual X server: the windowed game runs
// in this process and the clicks and keys are pushed as the window system's
// events at the buttons the interface laid out.
#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>

#include "velmora/window_tests/virtual_display.h"
#include "wq_app/settings/graphics.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"
#include "wq_hud/frame/pass.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/clock.h"
#include "wq_hud/screens/pause_menu.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::Contains;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::Not;

class WindowBar : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x_.display().empty()) << x_.error();
    // The graphics settings as a player's machine starts with them: they are saved and governed.
    cheap_world_ = false;
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(2);
    ASSERT_TRUE(w().session);
  }

  // A quick click on a button, pressed and let go before the next frame (a press
  // held over a frame slower than the longest click would be a long press), and
  // one more frame after the action.
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no button " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  // A key pressed and let go, and a frame after it.
  void tap(SDL_Scancode key, int frames = 1) {
    push_key(key, true);
    steps(frames);
    push_key(key, false);
    steps(1);
  }
  bool lit(std::string_view label) {
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == label) return r.info.selected == true;
    return false;
  }
  u32 tick() { return tick_number(w().session->match); }
  // Runs frames until `n` ticks of game time have been offered at the current
  // speed; the ticks run and the ticks the frames' time asked for.
  std::pair<u32, f64> run_ticks(u32 n) {
    const u32 before = tick();
    f64 asked = 0;
    f32 last = w().frame.seconds;
    for (int i = 0; i < 2000 && asked < n; ++i) {
      steps(1);
      const f32 dt = w().frame.seconds - last;
      last = w().frame.seconds;
      // The frame advances the match by its time, at most a tenth of a second.
      asked += w().game_speed * std::min(dt, 0.1f) / 0.1f;
    }
    return {tick() - before, asked};
  }
  fs::path settings() { return dir_ / "config" / "Velmora" / "settings.json"; }

  velmora_e2e::VirtualDisplay x_;
  ScopedEnv display_{"DISPLAY", x_.display()};
  ScopedEnv driver_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(WindowBar, PauseStopsTheTicksAndTwiceTheSpeedDoublesThem) {
  click(hud::PAUSE_LABEL);
  EXPECT_TRUE(w().paused);
  const u32 held = tick();
  steps(20);
  EXPECT_EQ(tick(), held);
  EXPECT_TRUE(lit(hud::PAUSE_LABEL));

  // Each speed button lifts the pause; the ticks follow the frames' time times
  // the speed (the tick clock keeps less than one tick back).
  for (f32 speed : {hud::CLOCK_SPEEDS[0], hud::CLOCK_SPEEDS[1]}) {
    const std::string label = hud::speed_label(speed);
    click(label);
    EXPECT_FALSE(w().paused);
    EXPECT_EQ(w().game_speed, speed);
    const auto [ran, asked] = run_ticks(30);
    EXPECT_NEAR(ran, asked, 1.5) << label;
    EXPECT_TRUE(lit(label));
  }
}

TEST_F(WindowBar, FullScreenSwitchesTheWindowAndIsSaved) {
  ASSERT_FALSE(w().window->full_screen());
  for (bool on : {true, false}) {
    tap(SDL_SCANCODE_F11);
    EXPECT_EQ(w().window->full_screen(), on);
    EXPECT_EQ(w().hud.full_screen_applied, on);
    // The X server resizes the window when it gets to it: the frames wait for the
    // screen's size to reach the surface, so that the panels are laid out for it.
    auto surface = [&] { return std::pair{w().surface_config.width, w().surface_config.height}; };
    const std::pair<u32, u32> screen{1280, 1024};
    for (int i = 0; i < 300 && on && (w().window->inner_size() != screen || surface() != screen); ++i) steps(1);
    if (on) {
      EXPECT_EQ(surface(), screen);
    }
    steps(2);
    const std::optional<GraphicsSettings> saved = read_graphics_settings(settings());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fullscreen, on);
  }
}

TEST_F(WindowBar, LeaveThenStartBeginsASecondMatchWithTheKeptRenderer) {
  // Esc opens the pause menu; its Leave goes back to the front page.
  tap(SDL_SCANCODE_ESCAPE);
  click(hud::pause_entry_label(hud::PauseEntry::Leave, false));
  EXPECT_FALSE(w().session);
  EXPECT_TRUE(w().hud.menu_flag);
  steps(1);
  log_.clear();
  click(hud::DOOR_SINGLE);
  // With cultures on the start opens the culture screen first; this match
  // starts straight from the page.
  w().hud.match_choices.cultures = false;
  steps(2);
  click("Start match");
  ASSERT_TRUE(w().session);
  EXPECT_FALSE(w().hud.menu_flag);
  EXPECT_THAT(log_.text(), HasSubstr("match switzerland 16x ready in "));
  EXPECT_THAT(log_.text(), Not(HasSubstr("the match waited")));
  // The start's confirmation, beside the interface's own cue of the front page closing.
  EXPECT_THAT(w().audio.interface_heard, Contains(Field(&audio::SoundCommand::note, "ui confirm site")));
  // The second match runs.
  const u32 at = tick();
  run_ticks(3);
  EXPECT_GT(tick(), at);
}

TEST_F(WindowBar, FitAndCentreMoveTheCamera) {
  const render::Camera fitted = w().camera;
  w().camera.distance = 50;
  tap(SDL_SCANCODE_HOME);
  EXPECT_EQ(w().camera.distance, fitted.distance);
  w().camera.target.x += 20;
  tap(SDL_SCANCODE_C);
  // Before the player has chosen a start the realm has nothing to centre on:
  // the whole map is framed.
  EXPECT_EQ(w().camera.target.x, fitted.target.x);
  EXPECT_EQ(w().camera.target.z, fitted.target.z);
}

// A clicked button keeps no hold on the keyboard: the game's keys go on working,
// and Space is the pause key, never a second press of the button clicked last.
TEST_F(WindowBar, AClickedButtonLeavesTheKeysToTheGame) {
  click(hud::PAUSE_LABEL);
  ASSERT_TRUE(w().paused);
  EXPECT_FALSE(w().input.gui_wants_keys);
  const render::Vec3 before = w().camera.target;
  tap(SDL_SCANCODE_W, 10);
  EXPECT_GT(std::hypot(w().camera.target.x - before.x, w().camera.target.z - before.z), 0.5f)
      << "W pans the camera after a click on Pause";

  tap(SDL_SCANCODE_SPACE, 1);
  EXPECT_FALSE(w().paused) << "Space lifts the pause once";
  click(hud::speed_label(hud::CLOCK_SPEEDS[1]));
  tap(SDL_SCANCODE_SPACE, 1);
  EXPECT_TRUE(w().paused) << "Space after a click on a speed pauses";
  tap(SDL_SCANCODE_SPACE, 1);
  EXPECT_FALSE(w().paused);
}

TEST_F(WindowBar, ClosingTheWindowEndsTheRun) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  steps(1);
  EXPECT_TRUE(run_->finished());
  EXPECT_TRUE(run_->result());
}

}  // namespace
}  // namespace wq::app
