#include "wq_platform/update/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_platform/update/version.h"

namespace wq::platform {
namespace {

constexpr std::string_view DOWNLOAD_LOG = "wq_update::http";
constexpr usize BODY_PIECE = 65536;
constexpr usize SIZE_LINE = 1024;
constexpr usize TRAILER_LINE = 16384;
constexpr u32 TRAILER_LINES = 64;

using DownloadResult = tl::expected<void, DownloadError>;

tl::unexpected<DownloadError> local_file(std::string text) { return tl::unexpected(DownloadError(LocalFile{std::move(text)})); }
tl::unexpected<DownloadError> client_error(HttpError e) { return tl::unexpected(DownloadError(std::move(e))); }
tl::unexpected<DownloadError> other(std::string text) { return client_error(http_error::Other{std::move(text)}); }

// A hexadecimal chunk size: one "+" allowed, digits 0-9, a-f, A-F, no overflow.
std::optional<u64> hex_size(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  u64 value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Removes a partial file; one that is not there is no fault, another failure a warning.
void remove_partial_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    log::warn(DOWNLOAD_LOG, "{} could not be removed: {}", path.string(), std::strerror(errno));
}

// Why a file found at the partial file's name is none this download may go
// on with: only a regular file of this user's with no other name is resumed,
// so that a link, a pipe, a device or a second name of another file is never
// appended to.
std::optional<std::string> partial_file_refusal(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (st.st_nlink != 1) return fmt::format("a file with {} names", st.st_nlink);
  if (st.st_uid != ::geteuid()) return "another user's file";
  return std::nullopt;
}

struct OutFile {
  int fd = -1;
  ~OutFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Streams the body of a 200 or 206 answer into the file from byte `start`.
DownloadResult save_body(HttpAnswer& answer, const std::filesystem::path& path, u64 start, u64 expected_size,
                         const std::function<void(u64)>& on_progress, const std::atomic<bool>& cancel) {
  auto kind = body_kind_of(answer);
  if (!kind) return client_error(std::move(kind).error());
  BodyState body = *kind;
  if (body.kind == BodyKind::KnownLength && body.total != expected_size - start) {
    remove_partial_file(path);
    return other(fmt::format("the server's file is not the size the manifest says ({} bytes from byte {}, not {})",
                             body.total, start, expected_size - start));
  }
  OutFile file;
  auto unwritten = [&] { return local_file(fmt::format("{} could not be written: {}", path.string(), std::strerror(errno))); };
  if (start > 0) {
    // The partial file goes on where it stopped: opened where it stands,
    // never through a link nor waiting on a pipe, and only while it is still
    // the file of ours that was looked at.
    file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) return unwritten();
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return unwritten();
    if (auto why = partial_file_refusal(st); why || static_cast<u64>(st.st_size) != start)
      return local_file(fmt::format("{} changed while the download went on: {}", path.string(),
                                    why.value_or(fmt::format("{} bytes, not {}", st.st_size, start))));
  } else {
    // A download from the first byte makes its file anew: whatever stood at
    // the name is taken away, never written through.
    remove_partial_file(path);
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file.fd < 0) return unwritten();
  }
  u64 done = start;
  u64 reported = start;
  std::vector<char> buffer(BODY_PIECE, 0);
  for (;;) {
    if (cancel.load()) {
      on_progress(done);
      return client_error(http_error::Cancelled{});
    }
    auto n = read_body(answer, body, buffer, cancel);
    if (!n) {
      on_progress(done);
      return client_error(std::move(n).error());
    }
    if (*n == 0) {
      if (::fsync(file.fd) != 0) return unwritten();
      on_progress(done);
      if (done < expected_size) return client_error(http_error::Cut{fmt::format("the download stopped at {} of {} bytes", done, expected_size)});
      return {};
    }
    if (done + *n > expected_size) {
      ::close(file.fd);
      file.fd = -1;
      remove_partial_file(path);
      return other("the server's file is longer than the manifest says");
    }
    for (usize written = 0; written < *n;) {
      const ssize_t w = ::write(file.fd, buffer.data() + written, *n - written);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return unwritten();
      written += static_cast<usize>(w);
    }
    done += *n;
    if (done - reported >= BODY_PIECE) {
      on_progress(done);
      reported = done;
    }
  }
}

}  // namespace

