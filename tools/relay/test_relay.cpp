// The test relay's server: Boost.Beast on one Asio thread. Every connection is a
// chain of asynchronous steps (TLS handshake, the upgrade request, the websocket
// accept, then a read loop and a write queue); the test thread talks to it by
// posting work to the context and reads what it recorded under one lock.

#include "tools/relay/test_relay.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <set>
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
#include "wq_base/utf8.h"

namespace wq::test_relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// A message to a client stays within what a client reads in one message. A
// client's own text, once stamped into a turn or a range, gains at most this
// many bytes of framing: a text longer than the limit less the framing could
// not reach the others and is refused.
constexpr usize TURN_FRAMING = 512;
constexpr usize CLIENT_TEXT_LIMIT = CLIENT_MESSAGE_LIMIT - TURN_FRAMING;
// What one stamped order adds to a turn's text beyond its own JSON (the player,
// the keys, the braces and a comma), and the turn's own text around its orders.
constexpr usize STAMPED_FRAMING = 32;
constexpr usize TURN_HEAD = 64;
// What a range may hold of turns: the limit less its own text around them.
constexpr usize RANGE_BUDGET = CLIENT_MESSAGE_LIMIT - 256;
// The longest chat line, as the hello says; a longer one is cut on receipt.
constexpr usize CHAT_CHARS = 200;

// What the relay records of one connection; read by the test thread.
struct Record {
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
  std::string board;                           // the answer to "board"; under the lock

  std::string board_text() const {
    std::lock_guard lock(mutex);
    return board.empty() ? std::string(R"({"type":"board","rows":[],"names":0})") : board;
  }

  // ---- lobbies and matches: touched on the io thread under `play_mutex`, read
  // by the test thread under it.
  struct Member {
    u16 id = 0;
    usize conn = 0;
    std::string name;
    std::string token;
  };
  struct Stamped {
    u16 player = 0;
    std::string action;  // JSON text
  };
  struct PlayLobby {
    u64 id = 0;
    std::string code;
    std::string name;
    std::optional<std::string> password;
    u16 max_players = 16;
    bool is_public = true;
    std::string build;
    u16 host = 0;
    u16 next_member = 1;
    std::vector<Member> members;
    std::string map = "world";
    json::Value extra;
    bool playing = false;
    // the match
    std::vector<Member> players;  // ascending ids
    std::vector<std::vector<Stamped>> turns;
    std::vector<Stamped> pending;
    std::map<u32, std::map<u16, u64>> hashes;  // turn → player → hash
    std::set<u32> judged;                      // the turns already reported out of sync
    std::set<u16> game_over;                   // the players that reported the end of the match
    std::set<u16> gone;                        // seats given up: left, forfeited, away past the grace
    std::set<u16> acted;                       // the players that gave an action
    u32 quiet_turns = 0;                       // turns in a row without an action
  };
  struct ConnPlay {
    std::string name;
    std::string token;
    std::string build;
    std::optional<u64> lobby;
    u16 member = 0;
    bool cursor_started = false;
    u32 cursor_next = 0;
    bool withheld = false;
    bool ended = false;
    std::optional<f64> control_tokens;  // the control byte bucket, full at the first text
    std::chrono::steady_clock::time_point control_time;
  };
  mutable std::mutex play_mutex;
  std::map<u64, PlayLobby> play_lobbies;
  std::vector<std::string> codes;
  std::vector<ConnPlay> play;  // by connection
  u64 next_lobby_id = 1000;
  std::map<std::pair<usize, u32>, std::vector<Stamped>> extra_actions;  // (conn or SIZE_MAX, turn)
  std::function<void(json::Value&)> message_edit;
  std::optional<asio::steady_timer> clock_timer;
  std::map<u16, std::pair<std::string, u16>> forced_links;  // player → (quality word, round trip)
  std::map<std::string, std::string> end_reasons;           // lobby code → the last end's reason

  // Io thread. Each takes `play_mutex`.
  // The hello's answer texts for a good hello.
  std::vector<std::string> on_hello(usize conn, const json::Value& hello);
  // A request after the hello; true when it was one of the lobby's or match's.
  bool on_request(usize conn, const std::string& kind, const json::Value& v);
  void on_conn_end(usize conn);
  void tick_clock();
  // Whether the connection's bucket pays for a control text of `bytes` bytes.
  bool control_allowed(usize conn, usize bytes);

