#pragma once
// The updater's own HTTP/1.1 client, for one job: fetching a large file (the
// phone's package) on a worker thread that another thread may stop at any
// time through a cancel flag. It parses the address, connects over plain TCP
// or TLS, sends one GET and reads the answer's head, following up to 3
// redirects; the answer comes back with its connection open for the body
// (update/download.h reads it). Sockets are non-blocking after the connect:
// every wait sleeps 1, 2, 4, 8, then 16 ms at most, and a cancel is seen within
// one sleep. Plain http is allowed only to this machine (localhost, 127.0.0.1,
// ::1). It shares no code with the fetch client (update/fetch.h) and reports
// every failure as an `HttpError` of its own.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"

struct ssl_ctx_st;

namespace wq::platform {

using HttpClock = std::chrono::steady_clock;
using HttpDuration = HttpClock::duration;

struct HttpAddress {
  std::string host;  // a server name in lower case, or an IPv6 literal without brackets
  std::string path;  // begins with "/", holds the query, never a fragment
  u16 port = 0;      // never 0
  bool secure = false;
  friend bool operator==(const HttpAddress&, const HttpAddress&) = default;
};

struct HttpOptions {
  HttpDuration connect_limit = std::chrono::seconds(10);  // the longest wait for one TCP connect
  HttpDuration idle_limit = std::chrono::seconds(30);     // the longest time without progress
  std::optional<HttpDuration> overall_limit;              // one deadline for the whole download
  ssl_ctx_st* tls = nullptr;                              // the TLS settings; the process's when null
  bool stay_on_server = false;                            // refuse a redirect to another server
};

namespace http_error {
struct Unreachable {
  std::string text;
};
struct TimedOut {};
struct Answered {
  u16 status = 0;
};
struct NotFound {};
struct Other {
  std::string text;
};
struct Cancelled {};
struct Cut {
  std::string text;
};
}  // namespace http_error
using HttpError = std::variant<http_error::Unreachable, http_error::TimedOut, http_error::Answered,
                               http_error::NotFound, http_error::Other, http_error::Cancelled, http_error::Cut>;

// "the server could not be reached: {}", "the server stopped answering", "the
// server answered {}", "the server does not have it (404)", the text alone,
// "cancelled", "the line was cut: {}".
std::string http_error_text(const HttpError& error);

template <class T>
using HttpResult = tl::expected<T, HttpError>;

// How a connection waits while its socket would block.
struct WaitState {
  std::optional<HttpClock::time_point> deadline;
  HttpDuration idle_limit{};
  HttpClock::time_point last_progress{};
  HttpDuration backoff = std::chrono::milliseconds(1);
  // How a wait sleeps (a test records the sleeps here).
  std::function<void(HttpDuration)> sleep;

  // Data moved: the idle time starts again and the back-off returns to 1 ms.
  void progress();
};

// One wait of a connection whose socket would block: `Cancelled` when the
// flag is set, `TimedOut` past the deadline or the idle limit, else a sleep of
// the back-off, which then doubles up to 16 ms; nothing when the caller may
// try again.
std::optional<HttpError> wait_step(WaitState& wait, const std::atomic<bool>& cancel);

class HttpConnection;

struct HttpAnswer {
  u16 status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, values trimmed
  HttpAddress address;                                       // the one that answered, after redirects
  std::unique_ptr<HttpConnection> connection;
  WaitState wait;

  HttpAnswer();
  HttpAnswer(HttpAnswer&&) noexcept;
  HttpAnswer& operator=(HttpAnswer&&) noexcept;
  ~HttpAnswer();
  // The value of the first header of that (lower-case) name.
  const std::string* header(std::string_view name) const;
};

// A text as an address: "http://" or "https://" in any letter case, no user,
// a host of letters, digits, "-", "." and "_" (or an IPv6 literal in
// brackets), a port of 1 to 65535. The refusals are `Other` with "{}: {}" (the
// input and "a space or a control character in the address", "not an http or
// https address", "an address may not name a user", "a broken address", "a
// broken port", "no server name"), and "plain http only on this PC".
HttpResult<HttpAddress> parse_address(std::string_view text);

// The scheme, "://", `host_header_value` and the path.
std::string address_text(const HttpAddress& address);

// The host (in brackets when it holds a colon), with ":" and the port when it
// is not the scheme's default.
std::string host_header_value(const HttpAddress& address);

// One GET with its redirects (at most 3, each logged), `extra` headers in
// order, within `deadline` when one is given; the answer is never a redirect.
HttpResult<HttpAnswer> send_get(const HttpAddress& address, const std::vector<std::pair<std::string, std::string>>& extra,
                                const HttpOptions& options, std::optional<HttpClock::time_point> deadline,
                                const std::atomic<bool>& cancel);

// Reads what the connection has, at most `into.size()` bytes (0 at the end of
// the stream), waiting under the wait rule.
HttpResult<usize> read_some(HttpAnswer& answer, std::span<char> into, const std::atomic<bool>& cancel);

// Reads up to and including a line feed, at most `limit` bytes; what there is
// at the end of the stream.
HttpResult<std::string> read_line_limited(HttpAnswer& answer, usize limit, const std::atomic<bool>& cancel);

}  // namespace wq::platform
