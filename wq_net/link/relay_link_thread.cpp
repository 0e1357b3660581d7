// The relay link thread: the only source of the program that holds the socket
// work (Boost.Beast and Asio over OpenSSL), so that their heavy headers are
// compiled once.
//
// The thread connects step by step (address, name lookup, TCP connect with 5 s per
// address, TLS and websocket handshakes with 10 s each), then runs rounds on its
// own Asio context. A round takes the owner's commands, hands queued texts to the
// websocket one at a time, watches the deadlines (a write blocked longer than 10 s,
// a close not answered within 1 s) and acts on one completed read; reads and
// writes run as asynchronous operations that the round drives. A round that did
// nothing waits for socket activity for at most 5 ms (80 ms while idle).

#include "wq_net/link/relay_link_thread.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_net/link/url.h"
#include "wq_platform/tls.h"

namespace wq::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

constexpr usize MESSAGE_LIMIT = 4 * 1024 * 1024;  // per incoming message and frame
constexpr usize WRITE_BUFFER = 128 * 1024;
constexpr usize RELAY_LINK_THREAD_READ_BUFFER = 128 * 1024;
constexpr auto CONNECT_LIMIT = 5s;     // per address
constexpr auto HANDSHAKE_LIMIT = 10s;  // TLS, then websocket
constexpr auto STALL_LIMIT = 10s;
constexpr auto CLOSE_WAIT = 1s;
constexpr auto PAUSE = 5ms;
constexpr auto IDLE_PAUSE = 80ms;

// ---------------------------------------------------------------- TLS configuration

// The process's one TLS configuration (wq_platform/tls.h), wrapped once for
// Asio; the wrapper holds a reference of its own and is never destroyed, as a
// link thread that outlives main may still read it.
std::shared_ptr<ssl::context> tls_context(std::string& error) {
  auto config = platform::shared_tls_config();
  if (!config) {
    error = config.error().message();
    return nullptr;
  }
  static std::mutex mutex;
  static auto* wrapped = new std::shared_ptr<ssl::context>;
  std::lock_guard lock(mutex);
  if (!*wrapped) {
    SSL_CTX_up_ref(*config);
    *wrapped = std::make_shared<ssl::context>(*config);
  }
  return *wrapped;
}

// ---------------------------------------------------------------- texts

std::string relay_error_text(const beast::error_code& ec) {
  if (ec == beast::error::timeout || ec == asio::error::timed_out || ec == asio::error::would_block)
    return "the server did not answer in time";
  return ec.message();
}

// "127.0.0.1:80", "[::1]:443".
std::string endpoint_text(const tcp::endpoint& ep) {
  auto addr = ep.address();
  if (addr.is_v6()) return fmt::format("[{}]:{}", addr.to_string(), ep.port());
  return fmt::format("{}:{}", addr.to_string(), ep.port());
}

// The reason of a failed connect: a connect that ran out of time reads as the
// system's own time-out.
std::string connect_reason(const beast::error_code& ec) {
  if (ec == beast::error::timeout) return std::system_category().message(ETIMEDOUT);
  return ec.message();
}

// ---------------------------------------------------------------- the link

class LinkRun {
 public:
  explicit LinkRun(detail::LinkThreadArgs& args) : args_(args) {}

  void run() {
    auto target = link_target(args_.address);
    if (!target) return fail(target.error());
    beast::tcp_stream stream(ioc_);
    if (auto e = connect(stream, *target)) return fail(*e);
    // The process's TLS configuration is taken by every link, so that once it
    // has failed no link opens, plain ones included.
    std::string error;
    auto ctx = tls_context(error);
    if (!ctx) return fail(error);
    if (!target->tls) {
      websocket::stream<beast::tcp_stream> ws(std::move(stream));
      return open_and_run(ws, *target);
    }
    websocket::stream<ssl::stream<beast::tcp_stream>> ws(std::move(stream), *ctx);
    auto& tls = ws.next_layer();
    // The server's name goes into the TLS hello (not for an address) and is what
    // its certificate must name.
    boost::system::error_code ec;
    asio::ip::make_address(target->lookup_host, ec);
    if (ec) SSL_set_tlsext_host_name(tls.native_handle(), target->lookup_host.c_str());
    tls.set_verify_callback(ssl::host_name_verification(target->lookup_host));
    beast::get_lowest_layer(ws).expires_after(HANDSHAKE_LIMIT);
    auto hs = run_op([&](auto h) { tls.async_handshake(ssl::stream_base::client, std::move(h)); });
    if (hs) return fail(relay_error_text(hs));
    open_and_run(ws, *target);
  }