  // Under `play_mutex`.
  void send_to(usize conn, std::string text);
  void refuse_to(usize conn, std::string_view code);
  void broadcast_lobby(const PlayLobby& l);
  std::string lobby_text(const PlayLobby& l, u16 you) const;
  void start_match(PlayLobby& l);
  std::string welcome_text(const PlayLobby& l, u16 player) const;
  void emit_turn(PlayLobby& l);
  std::string turn_text(usize conn, u32 number, const std::vector<Stamped>& actions);
  // "turn_range" messages of the turns from `from` to the last one emitted, each
  // within the client's message limit: as many as that takes.
  std::vector<std::string> range_texts(usize conn, const PlayLobby& l, u32 from);
  // Once every seat still there has reported a turn's hash, differing hashes
  // give everyone a "desync".
  void judge(PlayLobby& l, u32 turn);
  // Judges again every turn that waited for the reports of a seat that is gone.
  void judge_waiting(PlayLobby& l);
  // Whether the player's seat is kept and its connection is up.
  bool seat_present(const PlayLobby& l, const Member& p) const {
    return !l.gone.contains(p.id) && p.conn < play.size() && !play[p.conn].ended;
  }
  void end_match(PlayLobby& l, std::string_view reason);
  // Takes the connection's member out of the lobby; a waiting lobby that is left
  // empty closes.
  void remove_member(PlayLobby& l, usize conn);
  void kick_conn(usize conn, std::string code, std::string message);
  // A player's actions in the open turn and the `span` - 1 turns before it.
  u32 recent_actions(const PlayLobby& l, u16 player, u64 span) const;
  // The player's seat is given up; a match without seats ends.
  void give_up_seat(PlayLobby& l, u16 player, usize conn);
  void end_if_empty(PlayLobby& l);
  void forfeit_idle_seats(PlayLobby& l);
  // The away grace of an ended connection has run out.
  void after_grace(usize conn);
  usize seats_kept(const PlayLobby& l) const { return l.players.size() - l.gone.size(); }
  ConnPlay& conn_play(usize conn) {
    if (play.size() <= conn) play.resize(conn + 1);
    return play[conn];
  }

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

  // Nothing waits to be written (or can be written any more).
  virtual bool sent_all() const = 0;

  // A text taken as this client's own.
  void receive(std::string text) {
    if (!ended_once()) on_text(std::move(text));
  }

 protected:
  virtual void after_faults_changed() {}
  virtual bool ended_once() const = 0;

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
    // What the others could not read is not taken in.
    if (text.size() > CLIENT_TEXT_LIMIT)
      return kick("kick_reason.too_much_data", "a message longer than a client can read");
    if (first && relay_.config.check_hello) {
      if (kind != "hello") return kick("auth.required", "say hello first");
      const json::Value* protocol = v->find("protocol");
      const json::Number* n = protocol ? protocol->as_number() : nullptr;
      if (!n || n->kind != json::Number::Kind::PosInt || n->u != relay_.config.protocol)
        return kick("kick_reason.protocol_mismatch", fmt::format("server speaks {}", relay_.config.protocol));
      if (const json::Value* build = v->find("build"); build && build->as_string()) build_ = *build->as_string();
      for (std::string& answer : relay_.on_hello(index_, *v)) queue({Out::Kind::Text, std::move(answer)});
      return;
    }
    if (!first && kind != "action" && !relay_.control_allowed(index_, text.size()))
      return kick("kick_reason.too_much_data", "too many bytes in a minute");
    if (kind != "ping" && kind != "pong" && kind != "hello") {
      if (auto refusal = relay_.take_refusal()) return refuse(refusal->first, refusal->second);
    }
    if (kind == "list_lobbies" && !faults_.no_lobby_list) return queue({Out::Kind::Text, relay_.lobbies_text(build_)});
    if (kind == "board") {
      switch (faults_.board_reply) {
        case BoardReply::Board: return queue({Out::Kind::Text, relay_.board_text()});
        case BoardReply::Garbage: return queue({Out::Kind::Text, "{\"type\":\"board\",\"rows\":"});
        case BoardReply::Close: return queue({Out::Kind::Close, "no board today", 4000});
        case BoardReply::Silent: return;
      }
    }
    if (v && relay_.on_request(index_, kind, *v)) return;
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
      : Conn(relay, index, faults), ws_(std::forward<Args>(args)...), delay_timer_(relay.ioc), read_pause_timer_(relay.ioc) {}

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

  bool ended_once() const override { return ended_; }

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
      if (self->faults_.read_pause_ms == 0) return self->read_next();
      // A slow reader: the read stays taken through the pause, so nothing else starts one.
      self->reading_ = true;
      self->read_pause_timer_.expires_after(std::chrono::milliseconds(self->faults_.read_pause_ms));
      self->read_pause_timer_.async_wait([self](beast::error_code e) {
        self->reading_ = false;
        if (!e) self->read_next();
      });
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

  bool sent_all() const override { return !open_ || ended_ || (outbox_.empty() && delayed_.empty() && !writing_); }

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
    relay_.on_conn_end(index_);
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
  asio::steady_timer read_pause_timer_;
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
      "\"lobby_name_chars\":32,\"password_bytes\":64,\"chat_chars\":{},\"settings_bytes\":65536}},\"lobby\":null,"
      "\"features\":[",
      config.protocol, config.turn_ms, CHAT_CHARS);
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
  {
    std::lock_guard play_lock(play_mutex);
    for (const auto& [id, l] : play_lobbies) {
      // A lobby that everyone left (its match ended without them) is closed:
      // it is never listed.
      if (!l.is_public || l.members.empty()) continue;
      json::Value row = json::Value::object();
      row.set("id", l.id);
      row.set("name", l.name);
      row.set("host", l.members.empty() ? std::string() : l.members.front().name);
      row.set("players", static_cast<u16>(l.members.size()));
      row.set("max_players", l.max_players);
      row.set("map", l.map);
      row.set("status", l.playing ? "playing" : "waiting");
      row.set("locked", l.password.has_value());
      row.set("same_build", l.build == build);
      list.push_back(std::move(row));
    }
  }
  json::Value msg = json::Value::object();
  msg.set("type", "lobbies");
  msg.set("lobbies", std::move(list));
  return msg.dump();
}

