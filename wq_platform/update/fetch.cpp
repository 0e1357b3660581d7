#include "wq_platform/update/fetch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_platform/tls.h"
#include "wq_platform/update/version.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {
namespace {

constexpr usize FETCH_READ_PIECE = 4096;
constexpr usize FETCH_ANSWER_LIMIT = 81920;
constexpr usize FETCH_HEAD_LIMIT = 16384;
constexpr usize FETCH_BODY_LIMIT = 65536;
constexpr u32 FETCH_REDIRECTS = 3;
constexpr std::string_view HEAD_END = "\r\n\r\n";

using FetchDuration = FetchClock::duration;

std::optional<FetchDuration> time_left(FetchClock::time_point deadline) {
  const auto now = FetchClock::now();
  if (now >= deadline) return std::nullopt;
  return deadline - now;
}

timeval as_timeval(FetchDuration d) {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  if (us < 1) us = 1;  // 0 would mean no limit at all
  return timeval{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
}

// "127.0.0.1:80", "[::1]:443".
std::string fetch_socket_text(const sockaddr* sa) {
  char host[INET6_ADDRSTRLEN] = "";
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return fmt::format("[{}]:{}", host, ntohs(in6->sin6_port));
  }
  const auto* in4 = reinterpret_cast<const sockaddr_in*>(sa);
  inet_ntop(AF_INET, &in4->sin_addr, host, sizeof host);
  return fmt::format("{}:{}", host, ntohs(in4->sin_port));
}

struct FetchSocket {
  int fd = -1;
  SSL* tls = nullptr;
  FetchSocket() = default;
  FetchSocket(const FetchSocket&) = delete;
  FetchSocket& operator=(const FetchSocket&) = delete;
  ~FetchSocket() {
    if (tls != nullptr) SSL_free(tls);
    if (fd >= 0) ::close(fd);
  }
};

// Connects within `limit`; the socket is left blocking. The failure's text.
Result<int> connect_within(const addrinfo* ai, FetchDuration limit) {
  const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) return fail(std::strerror(errno));
  auto failed = [&](int error) {
    ::close(fd);
    return fail(std::strerror(error));
  };
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) return failed(errno);
    pollfd p{fd, POLLOUT, 0};
    const auto ms = std::max<i64>(1, std::chrono::ceil<std::chrono::milliseconds>(limit).count());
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
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failed(errno);
  return fd;
}

Result<void> set_limit(int fd, int option, FetchClock::time_point deadline) {
  const auto left = time_left(deadline);
  if (!left) return fail("timed out");
  const timeval tv = as_timeval(*left);
  if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return fail(std::strerror(errno));
  return {};
}

// One read's outcome: bytes appended (n > 0), the answer's end (n == 0), or a failure.
struct FetchRead {
  i64 n = 0;
  std::optional<std::string> error;
  bool again = false;  // interrupted: read again
};

FetchRead plain_read(int fd, char* buf, FetchClock::time_point deadline) {
  const ssize_t n = ::recv(fd, buf, FETCH_READ_PIECE, 0);
  if (n >= 0) return {n};
  if (errno == EINTR) return {0, std::nullopt, true};
  if (errno == ECONNABORTED) return {0};
  return {0, describe_io_error(errno, deadline)};
}

FetchRead tls_read(SSL* tls, char* buf, FetchClock::time_point deadline) {
  const int n = SSL_read(tls, buf, static_cast<int>(FETCH_READ_PIECE));
  if (n > 0) return {n};
  const TlsFailure f = tls_failure(tls, n);
  switch (f.event) {
    case TlsEvent::Closed:
    case TlsEvent::UnexpectedEof: return {0};
    case TlsEvent::WantRead:
    case TlsEvent::WantWrite: return {0, describe_io_error(EAGAIN, deadline)};
    case TlsEvent::System:
      if (f.error == EINTR) return {0, std::nullopt, true};
      if (f.error == ECONNABORTED) return {0};
      return {0, describe_io_error(f.error, deadline)};
    case TlsEvent::Protocol: return {0, "TLS: " + f.text};
  }
  return {0};
}

