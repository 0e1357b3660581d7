#include "wq_platform/update/http.h"

#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_platform/tls.h"
#include "wq_platform/update/version.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {

namespace {

constexpr std::string_view HTTP_LOG = "wq_update::http";
constexpr usize CONNECTION_BUFFER = 65536;
constexpr usize HEAD_BYTES = 16384;
constexpr u32 HTTP_REDIRECTS = 3;
constexpr auto MAX_BACKOFF = std::chrono::milliseconds(16);

// What one try at the socket gave.
enum class Io : u8 { Done, WouldBlock, Interrupted, Eof, Failed };
struct IoTry {
  Io io = Io::Done;
  usize n = 0;
  // For Failed: the errno, or the TLS library's word.
  int error = 0;
  bool tls_protocol = false;
  bool unexpected_eof = false;
  std::string text;
};

// The mapping of a failed try to the client's error.
HttpError io_error_to_http(const IoTry& t, const std::atomic<bool>& cancel) {
  if (cancel.load()) return http_error::Cancelled{};
  if (t.tls_protocol) return http_error::Other{"TLS: " + t.text};
  if (t.unexpected_eof) return http_error::Cut{"the connection was closed"};
  if (t.error == EAGAIN || t.error == EWOULDBLOCK || t.error == ETIMEDOUT) return http_error::TimedOut{};
  return http_error::Cut{std::strerror(t.error)};
}

IoTry tls_try(SSL* tls, int ret) {
  const TlsFailure f = tls_failure(tls, ret);
  switch (f.event) {
    case TlsEvent::WantRead:
    case TlsEvent::WantWrite: return {Io::WouldBlock};
    case TlsEvent::Closed: return {Io::Eof};
    case TlsEvent::UnexpectedEof: return {Io::Failed, 0, 0, false, true};
    case TlsEvent::System:
      if (f.error == EINTR) return {Io::Interrupted};
      return {Io::Failed, 0, f.error};
    case TlsEvent::Protocol: return {Io::Failed, 0, 0, true, false, f.text};
  }
  return {Io::Failed};
}

IoTry errno_try() {
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {Io::WouldBlock};
  if (errno == EINTR) return {Io::Interrupted};
  return {Io::Failed, 0, errno};
}

// "127.0.0.1:80", "[::1]:443".
std::string endpoint_words(const addrinfo* ai) {
  char host[NI_MAXHOST] = "";
  char port[NI_MAXSERV] = "";
  ::getnameinfo(ai->ai_addr, ai->ai_addrlen, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
  return ai->ai_family == AF_INET6 ? fmt::format("[{}]:{}", host, port) : fmt::format("{}:{}", host, port);
}

bool ascii_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool ipv6_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

}  // namespace

// ---------------------------------------------------------------- the connection

class HttpConnection {
 public:
  HttpConnection(int fd, SSL* tls) : fd_(fd), tls_(tls), buffer_(CONNECTION_BUFFER) {}
  ~HttpConnection() {
    if (tls_ != nullptr) SSL_free(tls_);
    ::close(fd_);
  }
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  IoTry raw_write(std::string_view bytes) {
    if (tls_ == nullptr) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n >= 0) return {Io::Done, static_cast<usize>(n)};
      return errno_try();
    }
    const int n = SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()));
    if (n > 0) return {Io::Done, static_cast<usize>(n)};
    return tls_try(tls_, n);
  }

  // Fills the buffer when it is empty; Done with the bytes buffered.
  IoTry fill() {
    if (pos_ < len_) return {Io::Done, len_ - pos_};
    pos_ = len_ = 0;
    if (tls_ == nullptr) {
      const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
      if (n > 0) {
        len_ = static_cast<usize>(n);
        return {Io::Done, len_};
      }
      if (n == 0) return {Io::Eof};
      return errno_try();
    }
    const int n = SSL_read(tls_, buffer_.data(), static_cast<int>(buffer_.size()));
    if (n > 0) {
      len_ = static_cast<usize>(n);
      return {Io::Done, len_};
    }
    return tls_try(tls_, n);
  }

  std::string_view buffered() const { return std::string_view(buffer_.data() + pos_, len_ - pos_); }
  void consume(usize n) { pos_ += n; }

 private:
  int fd_;
  SSL* tls_;
  std::vector<char> buffer_;
  usize pos_ = 0;
  usize len_ = 0;
};