// ---------------------------------------------------------------- lobbies and matches

namespace {

std::optional<u64> number_of(const json::Value* v) {
  const json::Number* n = v ? v->as_number() : nullptr;
  if (!n || n->kind != json::Number::Kind::PosInt) return std::nullopt;
  return n->u;
}

std::optional<std::string> text_of(const json::Value* v) {
  if (!v || !v->as_string()) return std::nullopt;
  return *v->as_string();
}

json::Value slots_value(const std::vector<TestRelay::Impl::Member>& players) {
  json::Value list = json::Value::array();
  for (const auto& p : players) {
    json::Value slot = json::Value::object();
    slot.set("player", p.id);
    slot.set("name", p.name);
    list.push_back(std::move(slot));
  }
  return list;
}

}  // namespace

void TestRelay::Impl::send_to(usize conn, std::string text) {
  if (conn < conns.size()) conns[conn]->queue({Out::Kind::Text, std::move(text)});
}

void TestRelay::Impl::kick_conn(usize conn, std::string code, std::string message) {
  if (conn < conns.size()) conns[conn]->kick(std::move(code), std::move(message));
}

void TestRelay::Impl::refuse_to(usize conn, std::string_view code) {
  if (conn < conns.size()) conns[conn]->refuse(std::string(code), "refused by the test relay");
}

std::string TestRelay::Impl::lobby_text(const PlayLobby& l, u16 you) const {
  json::Value v = json::Value::object();
  v.set("type", "lobby");
  v.set("id", l.id);
  v.set("code", l.code);
  v.set("name", l.name);
  v.set("public", l.is_public);
  v.set("locked", l.password.has_value());
  v.set("max_players", l.max_players);
  v.set("status", l.playing ? "playing" : "waiting");
  v.set("host", l.host);
  v.set("you", you);
  json::Value members = json::Value::array();
  for (const Member& m : l.members) {
    json::Value member = json::Value::object();
    member.set("id", m.id);
    member.set("name", m.name);
    member.set("away", m.conn >= play.size() || play[m.conn].ended);
    members.push_back(std::move(member));
  }
  v.set("members", std::move(members));
  json::Value settings = json::Value::object();
  settings.set("map", l.map);
  settings.set("extra", l.extra);
  v.set("settings", std::move(settings));
  return v.dump();
}

void TestRelay::Impl::broadcast_lobby(const PlayLobby& l) {
  for (const Member& m : l.members) send_to(m.conn, lobby_text(l, m.id));
}

std::string TestRelay::Impl::welcome_text(const PlayLobby& l, u16 player) const {
  json::Value v = json::Value::object();
  v.set("type", "welcome");
  v.set("player", player);
  json::Value settings = json::Value::object();
  settings.set("map", l.map);
  settings.set("seed", config.seed);
  settings.set("turn_ms", config.turn_ms);
  settings.set("extra", l.extra);
  v.set("settings", std::move(settings));
  v.set("players", slots_value(l.players));
  v.set("turn", static_cast<u32>(l.turns.size()));
  if (message_edit) message_edit(v);
  return v.dump();
}

void TestRelay::Impl::start_match(PlayLobby& l) {
  l.playing = true;
  l.players = l.members;
  std::sort(l.players.begin(), l.players.end(), [](const Member& a, const Member& b) { return a.id < b.id; });
  l.turns.clear();
  l.pending.clear();
  l.hashes.clear();
  l.judged.clear();
  l.gone.clear();
  l.acted.clear();
  l.quiet_turns = 0;
  json::Value start = json::Value::object();
  start.set("type", "start");
  start.set("players", slots_value(l.players));
  if (message_edit) message_edit(start);
  const std::string start_text = start.dump();
  for (const Member& m : l.players) {
    ConnPlay& cp = conn_play(m.conn);
    cp.cursor_started = true;
    cp.cursor_next = 0;
    send_to(m.conn, welcome_text(l, m.id));
    send_to(m.conn, start_text);
  }
}

std::string TestRelay::Impl::turn_text(usize conn, u32 number, const std::vector<Stamped>& actions) {
  std::vector<Stamped> all = actions;
  for (usize who : {conn, SIZE_MAX}) {
    if (auto it = extra_actions.find({who, number}); it != extra_actions.end())
      all.insert(all.end(), it->second.begin(), it->second.end());
  }
  ConnPlay& cp = conn_play(conn);
  const bool compact = all.empty() && cp.cursor_started && cp.cursor_next == number;
  cp.cursor_started = true;
  cp.cursor_next = number + 1;
  if (compact) {
    static constexpr std::string_view CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    return std::string(1, CHARS[number % 64]);
  }
  std::string t = fmt::format("{{\"type\":\"turn\",\"number\":{},\"actions\":[", number);
  for (usize i = 0; i < all.size(); ++i) {
    if (i) t += ',';
    t += fmt::format("{{\"player\":{},\"action\":{}}}", all[i].player, all[i].action);
  }
  return t + "]}";
}

