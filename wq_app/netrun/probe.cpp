#include "wq_app/netrun/probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/netrun/netfront.h"
#include "wq_app/netrun/nethead.h"
#include "wq_net/wire/client_key.h"
#include "wq_net/wire/display_text.h"
#include "wq_net/wire/relay_texts.h"
#include "wq_platform/version_texts.h"

namespace wq::app::net {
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
  Probe(const ProbeRun& run, const std::function<void(std::string_view)>& print, RelayLink& link)
      : run_(run), print_(print), link_(link) {}

  // The exit code once the probe is done with this event.
  std::optional<int> on_event(const LinkEvent& event) {
    if (std::holds_alternative<Opened>(event)) {
      say(fmt::format("connected to {}", run_.url));
      return std::nullopt;
    }
    if (auto* m = std::get_if<Message>(&event)) return on_message(m->msg);
    if (auto* u = std::get_if<Unreadable>(&event)) {
      say(fmt::format("the server sent something that is not this protocol: {}", u->reason));
      return EXIT_FAILED;
    }
    const Closed& closed = std::get<Closed>(event);
    say(fmt::format("closed: {}", closed.error.empty() ? std::string("by the server") : closed.error));
    if (closed.frame) say(fmt::format("close frame {} {}", closed.frame->code, closed.frame->reason));
    return EXIT_FAILED;
  }

 private:
  void say(std::string_view line) { print_(fmt::format("probe: {}", line)); }

  std::optional<int> on_message(const ServerMsg& msg) {
    switch (kind_of(msg)) {
      case ServerKind::Hello: return on_hello(std::get<ServerHello>(msg));
      case ServerKind::Lobbies: return on_lobbies(std::get<ServerLobbies>(msg));
      case ServerKind::Error: return on_error(std::get<index(ServerKind::Error)>(msg));
      default:
        say(fmt::format("before the list: {}", server_msg_debug(msg)));
        return std::nullopt;
    }
  }

  std::optional<int> on_hello(const ServerHello& hello) {
    known_ = known_features(hello);
    say(fmt::format("hello: protocol {}, {} ms turns, up to {} players a lobby; this game is build {}", hello.protocol,
                    hello.turn_ms, hello.limits.max_members, build_tag()));
    if (!hello.relay.empty() || !known_.empty())
      say(fmt::format("relay {}, features: {}", strip_control_chars(hello.relay, RELAY_TEXT_CHARS),
                      known_.empty() ? std::string("none") : fmt::format("{}", fmt::join(known_, ", "))));
    else
      say("relay before 1.0.6: no version, no features");
    link_.send(client_msg_text(ClientMsg(client::ListLobbies{})));
    return std::nullopt;
  }

  std::optional<int> on_lobbies(const ServerLobbies& list) {
    const bool versions = has_feature(known_, "lobby_version");
    const bool details = versions || has_feature(known_, "lobby_mode");
    say(fmt::format("{} public lobbies", list.lobbies.size()));
    for (const LobbyInfo& l : list.lobbies) {
      // Names come from the relay: shown without control characters.
      auto shown = [](const std::string& text) { return strip_control_chars(text, text.size()); };
      say(fmt::format("  {} {} by {}: {}/{} players, map {}, {}{}{}", l.id, shown(l.name), shown(l.host), l.players,
                      l.max_players, shown(l.map), l.status == LobbyStatus::Waiting ? "Waiting" : "Playing",
                      l.locked ? ", password" : "", l.same_build ? "" : ", another build"));
      if (details) {
        const std::string caption = lobby_mode_caption(l);
        say(fmt::format("    version {}, mode {}",
                        strip_control_chars(l.version.empty() ? "none (before 1.0.6)" : l.version, RELAY_TEXT_CHARS),
                        caption.empty() ? std::string("none") : caption));
      }
      if (!l.same_build) say(fmt::format("    {}", versions ? lobby_version_note(shown(l.version)) : own_version_text()));
    }
    return EXIT_LISTED;
  }

  std::optional<int> on_error(const ServerError& error) {
    const auto spoken = server_protocol_in_text(error.message);
    const std::string text = error.code == "kick_reason.protocol_mismatch" && spoken && *spoken < OWN_PROTOCOL
                                 ? std::string("This server runs an older version: ask its operator to update it.")
                                 : relay_message_text(error, has_feature(known_, "lobby_version"));
    say(fmt::format("refused: {} ({}): {}", error.code, error.message, text));
    return EXIT_FAILED;
  }

  const ProbeRun& run_;
  const std::function<void(std::string_view)>& print_;
  RelayLink& link_;
  std::vector<std::string_view> known_;
};

}  // namespace

int run_net_probe(const ProbeRun& run, const LinkMaker& make_link, const std::function<void(std::string_view)>& print) {
  std::unique_ptr<RelayLink> link = make_link(run.url);
  link->send(client_msg_text(ClientMsg(run.hello)));
  Probe probe(run, print, *link);
  const auto deadline = Clock::now() + run.deadline;
  std::optional<int> code;
  while (!code && Clock::now() < deadline) {
    link->wait(std::min<Clock::duration>(WAIT, deadline - Clock::now()));
    for (const LinkEvent& event : link->drain()) {
      code = probe.on_event(event);
      if (code) break;
    }
  }
  if (!code) {
    print("probe: no answer in 20 s");
    code = EXIT_FAILED;
  }
  link->close(CLOSE_GRACE);
  return *code;
}

Result<void> net_probe(const Options& options) {
  if (!options.net_probe) return fail("--net-probe URL");
  std::string token = WQ_TRY(net_harness_pass(options));
  if (token.empty()) token = make_client_key();
  ProbeRun run;
  run.url = *options.net_probe;
  run.hello = ClientHello{options.test_protocol.value_or(OWN_PROTOCOL), std::move(token), options.name,
                          std::string(build_tag()), std::nullopt, short_version(game_version())};
  const int code = run_net_probe(run, plain_link_maker(), [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  // The link's thread has had its grace; the process ends without waiting longer.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace wq::app::net
