#pragma once
// Reading whole files that come from outside the program (map folders, state
// files) without trusting them: the size is known before a byte is read, and
// only regular files are read, so a link to a device or a huge file is refused
// at once instead of filling the memory.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq {

// The sentence of a system error number (errno): "No such file or directory".
std::string system_sentence(int code);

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
std::optional<std::string> output_path_refusal(const std::filesystem::path& path);

// The refusal of OPTION's PATH as an error: "--capture needs a regular file
// (or a path where one can be made), and x is a FIFO".
Result<void> check_output_path(std::string_view option, const std::filesystem::path& path);

// The same for a folder the run fills: an existing folder (not a link), or a
// path where one can be made in a folder that is there
// ("--sound-board needs a folder (or a path where one can be made), and x is a FIFO").
Result<void> check_output_folder(std::string_view option, const std::filesystem::path& path);

// Opens an output for writing, emptied ("wb") or at its end ("ab"), after the
// look of `output_path_refusal`: the open itself does not block and the opened
// file is looked at again, so a pipe, a device or a link put in the path's
// place after the look is refused, never waited on or written. A failure is
// the refusal or the system's sentence.
Result<std::FILE*> open_output_file(const std::filesystem::path& path, bool append = false);

// A regular file's bytes, when it holds at most `max_bytes`: a larger one is
// refused with "{n} bytes, more than the {max} expected" before it is read,
// one that grows while it is read with "the file grew while it was read".
Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes);

}  // namespace wq