void TestRelay::Impl::emit_turn(PlayLobby& l) {
  const u32 number = static_cast<u32>(l.turns.size());
  // The orders that fit one turn's message go; the others wait for the next turn.
  usize bytes = TURN_HEAD;
  usize take = 0;
  while (take < l.pending.size()) {
    const usize entry = l.pending[take].action.size() + STAMPED_FRAMING;
    if (take > 0 && bytes + entry > CLIENT_TEXT_LIMIT) break;
    bytes += entry;
    ++take;
  }
  l.turns.emplace_back(std::make_move_iterator(l.pending.begin()), std::make_move_iterator(l.pending.begin() + static_cast<std::ptrdiff_t>(take)));
  l.pending.erase(l.pending.begin(), l.pending.begin() + static_cast<std::ptrdiff_t>(take));
  for (const Member& m : l.players) {
    const ConnPlay& cp = conn_play(m.conn);
    if (cp.ended || cp.withheld || l.gone.contains(m.id)) continue;
    send_to(m.conn, turn_text(m.conn, number, l.turns.back()));
  }
  l.quiet_turns = l.turns.back().empty() ? l.quiet_turns + 1 : 0;
  if (config.forfeit_turns && l.turns.size() == config.forfeit_turns) forfeit_idle_seats(l);
  if (l.playing && config.inactivity_turns && l.quiet_turns >= config.inactivity_turns) end_match(l, "end.inactivity");
}

void TestRelay::Impl::forfeit_idle_seats(PlayLobby& l) {
  for (const Member& p : std::vector<Member>(l.players)) {
    if (l.acted.contains(p.id) || l.gone.contains(p.id)) continue;
    send_to(p.conn, "{\"type\":\"left\",\"reason\":\"seat.forfeited\"}");
    give_up_seat(l, p.id, p.conn);
  }
}

void TestRelay::Impl::give_up_seat(PlayLobby& l, u16 player, usize conn) {
  l.gone.insert(player);
  judge_waiting(l);
  if (std::any_of(l.members.begin(), l.members.end(), [&](const Member& m) { return m.conn == conn; }))
    remove_member(l, conn);
  end_if_empty(l);
}

void TestRelay::Impl::end_if_empty(PlayLobby& l) {
  if (l.playing && seats_kept(l) == 0) end_match(l, "end.empty");
}

u32 TestRelay::Impl::recent_actions(const PlayLobby& l, u16 player, u64 span) const {
  const auto mine = [player](const std::vector<Stamped>& turn) {
    return static_cast<u32>(std::count_if(turn.begin(), turn.end(), [&](const Stamped& a) { return a.player == player; }));
  };
  u32 n = mine(l.pending);
  for (u64 k = 1; k < span && k <= l.turns.size(); ++k) n += mine(l.turns[l.turns.size() - k]);
  return n;
}

bool TestRelay::Impl::control_allowed(usize conn, usize bytes) {
  if (!config.control_bytes_per_minute) return true;
  std::lock_guard lock(play_mutex);
  ConnPlay& cp = conn_play(conn);
  const auto now = std::chrono::steady_clock::now();
  const f64 capacity = config.control_bytes_per_minute;
  if (!cp.control_tokens) {
    cp.control_tokens = capacity;
  } else {
    const f64 ms = std::chrono::duration<f64, std::milli>(now - cp.control_time).count();
    cp.control_tokens = std::min(capacity, *cp.control_tokens + ms * capacity / 60000.0);
  }
  cp.control_time = now;
  if (static_cast<f64>(bytes) > *cp.control_tokens) return false;
  *cp.control_tokens -= static_cast<f64>(bytes);
  return true;
}

void TestRelay::Impl::judge(PlayLobby& l, u32 turn) {
  if (l.judged.contains(turn)) return;
  const std::map<u16, u64>& reports = l.hashes[turn];
  // A seat whose connection has ended reports nothing more: the turn is judged
  // with the seats that are there (and the reports of those that went).
  bool waiting = false;
  for (const Member& p : l.players)
    if (seat_present(l, p) && !reports.contains(p.id)) waiting = true;
  if (waiting || reports.empty()) return;
  std::map<u64, std::vector<u16>> groups;
  for (const auto& [player, hash] : reports) groups[hash].push_back(player);
  if (groups.size() < 2) return;
  // The largest group agrees; a tie leaves no majority.
  usize largest = 0;
  usize count_largest = 0;
  u64 majority = 0;
  for (const auto& [hash, players] : groups) {
    if (players.size() > largest) {
      largest = players.size();
      count_largest = 1;
      majority = hash;
    } else if (players.size() == largest) {
      ++count_largest;
    }
  }
  json::Value v = json::Value::object();
  v.set("type", "desync");
  v.set("turn", turn);
  v.set("majority_hash", count_largest == 1 ? json::Value(majority) : json::Value());
  json::Value minority = json::Value::array();
  for (const auto& [hash, players] : groups)
    if (hash != majority)
      for (u16 p : players) minority.push_back(p);
  v.set("minority", std::move(minority));
  v.set("agreeing", static_cast<u32>(largest));
  v.set("voters", static_cast<u32>(reports.size()));
  const std::string text = v.dump();
  l.judged.insert(turn);
  for (const Member& m : l.players) send_to(m.conn, text);
}

