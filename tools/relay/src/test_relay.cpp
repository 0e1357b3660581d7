// The test relay's server: Boost.Beast on one Asio thread. Every connection is a
// chain of asynchronous steps (TLS handshake, the upgrade request, the websocket
// accept, then a read loop and a write queue); the test thread talks to it by
// posting work to the context and reads what it recorded under one lock.

#include "wq_test_relay/test_relay.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "wq_base/json.h"

namespace wq::test_relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// What the relay records of one connection; read by the test thread.
struct Record {
  bool open = false;
  bool ended = false;
  std::vector<std::string> texts;
  std::optional<CloseMessage> client_close;
};

struct Out {
  enum class Kind { Text, OneFrame, Binary, Ping, Close, Drop } kind = Kind::Text;
  std::string data;
  u16 code = 0;
  bool data_frame() const { return kind == Kind::Text || kind == Kind::OneFrame || kind == Kind::Binary; }
};

class Conn;

}  // namespace

struct TestRelay::Impl {
  RelayConfig config;
  asio::io_context ioc{1};
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor{ioc};
  u16 port = 0;  // the port listened on, known before the thread starts
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<Record> records;                 // by connection
  std::vector<std::shared_ptr<Conn>> conns;    // by connection; io thread only
  Faults next_faults;                          // io thread only
  std::vector<TestLobby> lobbies;              // under the lock
  std::optional<std::pair<std::string, std::string>> refusal;  // the next request's; under the lock

  // Changes a connection's record under the lock and wakes the waiters.
  template <class F>
  void record(usize conn, F&& f) {
    {
      std::lock_guard lock(mutex);
      f(records[conn]);
    }
    changed.notify_all();
  }
  template <class Pred>
  bool wait(Ms timeout, Pred pred) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return pred(); });
  }
  // Runs `f` with the connection on the io thread.
  void with_conn(usize conn, std::function<void(Conn&)> f);

  void accept_next();
  std::string hello_text() const;
  std::string lobbies_text(const std::string& build) const;
  // Takes the pending refusal, if any.
  std::optional<std::pair<std::string, std::string>> take_refusal() {
    std::lock_guard lock(mutex);
    return std::exchange(refusal, std::nullopt);
  }
};

namespace {

// One client connection. The websocket type differs between TLS and plain; the
// steps are written once for both.
class Conn : public std::enable_shared_from_this<Conn> {
 public:
  Conn(TestRelay::Impl& relay, usize index, Faults faults) : relay_(relay), index_(index), faults_(faults) {}
  virtual ~Conn() = default;
  virtual void begin() = 0;
  virtual void queue(Out o) = 0;
  virtual void drop() = 0;
  // Drops the connection after what was queued before, or at once when nothing can be queued.
  virtual void drop_after_queued() = 0;

  void set_faults(Faults f) {
    faults_ = f;
    after_faults_changed();
  }

 protected:
  virtual void after_faults_changed() {}

  // A client text: recorded, then the relay's own answers.
  void on_text(std::string text) {
    relay_.record(index_, [&](Record& r) { r.texts.push_back(text); });
    const bool first = !greeted_;
    greeted_ = true;
    auto v = json::parse_buffered(text);
    const json::Value* type = v ? v->find("type") : nullptr;
    const std::string kind = type && type->as_string() ? *type->as_string() : std::string();
    if (first && faults_.close_before_hello) return queue({Out::Kind::Close, "", 1000});
    if (faults_.silent) return;
    if (first && relay_.config.check_hello) {
      if (kind != "hello") return kick("auth.required", "say hello first");
      const json::Value* protocol = v->find("protocol");
      const json::Number* n = protocol ? protocol->as_number() : nullptr;
      if (!n || n->kind != json::Number::Kind::PosInt || n->u != relay_.config.protocol)
        return kick("kick_reason.protocol_mismatch", fmt::format("server speaks {}", relay_.config.protocol));
      if (const json::Value* build = v->find("build"); build && build->as_string()) build_ = *build->as_string();
      return queue({Out::Kind::Text, relay_.hello_text()});
    }
    if (kind != "ping" && kind != "pong" && kind != "hello") {
      if (auto refusal = relay_.take_refusal()) return refuse(refusal->first, refusal->second);
    }
    if (kind == "list_lobbies" && !faults_.no_lobby_list) return queue({Out::Kind::Text, relay_.lobbies_text(build_)});
    if (kind == "ping") {
      const json::Value* nonce = v->find("nonce");
      if (nonce && nonce->as_number()) {
        std::string pong = "{\"type\":\"pong\",\"nonce\":";
        json::write_number(pong, *nonce->as_number());
        queue({Out::Kind::Text, pong + "}"});
      }
    }
  }

