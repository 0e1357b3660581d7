#pragma once
// SHA-256 digests of files and texts, written as lower-case hexadecimal.

#include <filesystem>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

struct FileDigest {
  u64 bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal characters
};

// The byte count and SHA-256 digest of a file, read in pieces of 64 KiB through
// one buffer; the system's sentence when it cannot be opened or read.
Result<FileDigest> sha256_file(const std::filesystem::path& path);

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal characters.
std::string sha256_hex(std::string_view bytes);

// Two characters a byte, high four bits first, digits "0123456789abcdef".
std::string to_lower_hex(std::string_view bytes);

// Whether a text is a digest as `sha256_hex` writes it: 64 bytes of 0-9 and a-f.
bool is_sha256_hex(std::string_view text);

}  // namespace wq::platform
