#pragma once
// Reading whole files that come from outside the program (map folders, state
// files) without trusting them: the size is known before a byte is read, and
// only regular files are read, so a link to a device or a huge file is refused
// at once instead of filling the memory.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq {

// The sentence of a system error number (errno): "No such file or directory".
std::string system_sentence(int code);

// A run's lines to standard output: written and handed on at once. A write that
// fails (the reader closed the pipe, a full disk, the descriptor closed) loses
// those lines; the first failure's error number is kept for the run's end to
// name (`standard_output_failure`). Safe from any thread.
void write_standard_output(std::string_view text);
// The error number of the first failed write of `write_standard_output`;
// none while every write went through.
std::optional<int> standard_output_failure();

// The size of a regular file (links followed); refused with "not a regular
// file" for a folder, a device or a pipe, else with the system's sentence.
Result<u64> regular_file_size(const std::filesystem::path& path);

// A regular file opened for reading, and its size when it was opened.
struct OpenedFile {
  std::FILE* file = nullptr;  // the caller closes it
  u64 size = 0;
};
// Why a file could not be opened as a regular file: the system's error number,
// or 0 for anything but a regular file (a folder, a device, a pipe).
struct OpenRefusal {
  int code = 0;
};
// Opens a regular file (links followed) without waiting: the open itself is
// made without blocking and the opened file checked, so that a pipe put in the
// file's place after a check never holds the program in its open.
tl::expected<OpenedFile, OpenRefusal> open_regular_file(const std::filesystem::path& path);

// Why PATH cannot be one of the files a run writes, or nothing when it can: an
// output is a regular file, or a path where one can be made in a folder that
// is there. A path that names anything else (a folder, a device, a FIFO, a
// socket) or a link is refused, and so is an empty path and a path whose
// folder is missing: the run never writes over what is not a file of its own,
// never waits on a pipe and makes no folder the player did not make. The
// reason names the path: "x is a FIFO", "the folder y of y/x does not exist".
// A regular file that another run holds (`open_output_descriptor`) is refused
// too: "x is being written by another run".
std::optional<std::string> output_path_refusal(const std::filesystem::path& path);

// The refusal of OPTION's PATH as an error: "--capture needs a regular file
// (or a path where one can be made), and x is a FIFO".
Result<void> check_output_path(std::string_view option, const std::filesystem::path& path);

// The same for a folder the run fills: an existing folder (not a link), or a
// path where one can be made in a folder that is there
// ("--sound-board needs a folder (or a path where one can be made), and x is a FIFO").
Result<void> check_output_folder(std::string_view option, const std::filesystem::path& path);

// An output opened for writing at its end, nothing emptied yet, held by this
// run: an exclusive lock on the open file stays until it is closed, so a
// second run (or a second open) onto the same file is refused with
// "PATH is being written by another run" instead of writing between its lines.
struct OutputDescriptor {
  int fd = -1;           // the caller closes it
  bool created = false;  // the path named nothing before
};
// Why an output could not be opened: its sentence, and whether the path was
// refused (what it names is no file for this run, or another run holds it) or
// the system failed the open.
struct OutputOpenFailure {
  std::string sentence;
  bool refused = false;
};
// The look of `output_path_refusal`, then the open, which itself does not
// block (O_NONBLOCK) nor follow a link (O_NOFOLLOW), and a second look at the
// opened file: a pipe, a device or a link put in the path's place after the
// first look is refused, never waited on or written.
tl::expected<OutputDescriptor, OutputOpenFailure> open_output_descriptor(const std::filesystem::path& path);

// Opens an output for writing, emptied ("wb") or at its end ("ab"), through
// `open_output_descriptor`: held by this run until it is closed, and emptied
// only once it is held. A failure is the refusal or the system's sentence.
Result<std::FILE*> open_output_file(const std::filesystem::path& path, bool append = false);

// A file written whole under a temporary name beside its output, then renamed
// over the output: a failed or stopped write leaves no cut file at the path.
// The temporary file is made by this run alone, new and exclusive (O_CREAT |
// O_EXCL | O_NOFOLLOW) in the output's folder, checked to be a regular file and
// held by a lock while it is written. What a run left at the temporary name (a
// file no run holds, a link, a pipe, a device node) is taken away, never
// opened for writing or followed; a folder there, or a temporary file another
// run is writing, is refused. Moved, never copied; closing without `commit`
// takes the temporary file away.
class ReplacementFile {
 public:
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Every byte, or the system's sentence.
  Result<void> write(std::string_view bytes);
  Result<void> write(std::span<const u8> bytes) {
    return write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // What is written forced to the disk (fsync), or the system's sentence.
  Result<void> sync();
  // The file closed (forced to the disk first with `to_disk`), the output
  // looked at again (`output_path_refusal`: what took the path's place while
  // the file was written is not replaced either), then renamed over it. A
  // failure takes the temporary file away, unless `keep_after_failure` was
  // asked for at the open; the output stays as it was.
  Result<void> commit(bool to_disk = false);
  // Closes and takes the temporary file away (a file already committed stays).
  void discard();

 private:
  friend Result<ReplacementFile> open_replacement_file(const std::filesystem::path& path,
                                                       const std::filesystem::path& temporary, unsigned mode,
                                                       bool keep_after_failure);
  ReplacementFile(int fd, std::filesystem::path path, std::filesystem::path temporary, bool keep_after_failure)
      : fd_(fd), path_(std::move(path)), temporary_(std::move(temporary)), keep_after_failure_(keep_after_failure) {}
  void close_quietly();

  int fd_ = -1;
  std::filesystem::path path_;
  std::filesystem::path temporary_;
  bool keep_after_failure_ = false;
};

// "{path}.part": the temporary name of an output written whole.
std::filesystem::path part_file_path(const std::filesystem::path& path);

// Opens the temporary file `temporary` (beside `path`, in the same folder) for
// a whole new `path`. `mode` is the new file's permission bits before the
// umask. The refusals: "{temporary} is a folder", "{path} is being written by
// another run", else the system's sentence.
Result<ReplacementFile> open_replacement_file(const std::filesystem::path& path, const std::filesystem::path& temporary,
                                              unsigned mode = 0666, bool keep_after_failure = false);

// `bytes` as the whole new content of `path`, through `part_file_path`; the
// output's refusal (`output_path_refusal`) comes before anything is made.
Result<void> replace_file(const std::filesystem::path& path, std::span<const u8> bytes);

// Why the temporary name `temporary` of an output cannot be used, or nothing
// when it can: only a folder there keeps a run from making its file (anything
// else left there is taken away when the file is made).
std::optional<std::string> temporary_path_refusal(const std::filesystem::path& temporary);

// A regular file's bytes, when it holds at most `max_bytes`: a larger one is
// refused with "{n} bytes, more than the {max} expected" before it is read,
// one that grows while it is read with "the file grew while it was read".
Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes);

}  // namespace wq
