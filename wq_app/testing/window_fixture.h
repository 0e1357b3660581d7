#pragma once
// The windowed game in this process, on SDL's offscreen driver: SDL events are
// pushed and the loop is stepped one pass at a time.

#include <SDL.h>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "wq_app/cli/parser.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/window/loop.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_app/window/play_line.h"
#include "wq_base/testing/log_capture.h"
#include "wq_game/frame_profile.h"
#include "wq_platform/platform.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::app::test_support {

// The base library's log capture, under this namespace too.
using wq::test_support::LogCapture;

// A window shot read back as RGBA rows, top row first.
struct Shot {
  int width = 0, height = 0;
  std::vector<u8> rgba;
  std::array<u8, 3> at(int x, int y) const {
    const usize i = (static_cast<usize>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

// A PNG read back (empty when it cannot be read).
Shot read_shot(const fs::path& path);

inline Options options_of(std::vector<std::string> args) {
  auto parsed = parse_arguments(args);
  EXPECT_TRUE(parsed);
  return parsed ? std::get<Options>(*parsed) : Options{};
}

// A window started with the given options; its quick match on a small map unless
// the options name another.
// The maps of the source tree and the fonts of the build, linked under `assets`,
// become the unpacked assets the program reads; gives the root they replace.
inline std::optional<fs::path> use_source_assets(const fs::path& assets) {
  fs::create_directories(assets);
  fs::create_directory_symlink(fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps",
                               assets / "maps");
  fs::create_directory_symlink(fs::path(WQ_ASSETS_DIR) / "fonts", assets / "fonts");
  std::optional<fs::path> old = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(assets);
  return old;
}

class WindowFixture : public ::testing::Test {
 protected:
  // The window finds the maps of the source tree and the fonts of the build.
  void start(std::vector<std::string> args) {
    old_root_ = use_source_assets(dir_ / "assets");
    // Window after window the same fonts are baked: the process keeps them.
    ui::keep_font_bakes(ui::testing::Harness::KEPT_BAKES);
    if (cheap_world_ && std::find(args.begin(), args.end(), "--render-scale") == args.end()) {
      args.push_back("--render-scale");
      args.push_back("0.4");
    }
    // The menus' backdrop builds and draws a scene of its own behind every menu
    // frame; the window tests check the interface, so they run with the menus'
    // own ground unless a test names a backdrop mode itself.
    if (std::find(args.begin(), args.end(), "--backdrop") == args.end()) {
      args.push_back("--backdrop");
      args.push_back("off");
    }
    auto started = WindowedRun::start(options_of(std::move(args)));
    if (!started) ADD_FAILURE() << started.error().chained();
    run_ = std::move(started).value_or(nullptr);
    ASSERT_TRUE(run_);
    if (!expect_start_error_) {
      ASSERT_TRUE(run_->app().window_state) << run_->app().stored_error.value_or(Error("?")).chained();
    }
  }
  // A start that must fail: the error that ended the window's creation.
  std::string failed_start(std::vector<std::string> args) {
    expect_start_error_ = true;
    start(std::move(args));
    expect_start_error_ = false;
    if (!run_ || run_->app().window_state) return "the window started";
    return run_->app().stored_error.value_or(Error("no error stored")).chained();
  }
  bool expect_start_error_ = false;
  // The window tests check the interface and the match, not the picture's
  // finish, and the software rasteriser they run on spends most of a frame
  // shading the ground: unless a test names a render scale itself, the world
  // is drawn at the smallest (0.4, where the machine's own choice is 0.5),
  // which makes a window test's frame about a quarter cheaper. A scale on the
  // command line holds the graphics settings (they are neither saved nor
  // lowered by the governor): a test of those clears this before it starts.
  bool cheap_world_ = true;
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    run_.reset();
    platform::set_unpacked_assets_root(old_root_);
  }

  WindowState& w() { return *run_->app().window_state; }
  void steps(int n) {
    for (int i = 0; i < n && !run_->finished(); ++i) run_->step(false);
  }
  // One frame that runs at least `ticks` ticks (the window runs at most
  // TICKS_A_FRAME in one): the match ticks by wall time, so fast frames would
  // otherwise pass few ticks.
  void frame_of_ticks(u32 ticks) {
    MatchSession& s = *w().session;
    s.tick_clock = std::max(s.tick_clock, TICK_SECONDS * static_cast<f32>(ticks));
    run_->step(false);
  }
  // Frames that each run at least one tick.
  void tick_steps(int n) {
    for (int i = 0; i < n && !run_->finished(); ++i) frame_of_ticks(1);
  }
  // Runs the match past its spawn phase, instead of drawing the frames of the
  // phase's seconds at the wall clock's pace: each frame runs as many ticks as
  // the window runs at most in one, the last ones only up to the phase's end,
  // so the match leaves the phase on the tick it would a tick a frame. A held
  // match stays held.
  void run_past_spawn(int frames = 3000) {
    for (int i = 0; i < frames && w().session->match.spawn_phase && !run_->finished(); ++i) {
      const sim::Match& m = w().session->match;
      const u32 end = m.settings.spawn_phase_ticks;
      frame_of_ticks(std::clamp<u32>(end > m.tick ? end - m.tick : 0, 1, TICKS_A_FRAME));
    }
  }
  // Runs the match until `done` holds or `ticks` ticks have passed, as many
  // ticks a frame as the window runs at most: for waits whose exact tick does
  // not matter (a building going up). Whether `done` held.
  template <class Done>
  bool run_until(Done done, u32 ticks) {
    const u32 last = w().session->match.tick + ticks;
    while (!done()) {
      if (run_->finished() || w().session->match.tick >= last) return false;
      frame_of_ticks(TICKS_A_FRAME);
    }
    return true;
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void push_window_event(u8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w().window->id();
    e.window.event = what;
    push(e);
  }
  void push_key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = w().window->id();
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(e);
  }
  // The camera over the tile from `distance`, one frame drawn, and the tile's
  // centre on the screen in GUI points (none, and a failure, off the screen).
  std::optional<ui::Pos2> camera_over(u32 tile, f32 distance = 40.0f) {
    MatchSession& s = *w().session;
    const sim::TileMap& map = *s.match.map;
    w().camera.target = {static_cast<f32>(tile % map.width) + 0.5f, 0.0f, static_cast<f32>(tile / map.width) + 0.5f};
    w().camera.distance = distance;
    w().camera_motion.zoom_target.reset();
    steps(1);
    const auto px = tile_to_screen(s.view, w().camera, w().surface_config.width, w().surface_config.height, tile);
    if (!px) {
      ADD_FAILURE() << "the tile is not on the screen";
      return std::nullopt;
    }
    const f32 ppp = w().gui->pixels_per_point();
    return ui::Pos2{px->x / ppp, px->y / ppp};
  }
  // The camera over the tile, and the pointer on its centre (GUI points).
  ui::Pos2 point_at(u32 tile) {
    const std::optional<ui::Pos2> at = camera_over(tile);
    if (!at) return {};
    EXPECT_EQ(tile_under_point(w(), *at), tile);
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(1);
    return *at;
  }
  // A land tile in the middle of five by five tiles of free land.
  u32 open_land() {
    const sim::Match& m = w().session->match;
    const sim::TileMap& map = *m.map;
    for (u32 z = map.height / 3; z < map.height - 2; ++z)
      for (u32 x = map.width / 3; x < map.width - 2; ++x) {
        bool free = true;
        for (u32 dz = 0; dz < 5 && free; ++dz)
          for (u32 dx = 0; dx < 5 && free; ++dx) {
            const u32 t = (z + dz - 2) * map.width + (x + dx - 2);
            free = map.is_land(t) && m.tile_owner[t] == 0;
          }
        if (free) return z * map.width + x;
      }
    ADD_FAILURE() << "no open land";
    return 0;
  }
  // A pointer event at a point in GUI points.
  void push_pointer(Uint32 type, ui::Pos2 at, u8 button = SDL_BUTTON_LEFT) {
    const f32 k = w().gui->pixels_per_point() / w().window->scale_factor();
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = w().window->id();
      e.motion.x = static_cast<i32>(at.x * k);
      e.motion.y = static_cast<i32>(at.y * k);
    } else {
      e.button.windowID = w().window->id();
      e.button.button = button;
      e.button.x = static_cast<i32>(at.x * k);
      e.button.y = static_cast<i32>(at.y * k);
    }
    push(e);
  }
  // The rectangle of the widget with this label in the last interface pass.
  std::optional<ui::Rect> widget(std::string_view label) {
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == label) return r.rect;
    return std::nullopt;
  }
  // The same, leaving out the dock's tiles (whose names the ring's wedges share):
  // the widgets of the dock's own layer, not those of a menu standing over it.
  std::optional<ui::Rect> widget_off_dock(std::string_view label) {
    const ui::LayerId dock{ui::Order::Middle, ui::Id::make("dock")};
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == label && r.layer != dock) return r.rect;
    return std::nullopt;
  }
  // The next presented frame written to `path` and read back (the run must have
  // asked for a shot from the start, or the surface cannot be read back).
  Shot shot(const fs::path& path) {
    fs::remove(path);
    w().options.window_shot = path;
    w().options.window_shot_frame = w().frame.frames_presented + 1;
    for (int i = 0; i < 200 && !fs::exists(path); ++i) steps(1);
    Shot s = read_shot(path);
    EXPECT_FALSE(s.rgba.empty()) << path << "\n" << log_.text();
    return s;
  }
  void push_wheel(f32 lines) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = w().window->id();
    e.wheel.preciseY = lines;
    e.wheel.y = static_cast<i32>(lines);
    push(e);
  }

  // What the window prints when its match's first minute ends: profiling on,
  // the match paused at tick 599 for frames of `dts` seconds, then one frame of
  // 0.02 s at tick 600. The match gets its tick back.
  std::string first_minute_report(std::initializer_list<f32> dts) {
    game::switch_profiling_on();
    w().paused = true;
    w().play_minute = {};
    sim::Match& m = w().session->match;
    const u32 tick = m.tick;
    m.tick = 599;
    for (const f32 dt : dts) track_play_minute(w(), dt);
    ::testing::internal::CaptureStdout();
    m.tick = 600;
    track_play_minute(w(), 0.02f);
    m.tick = tick;
    return ::testing::internal::GetCapturedStdout();
  }

  TempDir dir_;
  ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
  LogCapture log_;
  std::optional<fs::path> old_root_;
  std::unique_ptr<WindowedRun> run_;
};

}  // namespace wq::app::test_support