 public:
  void kick(std::string code, std::string message) {
    std::string text = "{\"type\":\"error\",\"code\":";
    json::write_string(text, code);
    text += ",\"message\":";
    json::write_string(text, message);
    text += "}";
    queue({Out::Kind::Text, std::move(text)});
    queue({Out::Kind::Close, "", 1000});
  }

  void refuse(const std::string& code, const std::string& message) {
    std::string text = "{\"type\":\"refused\",\"code\":";
    json::write_string(text, code);
    text += ",\"message\":";
    json::write_string(text, message);
    queue({Out::Kind::Text, text + "}"});
  }

 protected:
  TestRelay::Impl& relay_;
  usize index_;
  Faults faults_;
  bool greeted_ = false;
  std::string build_;  // the build the client named in its hello
};

template <class Ws>
class ConnOf final : public Conn {
 public:
  template <class... Args>
  ConnOf(TestRelay::Impl& relay, usize index, Faults faults, Args&&... args)
      : Conn(relay, index, faults), ws_(std::forward<Args>(args)...), delay_timer_(relay.ioc) {}

  void begin() override {
    if (faults_.never_answer) return;  // the socket stays open, unanswered
    if constexpr (is_tls) {
      ws_.next_layer().async_handshake(ssl::stream_base::server, [self = shared()](beast::error_code ec) {
        if (ec) return self->finish(std::nullopt);
        self->read_request();
      });
    } else {
      read_request();
    }
  }

  void queue(Out o) override {
    if (o.data_frame()) {
      if (faults_.drop_frames > 0) {
        --faults_.drop_frames;
        return;
      }
      if (faults_.reorder) {
        if (!held_) {
          held_ = std::move(o);
          return;
        }
        Out first = std::move(o);
        Out second = std::move(*held_);
        held_.reset();
        delay(std::move(first));
        return delay(std::move(second));
      }
    }
    delay(std::move(o));
  }

  void drop_after_queued() override {
    if (open_ && !ended_) return queue({Out::Kind::Drop, ""});
    drop();
  }

  void drop() override {
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  static constexpr bool is_tls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

  std::shared_ptr<ConnOf> shared() { return std::static_pointer_cast<ConnOf>(shared_from_this()); }

  void after_faults_changed() override {
    if (!faults_.stop_reading && open_ && !reading_ && !ended_) read_next();
  }

  void read_request() {
    http::async_read(ws_.next_layer(), buffer_, request_, [self = shared()](beast::error_code ec, usize) {
      if (ec) return self->finish(std::nullopt);
      if (self->faults_.answer_403) return self->refuse();
      self->ws_.read_message_max(64 * 1024 * 1024);
      self->ws_.async_accept(self->request_, [self](beast::error_code e) {
        if (e) return self->finish(std::nullopt);
        self->open_ = true;
        self->relay_.record(self->index_, [](Record& r) { r.open = true; });
        self->read_next();
        self->write_next();
      });
    });
  }

  void refuse() {
    auto res = std::make_shared<http::response<http::string_body>>(http::status::forbidden, request_.version());
    res->set(http::field::connection, "close");
    res->body() = "forbidden\n";
    res->prepare_payload();
    http::async_write(ws_.next_layer(), *res, [self = shared(), res](beast::error_code, usize) {
      self->drop();
      self->finish(std::nullopt);
    });
  }

  void read_next() {
    if (faults_.stop_reading || ended_) return;
    reading_ = true;
    ws_.async_read(buffer_, [self = shared()](beast::error_code ec, usize) {
      self->reading_ = false;
      if (ec) {
        std::optional<CloseMessage> close;
        if (ec == websocket::error::closed) {
          auto r = self->ws_.reason();
          close = CloseMessage{static_cast<u16>(r.code), std::string(r.reason.data(), r.reason.size())};
        }
        return self->finish(close);
      }
      if (self->ws_.got_text()) self->on_text(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      self->read_next();
    });
  }

  // The delay stage: frames wait their time in order, then go to the write queue.
  void delay(Out o) {
    if (faults_.delay_ms == 0 && delayed_.empty()) {
      outbox_.push_back(std::move(o));
      return write_next();
    }
    delayed_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(faults_.delay_ms), std::move(o)});
    if (delayed_.size() == 1) arm_delay();
  }

  void arm_delay() {
    delay_timer_.expires_at(delayed_.front().first);
    delay_timer_.async_wait([self = shared()](beast::error_code ec) {
      if (ec) return;
      const auto now = std::chrono::steady_clock::now();
      while (!self->delayed_.empty() && self->delayed_.front().first <= now) {
        self->outbox_.push_back(std::move(self->delayed_.front().second));
        self->delayed_.pop_front();
      }
      if (!self->delayed_.empty()) self->arm_delay();
      self->write_next();
    });
  }

