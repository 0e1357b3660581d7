#include "wq_app/captures/perf_play.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/framing.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/nuke_trace.h"
#include "wq_app/captures/staging.h"
#include "wq_app/window/app.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/pictures.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_base/log.h"
#include "wq_base/numeric.h"
#include "wq_base/text.h"
#include "wq_game/frame_profile.h"
#include "wq_game/maps/catalogue.h"
#include "wq_render/renderer.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/widgets/theme.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

static_assert(LeaveOut::SKY == render::Renderer::LEAVE_SKY && LeaveOut::GROUND == render::Renderer::LEAVE_GROUND &&
              LeaveOut::LINES == render::Renderer::LEAVE_LINES && LeaveOut::MODELS == render::Renderer::LEAVE_MODELS &&
              LeaveOut::BLIT == render::Renderer::LEAVE_BLIT);

f64 millis_since(Clock::time_point from) { return std::chrono::duration<f64, std::milli>(Clock::now() - from).count(); }

void say_text(const CaptureWorld& w, std::string_view text) {
  while (!text.empty()) {
    const usize end = text.find('\n');
    w.say(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

f32 game_time(const sim::Match& m) { return static_cast<f32>(m.tick) * TICK_SECONDS; }

// The card of the largest nation: kept while its realm lives and is seated.
void keep_nation_card(CaptureWorld& w, u16 player) {
  const sim::Match& m = w.match();
  view::View& v = w.view();
  if (v.highlight && *v.highlight < m.players.size() && m.players[*v.highlight].alive && m.players[*v.highlight].seated)
    return;
  const std::optional<u16> card = largest_nation_card(m, player);
  view::set_flag_highlight(v, m, card.has_value(), card.value_or(0));
  if (view::update_flag_map(v, m)) v.gpu().flush_map_uploads();
}

// Step 5 of the set-up: ticks played unmeasured and undrawn.
void play_unmeasured(CaptureWorld& w, u32 ticks, const AdvanceServices& services) {
  MatchSession& s = *w.session;
  view::View& v = w.view();
  for (u32 k = 0; k < ticks && !s.match.winner; ++k) {
    s.tick_clock = 0;
    const f32 t = game_time(s.match);
    advance_match(s, TICK_SECONDS, t, t, services);
    while (s.deferred) run_deferred_tick_work(s, services);
    if (view::refresh_atlantis_and_flags(w.view(), w.match())) (void)w.gpu->device.poll(render::gpu::Maintain::Wait);
    view::step_view_orbit(v, s.match, game_time(s.match));
  }
  w.say(fmt::format("perf from tick {}", s.match.tick));
}

// The closing lines of a stretch, or of the end: the ground line and the profile.
void ground_and_profile(const CaptureWorld& w) {
  w.say(fmt::format("perf   {}", ground_stats_line(*w.session)));
  game::print_frame_profile(fmt::format("lanes to tick {}", w.match().tick));
}

}  // namespace

void add_lane_frame(FrameTimes& lane, f64 work, f64 own, f64 gpu, f64 previous_gpu) {
  const f64 serial = work + own + gpu;
  const f64 overlapped = std::max(work, previous_gpu) + own;
  lane.all.add(serial);
  lane.window_order.add(overlapped);
  if (serial > FRAME_BUDGET_MS) ++lane.over_budget;
  if (overlapped > FRAME_BUDGET_MS) ++lane.over_budget_window_order;
}

std::optional<std::pair<f32, f32>> largest_front_centre(const sim::Match& m, u16 realm) {
  const sim::AttackState* best = nullptr;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0 || (a.attacker != realm && a.target != realm)) continue;
    if (!best || a.front.size() > best->front.size() || (a.front.size() == best->front.size() && a.id > best->id))
      best = &a;
  }
  if (!best) return std::nullopt;
  return front_tiles_centre(*m.map, *best).value_or(std::pair{0.0f, 0.0f});
}

std::optional<u16> largest_nation_card(const sim::Match& m, u16 player) {
  for (const u16 id : sim::standings_realm_ids(m))
    if (id != player && id < m.players.size() && m.players[id].kind == sim::RealmKind::Nation) return id;
  return std::nullopt;
}

std::string leave_out_text(const LeaveOut& l) {
  return fmt::format("LeaveOut {{ renderer: {}, hud: {}, flags: {} }}", l.parts, l.hud, l.flags);
}

