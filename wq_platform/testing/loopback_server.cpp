#include "wq_platform/testing/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/relay/test_certs.h"
#include "wq_base/text.h"
#include "wq_platform/tls.h"

namespace wq::platform::testing {
namespace {

struct Harness {
  HarnessCertificate localhost;
  HarnessCertificate other;
};

const Harness& harness() {
  static const Harness h = [] {
    Harness out;
    auto local = test_relay::make_test_certificates();
    auto other = test_relay::make_test_certificates("other.invalid", "DNS:other.invalid");
    if (!local || !other) throw std::runtime_error("the test certificates could not be made");
    for (const auto* c : {&*local, &*other})
      if (auto r = add_trusted_root(c->ca_pem); !r) throw std::runtime_error(r.error().message());
    out.localhost = {local->cert_pem, local->key_pem};
    out.other = {other->cert_pem, other->key_pem};
    return out;
  }();
  return h;
}

SSL_CTX* server_config(const HarnessCertificate& c) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  BIO* cert_bio = BIO_new_mem_buf(c.cert_pem.data(), static_cast<int>(c.cert_pem.size()));
  BIO* key_bio = BIO_new_mem_buf(c.key_pem.data(), static_cast<int>(c.key_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  const bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  if (!ok) throw std::runtime_error("the test server's TLS settings could not be made");
  return ctx;
}

std::string_view reason_of(u16 status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return "Status";
  }
}

std::string head_of(u16 status, const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string out = fmt::format("HTTP/1.1 {} {}\r\n", status, reason_of(status));
  for (const auto& [name, value] : headers) out += fmt::format("{}: {}\r\n", name, value);
  return out;
}

// One connection's reads and writes, plain or TLS.
struct Conn {
  int fd = -1;
  SSL* tls = nullptr;
  i64 read(char* buf, usize n) {
    if (tls) return SSL_read(tls, buf, static_cast<int>(n));
    return ::recv(fd, buf, n, 0);
  }
  bool write(std::string_view bytes) {
    while (!bytes.empty()) {
      const i64 n = tls ? SSL_write(tls, bytes.data(), static_cast<int>(bytes.size()))
                          : ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<usize>(n));
    }
    return true;
  }
};

// The request, or none when the client left first.
std::optional<Request> read_request(Conn& c) {
  std::string data;
  char buf[4096];
  usize head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    const i64 n = c.read(buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    data.append(buf, static_cast<usize>(n));
  }
  Request r;
  r.head = data.substr(0, head_end + 2);
  const std::string_view first = std::string_view(r.head).substr(0, r.head.find("\r\n"));
  const usize sp1 = first.find(' ');
  const usize sp2 = first.find(' ', sp1 + 1);
  r.method = std::string(first.substr(0, sp1));
  r.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
  for (usize at = r.head.find("\r\n") + 2; at < r.head.size();) {
    const usize end = r.head.find("\r\n", at);
    const std::string_view line = std::string_view(r.head).substr(at, end - at);
    at = end + 2;
    const usize colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    r.headers.emplace_back(ascii_lower(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  r.body = data.substr(head_end + 4);
  const usize length = r.header("content-length").empty() ? 0 : std::stoul(r.header("content-length"));
  while (r.body.size() < length) {
    const i64 n = c.read(buf, sizeof buf);
    if (n <= 0) break;
    r.body.append(buf, static_cast<usize>(n));
  }
  return r;
}

}  // namespace

const HarnessCertificate& localhost_certificate() { return harness().localhost; }
const HarnessCertificate& other_name_certificate() { return harness().other; }

std::string Request::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return "";
}

std::unique_ptr<LoopbackServer> LoopbackServer::start(bool tls, Certificate certificate) {
  std::unique_ptr<LoopbackServer> s(new LoopbackServer);
  s->tls_ = tls;
  if (tls)
    s->tls_config_ =
        server_config(certificate == Certificate::Localhost ? localhost_certificate() : other_name_certificate());
  else
    (void)harness();  // the roots are trusted whichever server a test starts first
  s->listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (s->listener_ < 0 || ::bind(s->listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s->listener_, 64) != 0 || ::getsockname(s->listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error(std::string("the loopback server could not listen: ") + std::strerror(errno));
  s->port_ = ntohs(addr.sin_port);
  s->acceptor_ = std::thread([raw = s.get()] { raw->accept_loop(); });
  return s;
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> running;
  {
    std::lock_guard lock(mutex_);
    running.swap(connections_);
  }
  for (auto& t : running) t.join();
  if (listener_ >= 0) ::close(listener_);
  if (tls_config_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_config_));
}

std::string LoopbackServer::origin() const { return fmt::format("{}://127.0.0.1:{}", tls_ ? "https" : "http", port_); }
std::string LoopbackServer::url(std::string_view path) const { return origin() + std::string(path); }

void LoopbackServer::route(std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_.emplace_back(std::move(path), std::move(handler));
}

void LoopbackServer::route(std::string path, std::string answer) {
  route(std::move(path), [answer = std::move(answer)](const Request&) { return Reply{answer}; });
}

std::vector<Request> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::accept_loop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  // A client that hangs up while the server writes must not end the test process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  timeval tv{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  Conn c{fd, nullptr};
  if (tls_) {
    c.tls = SSL_new(static_cast<SSL_CTX*>(tls_config_));
    SSL_set_fd(c.tls, fd);
    if (SSL_accept(c.tls) != 1) {
      SSL_free(c.tls);
      ::close(fd);
      return;
    }
  }
  if (auto request = read_request(c)) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(*request);
      const std::string_view path = std::string_view(request->target).substr(0, request->target.find('?'));
      for (const auto& [p, h] : routes_)
        if (p == path) handler = h;
    }
    const Reply reply = handler ? handler(*request) : Reply{answer(404, "not here")};
    std::string_view rest = reply.bytes;
    while (!rest.empty() && !stopping_) {
      const usize piece = reply.pace_bytes == 0 ? rest.size() : std::min(reply.pace_bytes, rest.size());
      if (!c.write(rest.substr(0, piece))) break;
      rest.remove_prefix(piece);
      // A slow line's pause, cut short when the server stops.
      const auto resume = std::chrono::steady_clock::now() + reply.pace;
      while (!rest.empty() && !stopping_ && std::chrono::steady_clock::now() < resume)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reply.close) {
      // Hold the line until the client goes or the server stops.
      char buf[256];
      while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT) == 0) break;
      }
    }
  }
  if (c.tls) {
    SSL_shutdown(c.tls);
    SSL_free(c.tls);
  }
  ::close(fd);
}

