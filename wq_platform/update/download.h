#pragma once
// A large file into a local file whose size the version file announced, with
// the updater's client (update/http.h): a partial file is resumed with a Range
// request, Content-Length, chunked and until-close bodies are read, and a file
// of another size is never accepted. The partial file outlives a broken
// download (the next call resumes it) and is removed when it cannot be
// trusted: longer than announced, a refused range, a size or range that does
// not fit, a server that sends more than announced.

#include <atomic>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "wq_platform/update/http.h"

namespace wq::platform {

// The local file could not be examined or written: "{} could not be read: {}",
// "{} could not be written: {}".
struct LocalFile {
  std::string text;
};
using DownloadError = std::variant<HttpError, LocalFile>;

enum class BodyKind : u8 { KnownLength, Chunked, UntilClose };

// How much of an answer's body is left to read.
struct BodyState {
  BodyKind kind = BodyKind::UntilClose;
  u64 total = 0;      // the Content-Length of a KnownLength body
  u64 remaining = 0;  // left of the whole body (KnownLength) or of the chunk (Chunked)
  bool chunk_data_read = false;
  bool finished = false;
};

// How the answer's body is delimited: "the server changed the file on the
// way" for a coding that is not identity, "a Content-Length of \"{}\" is no
// length", "two Content-Lengths that disagree".
HttpResult<BodyState> body_kind_of(const HttpAnswer& answer);

// Up to `into.size()` bytes of the body (0: the body is complete).
HttpResult<usize> read_body(HttpAnswer& answer, BodyState& body, std::span<char> into, const std::atomic<bool>& cancel);

// Downloads `address` into `path` until it holds exactly `expected_size`
// bytes, resuming what the file holds when it is a partial download of ours:
// a regular file of this user's with no other name, opened without following
// a link. Anything else at the path (a link, a pipe, a second name of another
// file) is taken away unread and the download starts anew in a file made new
// and exclusive; a folder there is refused ("{path} is a folder"). `on_progress` hears the bytes the file
// holds, on the calling thread, at most once per 64 KiB and at the end.
tl::expected<void, DownloadError> download_to_file(std::string_view address, const std::filesystem::path& path,
                                                    u64 expected_size, const std::function<void(u64)>& on_progress,
                                                    const std::atomic<bool>& cancel, const HttpOptions& options);

// The message of a download error: the client's text, or the local file's.
std::string download_error_text(const DownloadError& error);

}  // namespace wq::platform