void TestRelay::Impl::judge_waiting(PlayLobby& l) {
  if (!l.playing) return;
  std::vector<u32> turns;
  for (const auto& [turn, reports] : l.hashes) turns.push_back(turn);
  for (u32 turn : turns) judge(l, turn);
}

std::vector<std::string> TestRelay::Impl::range_texts(usize conn, const PlayLobby& l, u32 from) {
  const u64 end = l.turns.size();
  std::vector<std::string> out;
  if (from >= end) return out;
  const ConnPlay kept = conn_play(conn);
  u64 first = from;
  std::string listed;
  const auto close_part = [&](u64 last) {
    out.push_back(fmt::format("{{\"type\":\"turn_range\",\"first\":{},\"last\":{},\"turns\":[{}],\"snapshot\":null,"
                              "\"snapshot_wanted\":false}}",
                              first, last, listed));
    listed.clear();
  };
  const auto has_extra = [&](u32 n) {
    return extra_actions.contains({conn, n}) || extra_actions.contains({SIZE_MAX, n});
  };
  for (u64 n = from; n < end; ++n) {
    // A turn that the hooks gave orders is listed too, as it went live.
    if (l.turns[n].empty() && !has_extra(static_cast<u32>(n))) continue;
    const std::string turn = turn_text(conn, static_cast<u32>(n), l.turns[n]);
    // The range lists its turns without their "type".
    const std::string entry = "{" + turn.substr(std::string_view("{\"type\":\"turn\",").size());
    // A turn that does not fit what the part holds begins the next part.
    if (!listed.empty() && listed.size() + 1 + entry.size() > RANGE_BUDGET) {
      close_part(n - 1);
      first = n;
    }
    if (!listed.empty()) listed += ',';
    listed += entry;
  }
  close_part(end - 1);
  // A range leaves the client's turn cursor where it was.
  conn_play(conn) = kept;
  return out;
}

void TestRelay::Impl::remove_member(PlayLobby& l, usize conn) {
  std::erase_if(l.members, [&](const Member& m) { return m.conn == conn; });
  ConnPlay& cp = conn_play(conn);
  cp.lobby.reset();
  cp.member = 0;
  if (l.members.empty()) {
    if (!l.playing) play_lobbies.erase(l.id);
    return;
  }
  if (std::none_of(l.members.begin(), l.members.end(), [&](const Member& m) { return m.id == l.host; }))
    l.host = l.members.front().id;
  broadcast_lobby(l);
}

std::vector<std::string> TestRelay::Impl::on_hello(usize conn, const json::Value& hello) {
  std::lock_guard lock(play_mutex);
  ConnPlay& cp = conn_play(conn);
  cp.name = text_of(hello.find("name")).value_or("");
  cp.token = text_of(hello.find("token")).value_or("");
  cp.build = text_of(hello.find("build")).value_or("");
  // A seated player of a running match comes back to it.
  for (auto& [id, l] : play_lobbies) {
    if (!l.playing || cp.token.empty()) continue;
    for (Member& p : l.players) {
      if (p.token != cp.token || l.gone.contains(p.id)) continue;
      p.conn = conn;
      for (Member& m : l.members)
        if (m.id == p.id) m.conn = conn;
      cp.lobby = l.id;
      cp.member = p.id;
      cp.cursor_started = true;
      cp.cursor_next = static_cast<u32>(l.turns.size());
      std::string answer = hello_text();
      const std::string none = "\"lobby\":null";
      answer.replace(answer.find(none), none.size(), fmt::format("\"lobby\":{}", l.id));
      // The others see the member back (with a grace they saw it away).
      if (config.away_grace_ms)
        for (const Member& m : l.members)
          if (m.conn != conn) send_to(m.conn, lobby_text(l, m.id));
      std::vector<std::string> texts{answer, welcome_text(l, p.id)};
      // The turns the client asked for in its hello follow.
      if (const auto from = number_of(hello.find("resume_from")); from && *from < l.turns.size())
        for (std::string& part : range_texts(conn, l, static_cast<u32>(*from))) texts.push_back(std::move(part));
      return texts;
    }
  }
  return {hello_text()};
}

