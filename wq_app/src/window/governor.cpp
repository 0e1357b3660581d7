#include "wq_app/window/governor.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "wq_app/window/app.h"
#include "wq_app/window/match_start.h"
#include "wq_base/log.h"

namespace wq::app {
namespace {

using namespace std::chrono_literals;

constexpr f32 SLOW_FPS = 40.0f;
constexpr u32 WARM_UP_FRAMES = 120;
constexpr auto SLOW_FOR = 3s;
constexpr u32 LAST_RESORT_CAP = 30;
constexpr std::array<u8, 3> NOTICE_COLOUR{196, 204, 222};

// The lowered graphics in force: the view, the HUD's copy (its frame cap kept),
// the window's copy, and the record of the last save, so that the settings file
// keeps the player's own choice.
void apply_lowered(WindowState& w, const GraphicsChoices& lowered) {
  ViewGraphics view = view_graphics(lowered);
  apply_graphics(w.session->view, w.gpu, view);
  const u32 cap = w.hud.graphics.frame_cap;
  w.hud.graphics = lowered;
  w.hud.graphics.frame_cap = cap;
  w.graphics = w.hud.graphics;
  if (w.saved_settings.graphics) w.saved_settings.graphics = live_graphics_settings(w);
}

}  // namespace

std::optional<std::chrono::nanoseconds> frame_interval_for_cap(u32 cap) {
  if (cap == 0) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<i64>(std::llround(1.0 / cap * 1e9)));
}

std::optional<Lowering> next_lowering(const GraphicsChoices& g) {
  Lowering l{g, {}};
  if (g.render_scale > 0.401f && g.render_scale < 1.0f) {
    l.graphics.render_scale = std::max(g.render_scale - 0.15f, 0.4f);
    l.option = "map resolution";
  } else if (g.antialias) {
    l.graphics.antialias = false;
    l.option = "anti-aliasing";
  } else if (g.trails) {
    l.graphics.trails = false;
    l.option = "trails and smoke";
  } else if (g.shadows) {
    l.graphics.shadows = false;
    l.option = "shadows";
  } else if (g.battle != BattleDensity::Sparse) {
    l.graphics.battle = BattleDensity::Sparse;
    l.option = "front-line crowds";
  } else if (g.models) {
    l.graphics.models = false;
    l.option = "detailed models";
  } else {
    return std::nullopt;
  }
  return l;
}

void govern_quality(WindowState& w, std::chrono::steady_clock::time_point now) {
  // The frame times: the processor's, and the GPU's when the device times them.
  const f64 cpu_ms = std::exchange(w.frame.cpu_frame_ms_sum, 0.0);
  const u32 cpu_frames = std::exchange(w.frame.cpu_frame_count, 0u);
  if (w.frame_timer) {
    FrameTimer& t = *w.frame_timer;
    fold_frame_timer(t);
    const f64 gpu_ms = std::exchange(t.total_ms, 0.0);
    const u32 gpu_frames = std::exchange(t.count, 0u);
    if (cpu_frames > 0 && gpu_frames > 0)
      w.frame.frame_times = std::pair<f32, f32>{static_cast<f32>(cpu_ms / cpu_frames), static_cast<f32>(gpu_ms / gpu_frames)};
  }

  // A quality fixed on the command line (high or low) holds for the run: only
  // the automatic quality gives way when the game stutters.
  const bool quality_fixed = w.options.quality_given && w.options.quality != QualityChoice::Auto;
  DesktopGovernor& g = w.governor;
  if (quality_fixed || w.hud.front_end_shown || w.frame.fps >= SLOW_FPS || w.frame.frames_presented <= WARM_UP_FRAMES) {
    g.slow_since.reset();
    return;
  }
  if (!g.slow_since) g.slow_since = now;
  if (now - *g.slow_since <= SLOW_FOR) return;
  if (!w.session) return;

  if (std::optional<Lowering> l = next_lowering(w.graphics)) {
    apply_lowered(w, l->graphics);
    const std::string text =
        l->option == "map resolution"
            ? fmt::format("Drew the map at {:.0f}% to hold the frame rate", static_cast<f64>(l->graphics.render_scale) * 100)
            : fmt::format("Turned off {} to hold the frame rate", l->option);
    log::info(LOG_WINDOW, "{}", text);
    push_feed_message(w.hud, text, NOTICE_COLOUR, 2, w.frame.seconds);
  } else if (!w.pacing.frame_interval) {
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*frame_interval_for_cap(LAST_RESORT_CAP));
    w.hud.graphics.frame_cap = LAST_RESORT_CAP;
    w.graphics.frame_cap = LAST_RESORT_CAP;
    if (w.saved_settings.graphics) w.saved_settings.graphics = live_graphics_settings(w);
    const std::string text = "Capped the frame rate at 30; try a coarser map detail";
    log::info(LOG_WINDOW, "{}", text);
    push_feed_message(w.hud, text, NOTICE_COLOUR, 2, w.frame.seconds);
  }
  g.slow_since = now;
}

}  // namespace wq::app
