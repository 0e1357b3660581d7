#include "wq_app/window/quality/governor.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "wq_app/window/app.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/quality/tier.h"
#include "wq_base/log.h"

namespace wq::app {
namespace {

using namespace std::chrono_literals;

constexpr f32 SLOW_FPS = 40.0f;
constexpr u32 WARM_UP_FRAMES = 120;
constexpr auto SLOW_FOR = 3s;
constexpr u32 LAST_RESORT_CAP = 30;
constexpr f64 HEAT_SETTLE_SECONDS = 8.0;
constexpr std::array<u8, 3> NOTICE_COLOUR{196, 204, 222};

// The governed graphics handed over: the HUD's copy takes them (its frame cap
// kept), the window's applied copy follows, and the record of the last save
// too when there is one, so that `save_settings` finds them saved already and
// the settings file keeps the player's own choice.
void apply_governed_graphics(WindowState& w, const game::GraphicsChoices& governed) {
  const u32 cap = w.hud.graphics.frame_cap;
  w.hud.graphics = governed;
  w.hud.graphics.frame_cap = cap;
  w.applied_graphics = w.hud.graphics;
  if (w.saved_settings.graphics) w.saved_settings.graphics = live_graphics_settings(w);
}

// The last resort's cap of 30 into the HUD's copy, the window's applied copy and
// the record of the last save.
void store_capped_graphics(WindowState& w) {
  w.hud.graphics.frame_cap = LAST_RESORT_CAP;
  w.applied_graphics.frame_cap = LAST_RESORT_CAP;
  if (w.saved_settings.graphics) w.saved_settings.graphics = live_graphics_settings(w);
}

// The lowered graphics in force: the view, then the hand-over.
void apply_lowered(WindowState& w, const game::GraphicsChoices& lowered) {
  view::ViewGraphics view = view_graphics(lowered);
  view::apply_graphics(w.session->view, w.gpu, view);
  apply_governed_graphics(w, lowered);
}

void post(WindowState& w, const std::string& text) {
  hud::push_feed_message(w.hud, text, NOTICE_COLOUR, 2, w.frame.seconds);
}

// The view drawn with the settings' options at the ladder's render scale.
void apply_step(WindowState& w, const LadderStep& step) {
  game::GraphicsChoices g = w.hud.graphics;
  g.render_scale = step.scale;
  view::ViewGraphics view = view_graphics(g);
  view::apply_graphics(w.session->view, w.gpu, view);
  w.pacing.frame_interval.reset();
  if (const auto interval = frame_interval_for_cap(step.frame_cap))
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*interval);
}

// With nothing left on the ladder, the first graphics option still on goes off.
void turn_off_an_option(WindowState& w, const std::string& decision) {
  game::GraphicsChoices options = w.hud.graphics;
  options.render_scale = 1.0f;  // the ladder holds the scale
  const std::optional<Lowering> l = next_lowering(options);
  if (!l) return;
  game::GraphicsChoices governed = l->graphics;
  governed.render_scale = w.hud.graphics.render_scale;
  log::info(LOG_WINDOW, "{}; turned off {}", decision, l->option);
  apply_governed_graphics(w, governed);
  apply_step(w, w.heat_governor->current());
  post(w, fmt::format("Turned off {} to hold the frame rate", l->option));
}

void govern_heat(WindowState& w, Instant now, std::optional<FrameTiming> timing) {
  ThermalGovernor& g = *w.heat_governor;
  const f64 since =
      w.frame.governor_last_run ? std::chrono::duration<f64>(now - *w.frame.governor_last_run).count() : 0.0;
  w.frame.governor_last_run = now;
  const f64 match_time = std::chrono::duration<f64>(now - w.match_started_at).count();
  const bool catching_up = w.online && w.online->catch_up.on;
  if (w.hud.menu_flag || !w.session || catching_up || match_time < HEAT_SETTLE_SECONDS ||
      w.frame.frames_presented <= WARM_UP_FRAMES) {
    g.clear();
    return;
  }
  w.heat_reading = thermal_at(w.thermal_script, match_time);
  const ThermalReading reading = w.heat_reading.value_or(ThermalReading{});
  const LadderStep old = g.current();
  const std::optional<GovernorDecision> d = g.governor_step(match_time, since, w.frame.fps, reading, timing);
  if (!d) return;
  const std::string text = describe_decision(*d);
  if (const auto* down = std::get_if<governor_decision::Down>(&*d)) {
    log::info(LOG_WINDOW, "{}", text);
    apply_step(w, down->step);
    post(w, governor_notice_text(old.scale, old.frame_cap, down->step.scale, down->step.frame_cap,
                                 down->hot ? GovernorCause::Heat : GovernorCause::FrameRate));
  } else if (const auto* up = std::get_if<governor_decision::Up>(&*d)) {
    log::info(LOG_WINDOW, "{}", text);
    apply_step(w, up->step);
    post(w, governor_notice_text(old.scale, old.frame_cap, up->step.scale, up->step.frame_cap, std::nullopt));
  } else if (std::holds_alternative<governor_decision::NothingLeft>(*d)) {
    turn_off_an_option(w, text);
  } else {
    log::info(LOG_WINDOW, "{}", text);
  }
  w.hud.governor_note.reset();
  if (g.index != 0)
    w.hud.governor_note = governor_notice(g.current(), g.last_step_hot.value_or(false));
}

}  // namespace