bool TestRelay::Impl::on_request(usize conn, const std::string& kind, const json::Value& v) {
  std::lock_guard lock(play_mutex);
  ConnPlay& cp = conn_play(conn);
  PlayLobby* in = nullptr;
  if (cp.lobby)
    if (auto it = play_lobbies.find(*cp.lobby); it != play_lobbies.end()) in = &it->second;

  if (kind == "create_lobby") {
    if (in) return refuse_to(conn, "lobby.already_in"), true;
    const std::string name = text_of(v.find("name")).value_or("");
    const u64 size = number_of(v.find("max_players")).value_or(0);
    if (name.empty() || size < 1 || size > 16) return refuse_to(conn, "lobby.invalid"), true;
    PlayLobby l;
    l.id = next_lobby_id++;
    l.code = fmt::format("T{}", l.id);
    l.name = name;
    l.password = text_of(v.find("password"));
    l.max_players = static_cast<u16>(size);
    const json::Value* is_public = v.find("public");
    l.is_public = is_public && is_public->as_bool() && *is_public->as_bool();
    l.build = cp.build;
    l.host = 1;
    l.next_member = 2;
    l.members.push_back({1, conn, cp.name, cp.token});
    cp.lobby = l.id;
    cp.member = 1;
    codes.push_back(l.code);
    auto [it, fresh] = play_lobbies.emplace(l.id, std::move(l));
    broadcast_lobby(it->second);
    return true;
  }
  if (kind == "join_lobby") {
    if (in) return refuse_to(conn, "lobby.already_in"), true;
    const json::Value* ref = v.find("lobby");
    PlayLobby* target = nullptr;
    if (auto code = text_of(ref ? ref->find("code") : nullptr)) {
      for (auto& [id, l] : play_lobbies)
        if (l.code == *code) target = &l;
    } else if (auto id = number_of(ref ? ref->find("id") : nullptr)) {
      if (auto it = play_lobbies.find(*id); it != play_lobbies.end()) target = &it->second;
    }
    if (!target || (target->members.empty() && !target->playing)) return refuse_to(conn, "lobby.not_found"), true;
    if (target->playing) return refuse_to(conn, "lobby.started"), true;
    if (target->members.size() >= target->max_players) return refuse_to(conn, "lobby.full"), true;
    if (target->password && text_of(v.find("password")) != target->password) return refuse_to(conn, "lobby.password"), true;
    if (target->build != cp.build) return refuse_to(conn, "lobby.other_build"), true;
    const u16 member = target->next_member++;
    target->members.push_back({member, conn, cp.name, cp.token});
    cp.lobby = target->id;
    cp.member = member;
    broadcast_lobby(*target);
    return true;
  }
  if (kind == "leave_lobby") {
    if (!in) return refuse_to(conn, "lobby.not_in"), true;
    send_to(conn, "{\"type\":\"left\",\"reason\":\"lobby.left\"}");
    if (in->playing) give_up_seat(*in, cp.member, conn);  // the seat goes with the player
    else remove_member(*in, conn);
    return true;
  }
  if (kind == "set_settings" || kind == "start_match" || kind == "start_with") {
    if (!in) return refuse_to(conn, "lobby.not_in"), true;
    if (in->host != cp.member) return refuse_to(conn, "lobby.not_host"), true;
    if (kind == "set_settings") {
      in->map = text_of(v.find("map")).value_or("");
      const json::Value* extra = v.find("extra");
      in->extra = extra ? *extra : json::Value();
      broadcast_lobby(*in);
      return true;
    }
    if (in->playing) return refuse_to(conn, "lobby.started"), true;
    if (kind == "start_with") {
      std::vector<u16> asked;
      if (const json::Value* list = v.find("members"); list && list->as_array())
        for (const json::Value& m : *list->as_array()) asked.push_back(static_cast<u16>(number_of(&m).value_or(0)));
      std::vector<u16> present;
      for (const Member& m : in->members) present.push_back(m.id);
      std::sort(asked.begin(), asked.end());
      std::sort(present.begin(), present.end());
      if (asked != present) return refuse_to(conn, "lobby.changed"), true;
    }
    start_match(*in);
    return true;
  }
  if (kind == "chat") {
    if (!in) return true;  // a line outside a lobby reaches nobody
    json::Value line = json::Value::object();
    line.set("type", "chat");
    line.set("from", cp.member);
    line.set("name", cp.name);
    line.set("text", first_code_points(text_of(v.find("text")).value_or(""), CHAT_CHARS));
    const std::string text = line.dump();
    for (const Member& m : in->members) send_to(m.conn, text);
    return true;
  }
  if (!in || !in->playing) return kind == "action" || kind == "hash" || kind == "resume";
  if (kind == "action") {
    const u64 per_second = 1000 / std::max<u32>(config.turn_ms, 1);
    if ((config.actions_per_second && recent_actions(*in, cp.member, per_second) >= config.actions_per_second) ||
        (config.actions_per_minute && recent_actions(*in, cp.member, per_second * 60) >= config.actions_per_minute))
      return kick_conn(conn, "kick_reason.too_much_data", "too many actions"), true;
    in->acted.insert(cp.member);
    const json::Value* action = v.find("action");
    in->pending.push_back({cp.member, action ? action->dump() : "null"});
    if (config.turn_on_action) emit_turn(*in);
    return true;
  }
  if (kind == "hash") {
    const auto turn = number_of(v.find("turn"));
    const auto hash = number_of(v.find("hash"));
    if (turn && hash) {
      in->hashes[static_cast<u32>(*turn)][cp.member] = *hash;
      judge(*in, static_cast<u32>(*turn));
    }
    return true;
  }
  if (kind == "game_over") {
    in->game_over.insert(cp.member);
    if (in->game_over.size() >= seats_kept(*in)) end_match(*in, "end.game_over");
    return true;
  }
  if (kind == "resume") {
    const u64 from = number_of(v.find("from_turn")).value_or(0);
    if (from < in->turns.size())
      for (std::string& part : range_texts(conn, *in, static_cast<u32>(from))) send_to(conn, std::move(part));
    return true;
  }
  return false;
}

