#include "wq_base/files.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

namespace wq {
namespace {

tl::unexpected<Error> system_error(int code) {
  return fail(fmt::format("{} (os error {})", std::generic_category().message(code), code));
}

tl::unexpected<Error> too_large(u64 size, u64 max_bytes) {
  return fail(fmt::format("{} bytes, more than the {} expected", size, max_bytes));
}

}  // namespace

Result<u64> regular_file_size(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) return system_error(ec.value());
  if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
  const u64 size = std::filesystem::file_size(path, ec);
  if (ec) return system_error(ec.value());
  return size;
}

Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes) {
  const u64 size = WQ_TRY(regular_file_size(path));
  if (size > max_bytes) return too_large(size, max_bytes);
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) return system_error(errno);
  // One byte more than the size says, to find a file that grew.
  std::vector<u8> out(static_cast<usize>(size) + 1);
  const usize got = std::fread(out.data(), 1, out.size(), f);
  const int code = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (code != 0) return system_error(code);
  if (got > size) return fail("the file grew while it was read");
  out.resize(got);
  return out;
}

std::string system_sentence(int code) { return std::generic_category().message(code); }

}  // namespace wq