std::string answer(u16 status, std::string_view body, const std::vector<std::pair<std::string, std::string>>& headers) {
  return head_of(status, headers) + fmt::format("Content-Length: {}\r\n\r\n", body.size()) + std::string(body);
}

std::string answer_until_close(u16 status, std::string_view body,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
  return head_of(status, headers) + "\r\n" + std::string(body);
}

std::string chunked_answer(u16 status, const std::vector<std::string>& chunks) {
  std::string out = head_of(status, {{"Transfer-Encoding", "chunked"}}) + "\r\n";
  bool first = true;
  for (const std::string& chunk : chunks) {
    out += fmt::format("{:x}{}\r\n{}\r\n", chunk.size(), first ? ";ext=1" : "", chunk);
    first = false;
  }
  return out + "0\r\n\r\n";
}

std::string redirect(u16 status, std::string_view location) {
  return head_of(status, {{"Location", std::string(location)}}) + "Content-Length: 0\r\n\r\n";
}

Handler file_route(std::shared_ptr<const std::string> content, RangeAnswer range) {
  return [content, range](const Request& r) {
    const std::string asked = r.header("range");
    if (asked.empty() || range == RangeAnswer::Whole) return Reply{answer(200, *content)};
    if (range == RangeAnswer::Refused) return Reply{answer(416, "")};
    const usize from = std::stoul(asked.substr(6));
    if (from >= content->size()) return Reply{answer(416, "")};
    const std::string part = content->substr(from);
    return Reply{answer(206, part,
                        {{"Content-Range", fmt::format("bytes {}-{}/{}", from, content->size() - 1, content->size())}})};
  };
}

}  // namespace wq::platform::testing
