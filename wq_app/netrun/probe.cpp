#include "wq_app/netrun/probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/netrun/netfront.h"
#include "wq_app/netrun/nethead.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_net/wire/client_key.h"
#include "wq_net/wire/display_text.h"
#include "wq_net/wire/relay_texts.h"
#include "wq_net/wire/server_msg.h"
#include "wq_platform/version_texts.h"

namespace wq::app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto WAIT = std::chrono::milliseconds(50);
constexpr auto CLOSE_GRACE = std::chrono::seconds(1);
constexpr usize RELAY_TEXT_CHARS = 32;

constexpr int EXIT_LISTED = 0;
constexpr int EXIT_FAILED = 3;

bool has_feature(const std::vector<std::string_view>& known, std::string_view name) {
  return std::ranges::find(known, name) != known.end();
}

// What the probe has learnt, and what it says about each event.
class Probe {
 public:
  Probe(const ProbeRun& run, const std::function<void(std::string_view)>& print, net::RelayLink& link)
      : run_(run), print_(print), link_(link) {}

  // The exit code once the probe is done with this event.
  std::optional<int> on_event(const net::LinkEvent& event) {
    if (std::holds_alternative<net::Opened>(event)) {
      say(fmt::format("connected to {}", run_.url));
      return std::nullopt;
    }
    if (auto* m = std::get_if<net::Message>(&event)) return on_message(m->msg);
    if (auto* u = std::get_if<net::Unreadable>(&event)) {
      say(fmt::format("the server sent something that is not this protocol: {}", u->reason));
      return EXIT_FAILED;
    }
    const net::Closed& closed = std::get<net::Closed>(event);
    say(fmt::format("closed: {}", closed.error.empty() ? std::string("by the server") : closed.error));
    if (closed.frame) say(fmt::format("close frame {} {}", closed.frame->code, closed.frame->reason));
    return EXIT_FAILED;
  }

 private:
  void say(std::string_view line) { print_(fmt::format("probe: {}", line)); }

  std::optional<int> on_message(const net::ServerMsg& msg) {
    switch (net::kind_of(msg)) {
      case net::ServerKind::Hello:
        return on_hello(std::get<net::ServerHello>(msg));
      case net::ServerKind::Lobbies:
        return on_lobbies(std::get<net::ServerLobbies>(msg));
      case net::ServerKind::Error:
        return on_error(std::get<net::index(net::ServerKind::Error)>(msg));
      default:
        say(fmt::format("before the list: {}", net::server_msg_debug(msg)));
        return std::nullopt;
    }
  }

  std::optional<int> on_hello(const net::ServerHello& hello) {
    known_ = net::known_features(hello);
    say(fmt::format("hello: protocol {}, {} ms turns, up to {} players a lobby; this game is build {}", hello.protocol,
                    hello.turn_ms, hello.limits.max_members, platform::build_tag()));
    if (!hello.relay.empty() || !known_.empty())
      say(fmt::format("relay {}, features: {}", net::strip_control_chars(hello.relay, RELAY_TEXT_CHARS),
                      known_.empty() ? std::string("none") : fmt::format("{}", fmt::join(known_, ", "))));
    else
      say("relay before 1.0.6: no version, no features");
    link_.send_text(net::client_msg_text(net::ClientMsg(net::client::ListLobbies{})));
    return std::nullopt;
  }

  std::optional<int> on_lobbies(const net::ServerLobbies& list) {
    const bool versions = has_feature(known_, "lobby_version");
    const bool details = versions || has_feature(known_, "lobby_mode");
    say(fmt::format("{} public lobbies", list.lobbies.size()));
    for (const net::LobbyInfo& l : list.lobbies) {
      // Names come from the relay: shown without control characters.
      auto shown = [](const std::string& text) { return net::strip_control_chars(text, text.size()); };
      say(fmt::format("  {} {} by {}: {}/{} players, map {}, {}{}{}", l.id, shown(l.name), shown(l.host), l.players,
                      l.max_players, shown(l.map), l.status == net::LobbyStatus::Waiting ? "Waiting" : "Playing",
                      l.locked ? ", password" : "", l.same_build ? "" : ", another build"));
      if (details) {
        const std::string caption = hud::lobby_mode_caption(l);
        say(fmt::format(
            "    version {}, mode {}",
            net::strip_control_chars(l.version.empty() ? "none (before 1.0.6)" : l.version, RELAY_TEXT_CHARS),
            caption.empty() ? std::string("none") : caption));
      }
      if (!l.same_build)
        say(fmt::format("    {}",
                        versions ? platform::lobby_version_note(shown(l.version)) : platform::own_version_text()));
    }
    return EXIT_LISTED;
  }

  std::optional<int> on_error(const net::ServerError& error) {
    const auto spoken = net::server_protocol_in_text(error.message);
    const std::string text = error.code == "kick_reason.protocol_mismatch" && spoken && *spoken < OWN_PROTOCOL
                                 ? std::string("This server runs an older version: ask its operator to update it.")
                                 : net::relay_message_text(error, has_feature(known_, "lobby_version"));
    say(fmt::format("refused: {} ({}): {}", error.code, error.message, text));
    return EXIT_FAILED;
  }

  const ProbeRun& run_;
  const std::function<void(std::string_view)>& print_;
  net::RelayLink& link_;
  std::vector<std::string_view> known_;
};

}  // namespace

int run_net_probe(const ProbeRun& run, const net::LinkMaker& make_link,
                  const std::function<void(std::string_view)>& print) {
  std::unique_ptr<net::RelayLink> link = make_link(run.url);
  link->send_text(net::client_msg_text(net::ClientMsg(run.hello)));
  Probe probe(run, print, *link);
  const auto deadline = Clock::now() + run.deadline;
  std::optional<int> code;
  while (!code && Clock::now() < deadline) {
    link->wait_for_events(std::min<Clock::duration>(WAIT, deadline - Clock::now()));
    for (const net::LinkEvent& event : link->take_events()) {
      code = probe.on_event(event);
      if (code) break;
    }
  }
  if (!code) {
    print("probe: no answer in 20 s");
    code = EXIT_FAILED;
  }
  link->close_link_within(CLOSE_GRACE);
  return *code;
}

Result<void> net_probe(const Options& options) {
  if (!options.net_probe) return fail("--net-probe URL");
  std::string token = WQ_TRY(net_harness_pass(options));
  if (token.empty()) token = net::make_client_key();
  ProbeRun run;
  run.url = *options.net_probe;
  run.hello = net::ClientHello{options.test_protocol.value_or(OWN_PROTOCOL),
                               std::move(token),
                               options.name,
                               std::string(platform::build_tag()),
                               std::nullopt,
                               platform::short_version(platform::game_version())};
  const int code = run_net_probe(run, net::relay_link_maker(), [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  // The link's thread has had its grace; the process ends without waiting longer.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace wq::app
