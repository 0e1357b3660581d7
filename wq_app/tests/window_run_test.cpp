// The windowed game in this process, on SDL's offscreen driver: SDL events are
// pushed and the loop is stepped one pass at a time.
#include "wq_app/window/loop.h"

#include <gmock/gmock.h>

#include <thread>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/create.h"
#include "wq_app/window/frame.h"
#include "wq_app/window/hud_actions.h"
#include "wq_hud/frame/pass.h"
#include "wq_hud/front/pages/home.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test_support;
using namespace std::chrono_literals;

// Kinds 8 and above, then 3 to 7, each list in the items' order; 0 to 2 in neither.
TEST(PromptItems, SplitByKindInListOrder) {
  const std::vector<PromptItem> items{{9}, {3}, {0}, {8}, {7}, {2}, {255}, {4}};
  const PromptItemLists lists = split_prompt_items(items);
  const auto places_of = [&](const std::vector<const PromptItem*>& list) {
    std::vector<usize> at;
    for (const PromptItem* p : list) at.push_back(static_cast<usize>(p - items.data()));
    return at;
  };
  EXPECT_EQ(places_of(lists.high), (std::vector<usize>{0, 3, 6}));
  EXPECT_EQ(places_of(lists.middle), (std::vector<usize>{1, 4, 7}));
}

class WindowRun : public WindowFixture {
 protected:
  // A small map keeps the quick match that the window starts light.
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
  }
};

TEST_F(WindowRun, OpensWithItsStartStateAndPresentsFrames) {
  steps(5);
  EXPECT_EQ(w().frame.frames_presented, 5u);
  EXPECT_EQ(w().surface_config.width, 960u);
  EXPECT_EQ(w().surface_config.height, 540u);
  // Without a front end the quick match starts before the first frame.
  EXPECT_FALSE(w().frame.front_end_shown);
  ASSERT_TRUE(w().session);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] match switzerland 16x ready in "));
  EXPECT_FALSE(w().window->full_screen());
  // llvmpipe is shared graphics: the low preset, uncapped.
  EXPECT_EQ(w().tier.tier, game::GpuTier::Laptop);
  EXPECT_FALSE(w().applied_graphics.models);
  EXPECT_EQ(w().applied_graphics.frame_cap, 0u);
  EXPECT_FALSE(w().pacing.frame_interval);
  EXPECT_THAT(log_.text(), HasSubstr("frames: present mode AutoVsync; a match uncapped; the menus and the lobby uncapped"));
  EXPECT_THAT(log_.text(), Not(HasSubstr("full screen")));
  // The renderer made on its own thread went to the match's view.
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::worldrenderer] renderer made on its own thread in "));
  EXPECT_FALSE(w().renderer_slot.ready() || w().renderer_slot.pending());
  EXPECT_TRUE(w().session->view.renderer);
}

// The settings' sound switches hear, every frame, whether an output device is
// there; a muted run has no sound whatever the device.
TEST_F(WindowRun, TheSoundSwitchesHearWhetherADeviceIsThere) {
  steps(1);
  const bool device = w().audio.has_device();
  w().hud.sound_unavailable = device;
  steps(1);
  EXPECT_EQ(w().hud.sound_unavailable, !device);
  w().options.mute = true;
  w().hud.sound_unavailable = true;
  steps(1);
  EXPECT_TRUE(w().hud.sound_unavailable) << "muted for the run";
  w().options.mute = false;
}

TEST_F(WindowRun, TheCloseButtonEndsTheRunWithSuccess) {
  steps(2);
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  steps(1);
  EXPECT_TRUE(run_->finished());
  EXPECT_TRUE(run_->result());
}

TEST_F(WindowRun, TheQuitActionAsksToClose) {
  steps(1);
  const Result<bool> close = apply_hud_action(w(), hud::hud_action::Quit{});
  ASSERT_TRUE(close);
  EXPECT_TRUE(*close);
}