HttpAnswer::HttpAnswer() = default;
HttpAnswer::HttpAnswer(HttpAnswer&&) noexcept = default;
HttpAnswer& HttpAnswer::operator=(HttpAnswer&&) noexcept = default;
HttpAnswer::~HttpAnswer() = default;

const std::string* HttpAnswer::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return &v;
  return nullptr;
}

// ---------------------------------------------------------------- errors and waits

std::string http_error_text(const HttpError& error) {
  using namespace http_error;
  struct Text {
    std::string operator()(const Unreachable& e) const { return "the server could not be reached: " + e.text; }
    std::string operator()(const TimedOut&) const { return "the server stopped answering"; }
    std::string operator()(const Answered& e) const { return fmt::format("the server answered {}", e.status); }
    std::string operator()(const NotFound&) const { return "the server does not have it (404)"; }
    std::string operator()(const Other& e) const { return e.text; }
    std::string operator()(const Cancelled&) const { return "cancelled"; }
    std::string operator()(const Cut& e) const { return "the line was cut: " + e.text; }
  };
  return std::visit(Text{}, error);
}

void WaitState::progress() {
  last_progress = HttpClock::now();
  backoff = std::chrono::milliseconds(1);
}

std::optional<HttpError> wait_step(WaitState& wait, const std::atomic<bool>& cancel) {
  if (cancel.load()) return http_error::Cancelled{};
  const auto now = HttpClock::now();
  if (wait.deadline && now >= *wait.deadline) return http_error::TimedOut{};
  if (now - wait.last_progress >= wait.idle_limit) return http_error::TimedOut{};
  if (wait.sleep)
    wait.sleep(wait.backoff);
  else
    std::this_thread::sleep_for(wait.backoff);
  wait.backoff = std::min<HttpDuration>(wait.backoff * 2, MAX_BACKOFF);
  return std::nullopt;
}

