#include "wq_app/headless/hash_log_file.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_report/report_lists.h"

namespace wq::app {

Result<std::unique_ptr<HashLogFile>> HashLogFile::open(const std::filesystem::path& path) {
  const net::HashLogFileOpen opened = WQ_TRY(net::open_hash_log_file(path));
  return std::unique_ptr<HashLogFile>(new HashLogFile(opened.fd, path, opened.created));
}

HashLogFile::~HashLogFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> HashLogFile::start() {
  if (::ftruncate(fd_, 0) != 0) return failure(errno);
  started_ = true;
  return {};
}

Result<void> HashLogFile::add(u32 step, u64 hash) {
  // Every line of the log ends with its break, the last one as well.
  buffer_ += report::with_line_break(fmt::format("{} {:016x}", step, hash));
  ++lines_;
  if (++waiting_ >= LINES_A_WRITE) return flush();
  return {};
}

Result<void> HashLogFile::flush() {
  if (buffer_.empty()) return {};
  // A write the disk cut short is taken back to the last whole line.
  const off_t before = ::lseek(fd_, 0, SEEK_END);
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : EIO;
      if (before >= 0) (void)::ftruncate(fd_, before);
      return failure(code);
    }
    rest.remove_prefix(static_cast<usize>(n));
  }
  buffer_.clear();
  waiting_ = 0;
  return {};
}

Result<void> HashLogFile::finish() {
  WQ_CHECK(flush());
  if (::close(std::exchange(fd_, -1)) != 0) return failure(errno);
  return {};
}

void HashLogFile::abandon() {
  if (started_) {
    (void)flush();
  } else if (created_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

tl::unexpected<Error> HashLogFile::failure(int code) const {
  return tl::unexpected(Error(system_sentence(code)).context(fmt::format("writing the hash log {}", path_.string())));
}

}  // namespace wq::app