// Reads the whole answer, 4096 bytes at a time, each read limited to the time
// left: until the server closes, or until `answer_complete` holds.
template <class ReadPiece>
Result<std::string> read_answer(int fd, FetchClock::time_point deadline, ReadPiece read_piece) {
  std::string answer;
  char buf[FETCH_READ_PIECE];
  for (;;) {
    WQ_CHECK(set_limit(fd, SO_RCVTIMEO, deadline));
    const FetchRead r = read_piece(buf);
    if (r.again) continue;
    if (r.error) return fail(*r.error);
    if (r.n == 0) return answer;
    answer.append(buf, static_cast<usize>(r.n));
    if (answer.size() > FETCH_ANSWER_LIMIT) return fail("the answer is too big");
    if (answer_complete(answer)) return answer;
  }
}

Result<void> plain_write(int fd, std::string_view bytes, FetchClock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(describe_io_error(errno, deadline));
    bytes.remove_prefix(static_cast<usize>(n));
  }
  return {};
}

Result<void> tls_write(SSL* tls, std::string_view bytes, FetchClock::time_point deadline) {
  SigpipeBlock no_sigpipe;
  while (!bytes.empty()) {
    const int n = SSL_write(tls, bytes.data(), static_cast<int>(bytes.size()));
    if (n > 0) {
      bytes.remove_prefix(static_cast<usize>(n));
      continue;
    }
    const TlsFailure f = tls_failure(tls, n);
    switch (f.event) {
      case TlsEvent::WantRead:
      case TlsEvent::WantWrite: return fail(describe_io_error(EAGAIN, deadline));
      case TlsEvent::System:
        if (f.error == EINTR) continue;
        return fail(describe_io_error(f.error, deadline));
      case TlsEvent::Protocol: return fail("TLS: " + f.text);
      case TlsEvent::Closed:
      case TlsEvent::UnexpectedEof: return fail("the server closed the connection");
    }
  }
  return {};
}

std::string request_bytes(const FetchAddress& a, const std::optional<std::string>& credential,
                          const std::optional<std::string>& body) {
  std::string out = fmt::format("{} {} HTTP/1.1\r\n", body ? "POST" : "GET", a.path);
  out += fmt::format("Host: {}\r\n", fetch_host_value(a));
  out += fmt::format("User-Agent: Velmora/{}\r\n", game_version());
  out += "Accept: application/json\r\n";
  out += "Connection: close\r\n";
  if (credential) out += fmt::format("Authorization: Bearer {}\r\nCache-Control: no-store\r\n", *credential);
  if (body) out += fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n", body->size());
  out += "\r\n";
  if (body) out += *body;
  return out;
}

bool fetch_bad_char(unsigned char c) { return c < 0x21 || (c >= 0x7F && c <= 0x9F); }

// The text of a header value as a number: an unsigned decimal, one "+" allowed.
std::optional<u64> header_number(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  auto n = read_unsigned<u64>(*value);
  if (!n) return std::nullopt;
  return *n;
}

}  // namespace

