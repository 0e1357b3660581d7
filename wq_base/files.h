#pragma once
// Reading whole files that come from outside the program (map folders, state
// files) without trusting them: the size is known before a byte is read, and
// only regular files are read, so a link to a device or a huge file is refused
// at once instead of filling the memory.

#include <cstdio>
#include <filesystem>
#include <string>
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

// A regular file's bytes, when it holds at most `max_bytes`: a larger one is
// refused with "{n} bytes, more than the {max} expected" before it is read,
// one that grows while it is read with "the file grew while it was read".
Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes);

}  // namespace wq