std::string download_error_text(const DownloadError& error) {
  if (const auto* http = std::get_if<HttpError>(&error)) return http_error_text(*http);
  return std::get<LocalFile>(error).text;
}

HttpResult<BodyState> body_kind_of(const HttpAnswer& answer) {
  auto changed = [] { return tl::unexpected(HttpError(http_error::Other{"the server changed the file on the way"})); };
  if (const std::string* coding = answer.header("content-encoding"))
    if (!coding->empty() && !ascii_iequals(*coding, "identity")) return changed();
  BodyState out;
  if (const std::string* transfer = answer.header("transfer-encoding")) {
    if (ascii_iequals(*transfer, "chunked")) {
      out.kind = BodyKind::Chunked;
      return out;
    }
    if (!transfer->empty() && !ascii_iequals(*transfer, "identity")) return changed();
  }
  bool first = true;
  for (const auto& [name, value] : answer.headers) {
    if (name != "content-length") continue;
    auto length = read_unsigned<u64>(value);
    if (first) {
      if (!length)
        return tl::unexpected(HttpError(http_error::Other{fmt::format("a Content-Length of \"{}\" is no length", value)}));
      out.kind = BodyKind::KnownLength;
      out.total = out.remaining = *length;
      first = false;
    } else if (!length || *length != out.total) {
      return tl::unexpected(HttpError(http_error::Other{"two Content-Lengths that disagree"}));
    }
  }
  return out;
}

HttpResult<usize> read_body(HttpAnswer& answer, BodyState& body, std::span<char> into, const std::atomic<bool>& cancel) {
  if (body.finished) return 0;
  auto cut = [](std::string text) { return tl::unexpected(HttpError(http_error::Cut{std::move(text)})); };
  switch (body.kind) {
    case BodyKind::KnownLength: {
      if (body.remaining == 0) {
        body.finished = true;
        return 0;
      }
      const usize n = WQ_TRY(read_some(answer, into.first(std::min<u64>(body.remaining, into.size())), cancel));
      if (n == 0) {
        if (cancel.load()) return tl::unexpected(HttpError(http_error::Cancelled{}));
        return cut(fmt::format("the answer ended {} of {} bytes early", body.remaining, body.total));
      }
      body.remaining -= n;
      return n;
    }
    case BodyKind::Chunked: {
      if (body.remaining == 0) {
        if (body.chunk_data_read) {
          const std::string end = WQ_TRY(read_line_limited(answer, 2, cancel));
          if (end != "\n" && end != "\r\n") return cut("a chunk was cut short");
          body.chunk_data_read = false;
        }
        const std::string line = WQ_TRY(read_line_limited(answer, SIZE_LINE, cancel));
        if (line.empty() || line.back() != '\n') return cut("a chunk was cut short");
        const std::string text = lossy_utf8(line);
        const std::string_view size_text = trim(std::string_view(text).substr(0, text.find(';')));
        const auto size = hex_size(size_text);
        if (!size)
          return tl::unexpected(HttpError(http_error::Other{fmt::format("a chunk size of \"{}\" is no size", size_text)}));
        if (*size == 0) {
          for (u32 i = 0; i < TRAILER_LINES; ++i) {
            auto trailer = read_line_limited(answer, TRAILER_LINE, cancel);
            if (!trailer || trailer->empty() || *trailer == "\n" || *trailer == "\r\n") break;
          }
          body.finished = true;
          return 0;
        }
        body.remaining = *size;
        body.chunk_data_read = true;
      }
      const usize n = WQ_TRY(read_some(answer, into.first(std::min<u64>(body.remaining, into.size())), cancel));
      if (n == 0) {
        if (cancel.load()) return tl::unexpected(HttpError(http_error::Cancelled{}));
        return cut("a chunk was cut short");
      }
      body.remaining -= n;
      return n;
    }
    case BodyKind::UntilClose: {
      auto n = read_some(answer, into, cancel);
      if (!n) {
        if (!std::holds_alternative<http_error::Cut>(n.error())) return n;
        if (cancel.load()) return tl::unexpected(HttpError(http_error::Cancelled{}));
        body.finished = true;
        return 0;
      }
      if (*n == 0) {
        if (cancel.load()) return tl::unexpected(HttpError(http_error::Cancelled{}));
        body.finished = true;
      }
      return *n;
    }
  }
  return 0;
}

