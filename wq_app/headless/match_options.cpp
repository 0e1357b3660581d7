#include "wq_app/headless/match_options.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_sim/rules.h"

namespace wq::app {
namespace {

// A count of seconds or minutes in ticks; a count too large for the tick
// counter gives the largest one instead of wrapping round to a short clock.
u32 ticks_of(u32 count, u32 ticks_each) {
  return static_cast<u32>(std::min<u64>(static_cast<u64>(count) * ticks_each, UINT32_MAX));
}

u32 grid_of(const Options& o) { return static_cast<u32>(o.res); }

constexpr std::string_view MATCH_OPTIONS_LOG_TARGET = "wq_app::headless";
// `--nations` at this count means every nation of the map.
constexpr u32 ALL_NATIONS = 999;

Result<sim::modes::ModesData> read_starts_file(const Options& o) {
  const std::filesystem::path& path = *o.starts_file;
  auto bytes = starts_file_context(read_regular_file(path, u64{16} << 20), path);
  if (!bytes) return tl::unexpected(std::move(bytes).error());
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // A file named on purpose that is no JSON at all stops the run: free starts
  // in its place would blame the map's own file for it.
  if (auto parsed = json::parse_tree(text); !parsed)
    return fail(fmt::format("--starts-file {} is not valid JSON ({})", path.string(), parsed.error().to_string()));
  return game::read_map_modes(text, o.map, path.string());
}

}  // namespace

Result<void> apply_starts_file(const Options& o) {
  if (!o.starts_file) return {};
  game::install_map_modes(o.map, WQ_TRY(read_starts_file(o)));
  return {};
}

Result<std::optional<sim::Starts>> starts_from_options(const Options& o, const sim::Settings& s) {
  if (!o.starts && !o.starts_file) return game::mode_places_for(o.map, grid_of(o), s);
  game::SharedModes modes;
  if (o.starts_file) {
    modes = std::make_shared<const sim::modes::ModesData>(WQ_TRY(read_starts_file(o)));
  } else {
    modes = game::cached_map_modes(o.map).first;
  }
  sim::Mode mode = s.mode;
  if (o.starts == "flag") mode = sim::Mode::CaptureTheFlag;
  if (o.starts == "whiteout") mode = sim::Mode::Whiteout;
  std::optional<sim::Starts> starts =
      sim::modes::mode_places_by_detail(*modes, mode, game::start_seats(s, game::map_nations(o.map)), grid_of(o));
  if (!starts && (o.starts == "flag" || o.starts == "whiteout")) {
    return fail(fmt::format("--starts {}: {} has no \"{}\" points in its modes.json", *o.starts, o.map, *o.starts));
  }
  return starts;
}

u32 arrival_tick(const Options& o) {
  u64 ticks = 10 * 900;
  if (o.arrival_secs)
    ticks = u64{10} * *o.arrival_secs;
  else if (o.arrival)
    ticks = u64{600} * *o.arrival;
  return static_cast<u32>(std::min<u64>(ticks, INT32_MAX));
}

void respace_invasions(sim::Outsiders& plan, u32 gap_secs) {
  // The map's plans space the invaders by five minutes; each step becomes N seconds.
  const u64 step = u64{10} * gap_secs;
  for (sim::Outsider& entry : plan.cast)
    entry.after_ticks = static_cast<u32>(std::min<u64>(u64{entry.after_ticks / 3000} * step, UINT32_MAX));
}

std::optional<sim::Outsiders> outsiders_from_options(const Options& o, const sim::Settings& s) {
  std::optional<sim::Outsiders> plan =
      game::map_mode_plan(o.map, grid_of(o), s.mode, arrival_tick(o), o.strength == sim::Strength::Brutal);
  if (plan && o.invasion_gap_secs) respace_invasions(*plan, *o.invasion_gap_secs);
  return plan;
}

namespace {

// More nations asked for than the map has: the match seats them all, and says
// so. Headless only: in the window the player may still change the map and the
// field before the match, and the lobby shows what it seats.
void note_nations_seated(const Options& o) {
  if (!(o.headless || o.playtest) || o.nations == ALL_NATIONS || !o.was_named("--nations")) return;
  const u32 on_map = game::map_nations(o.map);
  if (on_map == 0 || o.nations <= on_map) return;
  log::warn(MATCH_OPTIONS_LOG_TARGET, "--nations {}: the map {} has {} nations; all {} are seated", o.nations,
            game::map_display_name(o.map), on_map, on_map);
}

}  // namespace

sim::Settings settings_from_options(const Options& o) {
  note_nations_seated(o);
  const bool headless = o.headless || o.playtest;
  sim::Settings s = sim::default_settings();
  s.seed = o.seed;
  s.bots = o.bots;
  s.nations = o.nations;
  s.difficulty = o.difficulty;
  s.spawn_immunity_ticks = 50;
  s.infinite_gold = o.infinite_gold;
  s.disabled = o.disable;
  s.win_percent = 80.0;
  s.teams = o.teams;
  s.instant_build = false;
  s.instant_research = o.instant_research;
  s.hegemony = o.hegemony;
  s.cultures = o.cultures;
  s.scenario.reset();
  s = sim::settings_without_bot_rules(std::move(s));
  s.mode = o.mode;
  s.team_of = o.team_of;
  s.ai_teams = o.ai_teams;
  s.side_win_percent = o.teams != 0 ? std::optional<f64>(75.0) : std::nullopt;
  s.vs_ai = o.vs_ai;
  s.starts.reset();
  s.outsiders.reset();
  s.peace_on_arrival = o.peace_on_arrival;
  s.start_gate.reset();

  // The humans.
  s.humans.clear();
  if (headless) {
    if (!o.team_of.empty()) {
      for (usize i = 1; i <= o.team_of.size(); ++i) s.humans.push_back(fmt::format("Seat {}", i));
    } else if ((o.advised_human || o.vs_ai) && !o.playtest) {
      s.humans.push_back("Seat 1");
    }
  } else if (!o.spectate) {
    s.humans.push_back(o.name);
  }

  // The spawn phase, in ticks of a tenth of a second.
  if (headless || (o.spectate && !o.capture))
    s.spawn_phase_ticks = 3;
  else
    s.spawn_phase_ticks = ticks_of(o.spawn_seconds, 10);

  // The match clock.
  if (o.match_minutes) {
    s.match_ticks = ticks_of(*o.match_minutes, 600);
  } else if (headless) {
    s.match_ticks = 0;
  } else {
    // Thirty minutes on the whole world, whatever the mode, as the window's
    // own set-up gives it.
    u32 map_count = game::map_nations(o.map);
    s.match_ticks = (o.map == "world" && std::min(o.nations, map_count) >= 72) ? 18000 : 0;
  }

  // The start grace.
  s.early_grace_ticks = 0;
  if (o.early_grace) {
    switch (o.difficulty) {
      case sim::Difficulty::Easy: s.early_grace_ticks = 1800; break;
      case sim::Difficulty::Medium: s.early_grace_ticks = 900; break;
      case sim::Difficulty::Hard:
      case sim::Difficulty::Impossible: s.early_grace_ticks = 0; break;
    }
  }

  // Cultures for named realms; the human's own comes last.
  s.culture_for = o.culture_for;
  if (o.culture && !headless && !o.spectate) s.culture_for.emplace_back(o.name, *o.culture);
  return s;
}

}  // namespace wq::app