void TestRelay::Impl::end_match(PlayLobby& l, std::string_view reason) {
  json::Value v = json::Value::object();
  v.set("type", "end");
  v.set("reason", std::string(reason));
  v.set("turn", static_cast<u32>(l.turns.size()));
  const std::string text = v.dump();
  for (const Member& m : l.players)
    if (!l.gone.contains(m.id)) send_to(m.conn, text);
  l.playing = false;
  l.game_over.clear();
  end_reasons[l.code] = std::string(reason);
}

void TestRelay::Impl::on_conn_end(usize conn) {
  std::lock_guard lock(play_mutex);
  ConnPlay& cp = conn_play(conn);
  cp.ended = true;
  if (!cp.lobby) return;
  auto it = play_lobbies.find(*cp.lobby);
  if (it == play_lobbies.end()) return;
  // A player of a running match keeps the seat for a return; in a lobby the
  // member leaves. With an away grace both wait that long, shown away. The
  // turns that waited for this seat's hash are judged without it.
  judge_waiting(it->second);
  if (config.away_grace_ms == 0) {
    if (!it->second.playing) remove_member(it->second, conn);
    return;
  }
  broadcast_lobby(it->second);
  auto timer = std::make_shared<asio::steady_timer>(ioc, std::chrono::milliseconds(config.away_grace_ms));
  timer->async_wait([this, conn, timer](beast::error_code ec) {
    if (ec) return;
    std::lock_guard held(play_mutex);
    after_grace(conn);
  });
}

void TestRelay::Impl::after_grace(usize conn) {
  ConnPlay& cp = conn_play(conn);
  if (!cp.ended || !cp.lobby) return;
  auto it = play_lobbies.find(*cp.lobby);
  if (it == play_lobbies.end()) return;
  PlayLobby& l = it->second;
  // A member back on another connection is no longer this one's.
  const auto m = std::find_if(l.members.begin(), l.members.end(), [&](const Member& x) { return x.conn == conn; });
  if (m == l.members.end()) return;
  if (l.playing) give_up_seat(l, m->id, conn);
  else remove_member(l, conn);
}

void TestRelay::Impl::tick_clock() {
  const u32 period = config.clock == TurnClock::Real ? config.turn_ms : config.fast_turn_ms;
  clock_timer->expires_after(std::chrono::milliseconds(std::max<u32>(period, 1)));
  clock_timer->async_wait([this](beast::error_code ec) {
    if (ec) return;
    {
      std::lock_guard lock(play_mutex);
      for (auto& [id, l] : play_lobbies)
        if (l.playing) emit_turn(l);
      // Lobbies left empty when their match ended close.
      std::erase_if(play_lobbies, [](const auto& entry) { return !entry.second.playing && entry.second.members.empty(); });
    }
    tick_clock();
  });
}

Result<std::unique_ptr<TestRelay>> TestRelay::start(RelayConfig config) {
  auto impl = std::make_unique<Impl>();
  impl->config = std::move(config);
  impl->board = impl->config.board;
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
  if (impl->config.clock != TurnClock::Manual) {
    impl->clock_timer.emplace(impl->ioc);
    impl->tick_clock();
  }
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
    if (impl->clock_timer) impl->clock_timer->cancel();
    impl->ioc.stop();
  });
  impl_->thread.join();
}

u16 TestRelay::port() const { return impl_->port; }

std::string TestRelay::address() const {
  return impl_->config.tls ? fmt::format("wss://localhost:{}/", port()) : fmt::format("ws://127.0.0.1:{}/", port());
}

std::string TestRelay::hello_text() const { return impl_->hello_text(); }

void TestRelay::set_board(std::string text) {
  std::lock_guard lock(impl_->mutex);
  impl_->board = std::move(text);
}

void TestRelay::add_lobby(TestLobby lobby) {
  std::lock_guard lock(impl_->mutex);
  impl_->lobbies.push_back(std::move(lobby));
}

std::string TestRelay::lobbies_text(const std::string& build) const { return impl_->lobbies_text(build); }

void TestRelay::refuse_next_request(std::string code, std::string message) {
  std::lock_guard lock(impl_->mutex);
  impl_->refusal = std::pair(std::move(code), std::move(message));
}

