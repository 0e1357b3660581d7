#include "wq_app/window/session.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "wq_app/window/app.h"
#include "wq_app/window/projections.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_render/renderer.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/step.h"

namespace wq::app {

MatchSession::MatchSession(sim::Match m, view::View v, std::optional<u16> local)
    : match(std::move(m)), view(std::move(v)), local_realm(local) {}

MatchSession::~MatchSession() { finish_replay_recording(*this); }

std::unique_ptr<MatchSession> new_match_session(render::Renderer renderer, sim::Match match,
                                                std::optional<u16> local_realm) {
  view::View view = view::new_view(std::move(renderer), match);
  return std::make_unique<MatchSession>(std::move(match), std::move(view), local_realm);
}

Result<std::unique_ptr<MatchSession>> build_match_session(const render::GpuHandles& gpu,
                                                          render::gpu::TextureFormat format,
                                                          std::shared_ptr<const sim::TileMap> map, sim::Settings settings) {
  render::Renderer renderer = render::create_renderer(gpu, format);
  const bool seated = !settings.humans.empty();
  sim::Match match = WQ_TRY(sim::build_match(std::move(map), std::move(settings)));
  return new_match_session(std::move(renderer), std::move(match), seated ? std::optional<u16>(1) : std::nullopt);
}

u32 tick_number(const sim::Match& match) { return match.tick + match.gate_turns; }

// ---- replay recording

namespace {

game::ReplayHeader recording_header(const MatchSession& s, const std::string& map_name, sim::Resolution resolution) {
  return {.version = game::REPLAY_VERSION,
          .map = map_name,
          .res = resolution,
          .settings = s.match.settings,
          .grid = game::ReplayGrid{s.match.map->width, s.match.map->height}};
}

// An open recording is closed as it stands (no end line) and the new one kept;
// a recording that could not start is logged and leaves none.
void keep_recording(MatchSession& s, Result<game::ReplayWriter> writer, const std::string& where) {
  if (!writer) {
    log::warn(LOG_WINDOW, "could not start recording a replay{}: {}", where, writer.error().chained());
    s.replay_path.reset();
    return;
  }
  s.replay_writer.reset();
  s.replay_path = writer->path();
  s.replay_writer.emplace(std::move(*writer));
}

}  // namespace

void start_replay_recording(MatchSession& s, const std::filesystem::path& path, const std::string& map_name,
                            sim::Resolution resolution, game::ReplayCreate how) {
  keep_recording(s, game::write_replay_file(path, recording_header(s, map_name, resolution), how), " to " + path.string());
}

void start_replay_recording(MatchSession& s, u64 number, const std::string& map_name, sim::Resolution resolution) {
  keep_recording(s, game::start_replay_file(number, recording_header(s, map_name, resolution)), "");
}

void finish_replay_recording(MatchSession& s) {
  if (!s.replay_writer) return;
  game::ReplayWriter writer = std::move(*s.replay_writer);
  s.replay_writer.reset();
  if (auto done = game::finish_replay(std::move(writer), tick_number(s.match)); !done)
    log::warn(LOG_WINDOW, "could not finish the replay file: {}", done.error().chained());
}

namespace {

void replay_failed(MatchSession& s, const Error& e) {
  log::warn(LOG_WINDOW, "could not write to the replay file: {}", e.chained());
  s.replay_writer.reset();
}

// The view's owner and map-feature rows drained for one step of the view.
struct DrainedRows {
  std::vector<sim::RowSpan> owners;
  std::vector<sim::RowSpan> features;
};
DrainedRows drain_rows(sim::Match& m) { return {sim::take_owner_row_spans(m), sim::take_dirty_row_spans(m)}; }

// The watched recording has no step left: the clock stands still.
void stop_at_replay_end(MatchSession& s, const AdvanceServices& services, f32 hud_time) {
  s.tick_clock = 0;
  if (std::exchange(s.replay_ended, true)) return;
  const std::string text = fmt::format(fmt::runtime(REPLAY_END_TEXT), s.replay_last_step.value_or(0));
  log::info(LOG_WINDOW, "{}", text);
  if (services.hud) hud::push_feed_message(*services.hud, text, {242, 245, 248}, 2, hud_time);
}


// At the start gate's choosing phase the HUD makes the player's choice itself
// in the gate's last two ticks, and the next frame sends it. A frame that runs
// several ticks (a slow frame, a faster game speed) stops there until the
// choice is made, so that the HUD's frame in between sees those ticks.
bool gate_choice_waits(const MatchSession& s, const AdvanceServices& services) {
  const sim::Match& m = s.match;
  if (!services.hud || s.replay_playback || !s.local_realm || *s.local_realm >= m.players.size()) return false;
  if (!m.gate || m.gate->phase != 1 || !m.settings.cultures) return false;
  return services.hud->culture_choice == 255 && m.players[*s.local_realm].culture == sim::Culture::None &&
         sim::start_gate_remaining(m) < 2;
}
}  // namespace

audio::Listener sound_listener(const MatchSession& s) {
  audio::Listener l{.screen_place = {}, .camera_distance = std::numeric_limits<f32>::infinity(), .player = s.local_realm};
  if (!s.camera_snapshot || s.camera_snapshot->width == 0 || s.camera_snapshot->height == 0) return l;
  const CameraSnapshot& snap = *s.camera_snapshot;
  l.camera_distance = snap.camera.distance;
  const CameraView camera = camera_view(snap.camera, snap.width, snap.height);
  l.screen_place = [&view = s.view, camera](f32 x, f32 z) -> std::optional<std::pair<f32, f32>> {
    const std::optional<OffCentre> place = screen_offcentre(view, camera, x, z);
    if (!place) return std::nullopt;
    return std::pair{place->off, place->pan};
  };
  return l;
}

void hud_digest(MatchSession& s, const AdvanceServices& services, std::span<const sim::Event> events, f32 hud_time) {
  game::ScopeTimer stage(game::FrameStage::HudDigest);
  if (services.hud) hud::hud_event_feed(*services.hud, s.match, s.local_realm, events, hud_time);
}

void turn_view_and_sound(MatchSession& s, std::span<const sim::Event> events, f32 view_time, bool sound,
                         bool light_frame) {
  const DrainedRows rows = drain_rows(s.match);
  const bool light = light_frame && !sound;
  view::advance_view(s.view, s.match, view_time, events, light, rows.owners, rows.features);
  if (!sound) return;
  game::ScopeTimer stage(game::FrameStage::Sound);
  audio::sound_mixer_frame(s.sound_mixer, s.match, events, sound_listener(s));
}

void capture_tick_sound(MatchSession& s, std::span<const sim::Event> events, const audio::Listener& listener) {
  audio::sound_mixer_frame(s.sound_mixer, s.match, events, listener);
}

void tick_view_and_sound(MatchSession& s, std::span<const sim::Event> events, f32 view_time) {
  const DrainedRows rows = drain_rows(s.match);
  view::advance_view(s.view, s.match, view_time, events, false, rows.owners, rows.features);
  // The sound stage: the tick's sounds placed by the camera snapshot.
  game::ScopeTimer stage(game::FrameStage::Sound);
  audio::sound_mixer_frame(s.sound_mixer, s.match, events, sound_listener(s));
}

void run_deferred_tick_work(MatchSession& s, const AdvanceServices& services) {
  if (!s.deferred) return;
  DeferredTickWork work = std::move(*s.deferred);
  s.deferred.reset();
  if (!work.first_half_done) {
    tick_view_and_sound(s, work.events, work.view_time);
    work.first_half_done = true;
    s.deferred = std::move(work);
    return;
  }
  hud_digest(s, services, work.events, work.hud_time);
}

void advance_match(MatchSession& s, f32 time, f32 view_time, f32 hud_time, const AdvanceServices& services) {
  const SliderRequest sliders = std::exchange(s.slider_request, SliderRequest::None);
  if (sliders != SliderRequest::None && s.local_realm && !s.replay_playback && services.hud) {
    for (sim::Action& a : hud::sync_hud_sliders(*services.hud, s.match, *s.local_realm, sliders == SliderRequest::Pull))
      s.slider_orders.push_back({*s.local_realm, std::move(a)});
  }
  s.tick_clock += time;
  run_deferred_tick_work(s, services);

  u32 ran = 0;
  while (s.tick_clock >= TICK_SECONDS && ran < TICKS_A_FRAME) {
    if (ran > 0 && gate_choice_waits(s, services)) break;
    if (s.replay_playback && s.replay_last_step && tick_number(s.match) >= *s.replay_last_step) {
      stop_at_replay_end(s, services, hud_time);
      break;
    }
    while (s.deferred) run_deferred_tick_work(s, services);
    s.tick_clock -= TICK_SECONDS;
    const u32 next = tick_number(s.match) + 1;
    std::vector<sim::Intent> orders;
    if (!s.replay_playback) {
      orders = std::exchange(s.slider_orders, {});
      std::vector<sim::Intent> pending = std::exchange(s.pending, {});
      // A running campaign lesson holds back what it does not teach yet.
      if (services.hud && services.hud->mission_run && !pending.empty())
        pending = hud::campaign::apply_lesson_filters(std::move(pending), *services.hud->mission_run, s.match,
                                                      services.hud->story);
      for (sim::Intent& i : pending) orders.push_back(std::move(i));
    } else {
      s.pending.clear();
      if (auto it = s.replay_playback->find(next); it != s.replay_playback->end()) orders = it->second;
    }
    if (s.replay_writer)
      if (auto wrote = game::append_replay_lines(*s.replay_writer, next, orders); !wrote)
        replay_failed(s, wrote.error());

    const bool had_winner = s.match.winner.has_value();
    std::vector<sim::Event> events;
    {
      game::ScopeTimer stage(game::FrameStage::SimTick);
      events = sim::step_match(s.match, orders);
    }
    if (!had_winner && s.match.winner && s.replay_writer)
      if (auto wrote = game::write_replay_end(*s.replay_writer, tick_number(s.match)); !wrote)
        replay_failed(s, wrote.error());
    // The tick's hook, then its follow-up, now or in the next frames.
    if (services.after_tick) services.after_tick(s, events);
    if (s.spread) {
      s.deferred = DeferredTickWork{std::move(events), view_time, hud_time, false};
    } else {
      hud_digest(s, services, events, hud_time);
      tick_view_and_sound(s, events, view_time);
    }
    ++ran;
  }
  for (audio::SoundCommand& c : audio::take_sound_commands(s.sound_mixer)) s.sound_commands.push_back(std::move(c));
  if (services.audio) apply_sound_commands(*services.audio, std::exchange(s.sound_commands, {}));
  s.backlog = std::max(s.tick_clock - TICK_SECONDS, 0.0f);
}

}  // namespace wq::app