Result<FetchAddress> parse_fetch_address(std::string_view text) {
  const std::string_view input = trim(text);
  FetchAddress out;
  std::string_view rest;
  if (input.starts_with("https://")) {
    out.secure = true;
    out.port = 443;
    rest = input.substr(8);
  } else if (input.starts_with("http://")) {
    out.port = 80;
    rest = input.substr(7);
  } else {
    return fail(fmt::format("{} is not an http or https address", input));
  }
  const usize end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  path = path.substr(0, path.find('#'));
  if (path.empty())
    out.path = "/";
  else if (path.front() != '/')
    out.path = "/" + std::string(path);
  else
    out.path = std::string(path);
  for (unsigned char c : out.path)
    if (fetch_bad_char(c)) return fail(fmt::format("{} has a space or a control character in it", input));
  if (authority.find('@') != std::string_view::npos) return fail(fmt::format("{} names a user", input));

  std::string_view host;
  std::optional<std::string_view> port;
  if (authority.starts_with("[")) {
    const usize close = authority.find(']');
    if (close == std::string_view::npos) return fail(fmt::format("{} has a broken address", input));
    host = authority.substr(1, close - 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return fail(fmt::format("{} has a broken address", input));
      port = after.substr(1);
    }
  } else {
    const usize colon = authority.rfind(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (port) {
    auto number = read_unsigned<u16>(*port);
    if (!number) return fail(fmt::format("{} has a broken port", input));
    out.port = *number;
  }
  const bool bad_host = host.empty() || std::ranges::any_of(host, [](char ch) {
                          const auto c = static_cast<unsigned char>(ch);
                          return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == ' ' || c == '/';
                        });
  if (bad_host) return fail(fmt::format("{} has no server name", input));
  out.host = std::string(host);
  return out;
}

std::string fetch_origin(const FetchAddress& a) {
  const bool v6 = a.host.find(':') != std::string::npos;
  return fmt::format("{}://{}{}{}:{}", a.secure ? "https" : "http", v6 ? "[" : "", a.host, v6 ? "]" : "", a.port);
}

std::string fetch_host_value(const FetchAddress& a) {
  std::string out = a.host.find(':') != std::string::npos ? "[" + a.host + "]" : a.host;
  if (a.port != (a.secure ? 443 : 80)) out += fmt::format(":{}", a.port);
  return out;
}

Result<std::string> fetch_url(std::string_view address, std::chrono::milliseconds limit) {
  const auto deadline = FetchClock::now() + limit;
  FetchAddress current = WQ_TRY(parse_fetch_address(address));
  for (u32 followed = 0;; ++followed) {
    FetchExchange outcome = WQ_TRY(http_request(current, deadline, std::nullopt, std::nullopt));
    if (auto* body = std::get_if<std::string>(&outcome)) return std::move(*body);
    if (followed == FETCH_REDIRECTS) return fail("moved too many times");
    const std::string_view target = trim(std::get<FetchMoved>(outcome).location);
    std::string next;
    if (target.starts_with("http://") || target.starts_with("https://")) {
      next = std::string(target);
    } else if (target.starts_with("//")) {
      next = fmt::format("{}://{}", current.secure ? "https" : "http", target.substr(2));
    } else if (target.starts_with("/")) {
      next = fetch_origin(current) + std::string(target);
    } else {
      std::string_view dir = current.path;
      dir = dir.substr(0, dir.find('?'));
      dir = dir.substr(0, dir.rfind('/') + 1);
      next = fetch_origin(current) + std::string(dir) + std::string(target);
    }
    FetchAddress moved = WQ_TRY(parse_fetch_address(next));
    if (current.secure && !moved.secure) return fail("moved from https to plain http");
    current = std::move(moved);
  }
}

Result<FetchExchange> http_request(const FetchAddress& a, FetchClock::time_point deadline,
                                   const std::optional<std::string>& credential,
                                   const std::optional<std::string>& body) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(a.port);
  if (const int rc = ::getaddrinfo(a.host.c_str(), port.c_str(), &hints, &found); rc != 0)
    return fail(fmt::format("could not find {} ({})", a.host, rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc)));
  if (found == nullptr) return fail(fmt::format("{} has no address", a.host));
  FetchSocket socket;
  std::string last_failure;
  for (const addrinfo* ai = found; ai != nullptr && socket.fd < 0; ai = ai->ai_next) {
    const auto left = time_left(deadline);
    if (!left) {
      ::freeaddrinfo(found);
      return fail("timed out");
    }
    auto fd = connect_within(ai, *left);
    if (fd)
      socket.fd = *fd;
    else
      last_failure = fmt::format("could not connect to {} ({})", fetch_socket_text(ai->ai_addr), fd.error().message());
  }
  ::freeaddrinfo(found);
  if (socket.fd < 0) return fail(last_failure);
  WQ_CHECK(set_limit(socket.fd, SO_SNDTIMEO, deadline));
  WQ_CHECK(set_limit(socket.fd, SO_RCVTIMEO, deadline));
  const std::string request = request_bytes(a, credential, body);

  std::string answer;
  if (!a.secure) {
    WQ_CHECK(plain_write(socket.fd, request, deadline));
    answer = WQ_TRY(read_answer(socket.fd, deadline, [&](char* buf) { return plain_read(socket.fd, buf, deadline); }));
  } else {
    ssl_ctx_st* config = WQ_TRY(shared_tls_config());
    if (!tls_can_check(a.host)) return fail(fmt::format("{} is not a server name TLS can check", a.host));
    socket.tls = WQ_TRY(new_tls_session(config, socket.fd, a.host));
    WQ_CHECK(tls_write(socket.tls, request, deadline));
    answer = WQ_TRY(read_answer(socket.fd, deadline, [&](char* buf) { return tls_read(socket.tls, buf, deadline); }));
  }
  return read_http_head(answer);
}

