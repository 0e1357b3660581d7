// The HUD driver's observation of a tick, its log and its closing summary.
#include "wq_app/hud_driver/hud_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "wq_audio/clip.h"
#include "wq_audio/commands.h"
#include "wq_base/files.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_sim/event.h"
#include "wq_sim/kinds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

constexpr std::string_view TIER_NAMES[] = {"WORLD", "CHATTER", "YOURS", "ALARM"};

std::string hud_realm_name(const sim::Match& match, u16 realm) {
  return realm == 0 ? std::string("open land") : match.players.at(realm).name;
}

// The mixer's commands of the frame, its per-frame map emptied; every start
// noted in `clips`.
std::vector<audio::SoundCommand> take_frame(audio::SoundMixer& mixer, std::map<u8, ClipTally>& clips) {
  std::vector<audio::SoundCommand> commands = audio::take_sound_commands(mixer);
  for (const audio::SoundCommand& c : commands)
    if (const auto* play = std::get_if<audio::sound::Play>(&c.verb)) note_clip_start(clips, static_cast<u8>(play->clip), c.tick);
  return commands;
}

std::string clip_cell(const std::map<u8, ClipTally>& clips, u8 clip, f64 minutes) {
  const auto it = clips.find(clip);
  if (it == clips.end() || it->second.starts == 0) return "-";
  const ClipTally& c = it->second;
  return fmt::format("{} ({:.2f}/min, closest {})", c.starts, static_cast<f64>(c.starts) / minutes,
                     c.closest ? fmt::format("{:.1f}s", static_cast<f64>(*c.closest) / 10.0) : std::string("n/a"));
}

u64 all_starts(const std::map<u8, ClipTally>& clips) {
  u64 n = 0;
  for (const auto& [clip, tally] : clips) n += tally.starts;
  return n;
}

}  // namespace

void note_clip_start(std::map<u8, ClipTally>& clips, u8 clip, u32 tick) {
  ClipTally& c = clips[clip];
  ++c.starts;
  if (c.last_start) {
    const u32 gap = tick >= *c.last_start ? tick - *c.last_start : 0;
    c.closest = c.closest ? std::min(*c.closest, gap) : gap;
  }
  c.last_start = tick;
}

Result<HudDriver> new_hud_driver(const Options& options, u16 seat) {
  // The HUD as the capture builds it, without a lobby: the driver reads its
  // feed, gauges and mixers, which the lobby's choices do not touch.
  HudDriver d{.hud = hud::new_hud(game::list_map_folders(), game::MatchChoices{}, false)};
  d.hud.feed_state.message_log.emplace();
  d.hud.feed_state.world_deaths_delays.emplace();
  d.hud.sound_unavailable = true;
  d.seat = seat;
  d.script = WQ_TRY(parse_hud_script(options.hud_at));
  if (options.hud_log)
    d.file.reset(WQ_TRY(with_context(open_output_file(*options.hud_log),
                                     fmt::format("creating the HUD log {}", options.hud_log->string()))));
  return d;
}

void hud_log_line(HudDriver& driver, u32 tick, std::string_view text) {
  fmt::format_to(std::back_inserter(driver.log), "t{} {}\n", tick, text);
}

std::vector<std::pair<std::string, std::string>> threat_rows(const hud::Hud& hud, const sim::Match& match, u16 realm) {
  // The four strongest realms pushing at this one, in realm order.
  const std::vector<u16> attackers = hud::attackers_summary(match, realm);
  std::vector<std::pair<std::string, std::string>> rows = hud::collect_under_attack_labels(attackers, match);
  // Then the first two hostile Wanderburgs the HUD forecasts.
  for (usize i = 0; i < std::min<usize>(hud.wanderburg_threats.size(), 2); ++i) {
    const hud::WanderburgThreat& threat = hud.wanderburg_threats[i];
    rows.emplace_back(fmt::format("{}'s Wanderburg", hud_realm_name(match, threat.owner)),
                      hud::wanderburg_threat_line(match, threat).first);
  }
  // Then the first two satellites the HUD sees coming over.
  std::vector<hud::OrbitThreat> overhead;
  for (const hud::OverheadStrike& strike : hud.overhead_strikes)
    overhead.push_back({.owner_name = strike.owner,
                        .beam = strike.kind == static_cast<u8>(sim::SatKind::Beam),
                        .seconds = strike.seconds});
  for (auto& row : hud::orbit_threat_rows(overhead, 2)) rows.push_back(std::move(row));
  return rows;
}