  void write_next() {
    if (writing_ || !open_ || ended_ || outbox_.empty()) return;
    writing_ = true;
    Out& o = outbox_.front();
    auto done = [self = shared()](beast::error_code ec, auto&&...) {
      self->writing_ = false;
      self->outbox_.pop_front();
      if (ec) return;
      self->write_next();
    };
    switch (o.kind) {
      case Out::Kind::Text:
      case Out::Kind::OneFrame:
        ws_.text(true);
        ws_.auto_fragment(o.kind == Out::Kind::Text);
        ws_.async_write(asio::buffer(o.data), done);
        break;
      case Out::Kind::Binary:
        ws_.binary(true);
        ws_.auto_fragment(true);
        ws_.async_write(asio::buffer(o.data), done);
        break;
      case Out::Kind::Ping:
        ws_.async_ping(websocket::ping_data(o.data.substr(0, 125)), done);
        break;
      case Out::Kind::Close:
        ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(o.code), o.data.substr(0, 123)),
                        done);
        break;
      case Out::Kind::Drop:
        drop();
        writing_ = false;
        outbox_.pop_front();
        break;
    }
  }

  void finish(std::optional<CloseMessage> close) {
    if (ended_) return;
    ended_ = true;
    relay_.record(index_, [&](Record& r) {
      r.ended = true;
      if (close) r.client_close = close;
    });
  }

  Ws ws_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::deque<Out> outbox_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, Out>> delayed_;
  asio::steady_timer delay_timer_;
  std::optional<Out> held_;
  bool open_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool ended_ = false;
};

}  // namespace

void TestRelay::Impl::with_conn(usize conn, std::function<void(Conn&)> f) {
  asio::post(ioc, [this, conn, f = std::move(f)] {
    if (conn < conns.size()) f(*conns[conn]);
  });
}

void TestRelay::Impl::accept_next() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec) return;  // the relay is stopping
    const usize index = conns.size();
    {
      std::lock_guard lock(mutex);
      records.emplace_back();
    }
    changed.notify_all();
    std::shared_ptr<Conn> conn;
    if (tls)
      conn = std::make_shared<ConnOf<websocket::stream<ssl::stream<beast::tcp_stream>>>>(*this, index, next_faults,
                                                                                          std::move(socket), *tls);
    else
      conn = std::make_shared<ConnOf<websocket::stream<beast::tcp_stream>>>(*this, index, next_faults, std::move(socket));
    conns.push_back(conn);
    conn->begin();
    accept_next();
  });
}

std::string TestRelay::Impl::hello_text() const {
  std::string t = fmt::format(
      "{{\"type\":\"hello\",\"protocol\":{},\"turn_ms\":{},\"limits\":{{\"max_members\":16,\"name_chars\":24,"
      "\"lobby_name_chars\":32,\"password_bytes\":64,\"chat_chars\":200,\"settings_bytes\":65536}},\"lobby\":null,"
      "\"features\":[",
      config.protocol, config.turn_ms);
  for (usize i = 0; i < config.features.size(); ++i) {
    if (i) t += ',';
    json::write_string(t, config.features[i]);
  }
  t += "],\"relay\":";
  json::write_string(t, config.version);
  return t + "}";
}

std::string TestRelay::Impl::lobbies_text(const std::string& build) const {
  json::Value list = json::Value::array();
  std::lock_guard lock(mutex);
  for (const TestLobby& l : lobbies) {
    if (!l.is_public) continue;
    json::Value row = json::Value::object();
    row.set("id", l.id);
    row.set("name", l.name);
    row.set("host", l.host);
    row.set("players", l.players);
    row.set("max_players", l.max_players);
    row.set("map", l.map);
    row.set("status", l.playing ? "playing" : "waiting");
    row.set("locked", l.locked);
    row.set("same_build", l.build == build);
    if (!l.version.empty()) row.set("version", l.version);
    if (!l.mode.empty()) row.set("mode", l.mode);
    row.set("teams", l.teams);
    row.set("vs_ai", l.vs_ai);
    list.push_back(std::move(row));
  }
  json::Value msg = json::Value::object();
  msg.set("type", "lobbies");
  msg.set("lobbies", std::move(list));
  return msg.dump();
}