bool answer_complete(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  const usize end = bytes.find(HEAD_END);
  if (end == std::string_view::npos) return false;
  const std::string head = lossy_utf8(bytes.substr(0, end));
  const auto length = header_number(find_header(head, "content-length"));
  if (!length) return false;
  if (auto coding = find_header(head, "transfer-encoding"); coding && is_chunked(*coding)) return false;
  return bytes.size() - end - 4 >= *length;
}

Result<FetchExchange> read_http_head(std::string_view answer) {
  if (answer.empty()) return fail("the server closed without an answer");
  const usize end = answer.size() < 4 ? std::string_view::npos : answer.find(HEAD_END);
  if (end == std::string_view::npos) return fail("the answer has no end to its head");
  if (end > FETCH_HEAD_LIMIT) return fail("the answer's head is too big");
  const std::string head = lossy_utf8(answer.substr(0, end));
  const std::string_view status_line = std::string_view(head).substr(0, head.find('\n'));
  std::vector<std::string_view> words;
  for (usize i = 0; i < status_line.size();) {
    while (i < status_line.size() && is_space(status_line[i])) ++i;
    const usize start = i;
    while (i < status_line.size() && !is_space(status_line[i])) ++i;
    if (i > start) words.push_back(status_line.substr(start, i - start));
  }
  if (words.empty() || words[0].size() < 7 || !words[0].starts_with("HTTP/1."))
    return fail("the server did not answer in HTTP");
  auto status = words.size() < 2 ? Result<u16>(fail("")) : read_unsigned<u16>(words[1]);
  if (!status) return fail("the answer has no status");
  switch (*status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308: {
      auto location = find_header(head, "location");
      if (!location) return fail("moved, but not said where");
      return FetchMoved{std::move(*location)};
    }
    case 200: break;
    default: return fail(fmt::format("the server answered {}", *status));
  }
  const std::string_view rest = answer.substr(end + 4);
  std::string body;
  if (auto coding = find_header(head, "transfer-encoding"); coding && is_chunked(*coding)) {
    body = WQ_TRY(read_chunked_body(rest));
  } else if (auto length = header_number(find_header(head, "content-length"))) {
    if (rest.size() < *length) return fail("the answer was cut short");
    body = std::string(rest.substr(0, *length));
  } else {
    body = std::string(rest);
  }
  if (body.size() > FETCH_BODY_LIMIT) return fail("the answer is too big");
  return body;
}

std::optional<std::string> find_header(std::string_view head, std::string_view name) {
  for (usize start = 0; start <= head.size();) {
    const usize nl = head.find('\n', start);
    const std::string_view line = head.substr(start, nl == std::string_view::npos ? nl : nl - start);
    start = nl == std::string_view::npos ? head.size() + 1 : nl + 1;
    const usize colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (ascii_iequals(trim(line.substr(0, colon)), name)) return std::string(trim(line.substr(colon + 1)));
  }
  return std::nullopt;
}

bool is_chunked(std::string_view value) { return ascii_lower(value).find("chunked") != std::string::npos; }

Result<std::string> read_chunked_body(std::string_view rest) {
  std::string body;
  for (;;) {
    const usize line_end = rest.size() < 2 ? std::string_view::npos : rest.find("\r\n");
    if (line_end == std::string_view::npos) return fail("a chunk was cut short");
    const std::string line = lossy_utf8(rest.substr(0, line_end));
    std::string_view size_text = trim(std::string_view(line).substr(0, line.find(';')));
    if (size_text.starts_with('+')) size_text.remove_prefix(1);
    u64 size = 0;
    bool ok = !size_text.empty();
    for (char c : size_text) {
      u64 digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<u64>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<u64>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<u64>(c - 'A' + 10);
      else
        ok = false;
      if (!ok || size > (UINT64_MAX >> 4)) {
        ok = false;
        break;
      }
      size = size * 16 + digit;
    }
    if (!ok) return fail("a chunk has no size");
    if (size == 0) return body;
    const std::string_view after = rest.substr(line_end + 2);
    if (after.size() < size || after.size() - size < 2 || body.size() + size > FETCH_BODY_LIMIT)
      return fail("a chunk was cut short");
    body.append(after.substr(0, size));
    rest = after.substr(size + 2);
  }
}

std::string describe_io_error(int error, FetchClock::time_point deadline) {
  if (error == EAGAIN || error == EWOULDBLOCK || error == ETIMEDOUT || FetchClock::now() >= deadline) return "timed out";
  return std::strerror(error);
}

}  // namespace wq::platform
