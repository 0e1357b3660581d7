#pragma once
// Replay files: one match recorded so that it can be stepped again. The file is
// text, one JSON object per line: a header with the format version, the map,
// the grid resolution and the settings (which hold the seed); a tick line for
// every step that received orders, with that step's intents; and end lines that
// say how many steps had run. Lines are keyed by the step number (the match's
// tick plus the steps it held behind a start gate), counted from 1.
//
// Floating-point numbers travel twice: as shortest round-trip text, and in the
// line's "floats" key as the list of their 64-bit patterns in the order of a
// depth-first walk (object members in key order), so that every bit comes back.
//
// A recording is written line by line, each line handed to the operating system
// when its call returns; a failure to write names the file. A reader takes a whole file or nothing, except for a
// last line cut off partway through its writing: the recording then plays up
// to the line before it, and says so. Of two lines for one step the later one
// holds. A byte-order mark in front of the header is passed over. Used by the
// headless match and, later, by the windowed game and the capture run, always
// on the thread that steps the match.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/settings.h"

namespace wq::game {

namespace fs = std::filesystem;

// The replay format that this build writes and reads.
inline constexpr u32 REPLAY_VERSION = 1;
// The folder keeps this many recordings, the new one included.
inline constexpr usize REPLAYS_KEPT = 50;
// The reader's bounds: a longer line, or a larger file, is refused. A tick line
// holds one step's orders and a header the settings with their scenario; a
// recording of hours of play stays far below both.
inline constexpr usize REPLAY_LINE_BYTES = usize{8} << 20;
inline constexpr u64 REPLAY_FILE_BYTES = u64{256} << 20;

// The size of the grid a match was played on: its map at its resolution.
struct ReplayGrid {
  u32 width = 0;
  u32 height = 0;
  friend bool operator==(const ReplayGrid&, const ReplayGrid&) = default;
};

struct ReplayHeader {
  u32 version = 0;  // 0 when a read header has none
  std::string map;  // the map's folder name in the map bundle
  sim::Resolution res = sim::Resolution::Full;
  sim::Settings settings;
  // The grid it was played on, which the map it is played on again must have;
  // none in a recording made before it was written ("grid", left out when none).
  std::optional<ReplayGrid> grid;
  friend bool operator==(const ReplayHeader&, const ReplayHeader&) = default;
};

// The intents of one step.
struct TickLine {
  u32 tick = 0;
  std::vector<sim::Intent> intents;
  friend bool operator==(const TickLine&, const TickLine&) = default;
};

// How many steps had run when it was written.
struct EndLine {
  u32 tick = 0;
  friend bool operator==(const EndLine&, const EndLine&) = default;
};

// One line, tagged by its "kind": "header", "tick" or "end".
using ReplayLine = std::variant<ReplayHeader, TickLine, EndLine>;

// A whole file read back.
struct ReplayFile {
  ReplayHeader header;
  std::map<u32, std::vector<sim::Intent>> ticks;  // by step number
  u32 last_tick = 0;  // the highest tick of any tick or end line; 0 without one
  // The line (from 1) at which a recording cut off partway through a write
  // stops: its last line, without a line end and ending inside its JSON. The
  // lines before it are read; none when every line is whole.
  std::optional<u32> cut_line;
  // Whether an end line was read: a recording without one was never finished
  // (its run was killed, or is still writing it), so steps of its run after
  // its last tick line may be missing.
  bool ended = false;
};

// How a recording's file is made. `Replace` empties a file of that name: the
// player named it. `NextFree` never opens a file that is there: the file is
// created only when its name is free, else "SEED-SECONDS.2.replay", ".3" and so
// on is tried (two matches started in one second with one seed, by two games).
enum class ReplayCreate : u8 { Replace, NextFree };

// An open recording: a file behind a write buffer of 8192 bytes.
class ReplayWriter {
 public:
  ReplayWriter(ReplayWriter&& other) noexcept;
  ReplayWriter& operator=(ReplayWriter&& other) noexcept;
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;
  // Hands what is still buffered to the file, ignoring a failure, and closes it.
  ~ReplayWriter();

  const fs::path& path() const { return path_; }

 private:
  friend Result<ReplayWriter> write_replay_file(const fs::path& path, const ReplayHeader& header, ReplayCreate how);
  friend Result<void> write_replay_line(ReplayWriter& writer, const std::string& line);
  friend Result<void> finish_replay(ReplayWriter writer, u32 tick);
  ReplayWriter(std::FILE* file, fs::path path);
  void close();
  // Closes the file; a failure to hand over the last bytes or to close names it.
  Result<void> close_checked();