TEST_F(WindowRun, QuitOnTheFrontPageStartsTheFarewellAndAKeyEndsIt) {
  steps(1);
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::LeaveMatch{}));
  steps(2);
  const std::optional<ui::Rect> quit = widget(hud::DOOR_QUIT);
  ASSERT_TRUE(quit);
  push_pointer(SDL_MOUSEMOTION, quit->center());
  push_pointer(SDL_MOUSEBUTTONDOWN, quit->center());
  push_pointer(SDL_MOUSEBUTTONUP, quit->center());
  steps(3);
  ASSERT_TRUE(w().hud.farewell);
  ASSERT_TRUE(w().frame.farewell_started_at && w().frame.quit_deadline);
  EXPECT_EQ(*w().frame.quit_deadline - *w().frame.farewell_started_at, 2300ms);
  EXPECT_FALSE(run_->finished()) << "the farewell runs first";
  ASSERT_FALSE(w().audio.farewell_steps.empty());
  EXPECT_EQ(w().audio.farewell_steps.front(), 0);
  push_key(SDL_SCANCODE_SPACE, true);
  steps(1);
  EXPECT_TRUE(run_->finished());
  EXPECT_TRUE(run_->result());
}

TEST_F(WindowRun, TheFarewellsStepsPlayOnceEachInTheFrameThatPassesTheirMarks) {
  const Instant t0 = Clock::now();
  struct Frame {
    std::chrono::milliseconds at;
    std::vector<u8> heard;  // every step so far
  };
  for (const bool muted : {false, true}) {
    w().frame.farewell_started_at.reset();
    w().frame.quit_deadline.reset();
    w().audio.farewell_steps.clear();
    w().sound.muted = muted;
    w().hud.farewell = 1.0f;
    const Frame frames[] = {{0ms, {0}}, {150ms, {0}}, {2000ms, {0, 1, 2, 3}}, {2250ms, {0, 1, 2, 3}}};
    for (const Frame& f : frames) {
      farewell_sounds(w(), t0 + f.at);
      EXPECT_EQ(w().audio.farewell_steps, muted ? std::vector<u8>{} : f.heard) << f.at.count() << " ms";
    }
    EXPECT_EQ(w().frame.quit_deadline, t0 + 2300ms) << "muted or not";
  }
}

TEST_F(WindowRun, AResizeReconfiguresTheSurfaceAndTheLayoutFollows) {
  steps(1);
  log_.clear();
  SDL_SetWindowSize(w().window->raw(), 3200, 1800);
  steps(2);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] surface: 3200x1800 for a 3200x1800 screen\n"));
  EXPECT_EQ(w().surface_config.width, 3200u);
  EXPECT_EQ(w().reported_size, (std::pair<u32, u32>{3200, 1800}));
  EXPECT_EQ(w().depth.texture.width(), 3200u);
  // Over a match the interface grows with the screen by the desktop size rule.
  EXPECT_EQ(w().layout.layout_class, LayoutClass::Desktop);
  EXPECT_FLOAT_EQ(w().gui->zoom_factor(), 1.35f);
  EXPECT_FLOAT_EQ(w().layout.ui_zoom, 1.35f);

  // A minimised window's zero side is ignored; a report of the surface's own
  // size after the window changed is logged and ignored.
  log_.clear();
  on_window_resized(w(), 3200, 0);
  EXPECT_EQ(log_.text(), "");
  w().reported_size = {1000, 500};
  on_window_resized(w(), 3200, 1800);
  EXPECT_EQ(w().reported_size, (std::pair<u32, u32>{1000, 500}));
  EXPECT_THAT(log_.text(), HasSubstr("window: 3200x1800 is the surface's own size, the screen stays 1000x500"));
}