tl::expected<void, DownloadError> download_to_file(std::string_view address, const std::filesystem::path& path,
                                                    u64 expected_size, const std::function<void(u64)>& on_progress,
                                                    const std::atomic<bool>& cancel, const HttpOptions& options) {
  auto parsed = parse_address(address);
  if (!parsed) return client_error(std::move(parsed).error());
  std::optional<HttpClock::time_point> deadline;
  if (options.overall_limit) deadline = HttpClock::now() + *options.overall_limit;
  bool restarted = false;
  for (;;) {
    u64 have = 0;
    bool regular = false;
    // The name itself is looked at, a link never followed.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return local_file(fmt::format("{} could not be read: {}", path.string(), std::strerror(errno)));
    } else if (S_ISDIR(st.st_mode)) {
      return local_file(fmt::format("{} is a folder", path.string()));
    } else if (const std::optional<std::string> why = partial_file_refusal(st)) {
      log::warn(DOWNLOAD_LOG, "{} is {}, no partial download: started again", path.string(), *why);
      remove_partial_file(path);
    } else if (static_cast<u64>(st.st_size) > expected_size) {
      log::warn(DOWNLOAD_LOG, "{} is longer than its file: started again", path.string());
      remove_partial_file(path);
    } else {
      have = static_cast<u64>(st.st_size);
      regular = true;
    }
    on_progress(have);
    if (have == expected_size && regular) return {};
    std::vector<std::pair<std::string, std::string>> extra;
    if (have > 0) extra.emplace_back("Range", fmt::format("bytes={}-", have));
    auto answer = send_get(*parsed, extra, options, deadline, cancel);
    if (!answer) return client_error(std::move(answer).error());
    switch (answer->status) {
      case 416:
        if (have == expected_size) return {};
        if (!restarted) {
          log::warn(DOWNLOAD_LOG, "{} has nothing after byte {}: started again", address_text(answer->address), have);
          remove_partial_file(path);
          restarted = true;
          continue;
        }
        return client_error(http_error::Answered{416});
      case 200:
        if (have > 0) {
          log::info(DOWNLOAD_LOG, "{} does not go on where a download stopped: from 0", address_text(answer->address));
          on_progress(0);
        }
        return save_body(*answer, path, 0, expected_size, on_progress, cancel);
      case 206: {
        if (have == 0) return other(fmt::format("{} sent a part of the file it was not asked for", address_text(answer->address)));
        const std::string wanted = fmt::format("bytes {}-{}/{}", have, expected_size - 1, expected_size);
        const std::string* range = answer->header("content-range");
        const std::string got = range != nullptr ? *range : std::string();
        if (got != wanted) {
          remove_partial_file(path);
          return other(fmt::format("{} sent \"{}\" for \"{}\"", address_text(answer->address), got, wanted));
        }
        return save_body(*answer, path, have, expected_size, on_progress, cancel);
      }
      case 404: return client_error(http_error::NotFound{});
      default: return client_error(http_error::Answered{answer->status});
    }
  }
}

}  // namespace wq::platform
