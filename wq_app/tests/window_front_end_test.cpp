// The window's front end in this process, on SDL's offscreen driver: the home
// page it opens on without a quick match, its doors driven by the pointer and
// the keys, the settings page whose changes reach the window and the settings
// file at the next frame, the farewell that ends the run, and the settings
// sheet that the pause menu opens over a match.
#include <gmock/gmock.h>

#include <thread>

#include "wq_app/settings/graphics.h"
#include "wq_app/settings/settings.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/quality/governor.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::app {
namespace {

using namespace test_support;
using namespace std::chrono_literals;

class WindowFrontEnd : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra = {}, std::string size = "960x540") {
    std::vector<std::string> args{"--windowed", "--size", size, "--map", "switzerland", "--res", "16x",
                                  "--no-replay", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame",
                                  "1000000"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The graphics settings as a player's machine starts with them: they are saved and governed.
    cheap_world_ = false;
    start(std::move(args));
    steps(2);
  }
  fs::path settings() { return dir_ / "config" / "Velmora" / "settings.json"; }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  void tap(SDL_Scancode key) {
    push_key(key, true);
    push_key(key, false);
    steps(2);
  }
  ui::Id door(std::string_view title) { return ui::Id::make("title_door").with(title); }
};

TEST_F(WindowFrontEnd, OpensOnTheHomePageAndTabWalksTheOpenDoors) {
  open();
  EXPECT_FALSE(w().session) << "no match without --quick";
  EXPECT_TRUE(w().frame.front_end_shown);
  EXPECT_TRUE(w().hud.menu_flag);
  for (const std::string_view label : {hud::DOOR_SINGLE, hud::DOOR_MULTI, hud::DOOR_CANTONS, hud::DOOR_SETTINGS, hud::DOOR_QUIT})
    EXPECT_TRUE(widget(label)) << label;
  // The leaderboard's "Most wins" button comes first (the board is laid out
  // before the cards): Enter opens its sheet, Escape closes it. Then the open
  // doors, the floating Updates button, and past it the focus is let go; three
  // more Tabs reach Multiplayer, and Enter opens it.
  tap(SDL_SCANCODE_TAB);
  const std::optional<ui::Id> board = w().gui->focused_id();
  ASSERT_TRUE(board);
  EXPECT_NE(*board, door(hud::DOOR_SINGLE));
  ASSERT_TRUE(w().hud.board);
  tap(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(w().hud.board->sheet_open);
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(w().hud.board->sheet_open);
  EXPECT_EQ(w().hud.menu_page, 0);
  EXPECT_EQ(w().gui->focused_id(), board);
  for (const std::string_view title : {hud::DOOR_SINGLE, hud::DOOR_MULTI, hud::DOOR_SETTINGS, hud::DOOR_QUIT}) {
    tap(SDL_SCANCODE_TAB);
    ASSERT_TRUE(w().gui->focused_id()) << title;
    EXPECT_EQ(*w().gui->focused_id(), door(title)) << title << ": Cantons is skipped";
  }
  tap(SDL_SCANCODE_TAB);
  EXPECT_EQ(w().gui->focused_id(), std::optional(ui::Id::make("updates_button").with("update_info_action")));
  tap(SDL_SCANCODE_TAB);
  EXPECT_FALSE(w().gui->focused_id());
  tap(SDL_SCANCODE_TAB);
  EXPECT_EQ(w().gui->focused_id(), board);
  tap(SDL_SCANCODE_TAB);
  tap(SDL_SCANCODE_TAB);
  ASSERT_EQ(w().gui->focused_id(), std::optional(door(hud::DOOR_MULTI)));
  tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(w().hud.menu_page, 2);
  EXPECT_TRUE(widget("Continue")) << "the Multiplayer form";
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(w().hud.menu_page, 0);
  EXPECT_FALSE(run_->finished());
}

TEST_F(WindowFrontEnd, CantonsShowsItsBubbleAndAsksForTheRedrawThatEndsIt) {
  open();
  click(hud::DOOR_CANTONS);
  EXPECT_EQ(w().hud.menu_page, 0);
  EXPECT_TRUE(widget(hud::CANTONS_SOON));
  const f64 left = w().hud.cantons_toast_until - w().gui->input().time;
  EXPECT_GT(left, 3.0);
  EXPECT_LE(left, 4.0);
  ASSERT_TRUE(w().gui_pass.repaint_after);
  EXPECT_LE(*w().gui_pass.repaint_after, left + 0.05);
  EXPECT_GT(*w().gui_pass.repaint_after, 2.5);
}

// The cap clicked on the front end is the file's at the next frame; the window
// takes it with the first frame that has a match.
TEST_F(WindowFrontEnd, TheFrameCapClickedIsTheFilesAtTheNextFrameAndTheWindowsWithTheMatch) {
  open();
  click(hud::DOOR_SETTINGS);
  ASSERT_EQ(w().hud.menu_page, 3);
  ASSERT_TRUE(widget(hud::SETTINGS_HEADING));
  const Shot page = shot(render::test::picture_dir("window") / "front_settings_page.png");
  // The panel box's fill under the heading.
  EXPECT_EQ(page.at(480, 120), (std::array<u8, 3>{16, 20, 32}));
  const u32 before = w().applied_graphics.frame_cap;
  ASSERT_NE(before, 30u);
  click("30");
  EXPECT_EQ(w().applied_graphics.frame_cap, before) << "no match yet";
  const std::optional<GraphicsSettings> saved = read_graphics_settings(settings());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->fps_cap, 30u);
  EXPECT_THAT(read_text(settings()), ::testing::HasSubstr("\"gfx_fps_cap\": 30"));
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(w().hud.menu_page, 0);
  EXPECT_TRUE(widget(hud::DOOR_SETTINGS));

  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  w().frame.front_end_shown = false;
  steps(1);
  EXPECT_EQ(w().applied_graphics.frame_cap, 30u);
  ASSERT_TRUE(w().pacing.frame_interval);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(*w().pacing.frame_interval).count(), 33);
  EXPECT_EQ(*w().pacing.frame_interval, std::chrono::duration_cast<Duration>(*frame_interval_for_cap(30)))
      << "to the nearest nanosecond";
}