TEST_F(WindowRun, FocusLossEmptiesHeldKeysAndDrags) {
  steps(2);
  push_key(SDL_SCANCODE_W, true);
  push_pointer(SDL_MOUSEMOTION, {40, 40});
  push_pointer(SDL_MOUSEBUTTONDOWN, {40, 40}, SDL_BUTTON_RIGHT);
  push_pointer(SDL_MOUSEMOTION, {60, 40});
  push_pointer(SDL_MOUSEMOTION, {90, 60});
  push_pointer(SDL_MOUSEBUTTONDOWN, {90, 60}, SDL_BUTTON_MIDDLE);
  steps(1);
  const InputState& in = w().input;
  EXPECT_TRUE(in.held_keys.contains(SDL_SCANCODE_W));
  EXPECT_TRUE(in.right_dragging);
  EXPECT_TRUE(in.middle_held);
  EXPECT_TRUE(in.right_press_at);
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  steps(1);
  EXPECT_TRUE(in.held_keys.empty());
  EXPECT_FALSE(in.right_dragging || in.middle_held || in.left_panning);
  EXPECT_FALSE(in.right_press_at || in.left_press_at || in.drag_anchor || in.last_drag_at);
  EXPECT_FALSE(in.focused);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] window focus: lost"));
  // The key released while away does not come back held.
  push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  push_key(SDL_SCANCODE_W, false);
  steps(1);
  EXPECT_TRUE(in.held_keys.empty());
  EXPECT_TRUE(in.focused);
}

TEST_F(WindowRun, TheBackgroundStopsDrawingAndTheForegroundDrawsAgain) {
  steps(2);
  SDL_Event away{};
  away.type = SDL_APP_WILLENTERBACKGROUND;
  push(away);
  steps(1);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] window taken away: drawing stopped, sound off, settings and "
                                     "replay written"));
  EXPECT_FALSE(w().surface);
  EXPECT_EQ(run_->loop().wait_mode(), WaitMode::Wait);
  const u32 presented = w().frame.frames_presented;
  on_window_event(run_->app(), run_->loop(), window_event::RedrawRequested{});
  EXPECT_EQ(w().frame.frames_presented, presented);  // nothing drawn without a surface

  SDL_Event back{};
  back.type = SDL_APP_DIDENTERFOREGROUND;
  push(back);
  steps(3);
  EXPECT_TRUE(w().surface);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] window back at 960x540 after "));
  EXPECT_GT(w().frame.frames_presented, presented);
}

// The window taken away pauses a running offline match and notes that it did;
// a match the player had paused stays the player's pause. A resume while the
// surface is still there asks for nothing.
TEST_F(WindowRun, TheBackgroundPausesARunningMatchAndKeepsThePlayersPause) {
  steps(2);
  ASSERT_TRUE(w().session);
  struct Case {
    bool paused_before;
    bool paused_by_window_after;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    w().paused = c.paused_before;
    w().paused_by_window = false;
    on_suspended(run_->app(), run_->loop());
    EXPECT_TRUE(w().paused) << c.paused_before;
    EXPECT_EQ(w().paused_by_window, c.paused_by_window_after) << c.paused_before;
    on_resumed(run_->app(), run_->loop());
    ASSERT_TRUE(w().surface);
    (void)run_->loop().take_redraw();
    on_resumed(run_->app(), run_->loop());
    EXPECT_FALSE(run_->loop().redraw_requested()) << "a resume with the surface there changes nothing";
  }
}

TEST_F(WindowRun, ExitAfterFramesEndsWithItsLine) {
  run_->app().options.exit_after_frames = 4;
  steps(10);
  EXPECT_TRUE(run_->finished());
  EXPECT_EQ(w().frame.frames_presented, 4u);
  EXPECT_THAT(log_.text(), HasSubstr("INFO  wq_app::window] presented 4 frames ("));
}

