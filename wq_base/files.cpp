#include "wq_base/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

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

std::string in_use(const std::filesystem::path& path) {
  return fmt::format("{} is being written by another run", path.string());
}

// Whether the regular file at PATH is held by a writer's lock of another open
// (another run, or another open in this one). A file that cannot be opened to
// look is not held as far as this look can tell.
bool held_by_a_writer(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 &&
                    errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// The writer's lock on an open file; false when another open holds it.
bool take_writer_lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<std::string> output_path_refusal(const std::filesystem::path& path) {
  if (path.empty()) return std::string("the path given is empty");
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fmt::format("{} is {}", path.string(), file_kind(st.st_mode));
    if (held_by_a_writer(path)) return in_use(path);
    return std::nullopt;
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

tl::expected<OutputDescriptor, OutputOpenFailure> open_output_descriptor(const std::filesystem::path& path) {
  const auto refused = [](std::string sentence) { return tl::unexpected(OutputOpenFailure{std::move(sentence), true}); };
  const auto system = [](int code) { return tl::unexpected(OutputOpenFailure{system_sentence(code), false}); };
  if (auto why = output_path_refusal(path)) return refused(std::move(*why));
  struct stat st {};
  const bool existed = ::lstat(path.c_str(), &st) == 0;
  // O_NOFOLLOW: a link put in the path's place after the look above is refused
  // too; O_NONBLOCK: so is a FIFO, with no reader (ENXIO) or by the look below.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int code = errno;
    if (code == ELOOP) return refused(fmt::format("{} is a link", path.string()));
    if (code == ENXIO) return refused(fmt::format("{} is a FIFO", path.string()));
    return system(code);
  }
  const auto close_and = [fd](tl::unexpected<OutputOpenFailure> failure) {
    ::close(fd);
    return failure;
  };
  if (::fstat(fd, &st) != 0) return close_and(system(errno));
  if (!S_ISREG(st.st_mode)) return close_and(refused(fmt::format("{} is {}", path.string(), file_kind(st.st_mode))));
  // Held before anything is emptied: a second run onto the file leaves the
  // first one's lines alone.
  if (!take_writer_lock(fd)) return close_and(refused(in_use(path)));
  if (::fcntl(fd, F_SETFL, O_APPEND) != 0) return close_and(system(errno));
  return OutputDescriptor{fd, !existed};
}

Result<std::FILE*> open_output_file(const std::filesystem::path& path, bool append) {
  const auto opened = open_output_descriptor(path);
  if (!opened) return fail(opened.error().sentence);
  const int fd = opened->fd;
  const auto refuse = [fd](std::string sentence) {
    ::close(fd);
    return fail(std::move(sentence));
  };
  if (!append && ::ftruncate(fd, 0) != 0) return refuse(system_sentence(errno));
  if (!append && ::fcntl(fd, F_SETFL, 0) != 0) return refuse(system_sentence(errno));
  std::FILE* f = ::fdopen(fd, append ? "ab" : "wb");
  if (f == nullptr) return refuse(system_sentence(errno));
  return f;
}

// ---------------------------------------------------------------- whole files

std::filesystem::path part_file_path(const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += ".part";
  return part;
}

std::optional<std::string> temporary_path_refusal(const std::filesystem::path& temporary) {
  struct stat st {};
  if (::lstat(temporary.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return fmt::format("{} is a folder", temporary.string());
  return std::nullopt;
}

namespace {

// Takes away what a run left at a temporary name: anything but a folder, or a
// regular file that a writer holds. Nothing there is opened for writing or
// followed. Nothing when the name is free now, else the refusal.
std::optional<std::string> clear_temporary_name(const std::filesystem::path& path,
                                                const std::filesystem::path& temporary) {
  struct stat st {};
  if (::lstat(temporary.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return fmt::format("{} is a folder", temporary.string());
  if (S_ISREG(st.st_mode) && held_by_a_writer(temporary)) return in_use(path);
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
    return fmt::format("{} cannot be taken away: {}", temporary.string(), system_sentence(errno));
  return std::nullopt;
}

}  // namespace

Result<ReplacementFile> open_replacement_file(const std::filesystem::path& path, const std::filesystem::path& temporary,
                                              unsigned mode, bool keep_after_failure) {
  // Two runs that clear the name at once may take each other's new file
  // away: a few turns settle it, or name the other writer.
  for (int turn = 0; turn < 8; ++turn) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
      const int code = errno;
      if (code != EEXIST) return fail(system_sentence(code));
      if (auto why = clear_temporary_name(path, temporary)) return fail(*why);
      continue;
    }
    struct stat opened {};
    struct stat named {};
    // Held, and still the file at the name: another run that took the name
    // away in between makes this turn start again.
    const bool held = take_writer_lock(fd);
    if (::fstat(fd, &opened) != 0) {
      const int code = errno;
      ::close(fd);
      return fail(system_sentence(code));
    }
    if (!S_ISREG(opened.st_mode)) {
      ::close(fd);
      return fail(fmt::format("{} is {}", temporary.string(), file_kind(opened.st_mode)));
    }
    if (!held || ::lstat(temporary.c_str(), &named) != 0 || !same_file(opened, named)) {
      ::close(fd);
      continue;
    }
    if (::fcntl(fd, F_SETFL, 0) != 0) {
      const int code = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return fail(system_sentence(code));
    }
    return ReplacementFile(fd, path, temporary, keep_after_failure);
  }
  return fail(in_use(path));
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      keep_after_failure_(other.keep_after_failure_) {}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::close_quietly() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void ReplacementFile::discard() {
  if (fd_ < 0) return;
  // Taken away while it is still held, so no other run's file goes instead.
  ::unlink(temporary_.c_str());
  close_quietly();
}

Result<void> ReplacementFile::write(std::string_view bytes) {
  if (fd_ < 0) return fail(fmt::format("{} is closed", temporary_.string()));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(system_sentence(n < 0 ? errno : ENOSPC));
    bytes.remove_prefix(static_cast<usize>(n));
  }
  return {};
}

Result<void> ReplacementFile::sync() {
  if (fd_ < 0) return fail(fmt::format("{} is closed", temporary_.string()));
  if (::fsync(fd_) != 0) return fail(system_sentence(errno));
  return {};
}

Result<void> ReplacementFile::commit(bool to_disk) {
  if (fd_ < 0) return fail(fmt::format("{} is closed", temporary_.string()));
  const auto failed = [this](std::string sentence) {
    if (keep_after_failure_)
      close_quietly();
    else
      discard();
    return fail(std::move(sentence));
  };
  if (to_disk && ::fsync(fd_) != 0) return failed(system_sentence(errno));
  if (auto why = output_path_refusal(path_)) return failed(*why);
  // Renamed while it is held, then closed: the lock goes with the file.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return failed(system_sentence(errno));
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail(system_sentence(errno));
  return {};
}

Result<void> replace_file(const std::filesystem::path& path, std::span<const u8> bytes) {
  if (auto why = output_path_refusal(path)) return fail(*why);
  ReplacementFile file = WQ_TRY(open_replacement_file(path, part_file_path(path)));
  WQ_CHECK(file.write(bytes));
  return file.commit();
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

namespace {
std::atomic<int> standard_output_error{0};
}  // namespace

void write_standard_output(std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return;
  const int code = errno != 0 ? errno : EIO;
  int none = 0;
  standard_output_error.compare_exchange_strong(none, code);
}

std::optional<int> standard_output_failure() {
  const int code = standard_output_error.load();
  return code != 0 ? std::optional<int>(code) : std::nullopt;
}

}  // namespace wq