f64 gpu_burst(const render::CaptureTarget& target, render::Renderer& renderer, const render::Camera& camera,
              u32 frames) {
  const render::FrameTarget frame_target{target.color_view, target.depth_view, target.width, target.height};
  const render::FrameView view{.camera = camera, .seconds = 0.0f, .tick = 0, .sun = CAPTURE_SUN};
  return measure_frames(renderer, frame_target, view, frames).first;
}

Result<void> perf_play_run(const Options& o, CaptureWorld& w, const std::filesystem::path& path, u32 every) {
  MatchSession& s = *w.session;
  sim::Match& m = s.match;
  view::View& v = s.view;
  // 1. The capture target.
  w.target = render::capture_target(w.gpu->device, w.size.first, w.size.second);
  // 2. The camera.
  render::Camera camera = fitted_or_focus_camera(w, o);
  // 3. The HUD player.
  if (o.hud_as_player) {
    const u16 realm = o.hud_seat.value_or(1);
    if (realm >= m.players.size())
      return fail(fmt::format("--hud-seat {} is no realm of this match (it has realms 0 to {})", realm,
                              m.players.size() - 1));
    w.hud_player = realm;
    s.local_realm = realm;
    v.viewer = realm;
    w.say(fmt::format("perf seat: realm {}, {}", realm, m.players[realm].name));
  }
  // 4. The camera written into the world.
  const auto place_camera = [&] {
    w.camera = camera;
    v.front_focus = {camera.target.x, camera.target.z};
    s.camera_snapshot = CameraSnapshot{camera, w.size.first, w.size.second};
  };
  place_camera();
  const AdvanceServices services{.hud = &w.hud, .audio = &w.audio};
  // 5. The unmeasured start.
  if (o.perf_from > 0) play_unmeasured(w, o.perf_from, services);
  // 6. What is left out of every frame.
  const LeaveOut& left = o.leave_out;
  v.gpu().left_out = left.parts;
  if (left.parts != 0 || left.hud || left.flags) w.say(fmt::format("perf leaves out {}", leave_out_text(left)));
  // 7. The interface painter.
  std::unique_ptr<ui::Context> gui;
  std::unique_ptr<ui::GuiRenderer> painter;
  std::optional<MeasuredHud> bundle;
  if (o.hud && !left.hud) {
    const CaptureInterfaceScale scale = capture_interface_scale(o);
    gui = std::make_unique<ui::Context>();
    ui::install_fonts(*gui, ui::FontSources::standard(game::assets_dir()));
    w.hud.beam_picture = load_excuse_me_texture(*gui);
    painter = std::make_unique<ui::GuiRenderer>(w.gpu->device, w.target->color.format());
    bundle = MeasuredHud{.painter = painter.get(), .gui = gui.get(), .pixels_per_point = scale.pixels_per_point};
    bundle->inputs = CaptureFrameInputs{.gpu = w.gpu,
                                        .target = &*w.target,
                                        .session = w.session.get(),
                                        .camera = camera,
                                        .width = scale.points.first,
                                        .height = scale.points.second};
    bundle->inputs.base.screen_size_px = {static_cast<f32>(w.size.first), static_cast<f32>(w.size.second)};
    bundle->inputs.base.native_pixels_per_point = scale.pixels_per_point;
  }
  // 8. The counters and the spread.
  PerfReport report;
  const PerfLimits limits{o.perf_limit_ms, o.perf_limit_mb, o.perf_limit_growth_mb};
  const u32 stretch = std::max<u32>(every, 1);
  s.spread = !o.no_spread;

  const auto draw = [&]() {
    return measured_capture_frame(*w.gpu, *w.target, camera, s, w.hud, bundle ? &*bundle : nullptr, w.size.first,
                                  w.size.second, game_time(m));
  };
  const auto started = Clock::now();
  u32 measured = 0;
  f64 previous_gpu = 0;
  while (measured < o.ticks && !m.winner) {
    PerfStretch& cur = report.current;
    // 1. The tick.
    const auto tick_started = Clock::now();
    s.tick_clock = 0;
    advance_match(s, TICK_SECONDS, game_time(m), game_time(m), services);
    if (!left.flags) view::refresh_atlantis_and_flags(w.view(), w.match());
    const f64 tick_ms = millis_since(tick_started);
    cur.ticks.add(tick_ms);
    const auto frame_started = Clock::now();
    // 2. The camera follows the HUD player's largest front.
    if (!o.focus && w.hud_player && m.tick % 100 == 0)
      if (const std::optional<std::pair<f32, f32>> centre = largest_front_centre(m, *w.hud_player)) {
        camera.target = view::ground_height_at(v, centre->first, centre->second);
        camera.distance = o.focus_city.value_or(160.0f);
        place_camera();
      }
    // 3. The largest nation's card.
    if (o.hud_as_player && w.hud_player) keep_nation_card(w, *w.hud_player);
    // 4. The salvo round the camera.
    if (o.perf_nukes && m.tick % 60 == 0)
      perf_nuke_salvo(m, sat_cast<i32>(camera.target.x), sat_cast<i32>(camera.target.z));
    // 5. The line widths for this frame.
    view_render_scale(v, camera, o, w.tier);
    // 6, 7. The tick's frame.
    const FrameMillis f = draw();
    const f64 own = millis_since(frame_started) - f.gpu_wait_ms;
    cur.frames.add(own + f.gpu_wait_ms);
    add_lane_frame(cur.tick_frame, tick_ms, own, f.gpu_wait_ms, previous_gpu);
    ++measured;
    previous_gpu = f.gpu_wait_ms;
    // 8. The put-off work, a step and a frame at a time.
    while (s.deferred) {
      const auto step_started = Clock::now();
      run_deferred_tick_work(s, services);
      if (!left.flags) view::refresh_atlantis_and_flags(w.view(), w.match());
      const f64 step_ms = millis_since(step_started);
      cur.put_off.add(step_ms);
      const FrameMillis after = draw();
      cur.frames.add(after.cpu_ms + after.gpu_wait_ms);
      add_lane_frame(cur.frames_after, step_ms, after.cpu_ms, after.gpu_wait_ms, previous_gpu);
      previous_gpu = after.gpu_wait_ms;
    }
    // 9. A stretch ends.
    if (m.tick > 0 && m.tick % stretch == 0) {
      say_text(w, frame_budget_report(report, m.tick, holdings_text(v, w.hud, s.sound_mixer), process_memory()));
      w.say(fmt::format("perf   {}", instance_line(v)));
      ground_and_profile(w);
    }
  }

  // The end. 1. The log line.
  log::info(LOG_WINDOW, "{} ticks in {:.2f}s", m.tick, std::chrono::duration<f64>(Clock::now() - started).count());
  // 2. The GPU burst.
  if (o.gpu_burst > 0) {
    render::Renderer& r = v.gpu();
    const f64 warm = gpu_burst(*w.target, r, camera, o.gpu_burst);
    const f64 busy = gpu_burst(*w.target, r, camera, o.gpu_burst);
    const render::TargetSize scene =
        render::scaled_size(w.size.first, w.size.second, r.effective_render_scale(w.size.first, w.size.second));
    w.say(fmt::format("perf gpu burst: {} frames of the scene at {}x{} (scale {:.2f}, the scene {}x{}, drawn up {}) back "
                      "to back, {:.2f} ms a frame ({:.2f} while warming up)",
                      o.gpu_burst, w.size.first, w.size.second, r.render_scale, scene.width, scene.height,
                      r.one_tap_blit ? "with one tap" : "Catmull-Rom", busy, warm));
  }
  // 3, 4. The verdict, the ground line and the profile.
  say_text(w, budget_verdict(report, m.tick, holdings_text(v, w.hud, s.sound_mixer), process_memory()));
  ground_and_profile(w);
  // 5, 6. The capture and its line.
  WQ_CHECK(render::read_capture(*w.target, *w.gpu, path));
  u32 alive = 0;
  for (usize id = 1; id < m.players.size(); ++id) alive += m.players[id].alive ? 1 : 0;
  std::string seat;
  if (w.hud_player)
    seat = fmt::format(", seat {} {}", *w.hud_player, m.players[*w.hud_player].alive ? "alive" : "fallen");
  w.say(fmt::format("wrote {} ({} players alive, tick {}{})", one_line_text(path.string()), alive, m.tick, seat));
  // 7. The limits.
  const LimitsReport checked = perf_limits_report(report, limits);
  say_text(w, checked.text);
  if (checked.error) return fail(*checked.error);
  return {};
}

}  // namespace wq::app
