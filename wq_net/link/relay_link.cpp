// The handle of a plain relay link: the owner's ends of the two channels, the
// events already taken off the channel, and the flags shared with the thread.

#include "wq_net/link/relay_link.h"

#include <pthread.h>

#include <atomic>
#include <deque>
#include <system_error>
#include <thread>

#include "wq_base/quote.h"
#include "wq_net/link/relay_link_thread.h"

namespace wq::net {

namespace {

using detail::LinkCommand;

constexpr auto CLOSE_POLL = std::chrono::milliseconds(2);

std::atomic<usize> running_threads{0};

class SocketLink final : public RelayLink {
 public:
  SocketLink(ChannelSender<net::detail::LinkCommand> commands, ChannelReceiver<TimedEvent> events,
             std::shared_ptr<detail::LinkFlags> flags)
      : commands_(std::move(commands)), events_(std::move(events)), flags_(std::move(flags)) {}

  ~SocketLink() override {
    // The thread sees the close command, or else the lost sender, and closes with "left".
    commands_.send(detail::CloseLink{});
  }

  void send_text(std::string text) override { commands_.send(detail::SendText{std::move(text)}); }

  std::vector<LinkEvent> take_events() override {
    std::vector<LinkEvent> out;
    for (auto& t : take_timed_events()) out.push_back(std::move(t.event));
    return out;
  }

  std::vector<TimedEvent> take_timed_events() override {
    std::vector<TimedEvent> out(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    while (auto t = events_.try_receive().item) out.push_back(std::move(*t));
    return out;
  }

  void wait_for_events(std::chrono::nanoseconds timeout) override {
    if (!pending_.empty()) return;
    const auto now = LinkClock::now();
    std::optional<LinkClock::time_point> deadline;
    if (timeout <= LinkClock::time_point::max() - now) deadline = now + timeout;
    auto taken = events_.receive_until(deadline);
    if (taken.item) {
      pending_.push_back(std::move(*taken.item));
    } else if (taken.why == ChannelEmpty::Disconnected) {
      // The thread has ended: sleep so that a caller looping on wait does not spin.
      // A timeout past the clock's range sleeps for as long as it says.
      if (deadline) std::this_thread::sleep_until(*deadline);
      else std::this_thread::sleep_for(timeout);
    }
  }

  void close_link_within(std::chrono::nanoseconds grace) override {
    commands_.send(detail::CloseLink{});
    if (!flags_) return;  // no thread
    const auto deadline = LinkClock::now() + grace;
    while (!flags_->finished.load(std::memory_order_acquire) && LinkClock::now() < deadline)
      std::this_thread::sleep_for(CLOSE_POLL);
  }

  void set_background(bool background) override {
    if (flags_) flags_->idle.store(background, std::memory_order_relaxed);
  }

  // A link whose thread could not start: its one event says so.
  void failed_to_start() {
    flags_.reset();
    pending_.push_back({Closed{false, std::nullopt, "could not start a thread"}, LinkClock::now()});
  }

 private:
  ChannelSender<net::detail::LinkCommand> commands_;
  ChannelReceiver<TimedEvent> events_;
  std::deque<TimedEvent> pending_;
  std::shared_ptr<detail::LinkFlags> flags_;
};

void spawn_thread(std::function<void()> body) {
  std::thread t([body = std::move(body)] {
    pthread_setname_np(pthread_self(), "relay link");
    body();
  });
  t.detach();
}

}  // namespace

std::unique_ptr<RelayLink> detail::start_relay_link_with(std::string address,
                                                         const std::function<void(std::function<void()>)>& spawn) {
  auto [command_tx, command_rx] = make_channel<net::detail::LinkCommand>();
  auto [event_tx, event_rx] = make_channel<TimedEvent>();
  auto flags = std::make_shared<net::detail::LinkFlags>();
  auto link = std::make_unique<SocketLink>(std::move(command_tx), std::move(event_rx), flags);
  // The thread body owns its channel ends; a body that never runs drops them.
  auto args = std::make_shared<net::detail::LinkThreadArgs>(
      net::detail::LinkThreadArgs{std::move(address), std::move(event_tx), std::move(command_rx), flags});
  running_threads.fetch_add(1);
  try {
    spawn([args] {
      auto shared = args->flags;
      net::detail::relay_link_loop(std::move(*args));
      shared->finished.store(true, std::memory_order_release);
      running_threads.fetch_sub(1);
    });
  } catch (const std::system_error&) {
    running_threads.fetch_sub(1);
    link->failed_to_start();
  }
  return link;
}

std::unique_ptr<RelayLink> start_relay_link(std::string address) {
  return detail::start_relay_link_with(std::move(address), spawn_thread);
}

usize running_link_threads() { return running_threads.load(); }

LinkMaker relay_link_maker() {
  return [](std::string_view address) { return start_relay_link(std::string(address)); };
}

std::string link_event_debug(const LinkEvent& e) {
  if (std::holds_alternative<Opened>(e)) return "Opened";
  if (auto* m = std::get_if<Message>(&e)) return "Message(" + server_msg_debug(m->msg) + ")";
  if (auto* u = std::get_if<Unreadable>(&e)) return "Unreadable(" + debug_quoted(u->reason) + ")";
  const auto& c = std::get<Closed>(e);
  std::string out = c.opened ? "Closed { opened: true, frame: " : "Closed { opened: false, frame: ";
  if (c.frame)
    out += "Some((" + std::to_string(c.frame->code) + ", " + debug_quoted(c.frame->reason) + "))";
  else
    out += "None";
  out += ", error: " + debug_quoted(c.error) + " }";
  return out;
}

}  // namespace wq::net
