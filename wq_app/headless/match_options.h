#pragma once
// The match settings of a fresh offline match, from the command line: the one
// place where the match options become match rules, for the headless match,
// the playtest, the windowed game and the capture run alike. Callers may change
// the record afterwards (the playtest renames its human, the window seats its
// player); a replay never comes through here.

#include <filesystem>
#include <optional>
#include <string_view>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_sim/setup/settings.h"

namespace wq::game {
struct ReplayHeader;
}

namespace wq::app {

// Builds the settings from the options. Reads one file: on the road where the
// default match clock may apply (neither headless nor --match-minutes), the
// manifest of the chosen map, for its nation count. Never fails.
sim::Settings settings_from_options(const Options& o);

// The reading of the file named by `--starts-file`: a failure gains the
// sentence "--starts-file PATH" as its outermost message; a success passes.
template <class T>
Result<T> starts_file_context(Result<T> r, const std::filesystem::path& path) {
  return with_context(std::move(r), "--starts-file " + path.string());
}

// `--starts-file`: reads the file and puts it in the place of the map's own
// mode data for the rest of the process. Nothing without the option.
Result<void> apply_starts_file(const Options& o);

// The fixed starts of a match from `--starts` and `--starts-file`, else the
// map's default starts. `--starts flag|whiteout` on a map or file without
// points for that mode is refused.
Result<std::optional<sim::Starts>> starts_from_options(const Options& o, const sim::Settings& s);

// The tick at which the invaders of the map's mode plan arrive: 10 × N with
// `--arrival-secs N`, else 10 × 60 × M with `--arrival M`, else 15 minutes;
// at most the largest 32-bit signed tick.
u32 arrival_tick(const Options& options);
// The invaders of a Neighbours match on the map, arriving after `--arrival-secs`,
// `--arrival` minutes or 15 minutes; `--invasion-gap-secs` respaces the cast.
std::optional<sim::Outsiders> outsiders_from_options(const Options& o, const sim::Settings& s);
// `--invasion-gap-secs N`: the later waves of a plan, spaced five minutes apart
// by the map, come N seconds apart instead.
void respace_invasions(sim::Outsiders& plan, u32 gap_secs);

// A replay plays on the map and grid it was recorded on, with its seed, its
// bots and the rest of the settings it was recorded with: a --map, --res,
// --seed or --bots that names another is refused, naming both ("--seed 9: the
// replay r.jsonl was recorded with the seed 11"), and any other option that
// sets up a fresh match is refused as one the replay does not read ("--mode
// sets up a fresh match; the replay r.jsonl plays the settings it was
// recorded with"). Every run that plays `--replay` (the headless match, the
// window, the capture) checks its command line with it once it has read the
// recording's header, before the match is built.
Result<void> replay_matches_options(const Options& o, const game::ReplayHeader& header);

}  // namespace wq::app