 private:
  // ---- connecting

  // Runs one asynchronous operation to its end on this thread.
  template <class Start>
  beast::error_code run_op(Start start) {
    bool done = false;
    beast::error_code result;
    start([&](beast::error_code ec, auto&&...) {
      result = ec;
      done = true;
    });
    ioc_.restart();
    while (!done && ioc_.run_one() > 0) {
    }
    return result;
  }

  std::optional<std::string> connect(beast::tcp_stream& stream, const LinkTarget& t) {
    tcp::resolver resolver(ioc_);
    boost::system::error_code ec;
    auto found = resolver.resolve(t.lookup_host, std::to_string(t.port), ec);
    if (ec) return fmt::format("could not find {} ({})", t.host, ec.message());
    if (found.empty()) return fmt::format("{} has no address", t.host);
    std::string last;
    for (const auto& entry : found) {
      stream.expires_after(CONNECT_LIMIT);
      auto e = run_op([&](auto h) { stream.async_connect(entry.endpoint(), std::move(h)); });
      if (!e) {
        stream.expires_never();
        boost::system::error_code ignored;
        stream.socket().set_option(tcp::no_delay(true), ignored);
        return std::nullopt;
      }
      last = fmt::format("could not connect to {} ({})", endpoint_text(entry.endpoint()), connect_reason(e));
      stream.close();
    }
    return last;
  }

