#include "wq_base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

tl::expected<OpenedFile, OpenRefusal> open_regular_file(const std::filesystem::path& path) {
  // Anything but a regular file is refused before it is opened (a device is
  // never opened at all); the opened file is checked again.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return tl::unexpected(OpenRefusal{errno});
  if (!S_ISREG(st.st_mode)) return tl::unexpected(OpenRefusal{0});
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return tl::unexpected(OpenRefusal{errno});
  const auto refuse = [fd](int code) {
    ::close(fd);
    return tl::unexpected(OpenRefusal{code});
  };
  if (::fstat(fd, &st) != 0) return refuse(errno);
  if (!S_ISREG(st.st_mode)) return refuse(0);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(errno);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) return refuse(errno);
  return OpenedFile{f, static_cast<u64>(st.st_size)};
}

Result<std::vector<u8>> read_regular_file(const std::filesystem::path& path, u64 max_bytes) {
  auto opened = open_regular_file(path);
  if (!opened) {
    if (opened.error().code == 0) return fail("not a regular file");
    return system_error(opened.error().code);
  }
  std::FILE* f = opened->file;
  const u64 size = opened->size;
  if (size > max_bytes) {
    std::fclose(f);
    return too_large(size, max_bytes);
  }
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
