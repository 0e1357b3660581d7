#pragma once
// Between the relay link's handle and its thread: the commands, the flags they
// share and the thread body (in the one source that holds the socket work).

#include <atomic>
#include <memory>
#include <string>
#include <variant>

#include "wq_base/channel.h"
#include "wq_net/link/relay_link.h"

namespace wq::net::detail {

struct SendText {
  std::string text;
};
struct CloseLink {};
using LinkCommand = std::variant<SendText, CloseLink>;

struct LinkFlags {
  std::atomic<bool> idle{false};
  std::atomic<bool> finished{false};   // set once the thread has let go of its channel ends
};

struct LinkThreadArgs {
  std::string address;
  ChannelSender<TimedEvent> events;
  ChannelReceiver<LinkCommand> commands;
  std::shared_ptr<LinkFlags> flags;
};

// The body of the "relay link" thread: connects, then runs rounds until the link
// ends; its last event is `Closed`.
void relay_link_loop(LinkThreadArgs args);

}  // namespace wq::net::detail