std::string governor_notice(const LadderStep& step, bool hot) {
  return fmt::format(
      "{}: the map is drawn at {:.0f}% and the frame cap is {}. This goes back by itself once the phone has been "
      "calm and cool for a while.",
      hot ? "Cooling down" : "Keeping up", static_cast<f64>(step.scale) * 100.0, step.frame_cap);
}

std::optional<std::chrono::nanoseconds> frame_interval_for_cap(u32 cap) {
  if (cap == 0) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<i64>(std::llround(1.0 / cap * 1e9)));
}

std::optional<Lowering> next_lowering(const game::GraphicsChoices& g) {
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
  } else if (g.battle != game::BattleDensity::Sparse) {
    l.graphics.battle = game::BattleDensity::Sparse;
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
  std::optional<FrameTiming> timing;
  if (w.frame_timer) {
    FrameTimer& t = *w.frame_timer;
    fold_frame_timer(t);
    const f64 gpu_ms = std::exchange(t.total_ms, 0.0);
    const u32 gpu_frames = std::exchange(t.count, 0u);
    if (cpu_frames > 0 && gpu_frames > 0) {
      timing = FrameTiming{static_cast<f32>(cpu_ms / cpu_frames), static_cast<f32>(gpu_ms / gpu_frames)};
      w.frame.frame_times = std::pair<f32, f32>{timing->cpu_ms, timing->gpu_ms};
    }
  }
  if (w.heat_governor) {
    govern_heat(w, now, timing);
    return;
  }

  // A quality fixed on the command line (high or low) holds for the run: only
  // the automatic quality gives way when the game stutters.
  const bool quality_fixed = w.options.quality_given && w.options.quality != game::QualityChoice::Auto;
  DesktopGovernor& g = w.governor;
  if (quality_fixed || w.hud.menu_flag || w.frame.fps >= SLOW_FPS || w.frame.frames_presented <= WARM_UP_FRAMES) {
    g.slow_since.reset();
    return;
  }
  if (!g.slow_since) g.slow_since = now;
  if (now - *g.slow_since <= SLOW_FOR) return;
  if (!w.session) return;

  if (std::optional<Lowering> l = next_lowering(w.applied_graphics)) {
    apply_lowered(w, l->graphics);
    const std::string text =
        l->option == "map resolution"
            ? fmt::format("Drew the map at {:.0f}% to hold the frame rate", static_cast<f64>(l->graphics.render_scale) * 100)
            : fmt::format("Turned off {} to hold the frame rate", l->option);
    log::info(LOG_WINDOW, "{}", text);
    hud::push_feed_message(w.hud, text, NOTICE_COLOUR, 2, w.frame.seconds);
  } else if (!w.pacing.frame_interval) {
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*frame_interval_for_cap(LAST_RESORT_CAP));
    store_capped_graphics(w);
    const std::string text = "Capped the frame rate at 30; try a coarser map detail";
    log::info(LOG_WINDOW, "{}", text);
    hud::push_feed_message(w.hud, text, NOTICE_COLOUR, 2, w.frame.seconds);
  }
  g.slow_since = now;
}

}  // namespace wq::app