namespace {

// Writes all the bytes under the wait rule.
std::optional<HttpError> write_all(HttpConnection& c, WaitState& wait, std::string_view bytes,
                                   const std::atomic<bool>& cancel) {
  SigpipeBlock no_sigpipe;
  while (!bytes.empty()) {
    const IoTry t = c.raw_write(bytes);
    switch (t.io) {
      case Io::Done:
        if (t.n == 0) return http_error::Cut{"the connection was closed"};
        bytes.remove_prefix(t.n);
        wait.progress();
        break;
      case Io::Eof: return http_error::Cut{"the connection was closed"};
      case Io::WouldBlock:
        if (auto e = wait_step(wait, cancel)) return e;
        break;
      case Io::Interrupted: break;
      case Io::Failed: return io_error_to_http(t, cancel);
    }
  }
  wait.progress();  // flushed: the request is all out
  return std::nullopt;
}

// Connects to one socket address within `limit`; the socket stays non-blocking.
tl::expected<int, std::string> connect_nonblocking(const addrinfo* ai, HttpDuration limit) {
  const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  const std::string where = endpoint_words(ai);
  auto failed = [&](int error) {
    if (fd >= 0) ::close(fd);
    if (error == ETIMEDOUT || error == EAGAIN)
      return tl::unexpected(
          fmt::format("{} did not answer in {} s", where, std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    return tl::unexpected(fmt::format("{}: {}", where, std::strerror(error)));
  };
  if (fd < 0) return failed(errno);
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) return failed(errno);
  pollfd p{fd, POLLOUT, 0};
  const i64 ms = std::max<i64>(1, std::chrono::ceil<std::chrono::milliseconds>(limit).count());
  int ready = 0;
  do {
    ready = ::poll(&p, 1, static_cast<int>(std::min<i64>(ms, INT32_MAX)));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return failed(errno);
  if (ready == 0) return failed(ETIMEDOUT);
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return failed(errno);
  if (error != 0) return failed(error);
  return fd;
}

// A redirect's target as an address text, from the Location value.
std::string resolve_location(const HttpAddress& current, std::string_view location) {
  location = trim(location);
  const std::string lower = ascii_lower(location.substr(0, 8));
  if (lower.starts_with("http://") || lower.starts_with("https://")) return std::string(location);
  const std::string scheme = current.secure ? "https" : "http";
  if (location.starts_with("//")) return fmt::format("{}://{}", scheme, location.substr(2));
  const std::string origin = fmt::format("{}://{}", scheme, host_header_value(current));
  if (location.starts_with("/")) return origin + std::string(location);
  std::string_view dir = current.path;
  dir = dir.substr(0, dir.find('?'));
  dir = dir.substr(0, dir.rfind('/') + 1);
  return origin + std::string(dir) + std::string(location);
}

HttpResult<HttpAddress> follow_redirect(const HttpAddress& current, const HttpAddress& first,
                                        std::string_view location, bool stay_on_server) {
  HttpAddress next = WQ_TRY(parse_address(resolve_location(current, location)));
  if (current.secure && !next.secure) return tl::unexpected(http_error::Other{"moved from https to plain http"});
  if (stay_on_server && (next.secure != first.secure || next.host != first.host || next.port != first.port))
    return tl::unexpected(http_error::Other{
        fmt::format("moved to another server ({}://{})", next.secure ? "https" : "http", host_header_value(next))});
  return next;
}

// One request: connect, send, read the head. The answer, or the error.
HttpResult<HttpAnswer> one_request(const HttpAddress& a, const std::vector<std::pair<std::string, std::string>>& extra,
                                   const HttpOptions& options, std::optional<HttpClock::time_point> deadline,
                                   const std::atomic<bool>& cancel) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(a.port);
  if (const int rc = ::getaddrinfo(a.host.c_str(), port.c_str(), &hints, &found); rc != 0)
    return tl::unexpected(http_error::Unreachable{
        fmt::format("{} was not found ({})", a.host, rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc))});
  std::string remembered = fmt::format("{} has no address", a.host);
  int fd = -1;
  for (const addrinfo* ai = found; ai != nullptr && fd < 0; ai = ai->ai_next) {
    HttpDuration limit = options.connect_limit;
    if (deadline) {
      const auto now = HttpClock::now();
      if (now >= *deadline) {
        ::freeaddrinfo(found);
        return tl::unexpected(http_error::TimedOut{});
      }
      limit = std::min<HttpDuration>(limit, *deadline - now);
    }
    auto connected = connect_nonblocking(ai, limit);
    if (connected)
      fd = *connected;
    else
      remembered = connected.error();
  }
  ::freeaddrinfo(found);
  if (fd < 0) return tl::unexpected(http_error::Unreachable{remembered});

  SSL* tls = nullptr;
  if (a.secure) {
    if (!tls_can_check(a.host)) {
      ::close(fd);
      return tl::unexpected(http_error::Other{fmt::format("{} is not a name TLS can check", a.host)});
    }
    ssl_ctx_st* config = options.tls;
    if (config == nullptr) {
      auto shared = shared_tls_config();
      if (!shared) {
        ::close(fd);
        return tl::unexpected(http_error::Other{shared.error().message()});
      }
      config = *shared;
    }
    auto session = new_tls_session(config, fd, a.host);
    if (!session) {
      ::close(fd);
      return tl::unexpected(http_error::Other{session.error().message()});
    }
    tls = *session;
  }
  HttpAnswer answer;
  answer.address = a;
  answer.connection = std::make_unique<HttpConnection>(fd, tls);
  answer.wait.deadline = deadline;
  answer.wait.idle_limit = options.idle_limit;
  answer.wait.progress();

  std::string request = fmt::format("GET {} HTTP/1.1\r\nHost: {}\r\nUser-Agent: Velmora/{}\r\n", a.path,
                                    host_header_value(a), game_version());
  request += "Accept-Encoding: identity\r\nConnection: close\r\n";
  for (const auto& [name, value] : extra) request += fmt::format("{}: {}\r\n", name, value);
  request += "\r\n";
  if (auto e = write_all(*answer.connection, answer.wait, request, cancel)) return tl::unexpected(std::move(*e));

  // The head, line by line.
  usize head_bytes = 0;
  bool kept_any = false;
  bool status_read = false;
  for (;;) {
    std::string raw = WQ_TRY(read_line_limited(answer, HEAD_BYTES + 1 - head_bytes, cancel));
    if (raw.empty()) {
      if (cancel.load()) return tl::unexpected(http_error::Cancelled{});
      return tl::unexpected(http_error::Cut{kept_any ? "the answer was cut in its head" : "the server closed without an answer"});
    }
    head_bytes += raw.size();
    if (head_bytes > HEAD_BYTES || raw.back() != '\n') return tl::unexpected(http_error::Other{"the answer's head is too big"});
    std::string line = lossy_utf8(raw);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) {
      if (!kept_any) continue;
      break;
    }
    kept_any = true;
    if (!status_read) {
      status_read = true;
      std::vector<std::string_view> words;
      const std::string_view l = line;
      for (usize i = 0; i < l.size();) {
        while (i < l.size() && is_space(l[i])) ++i;
        const usize start = i;
        while (i < l.size() && !is_space(l[i])) ++i;
        if (i > start) words.push_back(l.substr(start, i - start));
      }
      if (words.empty() || words[0].size() < 7 || !words[0].starts_with("HTTP/1."))
        return tl::unexpected(http_error::Other{"the server did not answer in HTTP"});
      auto status = words.size() < 2 ? Result<u16>(fail("")) : read_unsigned<u16>(words[1]);
      if (!status) return tl::unexpected(http_error::Other{"the answer has no status"});
      answer.status = *status;
      continue;
    }
    const usize colon = line.find(':');
    if (colon == std::string::npos) continue;
    answer.headers.emplace_back(ascii_lower(trim(std::string_view(line).substr(0, colon))),
                                std::string(trim(std::string_view(line).substr(colon + 1))));
  }
  return answer;
}

}  // namespace

