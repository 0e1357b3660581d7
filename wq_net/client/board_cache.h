#pragma once
// The leaderboard's offline copy: `board.json` in the roaming data folder holds
// the last board with rows that the relay sent, so that the home page can still
// show it, marked as old, when the server cannot be reached.
//
// The file is one compact JSON object and a line feed:
//
//   {"format":1,"server":"wss://relay.example/","name":"Ada","fetched":1766300000,
//    "board":{"rows":[{"rank":1,"name":"Ada","wins":3,"games":5}],"you":{...},"names":7}}
//
// keys in this order, "you" left out when the board has no row of the player.
// The reader takes the keys in any order, skips keys it does not know, takes a
// record as an array of its values too, and refuses the whole file for a
// missing or doubled field, a number out of its field's range, a file over
// 64 KiB (before a byte is read) or a format other than 1. The writer is the
// state files' (`platform::write_state_file`): through "board.json.tmp", forced
// to the disk and renamed over the file, so a failed write leaves the old copy
// as it was, and a copy that is there but cannot be read is never written over.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {

inline constexpr u32 BOARD_CACHE_FORMAT = 1;
inline constexpr u64 BOARD_CACHE_MAX_BYTES = 64 * 1024;

// The content of `board.json`.
struct Cached {
  u32 format = BOARD_CACHE_FORMAT;
  std::string server;   // the server the board came from
  std::string name;     // the player name it was asked with
  u64 fetched = 0;      // whole seconds since 1970 UTC when it arrived; 0 for a clock before then
  ServerBoard board;
  friend bool operator==(const Cached&, const Cached&) = default;
};

// `board.json` in the roaming data folder; none without one.
std::optional<std::filesystem::path> board_cache_path(const std::optional<std::filesystem::path>& roaming);

// The file's text: the compact object and one line feed.
std::string board_cache_text(const Cached& cached);

// Makes the folders above the path, writes "{path}.tmp", forces it to the disk
// and renames it over the path. The system's sentence on a failure; the
// temporary file is then left where it is.
Result<void> write_board_cache(const std::filesystem::path& path, const Cached& cached);

// The record of the file, or why it cannot be read: the system's sentence,
// "larger than 64 KiB", the JSON reader's text, or "format {found}, where this
// game reads format 1".
Result<Cached> read_board_cache(const std::filesystem::path& path);
// The same for a text already in memory (the size is the caller's to check).
Result<Cached> read_board_cache_text(std::string_view text);

// Whole seconds since 1970-01-01 00:00:00 UTC of a wall-clock time; 0 before it.
u64 unix_seconds(std::chrono::system_clock::time_point t);

}  // namespace wq::net