std::vector<std::string> TestRelay::lobby_codes() const {
  std::lock_guard lock(impl_->play_mutex);
  return impl_->codes;
}

std::optional<u32> TestRelay::next_turn(const std::string& code) const {
  std::lock_guard lock(impl_->play_mutex);
  for (const auto& [id, l] : impl_->play_lobbies)
    if (l.code == code && l.playing) return static_cast<u32>(l.turns.size());
  return std::nullopt;
}

void TestRelay::emit_turns(u32 n) {
  asio::post(impl_->ioc, [impl = impl_.get(), n] {
    std::lock_guard lock(impl->play_mutex);
    for (u32 i = 0; i < n; ++i)
      for (auto& [id, l] : impl->play_lobbies)
        if (l.playing) impl->emit_turn(l);
  });
}

void TestRelay::withhold_turns(usize conn, bool on) {
  asio::post(impl_->ioc, [impl = impl_.get(), conn, on] {
    std::lock_guard lock(impl->play_mutex);
    impl->conn_play(conn).withheld = on;
  });
}

void TestRelay::end_matches(std::string reason) {
  asio::post(impl_->ioc, [impl = impl_.get(), r = std::move(reason)] {
    std::lock_guard lock(impl->play_mutex);
    for (auto& [id, l] : impl->play_lobbies)
      if (l.playing) impl->end_match(l, r);
  });
}

void TestRelay::add_action(std::optional<usize> conn, u32 turn, u16 player, std::string action_json) {
  asio::post(impl_->ioc, [impl = impl_.get(), conn, turn, player, a = std::move(action_json)]() mutable {
    std::lock_guard lock(impl->play_mutex);
    impl->extra_actions[{conn.value_or(SIZE_MAX), turn}].push_back({player, std::move(a)});
  });
}

void TestRelay::edit_messages(std::function<void(json::Value&)> edit) {
  asio::post(impl_->ioc, [impl = impl_.get(), e = std::move(edit)]() mutable {
    std::lock_guard lock(impl->play_mutex);
    impl->message_edit = std::move(e);
  });
}

void TestRelay::send_net_report() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    std::lock_guard lock(impl->play_mutex);
    for (auto& [lobby_id, l] : impl->play_lobbies) {
      if (!l.playing) continue;
      std::string t = "{\"type\":\"net\",\"links\":[";
      for (usize i = 0; i < l.players.size(); ++i) {
        const u16 id = l.players[i].id;
        const bool away = impl->conn_play(l.players[i].conn).ended || l.gone.contains(id);
        std::pair<std::string, u16> link{away ? "away" : "good", away ? 0 : 20};
        if (auto forced = impl->forced_links.find(id); forced != impl->forced_links.end()) link = forced->second;
        t += fmt::format("{}[{},{},\"{}\"]", i ? "," : "", id, link.second, link.first);
      }
      t += "]}";
      for (const auto& p : l.players)
        if (!l.gone.contains(p.id)) impl->send_to(p.conn, t);
    }
  });
}

void TestRelay::force_link(u16 player, std::optional<std::pair<std::string, u16>> quality) {
  asio::post(impl_->ioc, [impl = impl_.get(), player, q = std::move(quality)] {
    std::lock_guard lock(impl->play_mutex);
    if (q) impl->forced_links[player] = *q;
    else impl->forced_links.erase(player);
  });
}

std::optional<std::string> TestRelay::end_reason(const std::string& code) const {
  std::lock_guard lock(impl_->play_mutex);
  const auto it = impl_->end_reasons.find(code);
  if (it == impl_->end_reasons.end()) return std::nullopt;
  return it->second;
}

std::vector<u16> TestRelay::member_ids(const std::string& code) const {
  std::lock_guard lock(impl_->play_mutex);
  std::vector<u16> ids;
  for (const auto& [id, l] : impl_->play_lobbies)
    if (l.code == code)
      for (const auto& m : l.members) ids.push_back(m.id);
  return ids;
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

bool TestRelay::wait_for_texts(usize conn, usize count, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn && impl_->records[conn].texts.size() >= count; });
}

bool TestRelay::wait_for_end(usize conn, Ms timeout) const {
  return impl_->wait(timeout, [&] { return impl_->records.size() > conn && impl_->records[conn].ended; });
}

bool TestRelay::wait_for_sent(Ms timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Asked on the io thread, which alone sees the connections' queues.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> all = answer->get_future();
    asio::post(impl_->ioc, [impl = impl_.get(), answer] {
      answer->set_value(std::ranges::all_of(impl->conns, [](const auto& c) { return c->sent_all(); }));
    });
    if (all.wait_until(until) != std::future_status::ready) return false;
    if (all.get()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(Ms(1));
  }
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

void TestRelay::receive_as(usize conn, std::string text) {
  impl_->with_conn(conn, [t = std::move(text)](Conn& c) mutable { c.receive(std::move(t)); });
}

void TestRelay::drop_tcp(usize conn) {
  impl_->with_conn(conn, [](Conn& c) { c.drop_after_queued(); });
}

}  // namespace wq::test_relay
