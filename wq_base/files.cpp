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

// What a path that is not a regular file names, for the sentence that refuses it.
std::string_view file_kind(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

constexpr std::string_view NEEDS_A_FILE = "needs a regular file (or a path where one can be made)";

}  // namespace

std::optional<std::string> output_path_refusal(const std::filesystem::path& path) {
  if (path.empty()) return std::string("the path given is empty");
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return std::nullopt;
    return fmt::format("{} is {}", path.string(), file_kind(st.st_mode));
  }
  const int code = errno;
  if (code != ENOENT && code != ENOTDIR)
    return fmt::format("{} cannot be looked at: {}", path.string(), system_sentence(code));
  // A file to be made: its folder must be there (the current folder is).
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) return std::nullopt;
  if (::stat(parent.c_str(), &st) != 0) {
    const int missing = errno;
    if (missing == ENOENT || missing == ENOTDIR)
      return fmt::format("the folder {} of {} does not exist", parent.string(), path.string());
    return fmt::format("the folder {} of {} cannot be looked at: {}", parent.string(), path.string(),
                       system_sentence(missing));
  }
  if (!S_ISDIR(st.st_mode)) return fmt::format("{} of {} is not a folder", parent.string(), path.string());
  return std::nullopt;
}

Result<void> check_output_path(std::string_view option, const std::filesystem::path& path) {
  if (auto why = output_path_refusal(path)) return fail(fmt::format("{} {}, and {}", option, NEEDS_A_FILE, *why));
  return {};
}

Result<void> check_output_folder(std::string_view option, const std::filesystem::path& path) {
  constexpr std::string_view NEEDS_A_FOLDER = "needs a folder (or a path where one can be made)";
  if (path.empty()) return fail(fmt::format("{} needs a folder's path, and the path given is empty", option));
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(fmt::format("{} {}, and {} is {}", option, NEEDS_A_FOLDER, path.string(),
                            S_ISREG(st.st_mode) ? std::string_view("a file") : file_kind(st.st_mode)));
  }
  std::filesystem::path folder = path.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::filesystem::path parent = folder.parent_path();
  if (parent.empty() || (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return {};
  return fail(fmt::format("{} {}, and the folder {} of {} does not exist", option, NEEDS_A_FOLDER, parent.string(),
                          path.string()));
}

Result<std::FILE*> open_output_file(const std::filesystem::path& path, bool append) {
  if (auto why = output_path_refusal(path)) return fail(*why);
  // O_NOFOLLOW: a link put in the path's place after the look above is refused
  // too; O_NONBLOCK: so is a FIFO, with no reader (ENXIO) or by the look below.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int code = errno;
    if (code == ELOOP) return fail(fmt::format("{} is a link", path.string()));
    if (code == ENXIO) return fail(fmt::format("{} is a FIFO", path.string()));
    return fail(system_sentence(code));
  }
  const auto refuse = [fd](std::string sentence) {
    ::close(fd);
    return fail(std::move(sentence));
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(system_sentence(errno));
  if (!S_ISREG(st.st_mode)) return refuse(fmt::format("{} is {}", path.string(), file_kind(st.st_mode)));
  if (!append && ::ftruncate(fd, 0) != 0) return refuse(system_sentence(errno));
  if (::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0) return refuse(system_sentence(errno));
  std::FILE* f = ::fdopen(fd, append ? "ab" : "wb");
  if (f == nullptr) return refuse(system_sentence(errno));
  return f;
}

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
