#pragma once
// The two records an online match leaves for later comparison: the online
// replay (the common replay format, holding the intents as the applier applied
// them, keyed by step count) and the hash log (one line per applied normal turn:
// the step count after it and the match state hash, "120 00000000000000ff"),
// the same lines as the headless run's hash log, so online and offline logs
// compare line for line.
//
// The applier feeds both (applier.h). The online replay gets an end line when the
// match is won, at every suspend (`flush_online_replay`) and when the `Lockstep`
// goes (`finish_online_replay`); its first failed write closes it for the rest
// of the match, with a warning. The hash log's pairs wait in the `Lockstep` and
// reach the file through `append_hash_log`, once per frame, each pair once.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::net {

struct Lockstep;

// One hash log line, with its line feed.
std::string hash_log_line(u32 step, u64 hash);
// Appends one line per pair to `out`.
void hash_log_items(std::span<const std::pair<u32, u64>> pairs, std::string& out);

// The caller's open hash log file and how many pairs of the `Lockstep` it holds.
// One file may take several matches in turn (the window's run): each match's
// lines follow the lines of the one before, starting from its own first turn.
// A match begun from its first turn is told with `start_hash_log_match`, as two
// matches of the same seed and seats hash alike until their orders part.
class HashLogWriter {
 public:
  HashLogWriter(HashLogWriter&& other) noexcept;
  HashLogWriter& operator=(HashLogWriter&& other) noexcept;
  HashLogWriter(const HashLogWriter&) = delete;
  HashLogWriter& operator=(const HashLogWriter&) = delete;
  ~HashLogWriter();

  u64 written() const { return written_; }

 private:
  friend Result<HashLogWriter> create_hash_log(const std::filesystem::path& path);
  friend Result<void> append_hash_log(HashLogWriter& writer, const Lockstep* ls);
  friend void start_hash_log_match(HashLogWriter& writer);
  friend Result<void> append_hash_log_line(HashLogWriter& writer, u32 step, u64 hash);
  explicit HashLogWriter(std::FILE* file) : file_(file) {}

  std::FILE* file_ = nullptr;
  u64 written_ = 0;
  // The first line of the match being written: a `Lockstep` whose first line
  // differs holds another match, whose lines follow from its own first one (a
  // rejoined match replays the same first line and goes on where it was).
  std::optional<std::pair<u32, u64>> first_;
};

// A new match begins from its first turn: its lines follow those written, all
// of them, even when its first line is the last match's first line.
void start_hash_log_match(HashLogWriter& writer);
// One line of a match that steps without a `Lockstep` (the window's own
// offline match, a line a tick as the headless run writes them). A write that
// fails (a full disk, `ulimit -f`) is taken back to the last whole line and
// closes the log; the error is the file system's ("File too large"). The same
// holds for `append_hash_log`.
Result<void> append_hash_log_line(HashLogWriter& writer, u32 step, u64 hash);

// A hash log file opened for writing at its end, made when it is missing.
struct HashLogFileOpen {
  int fd = -1;
  bool created = false;  // the path named nothing before
};
// A regular file, or a path where one can be made in a folder that is there,
// is taken. Anything else (a FIFO, a socket, a folder, a device, a link) is
// refused at once, with a sentence naming the option and the path
// (`output_path_refusal`): a FIFO is never waited on. "creating the hash log
// PATH" on another failure.
Result<HashLogFileOpen> open_hash_log_file(const std::filesystem::path& path);

// A hash log's opening: a success unchanged; a failure becomes "creating the
// hash log PATH" with the file system's error as its cause.
template <class T>
Result<T> hash_log_context(Result<T> opened, const std::filesystem::path& path) {
  if (opened) return opened;
  return tl::unexpected(std::move(opened).error().context("creating the hash log " + path.string()));
}

// Creates (or empties) the file, as `open_hash_log_file` takes it;
// "creating the hash log PATH" on failure.
Result<HashLogWriter> create_hash_log(const std::filesystem::path& path);
// Writes the pairs not written yet and flushes; an I/O error leaves the count
// where it was.
Result<void> append_hash_log(HashLogWriter& writer, const Lockstep* ls);

// An end line at the current step count, the replay staying open (a suspend).
void flush_online_replay(Lockstep& ls);
// An end line, then the replay is closed (the `Lockstep` goes).
void finish_online_replay(Lockstep& ls);

}  // namespace wq::net