  std::FILE* file_ = nullptr;
  fs::path path_;
  std::string buffer_;
};

// ---------------------------------------------------------------- lines

// The line as compact JSON text, without its line break.
Result<std::string> encode_replay_line(const ReplayLine& line);
// One line of text (without its line break) read back; the error is the JSON
// reader's, with its kind and its column in the line.
json::Result<ReplayLine> decode_replay_line(std::string_view text);

// ---------------------------------------------------------------- writing

// Creates the file (and the folders above it) and writes the header line; the
// writer's path is the file's. When the header cannot be written, a file this
// call made (or emptied) is removed again: no empty recording stays behind.
Result<ReplayWriter> write_replay_file(const fs::path& path, const ReplayHeader& header,
                                       ReplayCreate how = ReplayCreate::Replace);
// The tick line of one step; nothing for a step without intents.
Result<void> append_replay_lines(ReplayWriter& writer, u32 tick, std::span<const sim::Intent> intents);
// An end line; the writer stays open.
Result<void> write_replay_end(ReplayWriter& writer, u32 tick);
// An end line, then the file is closed.
Result<void> finish_replay(ReplayWriter writer, u32 tick);

// ---------------------------------------------------------------- reading

// Only a regular file of at most REPLAY_FILE_BYTES is read; a failure of a line
// names the file and the line.
Result<ReplayFile> read_replay_file(const fs::path& path);

// The recorded orders given for realms that a match of `realm_count` realms
// (Nobody included) does not have, or for Nobody: the match never plays them.
usize orders_of_missing_realms(const ReplayFile& file, usize realm_count);

// The recorded orders aimed at a tile that a map of `tiles` tiles does not
// have: the match drops them. NO_TILE counts as off the map but for the orders
// it stands down, clears or halts (AimLaser, AimFortress, MoveFortress).
usize orders_off_the_map(const ReplayFile& file, u64 tiles);

// The recorded troop and attack ratios outside 0 to 1, which no player can
// have set: the match holds them to its own range.
usize ratios_out_of_range(const ReplayFile& file);

// What a player is told before a recording plays, the same in every run mode:
// where a recording cut off partway through its writing stops ("{path} line
// {n} was cut off partway through its writing: the replay plays up to the line
// before it, {ticks} ticks"), or that one without an end line was never
// finished ("{path} has no end line: ... it plays up to its last tick line,
// {ticks} ticks"), none for a whole one; and one sentence for each kind of
// recorded order that the match built from it does not play as recorded (of
// realms it does not have, on tiles off its map, ratios out of range), after
// one that says so when the header holds no grid to check the map against.
std::optional<std::string> replay_cut_note(const fs::path& path, const ReplayFile& file);
std::vector<std::string> replay_order_notes(const ReplayFile& file, usize realm_count, u32 width, u32 height);
// What a player is told before a recording whose end line counts more steps
// than its last tick line plays unattended (the headless match plays it to its
// end as fast as it can): "{path} plays up to step {E}, the step count of its
// end line: the {n} steps after its last tick line (step {L}) have no recorded
// orders", or "...: it holds no tick line, so no step has recorded orders".
// The run that wrote it ran those steps (a match of bots alone records no tick
// line at all), so they are played; none when the end line is at the last tick
// line or before it, or the recording has no end line (`replay_cut_note`).
std::optional<std::string> replay_length_note(const fs::path& path, const ReplayFile& file);
// What a player is told when the match played from a recording was decided at
// `step` (its step number) before the recording's last step: the lines after
// it are not played; none when the recording ends there or before.
std::optional<std::string> replay_unplayed_note(const ReplayFile& file, u32 step);

// The grid of the header's map at its resolution, from the maps folder of the
// unpacked map bundle. The map's name must be one folder name, and a header
// that says its grid must get a map of that size.
Result<sim::TileMap> load_replay_map(const ReplayHeader& header, const fs::path& maps_folder);

// ---------------------------------------------------------------- the replay folder

// `name` in the `replays` folder beside settings.json, after pruning that folder
// to make room for one more recording; none without a roaming data folder. The
// folder itself is not created.
std::optional<fs::path> replay_path(std::string_view name);
// `replay_path` of "SEED-SECONDS.replay", with the seconds of the system clock.
std::optional<fs::path> new_replay_path(u64 seed);
// A recording the game names itself for the match keyed `number`: the file
// "NUMBER-SECONDS.replay" (or the next free name of that second) in the replay
// folder, made after the old recordings are pruned, with its header written.
// Fails with a reason when there is no data folder or the file cannot be made.
Result<ReplayWriter> start_replay_file(u64 number, const ReplayHeader& header);
// The stamp of a recording that the game named itself, "SEED-SECONDS.replay"
// or, for the second and later one of a second, "SEED-SECONDS.N.replay" (N from
// 2): the seconds (decimal digits without a sign or a leading zero, at most
// 2^64 − 1); none for any other name, so that a player's own copy such as
// "my best match-5.replay" is never taken for one.
std::optional<u64> replay_stamp(std::string_view name);
// One recording of the folder: its stamp and its path.
struct ListedReplay {
  u64 stamp = 0;
  fs::path path;
};
// Whether an entry of the folder is one of the game's own recordings: a regular
// file (not a link, not a folder) under a name that `replay_stamp` reads.
std::optional<ListedReplay> replay_listing_entry(const fs::directory_entry& entry);
// The recordings of the folder in the order the system lists them; entries that
// cannot be read are passed over; none when the folder cannot be listed.
std::optional<std::vector<ListedReplay>> list_replay_files(const fs::path& folder);
// Deletes the oldest recordings of the folder (by stamp, the listing's order
// among equal stamps) until REPLAYS_KEPT − 1 remain, so that the new one makes
// REPLAYS_KEPT. A folder that cannot be listed is left alone; a deletion that
// fails is logged and the next one tried.
void prune_replays(const fs::path& folder);

// ---------------------------------------------------------------- file contexts

// A failure gains the sentence naming the file as its outermost message, once
// (a failure to open already has it); a success passes through untouched.
template <class T>
Result<T> opening_replay_context(Result<T> r, const fs::path& path) {
  std::string text = "opening replay " + path.string();
  if (!r && r.error().message() == text) return r;
  return with_context(std::move(r), std::move(text));
}
template <class T>
Result<T> creating_replay_context(Result<T> r, const fs::path& path) {
  return with_context(std::move(r), "creating replay " + path.string());
}

}  // namespace wq::game
