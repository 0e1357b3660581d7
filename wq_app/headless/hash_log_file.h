#pragma once
// The hash log of a run without a window (the headless match, the playtest),
// written as the match runs. Its lines gather in a buffer that goes to the file
// in one write every second of play (ten lines) and at the end, so the file
// always ends on a whole line, and a run that is killed leaves on disk every
// line up to its last whole second. The file is opened at set-up
// (`open_hash_log_file`: a regular file or a new one, never a FIFO or a
// device, held by this run while it is open) and emptied only when the match
// is about to run, so a set-up that fails keeps an old log and removes a log
// it made.

#include <filesystem>
#include <memory>
#include <string>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::app {

class HashLogFile {
 public:
  static constexpr u32 LINES_A_WRITE = 10;

  static Result<std::unique_ptr<HashLogFile>> open(const std::filesystem::path& path);
  ~HashLogFile();
  HashLogFile(const HashLogFile&) = delete;
  HashLogFile& operator=(const HashLogFile&) = delete;

  u64 lines() const { return lines_; }

  // The match is about to run: the old contents go.
  Result<void> start();
  // One line, "{step} {hash:016x}"; every tenth line reaches the file.
  Result<void> add(u32 step, u64 hash);
  // What the buffer holds, written; a write the disk cuts short is taken
  // back, so the file keeps ending on a whole line.
  Result<void> flush();
  // The last lines written and the file closed.
  Result<void> finish();
  // The run failed: a log the set-up made goes, and a log the match wrote to
  // keeps every line it had.
  void abandon();

 private:
  HashLogFile(int fd, std::filesystem::path path, bool created) : fd_(fd), path_(std::move(path)), created_(created) {}
  tl::unexpected<Error> failure(int code) const;

  int fd_;
  std::filesystem::path path_;
  bool created_;
  bool started_ = false;
  std::string buffer_;
  u32 waiting_ = 0;
  u64 lines_ = 0;
};

}  // namespace wq::app