Result<std::unique_ptr<TestRelay>> TestRelay::start(RelayConfig config) {
  auto impl = std::make_unique<Impl>();
  impl->config = std::move(config);
  boost::system::error_code ec;
  if (impl->config.tls) {
    impl->tls.emplace(ssl::context::tls_server);
    auto& ctx = *impl->tls;
    ctx.use_certificate_chain(asio::buffer(impl->config.certs.cert_pem), ec);
    if (!ec) ctx.use_private_key(asio::buffer(impl->config.certs.key_pem), ssl::context::pem, ec);
    if (ec) return fail("the test relay's certificate: " + ec.message());
  }
  tcp::endpoint at(asio::ip::make_address("127.0.0.1"), impl->config.port);
  impl->acceptor.open(at.protocol(), ec);
  if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl->acceptor.bind(at, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) impl->port = impl->acceptor.local_endpoint(ec).port();
  if (ec) return fail(fmt::format("the test relay cannot listen on {}: {}", at.port(), ec.message()));
  impl->accept_next();
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] {
    pthread_setname_np(pthread_self(), "test relay");
    raw->ioc.run();
  });
  return std::unique_ptr<TestRelay>(new TestRelay(std::move(impl)));
}

TestRelay::TestRelay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TestRelay::~TestRelay() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    boost::system::error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& c : impl->conns) c->drop();
    impl->ioc.stop();
  });
  impl_->thread.join();
}

u16 TestRelay::port() const { return impl_->port; }

std::string TestRelay::address() const {
  return impl_->config.tls ? fmt::format("wss://localhost:{}/", port()) : fmt::format("ws://127.0.0.1:{}/", port());
}

std::string TestRelay::hello_text() const { return impl_->hello_text(); }

void TestRelay::add_lobby(TestLobby lobby) {
  std::lock_guard lock(impl_->mutex);
  impl_->lobbies.push_back(std::move(lobby));
}

void TestRelay::clear_lobbies() {
  std::lock_guard lock(impl_->mutex);
  impl_->lobbies.clear();
}

std::string TestRelay::lobbies_text(const std::string& build) const { return impl_->lobbies_text(build); }

void TestRelay::refuse_next_request(std::string code, std::string message) {
  std::lock_guard lock(impl_->mutex);
  impl_->refusal = std::pair(std::move(code), std::move(message));
}

void TestRelay::set_next_faults(Faults f) {
  asio::post(impl_->ioc, [impl = impl_.get(), f] { impl->next_faults = f; });
}

void TestRelay::set_faults(usize conn, Faults f) {
  impl_->with_conn(conn, [f](Conn& c) { c.set_faults(f); });
}

usize TestRelay::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->records.size();
}

bool TestRelay::wait_for_connection(usize conn, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn; });
}

bool TestRelay::wait_for_open(usize conn, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn && impl_->records[conn].open; });
}

bool TestRelay::wait_for_texts(usize conn, usize count, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn && impl_->records[conn].texts.size() >= count; });
}

bool TestRelay::wait_for_end(usize conn, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn && impl_->records[conn].ended; });
}

std::vector<std::string> TestRelay::texts(usize conn) const {
  std::lock_guard lock(impl_->mutex);
  return conn < impl_->records.size() ? impl_->records[conn].texts : std::vector<std::string>{};
}

std::optional<CloseMessage> TestRelay::client_close(usize conn) const {
  std::lock_guard lock(impl_->mutex);
  return conn < impl_->records.size() ? impl_->records[conn].client_close : std::nullopt;
}

void TestRelay::send_text(usize conn, std::string text) {
  impl_->with_conn(conn, [t = std::move(text)](Conn& c) mutable { c.queue({Out::Kind::Text, std::move(t)}); });
}

void TestRelay::send_one_frame(usize conn, std::string text) {
  impl_->with_conn(conn, [t = std::move(text)](Conn& c) mutable { c.queue({Out::Kind::OneFrame, std::move(t)}); });
}

void TestRelay::send_binary(usize conn, std::string bytes) {
  impl_->with_conn(conn, [b = std::move(bytes)](Conn& c) mutable { c.queue({Out::Kind::Binary, std::move(b)}); });
}

void TestRelay::send_ping(usize conn, std::string payload) {
  impl_->with_conn(conn, [p = std::move(payload)](Conn& c) mutable { c.queue({Out::Kind::Ping, std::move(p)}); });
}

void TestRelay::send_close(usize conn, u16 code, std::string reason) {
  impl_->with_conn(conn,
                   [code, r = std::move(reason)](Conn& c) mutable { c.queue({Out::Kind::Close, std::move(r), code}); });
}

void TestRelay::kick(usize conn, std::string code, std::string message) {
  impl_->with_conn(conn, [code = std::move(code), message = std::move(message)](Conn& c) { c.kick(code, message); });
}

void TestRelay::drop_tcp(usize conn) {
  impl_->with_conn(conn, [](Conn& c) { c.drop_after_queued(); });
}

}  // namespace wq::test_relay
