#pragma once
// The game's small HTTP/1.1 client for short JSON documents: the update
// check's version file, the release notes and the community polls. One
// blocking exchange per request on the calling worker thread, over plain TCP
// or TLS (the process's TLS configuration), with one deadline for the whole
// fetch; it follows up to 3 redirects, never from https to plain http, and
// refuses anything large: 81,920 bytes read, a head of 16,384 bytes, a body of
// 65,536 bytes. No connection reuse, compression, cookies or proxies. It logs
// nothing: every failure is an English sentence for the caller. (Large
// downloads use the updater's client, update/http.h.)

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

using FetchClock = std::chrono::steady_clock;

struct FetchAddress {
  std::string host;  // an IPv6 literal without its brackets
  std::string path;  // begins with "/": the path and the query, no fragment
  u16 port = 0;
  bool secure = false;  // https
  friend bool operator==(const FetchAddress&, const FetchAddress&) = default;
};

// "https://" or "http://" in lower case, an authority without a user, a path
// without spaces or control characters. The refusals, "{}" the trimmed input:
// "{} is not an http or https address", "{} has a space or a control character
// in it", "{} names a user", "{} has a broken address", "{} has a broken port",
// "{} has no server name".
Result<FetchAddress> parse_fetch_address(std::string_view text);

// "https://host:443": the scheme, the host (in brackets when it holds a
// colon) and the port, always written.
std::string fetch_origin(const FetchAddress& address);

// The Host header's value: the host (in brackets when it holds a colon), with
// ":" and the port when it is not the scheme's default.
std::string fetch_host_value(const FetchAddress& address);

// The body of the 200 answer to a GET of `address`, following redirects, all
// within `limit` from the call; or the failure's sentence ("moved too many
// times", "moved from https to plain http", "timed out", "TLS: {}", ...).
Result<std::string> fetch_url(std::string_view address, std::chrono::milliseconds limit);

// What one exchange gave besides a failure: the body of a 200 answer, or the
// target of a redirect (the Location header's text, even when empty).
struct FetchMoved {
  std::string location;
};
using FetchExchange = std::variant<std::string, FetchMoved>;

// One exchange: a GET, or a POST of `body` (sent as JSON) when one is given;
// with a credential, "Authorization: Bearer {}" and "Cache-Control: no-store".
Result<FetchExchange> http_request(const FetchAddress& address, FetchClock::time_point deadline,
                                   const std::optional<std::string>& credential,
                                   const std::optional<std::string>& body);

// Whether the bytes read so far hold a whole answer: its head ends, it has a
// Content-Length N, is not chunked, and N bytes of body are in. Any other
// answer is read until the server closes.
bool answer_complete(std::string_view bytes);

// The outcome of the exchange from the whole answer: its status line, a
// redirect's target, or a 200 answer's body (chunked, of a Content-Length, or
// up to the end).
Result<FetchExchange> read_http_head(std::string_view answer);

// The value of the first header named `name` (lower case; the head's names are
// compared ignoring ASCII case), trimmed.
std::optional<std::string> find_header(std::string_view head, std::string_view name);

// Whether a Transfer-Encoding value names the chunked coding.
bool is_chunked(std::string_view value);

// The body of a chunked answer from the bytes after its head (trailers are not
// read); "a chunk was cut short" or "a chunk has no size".
Result<std::string> read_chunked_body(std::string_view rest);

// "timed out" for a socket failure that would block or timed out, or once the
// deadline has passed; else the failure's own text.
std::string describe_io_error(int error, FetchClock::time_point deadline);

}  // namespace wq::platform