// ---------------------------------------------------------------- addresses

HttpResult<HttpAddress> parse_address(std::string_view text) {
  auto refused = [&](std::string_view why) { return tl::unexpected(http_error::Other{fmt::format("{}: {}", text, why)}); };
  for (usize i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (is_unicode_space(c) || c < 32 || (c >= 127 && c <= 159)) return refused("a space or a control character in the address");
  }
  HttpAddress out;
  std::string_view rest;
  const std::string head = ascii_lower(text.substr(0, 8));
  if (head.starts_with("https://")) {
    out.secure = true;
    out.port = 443;
    rest = text.substr(8);
  } else if (head.starts_with("http://")) {
    out.port = 80;
    rest = text.substr(7);
  } else {
    return refused("not an http or https address");
  }
  const usize end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return refused("an address may not name a user");
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  path = path.substr(0, path.find('#'));
  out.path = path.empty() ? "/" : path.front() == '/' ? std::string(path) : "/" + std::string(path);
  if (authority.starts_with("[")) {
    const usize close = authority.find(']');
    if (close == std::string_view::npos) return refused("a broken address");
    const std::string_view literal = authority.substr(1, close - 1);
    if (literal.empty() || !std::ranges::all_of(literal, ipv6_char)) return refused("a broken address");
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return refused("a broken address");
      auto port = read_unsigned<u16>(after.substr(1));
      if (!port || *port == 0) return refused("a broken port");
      out.port = *port;
    }
    out.host = std::string(literal);
  } else {
    const usize colon = authority.rfind(':');
    const std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      auto port = read_unsigned<u16>(authority.substr(colon + 1));
      if (!port || *port == 0) return refused("a broken port");
      out.port = *port;
    }
    if (host.empty() || !std::ranges::all_of(host, ascii_host_char)) return refused("no server name");
    out.host = ascii_lower(host);
  }
  if (!out.secure && out.host != "localhost" && out.host != "127.0.0.1" && out.host != "::1")
    return tl::unexpected(http_error::Other{"plain http only on this PC"});
  return out;
}