  template <class Ws>
  void open_and_run(Ws& ws, const LinkTarget& t) {
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = HANDSHAKE_LIMIT;
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    ws.set_option(limits);
    // Only the protocol's own request headers.
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.erase(beast::http::field::user_agent); }));
    ws.read_message_max(MESSAGE_LIMIT);
    ws.write_buffer_bytes(WRITE_BUFFER);
    websocket::response_type answer;
    auto ec = run_op([&](auto h) { ws.async_handshake(answer, t.host_header, t.target, std::move(h)); });
    if (ec == websocket::error::upgrade_declined) {
      // The status as the HTTP layer writes it: its number and reason phrase.
      beast::string_view phrase = answer.reason();
      if (phrase.empty()) phrase = beast::http::obsolete_reason(answer.result());
      return fail(fmt::format("the server answered {} {}", answer.result_int(), std::string_view(phrase.data(), phrase.size())));
    }
    if (ec) return fail(relay_error_text(ec));
    deliver(Opened{});
    rounds(ws);
  }

  // ---- rounds

  template <class Ws>
  void rounds(Ws& ws) {
    buffer_.reserve(RELAY_LINK_THREAD_READ_BUFFER);
    bool did = true;  // the first round does not pause
    while (!ended_) {
      usize ran = 0;
      if (ioc_.stopped()) ioc_.restart();
      if (did) {
        ran = ioc_.poll();
      } else {
        const auto pause = args_.flags->idle.load(std::memory_order_relaxed) ? IDLE_PAUSE : PAUSE;
        if (outstanding() == 0) {
          std::this_thread::sleep_for(pause);
        } else {
          ran = ioc_.run_one_for(pause);
          if (ioc_.stopped()) ioc_.restart();
          ran += ioc_.poll();
        }
      }
      did = ran > 0;
      if (take_commands()) did = true;
      write_next(ws);
      check_writes();
      if (!ended_ && closing_since_ && LinkClock::now() - *closing_since_ > CLOSE_WAIT) end("");
      if (!ended_ && read_done_) {
        handle_read(ws);
        did = true;
      }
      if (!ended_ && close_done_) end("");  // the close exchange is complete
      if (!ended_ && !reading_ && !read_failed_) start_read(ws);
    }
    finish();
  }

  usize outstanding() const { return usize{reading_} + usize{writing_} + usize{close_started_ && !close_done_}; }

  // Takes every waiting command; true when one was taken.
  bool take_commands() {
    bool took = false;
    for (;;) {
      auto t = args_.commands.try_receive();
      if (!t.item) {
        // The owner dropped the link.
        if (t.why == ChannelEmpty::Disconnected) begin_closing({1000, "left"});
        return took;
      }
      took = true;
      if (auto* s = std::get_if<detail::SendText>(&*t.item)) {
        if (!closing_since_) out_.push_back(std::move(s->text));
      } else {
        begin_closing({1000, "left"});
        return took;
      }
    }
  }

  // Hands the next queued text to the websocket, or the close message once the
  // texts queued before closing began are out.
  template <class Ws>
  void write_next(Ws& ws) {
    if (ended_ || writing_) return;
    if (!out_.empty()) {
      writing_ = true;
      ws.text(true);
      ws.async_write(asio::buffer(out_.front()), [this](beast::error_code ec, usize) {
        writing_ = false;
        out_.pop_front();
        if (ec && !write_error_) write_error_ = ec;
      });
    } else if (closing_since_ && !close_started_) {
      close_started_ = true;
      ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(close_frame_.code), close_frame_.reason),
                     [this, &ws](beast::error_code ec) {
                       close_done_ = true;
                       if (!ec) note_server_close(ws);
                     });
    }
  }

  void check_writes() {
    if (ended_) return;
    if (write_error_) return end(closing_since_ ? std::string() : relay_error_text(*write_error_));
    // The stall runs from the first time output is found waiting until all of
    // it has gone out, however many messages leave in between.
    if (!writing_ && out_.empty()) {
      stall_since_.reset();
      return;
    }
    const auto now = LinkClock::now();
    if (!stall_since_) stall_since_ = now;
    if (now - *stall_since_ > STALL_LIMIT) end("the server stopped taking what this game sends");
  }

  template <class Ws>
  void start_read(Ws& ws) {
    reading_ = true;
    ws.async_read(buffer_, [this, &ws](beast::error_code ec, usize) {
      reading_ = false;
      read_done_ = ReadDone{ec, ws.got_text()};
      if (ec == websocket::error::closed) note_server_close(ws);
    });
  }

  // The server's close message: its code and reason, or none when it had no code.
  template <class Ws>
  void note_server_close(Ws& ws) {
    const auto& reason = ws.reason();
    if (reason.code != websocket::close_code::none)
      server_frame_ = CloseFrame{static_cast<u16>(reason.code), std::string(reason.reason.data(), reason.reason.size())};
    else
      server_frame_.reset();
  }

  template <class Ws>
  void handle_read(Ws&) {
    ReadDone r = *read_done_;
    read_done_.reset();
    if (r.ec == websocket::error::closed) return end("");
    if (r.ec) {
      read_failed_ = true;
      return end(closing_since_ ? std::string() : relay_error_text(r.ec));
    }
    if (r.text) {
      const auto data = buffer_.cdata();
      std::string_view text(static_cast<const char*>(data.data()), data.size());
      auto msg = read_server_text(cursor_, text);
      if (msg) {
        // The owner gone, the link has no one to read for.
        if (!deliver(Message{std::move(*msg)})) begin_closing({1000, "left"});
      } else {
        // Whether or not the owner is still there, the server learns why.
        deliver(Unreadable{msg.error().message()});
        begin_closing({1002, "unreadable"});
      }
    }
    // Binary messages are not the relay's; pings are answered by the websocket itself.
    buffer_.consume(buffer_.size());
  }

  void begin_closing(CloseFrame frame) {
    if (closing_since_) return;
    closing_since_ = LinkClock::now();
    close_frame_ = std::move(frame);
  }

  // Sends an event; false when the owner is gone.
  bool deliver(LinkEvent e) { return args_.events.send(TimedEvent{std::move(e), LinkClock::now()}); }

  void end(std::string error) {
    if (ended_) return;
    ended_ = true;
    end_error_ = std::move(error);
  }

  void finish() {
    // A close message from the server explains the end by itself.
    if (server_frame_) end_error_.clear();
    args_.events.send(TimedEvent{Closed{true, server_frame_, end_error_}, LinkClock::now()});
  }

  // A failure before the connection opened.
  void fail(std::string error) {
    args_.events.send(
        TimedEvent{Closed{false, std::nullopt, std::move(error)}, LinkClock::now()});
  }

  struct ReadDone {
    beast::error_code ec;
    bool text = false;
  };

  detail::LinkThreadArgs& args_;
  asio::io_context ioc_{1};
  TurnCursor cursor_;
  beast::flat_buffer buffer_;
  std::deque<std::string> out_;
  bool reading_ = false;
  bool read_failed_ = false;
  std::optional<ReadDone> read_done_;
  bool writing_ = false;
  std::optional<LinkClock::time_point> stall_since_;
  std::optional<beast::error_code> write_error_;
  std::optional<LinkClock::time_point> closing_since_;
  CloseFrame close_frame_;
  bool close_started_ = false;
  bool close_done_ = false;
  std::optional<CloseFrame> server_frame_;
  bool ended_ = false;
  std::string end_error_;
};

}  // namespace

void detail::relay_link_loop(net::detail::LinkThreadArgs args) { LinkRun(args).run(); }

}  // namespace wq::net