void hud_driver_observe(HudDriver& d, const sim::Match& match, std::span<const sim::Event> events) {
  const u32 tick = match.tick;
  const f32 t = static_cast<f32>(tick) / 10.0f;
  if (!d.first_tick) d.first_tick = tick;

  hud::hud_event_feed(d.hud, match, d.seat, events, t);
  std::vector<hud::FeedLogLine> pushed = std::exchange(*d.hud.feed_state.message_log, {});
  for (const hud::FeedLogLine& line : pushed) {
    const u8 tier = std::min<u8>(static_cast<u8>(line.priority), 3);
    const std::string_view go = line.has_place ? " [Go]" : "";
    if (line.fresh) {
      u32* counters[] = {&d.lines_world, &d.lines_chatter, &d.lines_yours, &d.lines_alarm};
      ++*counters[tier];
      hud_log_line(d, tick, fmt::format("{} {}{}", TIER_NAMES[tier], line.text, go));
    } else {
      hud_log_line(d, tick, fmt::format("{} {}{} (folded into the line before it)", TIER_NAMES[tier], line.text, go));
    }
  }
  for (const sim::Event& e : events) {
    const auto* r = e.get_if<sim::events::Refused>();
    if (r != nullptr && r->player == d.seat) hud_log_line(d, tick, fmt::format("REFUSED {}", r->reason));
  }

  const auto rows = threat_rows(d.hud, match, d.seat);
  std::vector<std::string> keys;
  std::vector<std::string> texts;
  for (const auto& [key, text] : rows) {
    keys.push_back(key);
    texts.push_back(text);
  }
  if (!d.last_row_keys || *d.last_row_keys != keys) {
    d.most_rows = std::max<u64>(d.most_rows, rows.size());
    hud_log_line(d, tick, fmt::format("ROWS {} · {}", rows.size(), rows.empty() ? std::string("none") : fmt::format("{}", fmt::join(texts, " | "))));
    d.last_row_keys = std::move(keys);
  }

  const hud::GoalGauge gauge = hud::goal_gauge(match, d.seat);
  if (!d.last_goal_label || gauge.label != *d.last_goal_label || tick % 600 == 0 || gauge.alert != d.last_goal_losing) {
    hud_log_line(d, tick, fmt::format("GOAL {} {}{} · phone \"{}\" · line \"{}\"", gauge.label, gauge.figure,
                                      gauge.alert ? " (losing)" : "", gauge.compact, gauge.summary));
    d.last_goal_label = gauge.label;
    d.last_goal_losing = gauge.alert;
  }

  const audio::Listener ears{.screen_place = [](f32, f32) -> std::optional<std::pair<f32, f32>> { return std::nullopt; },
                             .camera_distance = std::numeric_limits<f32>::infinity(),
                             .player = d.seat};
  const audio::Listener camera{.screen_place = [](f32, f32) -> std::optional<std::pair<f32, f32>> { return std::pair{0.4f, 0.0f}; },
                               .camera_distance = 100.0f,
                               .player = d.seat};
  audio::sound_mixer_frame(d.seat_mixer, match, events, ears);
  audio::sound_mixer_frame(d.camera_mixer, match, events, camera);
  take_frame(d.camera_mixer, d.camera_clips);
  for (const audio::SoundCommand& c : take_frame(d.seat_mixer, d.seat_clips)) {
    const std::string line = audio::sound_command_line(c);
    const usize space = line.find(' ');
    const std::string rest = space == std::string::npos ? line : line.substr(space + 1);
    if (rest.starts_with("play ")) ++d.sounds_started;
    hud_log_line(d, c.tick, "SOUND " + rest);
  }
}