std::string host_header_value(const HttpAddress& a) {
  std::string out = a.host.find(':') != std::string::npos ? fmt::format("[{}]", a.host) : a.host;
  if (a.port != (a.secure ? 443 : 80)) out = fmt::format("{}:{}", out, a.port);
  return out;
}

std::string address_text(const HttpAddress& a) {
  return fmt::format("{}://{}{}", a.secure ? "https" : "http", host_header_value(a), a.path);
}

// ---------------------------------------------------------------- exchanges

HttpResult<HttpAnswer> send_get(const HttpAddress& address, const std::vector<std::pair<std::string, std::string>>& extra,
                                const HttpOptions& options, std::optional<HttpClock::time_point> deadline,
                                const std::atomic<bool>& cancel) {
  HttpAddress current = address;
  for (u32 attempt = 0;; ++attempt) {
    if (cancel.load()) return tl::unexpected(http_error::Cancelled{});
    HttpAnswer answer = WQ_TRY(one_request(current, extra, options, deadline, cancel));
    const u16 s = answer.status;
    if (s != 301 && s != 302 && s != 303 && s != 307 && s != 308) return answer;
    if (attempt == HTTP_REDIRECTS)
      return tl::unexpected(http_error::Other{fmt::format("moved more than {} times", HTTP_REDIRECTS)});
    const std::string* location = answer.header("location");
    if (location == nullptr) return tl::unexpected(http_error::Other{"moved, but not said where"});
    HttpAddress next = WQ_TRY(follow_redirect(current, address, *location, options.stay_on_server));
    log::info(HTTP_LOG, "{} moved to {}", address_text(current), address_text(next));
    current = std::move(next);
  }
}

HttpResult<usize> read_some(HttpAnswer& answer, std::span<char> into, const std::atomic<bool>& cancel) {
  HttpConnection& c = *answer.connection;
  for (;;) {
    if (cancel.load()) return tl::unexpected(http_error::Cancelled{});
    const IoTry t = c.fill();
    switch (t.io) {
      case Io::Done: {
        const std::string_view have = c.buffered();
        const usize n = std::min(have.size(), into.size());
        std::copy_n(have.data(), n, into.data());
        c.consume(n);
        answer.wait.progress();
        return n;
      }
      case Io::Eof: answer.wait.progress(); return 0;
      case Io::WouldBlock:
        if (auto e = wait_step(answer.wait, cancel)) return tl::unexpected(std::move(*e));
        break;
      case Io::Interrupted: break;
      case Io::Failed: return tl::unexpected(io_error_to_http(t, cancel));
    }
  }
}

HttpResult<std::string> read_line_limited(HttpAnswer& answer, usize limit, const std::atomic<bool>& cancel) {
  HttpConnection& c = *answer.connection;
  std::string line;
  while (line.size() < limit) {
    if (cancel.load()) return tl::unexpected(http_error::Cancelled{});
    const IoTry t = c.fill();
    switch (t.io) {
      case Io::Done: {
        const std::string_view have = c.buffered().substr(0, limit - line.size());
        const usize nl = have.find('\n');
        const usize take = nl == std::string_view::npos ? have.size() : nl + 1;
        line.append(have.substr(0, take));
        c.consume(take);
        answer.wait.progress();
        if (nl != std::string_view::npos) return line;
        break;
      }
      case Io::Eof: return line;
      case Io::WouldBlock:
        if (auto e = wait_step(answer.wait, cancel)) return tl::unexpected(std::move(*e));
        break;
      case Io::Interrupted: break;
      case Io::Failed: return tl::unexpected(io_error_to_http(t, cancel));
    }
  }
  return line;
}

}  // namespace wq::platform