TEST_F(WindowFrontEnd, ThePanelsSwitchesReachTheWindowAndTheWindowsReachThePanel) {
  open({}, "1280x720");  // two columns: the sound rows at the top
  click(hud::DOOR_SETTINGS);
  ASSERT_FALSE(w().sound.muted);
  click("Sound off");
  EXPECT_TRUE(w().hud.muted);
  EXPECT_TRUE(w().sound.muted) << "the window's sound at the next frame";
  EXPECT_EQ(read_audio_settings(settings()).muted, true);
  // A change of the window's own (the L key, a command-line group) shows in the panel.
  w().sound.muted = false;
  w().quick_attack = true;
  steps(1);
  EXPECT_FALSE(w().hud.muted);
  EXPECT_TRUE(w().hud.quick_attack);
  // The full-screen switch asks the window.
  click("Fullscreen");
  EXPECT_TRUE(w().hud.full_screen_chosen);
  EXPECT_TRUE(w().window->full_screen());
}

TEST_F(WindowFrontEnd, QuitPlaysOneFarewellAndTheRunEndsWithSuccessAfterIt) {
  open();
  // The fixture's shot (a window with a readable surface) is asked for a frame
  // this run never reaches: a run that closes before it would end with it.
  w().options.window_shot.reset();
  const Instant clicked = Clock::now();
  click(hud::DOOR_QUIT);
  ASSERT_TRUE(w().hud.farewell);
  const f32 started = *w().hud.farewell;
  ASSERT_TRUE(w().frame.quit_deadline);
  const Instant deadline = *w().frame.quit_deadline;
  // The frames go on without input (a press would end the farewell early).
  steps(3);
  EXPECT_EQ(w().hud.farewell, started);
  EXPECT_EQ(w().frame.quit_deadline, deadline);
  EXPECT_FALSE(run_->finished());
  for (int i = 0; i < 2000 && !run_->finished(); ++i) run_->step(false);
  ASSERT_TRUE(run_->finished());
  EXPECT_TRUE(run_->result());
  EXPECT_GE(Clock::now() - clicked, 2300ms);
}

TEST_F(WindowFrontEnd, ThePauseMenusSettingsOpensTheSheetAndClosingItReturnsToTheMatch) {
  open({"--quick"});
  ASSERT_TRUE(w().session);
  tap(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(w().hud.pause_open);
  click(hud::pause_entry_label(hud::PauseEntry::Settings, false));
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_EQ(w().hud.open_sheet, hud::SETTINGS_SHEET);
  ASSERT_TRUE(widget(hud::SETTINGS_SHEET_TITLE));
  EXPECT_TRUE(widget("GRAPHICS"));
  const Shot sheet = shot(render::test::picture_dir("window") / "match_settings_sheet.png");
  // The sheet's fill in the middle of the screen.
  EXPECT_EQ(sheet.at(480, 100), (std::array<u8, 3>{16, 20, 32}));
  click(hud::SHEET_CLOSE);
  EXPECT_EQ(w().hud.open_sheet, 0);
  EXPECT_FALSE(widget(hud::SETTINGS_SHEET_TITLE));
  EXPECT_FALSE(w().paused);
  EXPECT_FALSE(w().hud.menu_flag);
}

}  // namespace
}  // namespace wq::app
