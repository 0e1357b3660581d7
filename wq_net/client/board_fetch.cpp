#include "wq_net/client/board_fetch.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_net/client/netform.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/wire/client_key.h"
#include "wq_net/wire/client_msg.h"
#include "wq_platform/version_texts.h"

namespace wq::net {

namespace {

using FetchClock = std::chrono::steady_clock;

constexpr i64 ANSWER_MS = 5000;
constexpr auto FETCH_WAIT = std::chrono::milliseconds(20);
constexpr auto CLOSE_GRACE = std::chrono::milliseconds(300);

std::atomic<usize> fetches_running{0};

i64 ms_since(FetchClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(FetchClock::now() - start).count();
}

std::string closed_text(const Closed& c) {
  if (!c.error.empty()) return c.error;
  if (c.frame) return fmt::format("the server closed the connection ({} {})", c.frame->code, c.frame->reason);
  return "the server closed the connection";
}

void spawn_fetch_thread(std::function<void()> body) {
  std::thread t([body = std::move(body)] {
    pthread_setname_np(pthread_self(), "board fetch");
    body();
  });
  t.detach();
}

}  // namespace

std::string board_hello_name(const std::string& name) {
  return check_display_text(name, 24, "the name") ? std::string("Player") : name;
}

void board_fetch(ChannelSender<BoardAnswer> sender, std::string server, std::string name) {
  const auto start = FetchClock::now();
  std::unique_ptr<RelayLink> link = start_relay_link(server);
  i64 reference_ms = ms_since(start);
  ClientHello hello;
  hello.protocol = 4;
  hello.token = make_client_key();
  hello.name = board_hello_name(name);
  // The build's own tag and version, as the online client's hello says them.
  hello.build = std::string(platform::build_tag());
  hello.version = platform::short_version(platform::game_version());
  link->send_text(client_msg_text(hello));

  bool hello_seen = false;
  std::optional<BoardAnswer> answer;
  while (!answer) {
    const i64 pass_ms = ms_since(start);
    for (LinkEvent& e : link->take_events()) {
      if (auto* m = std::get_if<Message>(&e)) {
        switch (kind_of(m->msg)) {
          case ServerKind::Hello: {
            if (hello_seen) break;
            const auto& h = std::get<index(ServerKind::Hello)>(m->msg);
            bool offered = false;
            for (const std::string& f : h.features) offered = offered || f == "board";
            if (!offered) {
              answer = board_answer::NotOnServer{};
              break;
            }
            link->send_text(client_msg_text(client::Board{}));
            hello_seen = true;
            reference_ms = pass_ms;
            break;
          }
          case ServerKind::Board:
            answer = board_answer::Board{std::move(std::get<index(ServerKind::Board)>(m->msg))};
            break;
          case ServerKind::Refused:
          case ServerKind::Error: {
            const ServerError& err = m->msg.index() == index(ServerKind::Refused)
                                         ? std::get<index(ServerKind::Refused)>(m->msg)
                                         : std::get<index(ServerKind::Error)>(m->msg);
            answer = board_answer::Failed{fmt::format("{}: {}", err.code, err.message)};
            break;
          }
          default: break;
        }
      } else if (auto* u = std::get_if<Unreadable>(&e)) {
        answer = board_answer::Failed{fmt::format("the server sent what this game cannot read: {}", u->reason)};
      } else if (auto* c = std::get_if<Closed>(&e)) {
        answer = board_answer::Failed{closed_text(*c)};
      }
      if (answer) break;
    }
    if (answer) break;
    const i64 waited = pass_ms - reference_ms;
    if (waited > ANSWER_MS - 1) {
      answer = board_answer::Failed{"the server did not answer"};
      break;
    }
    link->wait_for_events(FETCH_WAIT);
  }
  link->close_link_within(CLOSE_GRACE);
  link.reset();
  (void)sender.send(std::move(*answer));
}

ChannelReceiver<BoardAnswer> detail::spawn_board_fetch_with(std::string server, std::string name,
                                                            const std::function<void(std::function<void()>)>& spawn) {
  auto [tx, rx] = make_channel<BoardAnswer>();
  struct Inputs {
    ChannelSender<BoardAnswer> sender;
    std::string server;
    std::string name;
  };
  auto inputs = std::make_shared<Inputs>(Inputs{std::move(tx), std::move(server), std::move(name)});
  fetches_running.fetch_add(1);
  try {
    spawn([inputs] {
      board_fetch(std::move(inputs->sender), std::move(inputs->server), std::move(inputs->name));
      fetches_running.fetch_sub(1);
    });
  } catch (const std::system_error& e) {
    fetches_running.fetch_sub(1);
    (void)inputs->sender.send(board_answer::Failed{fmt::format("could not start a thread ({})", e.what())});
  }
  return std::move(rx);
}

ChannelReceiver<BoardAnswer> spawn_board_fetch(std::string server, std::string name) {
  return detail::spawn_board_fetch_with(std::move(server), std::move(name), spawn_fetch_thread);
}

usize running_board_fetches() { return fetches_running.load(); }

}  // namespace wq::net