TEST(WindowRunStart, OnlyOneLoopAtATimeAndUnpairedOptionsRefusedFirst) {
  auto refused = run_windowed(options_of({"--perf-from", "5"}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            "--perf-from goes with --quick or --perf-play: it runs the first ticks of the match undrawn");
}

TEST(FramePacing, KeepsItsGridAndNeverBursts) {
  const Instant due = Clock::now();
  const auto interval = std::chrono::duration_cast<Duration>(std::chrono::duration<f64, std::milli>(33.3));
  // A frame 20 ms late keeps the grid; one 100 ms late makes the next due at once, once.
  EXPECT_EQ(next_frame_due(due, due + 20ms, interval), due + interval);
  const Instant late = due + 100ms;
  EXPECT_EQ(next_frame_due(due, late, interval), late);
  EXPECT_EQ(next_frame_due(late, late + 1ms, interval), late + interval);
}

class BudgetWindow : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--machine", "budget"});
  }
};

// The real frame on a budget machine: with the camera still, nothing to read
// and no repaint asked for at once, the interface pass is skipped on every
// other frame; a queued input, or the GUI's ask for a repaint at once, makes
// the next frame run it.
TEST_F(BudgetWindow, AStillMatchSkipsTheInterfacePassOnEveryOtherFrame) {
  steps(2);
  ASSERT_EQ(w().tier.tier, game::GpuTier::Budget);
  w().paused = true;
  // One presented frame (the budget machine's frame cap paces them).
  const auto frame = [&] {
    const u32 shown = w().frame.frames_presented;
    for (int i = 0; i < 200 && w().frame.frames_presented == shown; ++i) {
      steps(1);
      if (w().frame.frames_presented == shown) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  const auto still_frame = [&] {
    w().session->view.floaters.clear();
    w().session->view.camera_impulses.clear();
    w().gui_pass.repaint_after = 1.0;  // the interface asks for nothing soon
    frame();
    return w().gui_pass.skipped_last_frame;
  };
  std::vector<bool> skipped;
  for (int i = 0; i < 6; ++i) skipped.push_back(still_frame());
  EXPECT_TRUE(std::ranges::find(skipped, true) != skipped.end()) << ::testing::PrintToString(skipped);
  for (usize i = 1; i < skipped.size(); ++i) EXPECT_FALSE(skipped[i] && skipped[i - 1]) << "never two in a row";

  // After a frame that ran the pass the next would skip it, but for these.
  if (skipped.back()) still_frame();
  ASSERT_FALSE(w().gui_pass.skipped_last_frame);
  w().gui_pass.events.push_back(ui::event::PointerMoved{{100, 100}});
  w().gui_pass.repaint_after = 1.0;
  frame();
  EXPECT_FALSE(w().gui_pass.skipped_last_frame) << "an input to read runs the pass";
  ASSERT_TRUE(still_frame()) << "still again: skipped";
  still_frame();
  w().gui_pass.repaint_after = 0.0;
  frame();
  EXPECT_FALSE(w().gui_pass.skipped_last_frame) << "a repaint asked for at once runs the pass";
}

TEST(GuiPassSkip, ABudgetMachineSkipsEveryOtherStillFrame) {
  GuiSkipInputs in{.budget_tier = true,
                   .match_in_view = true,
                   .same_as_snapshot = true,
                   .has_cached_output = true};
  std::vector<bool> ran;
  for (int i = 0; i < 4; ++i) {
    const bool run = gui_pass_needed(in);
    ran.push_back(run);
    in.skipped_last_frame = !run;
  }
  EXPECT_EQ(ran, (std::vector<bool>{false, true, false, true}));
  in.skipped_last_frame = false;
  in.pending_input = true;  // a finger down
  EXPECT_TRUE(gui_pass_needed(in));
  in.pending_input = false;
  in.hud_every_frame = true;
  EXPECT_TRUE(gui_pass_needed(in));
  EXPECT_TRUE(gui_pass_needed({.match_in_view = true, .same_as_snapshot = true, .has_cached_output = true}));
}

}  // namespace
}  // namespace wq::app
