#include "wq_app/window/replay_watch.h"

#include <fmt/format.h>

#include "wq_app/headless/match_options.h"
#include "wq_app/window/app.h"
#include "wq_app/window/match_start.h"
#include "wq_base/log.h"
#include "wq_base/memory_purpose.h"
#include "wq_game/maps/catalogue.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/step.h"

namespace wq::app {
namespace {

constexpr std::array<u8, 3> MESSAGE_WHITE{242, 245, 248};

// The orders the replay recorded for a step number; none when it has no entry.
std::span<const sim::Intent> recorded_orders(const game::ReplayFile& replay, u32 step) {
  auto it = replay.ticks.find(step);
  return it == replay.ticks.end() ? std::span<const sim::Intent>{} : std::span<const sim::Intent>(it->second);
}

}  // namespace

Result<void> watch_replay_from(WindowState& w, const std::filesystem::path& path, bool fast_forward, u32 tick,
                               const Options* command_line) {
  // An online session keeps the window: no replay is watched beside it.
  if (w.online) return {};
  const MemoryPurpose purpose(fmt::format("opening the replay {}", path.string()));
  game::ReplayFile replay = WQ_TRY(game::opening_replay_context(game::read_replay_file(path), path));
  if (command_line) WQ_CHECK(replay_matches_options(*command_line, replay.header));
  sim::TileMap map = WQ_TRY(game::load_replay_map(replay.header, game::assets_dir() / "maps"));
  sim::Match match =
      WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), replay.header.settings));
  // Said once, in the log and in the feed when the replay plays.
  std::vector<std::string> notes;
  if (std::optional<std::string> cut = game::replay_cut_note(path, replay)) notes.push_back(std::move(*cut));
  for (std::string& note : game::replay_order_notes(replay, match.players.size(), match.map->width, match.map->height))
    notes.push_back(std::move(note));
  for (const std::string& note : notes) log::warn(LOG_WINDOW, "{}", note);
  if (!fast_forward) {
    cancel_fast_forward(w);
    finish_fast_forward(w, std::move(replay), std::move(match), std::move(notes));
    return {};
  }
  const u32 target = std::min(tick, replay.last_tick);
  w.fast_forward = std::make_unique<FastForwardJob>(
      FastForwardJob{std::move(replay), std::make_unique<sim::Match>(std::move(match)), target, std::move(notes)});
  w.hud.messages.clear();
  hud::push_feed_message(w.hud, "Fast-forwarding to that moment... (Esc to cancel)", MESSAGE_WHITE, 2, w.frame.seconds);
  return {};
}

void finish_fast_forward(WindowState& w, game::ReplayFile replay, sim::Match match, std::vector<std::string> notes) {
  const std::string map_name = replay.header.map;
  close_match(w);
  render::Renderer renderer = w.renderer_slot.take(w.gpu, w.surface_config.format);
  renderer.set_instances({});
  renderer.set_lines({});
  const bool seated = !match.settings.humans.empty();
  std::unique_ptr<MatchSession> session =
      new_match_session(std::move(renderer), std::move(match), seated ? std::optional<u16>(1) : std::nullopt);
  session->replay_playback = std::move(replay.ticks);
  session->replay_last_step = replay.last_tick;
  game::GraphicsChoices graphics = w.last_setup ? w.last_setup->graphics : w.applied_graphics;
  graphics.frame_cap = w.options.fps;
  install_match_session(w, std::move(session), map_name, graphics);
  w.hud.messages.clear();
  hud::push_feed_message(w.hud, "Watching a replay: camera free, any speed", MESSAGE_WHITE, 2, w.frame.seconds);
  for (const std::string& note : notes) hud::push_feed_message(w.hud, note, MESSAGE_WHITE, 2, w.frame.seconds);
}

void step_fast_forward(WindowState& w, std::chrono::steady_clock::duration budget) {
  if (!w.fast_forward) return;
  FastForwardJob& job = *w.fast_forward;
  const auto until = std::chrono::steady_clock::now() + budget;
  sim::Match& m = *job.match;
  // The recording's last step ends the job wherever it stands; short of it, a
  // start gate still running keeps the match stepping past the target, so that
  // the watch begins with the match under way.
  const auto at_end = [&] { return tick_number(m) >= job.replay.last_tick; };
  const auto short_of_target = [&] { return tick_number(m) < job.target || m.gate.has_value(); };
  // At least one tick a frame, so that a slow machine still gets there.
  while (!at_end() && short_of_target()) {
    const u32 next = tick_number(m) + 1;
    (void)sim::step_match(m, recorded_orders(job.replay, next));
    if (std::chrono::steady_clock::now() >= until) break;
  }
  if (!at_end() && short_of_target()) {
    if (!w.hud.messages.empty()) {
      const u32 at = tick_number(m);
      const u32 percent = job.target == 0 ? 100 : static_cast<u32>(u64{at} * 100 / job.target);
      w.hud.messages.back().text =
          fmt::format("Fast-forwarding... {}% (tick {} of {}) \u2014 Esc to cancel", percent, at, job.target);
    }
    return;
  }
  std::unique_ptr<FastForwardJob> done = std::move(w.fast_forward);
  finish_fast_forward(w, std::move(done->replay), std::move(*done->match), std::move(done->notes));
}

bool cancel_fast_forward(WindowState& w) { return std::exchange(w.fast_forward, nullptr) != nullptr; }

}  // namespace wq::app
