#pragma once
// A web server on loopback inside the test process, for the tests of the
// update's clients and of what is built on them (the polls, the release
// notes): plain or TLS, each path scripted with the exact bytes of its answer
// or a function of the request. Its certificates come from a throwaway root
// authority made at test time and trusted by this process's TLS
// configuration (`harness_certificates`): one for localhost, 127.0.0.1 and
// ::1, and one for another name only.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::platform::testing {

// Made on the first call; their roots are trusted by the process from then on.
struct HarnessCertificate {
  std::string cert_pem;
  std::string key_pem;
};
const HarnessCertificate& localhost_certificate();
const HarnessCertificate& other_name_certificate();  // for "other.invalid" only

struct Request {
  std::string method;
  std::string target;  // the path with its query
  std::string head;    // the request line and headers, as sent
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  // The first header of that (lower-case) name, or "".
  std::string header(std::string_view name) const;
};

// What the server does on one connection.
struct Reply {
  std::string bytes;  // written as they are
  // Close after writing; else hold the connection open until the client
  // leaves or the server stops (a stall).
  bool close = true;
  // Written in pieces of this many bytes with this pause between them (a slow line).
  usize pace_bytes = 0;
  std::chrono::milliseconds pace{0};
};
using Handler = std::function<Reply(const Request&)>;

class LoopbackServer {
 public:
  enum class Certificate : u8 { Localhost, OtherName };
  // Listens on 127.0.0.1 (a port the system picks); throws when it cannot.
  static std::unique_ptr<LoopbackServer> start(bool tls, Certificate certificate = Certificate::Localhost);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  u16 port() const { return port_; }
  // "https://127.0.0.1:PORT" or "http://127.0.0.1:PORT".
  std::string origin() const;
  // The origin followed by `path`.
  std::string url(std::string_view path) const;

  // The answer for requests of `path` (the target up to its "?"); a path
  // without a route answers 404.
  void route(std::string path, Handler handler);
  void route(std::string path, std::string answer);

  // Every request read so far, in order.
  std::vector<Request> requests() const;

 private:
  LoopbackServer() = default;
  void accept_loop();
  void serve(int fd);

  bool tls_ = false;
  void* tls_config_ = nullptr;
  int listener_ = -1;
  u16 port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Handler>> routes_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// ---- answers

// "HTTP/1.1 {status} {reason}", the headers, "Content-Length" and the body.
std::string answer(u16 status, std::string_view body,
                   const std::vector<std::pair<std::string, std::string>>& headers = {});
// The same without a length: the body ends when the server closes.
std::string answer_until_close(u16 status, std::string_view body,
                               const std::vector<std::pair<std::string, std::string>>& headers = {});
// A chunked answer of these chunks (each its size line, ";ext" added to the
// first), then the last chunk.
std::string chunked_answer(u16 status, const std::vector<std::string>& chunks);
// A redirect to `location`.
std::string redirect(u16 status, std::string_view location);

// How a file route answers a Range request.
enum class RangeAnswer : u8 { Partial, Whole, Refused };
// Serves `content`: without a Range the whole of it (200, Content-Length);
// with "bytes=N-" by `range`: 206 with its Content-Range, 200 with the whole
// file, or 416.
Handler file_route(std::shared_ptr<const std::string> content, RangeAnswer range = RangeAnswer::Partial);

}  // namespace wq::platform::testing