std::vector<std::string> hud_log_summary(HudDriver& d, const sim::Match& match) {
  const u32 now = match.tick;
  const u32 ticks = d.first_tick ? std::max<u32>(now >= *d.first_tick ? now - *d.first_tick : 0, 1) : 1;
  const f64 minutes = static_cast<f64>(ticks) / 600.0;
  const auto rate = [&](u64 n) { return static_cast<f64>(n) / minutes; };
  std::vector<std::string> out;

  const std::optional<std::vector<f32>> waits = std::exchange(d.hud.feed_state.world_deaths_delays, std::nullopt);
  if (!waits || waits->empty()) {
    out.emplace_back("realm deaths told: none this run");
  } else {
    f32 worst = 0.0f, sum = 0.0f;
    for (const f32 w : *waits) {
      worst = std::max(worst, w);
      sum += w;
    }
    out.push_back(fmt::format("realm deaths told: {} batches, {:.1f}s worst wait from first death to told, {:.1f}s mean",
                              waits->size(), worst, sum / static_cast<f32>(waits->size())));
  }
  out.emplace_back("sounds started, by clip: as the seat | with a camera on everything");
  for (u8 clip = 0; clip < audio::CLIP_COUNT; ++clip) {
    const auto starts = [&](const std::map<u8, ClipTally>& m) { const auto it = m.find(clip); return it == m.end() ? 0u : it->second.starts; };
    if (starts(d.seat_clips) + starts(d.camera_clips) == 0) continue;
    out.push_back(fmt::format("{:<14} {} | {}", audio::clip_file_name(static_cast<audio::SoundClip>(clip)),
                              clip_cell(d.seat_clips, clip, minutes), clip_cell(d.camera_clips, clip, minutes)));
  }
  const u64 seat_all = all_starts(d.seat_clips), camera_all = all_starts(d.camera_clips);
  out.push_back(fmt::format("all clips {} ({:.2f}/min) | {} ({:.2f}/min)", seat_all, rate(seat_all), camera_all, rate(camera_all)));
  out.push_back(fmt::format("hud log for {} (seat {}) over {:.1f} minutes", hud_realm_name(match, d.seat), d.seat, minutes));
  out.push_back(fmt::format("lines pushed: alarm (INTERRUPT) {} ({:.1f}/min), yours (NOTICE) {} ({:.1f}/min), chatter {} "
                            "({:.1f}/min), world (WORLD) {} total ({:.1f}/min)",
                            d.lines_alarm, rate(d.lines_alarm), d.lines_yours, rate(d.lines_yours), d.lines_chatter,
                            rate(d.lines_chatter), d.lines_world, rate(d.lines_world)));
  out.push_back(fmt::format("alarm rows: at most {} at once", d.most_rows));
  out.push_back(fmt::format("inputs: X pressed {}, retaliate pressed {}, rings opened {} (chosen {}, closed without a choice {})",
                            d.x_pressed, d.retaliate_pressed, d.rings_opened, d.rings_chosen, d.rings_closed_empty));
  out.push_back(fmt::format("sounds started: {}", d.sounds_started));
  return out;
}

Result<void> finish_hud_log(HudDriver& d, const std::function<void(std::string_view)>& print, const sim::Match& match, const std::filesystem::path& path) {
  for (const std::string& line : hud_log_summary(d, match)) {
    print(fmt::format("  {}\n", line));
    fmt::format_to(std::back_inserter(d.log), "# {}\n", line);
  }
  const auto failure = [&](int code) {
    return tl::unexpected(Error(system_sentence(code)).context(fmt::format("writing the HUD log {}", path.string())));
  };
  // Opened with the driver when the options named it; else now.
  std::FILE* f = d.file.release();
  if (f == nullptr)
    f = WQ_TRY(with_context(open_output_file(path), fmt::format("writing the HUD log {}", path.string())));
  const bool written = std::fwrite(d.log.data(), 1, d.log.size(), f) == d.log.size();
  const int code = errno;
  if (std::fclose(f) != 0 || !written) return failure(written ? errno : code);
  print(fmt::format("  wrote the HUD log to {}\n", one_line_text(path.string())));
  return {};
}

}  // namespace wq::app
