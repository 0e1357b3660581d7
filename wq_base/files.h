#pragma once
// Reading whole files that come from outside the program (map folders, state
// files) without trusting them: the size is known before a byte is read, and
// only regular files are read, so a link to a device or a huge file is refused
// at once instead of filling the memory.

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

// A regular file's bytes, when it holds at most `max_bytes`: a larger one is
// refused with "{n} bytes, more than the {max} expected" before it is read,
// one that grows while it is read with "the file grew while it was read".
Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes);

}  // namespace wq
