// The online client's frame and its reaction to every server message.

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_net/client/client_parts.h"
#include "wq_net/client/online.h"
#include "wq_net/wire/display_text.h"
#include "wq_net/wire/relay_texts.h"

namespace wq::net {

namespace {

constexpr std::string_view ONLINE_MESSAGES_LOG = "wq_app::online";

using client_parts::since;

using client_parts::queue;

bool has_feature(const OnlineClient& c, std::string_view name) {
  return c.hello && std::any_of(c.hello->features.begin(), c.hello->features.end(),
                                [&](const std::string& f) { return f == name; });
}

// No match runs, or the last one has ended and a new one may start.
bool lobby_side(const OnlineClient& c) { return !c.lockstep || c.match_finished; }

bool joinable(const net::LobbyInfo& l) {
  return l.status == net::LobbyStatus::Waiting && !l.locked && l.same_build && l.players < l.max_players;
}

void on_hello(OnlineClient& c, net::ServerHello hello, u64 now, std::vector<SessionEvent>& events) {
  c.connected = true;
  c.ever_connected = true;
  open_control(c.sender);
  if (c.reconnecting) {
    c.reconnecting = false;
    ++c.reconnects;
  }
  c.hello = std::move(hello);
  c.last_list_request.reset();
  if (c.running) {
    if (!c.hello->lobby) fail_session(c, "The match is over: the server was restarted.", events);
    return;  // the welcome follows
  }
  if (c.lobby) {
    if (c.hello->lobby == c.lobby->id) return;
    // Back into the lobby we were in.
    std::string code = c.lobby->code;
    c.lobby.reset();
    c.asked_settings.reset();
    c.entering = true;
    c.create_pending = false;
    queue(c, net::client::JoinLobby{net::LobbyCode{std::move(code)}, c.remembered_password});
    return;
  }
  if (c.hello->lobby) return;  // its lobby message follows
  c.state = ClientState::Browsing;
  std::visit(
      [&](const auto& p) {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, plan::Browse>) {
          c.list_wanted = true;
        } else if constexpr (std::is_same_v<T, plan::Quick>) {
          c.entering = true;
          c.next_list_refresh = now + QUICK_REFRESH_MS;
          c.list_wanted = true;
        } else if constexpr (std::is_same_v<T, plan::Create>) {
          c.entering = true;
          c.remembered_password = p.lobby.password;
          c.create_pending = true;
          queue(c, net::client::CreateLobby{p.lobby.name, p.lobby.is_public, p.lobby.password, p.lobby.max_players});
        } else {
          c.entering = true;
          c.remembered_password = p.password;
          c.create_pending = false;
          queue(c, net::client::JoinLobby{p.lobby, p.password});
        }
      },
      c.target.plan);
}

void on_lobbies(OnlineClient& c, net::ServerLobbies list, std::vector<SessionEvent>& events) {
  c.lobby_list = std::move(list.lobbies);
  events.push_back(session_event::BackToBrowser{});
  if (!std::holds_alternative<plan::Quick>(c.target.plan) || !lobby_side(c)) return;
  if (!c.lobby) {
    if (!c.entering || c.create_pending) return;
    const auto open = std::ranges::find_if(c.lobby_list, joinable);
    if (open != c.lobby_list.end()) {
      c.create_pending = false;
      queue(c, net::client::JoinLobby{net::LobbyId{open->id}, std::nullopt});
    } else {
      request_create_lobby(c, default_lobby_request(c));
    }
    return;
  }
  const net::LobbyState& own = *c.lobby;
  if (own.host != own.you || own.members.size() != 1 || own.status != net::LobbyStatus::Waiting) return;
  const auto older =
      std::ranges::find_if(c.lobby_list, [&](const net::LobbyInfo& l) { return joinable(l) && l.id < own.id; });
  if (older == c.lobby_list.end()) return;
  log::info(ONLINE_MESSAGES_LOG, "online: leaving lobby {} alone, for the older lobby {}", own.id, older->id);
  c.leaving = true;
  c.entering = true;
  c.create_pending = false;
  queue(c, net::client::LeaveLobby{});
  queue(c, net::client::JoinLobby{net::LobbyId{older->id}, std::nullopt});
}

void on_lobby(OnlineClient& c, net::LobbyState lobby, std::vector<SessionEvent>& events) {
  c.entering = false;
  c.create_pending = false;
  if (lobby_side(c) && c.state != ClientState::Closed) c.state = ClientState::InLobby;
  if (!c.lobby || c.lobby->id != lobby.id) {
    log::info(ONLINE_MESSAGES_LOG, "online: in lobby {} ({}) as member {}", lobby.id, lobby.code, lobby.you);
    c.auto_start_since.reset();
    c.start_requested = false;
    std::optional<LobbyPreset> settings = std::exchange(c.remembered_settings, std::nullopt);
    if (!settings) {
      if (const auto* create = std::get_if<plan::Create>(&c.target.plan)) settings = create->lobby.settings;
    }
    c.asked_settings.reset();
    if (settings && lobby.host == lobby.you) {
      c.asked_settings = net::LobbySettings{settings->map, settings->extra};
      request_set_settings(c, std::move(settings->map), std::move(settings->extra));
    }
  }
  if (c.asked_settings && lobby.settings == *c.asked_settings) c.asked_settings.reset();
  c.lobby = lobby;
  events.push_back(session_event::LobbyUpdate{std::move(lobby)});
}

void on_left(OnlineClient& c, const net::ServerLeft& left, std::vector<SessionEvent>& events) {
  c.lobby.reset();
  if (c.hello) c.hello->lobby.reset();  // out of the lobby the hello put it back into, too
  c.asked_settings.reset();
  if (c.leaving) {
    c.leaving = false;
    return;
  }
  std::string text;
  if (left.reason == "lobby.left") text = "You left the lobby.";
  else if (left.reason == "seat.forfeited") text = "Your seat was given up: you gave no order in time after the start.";
  else text = fmt::format("You are no longer in the lobby ({}).", net::escaped_code_text(left.reason));
  if (lobby_side(c) && std::holds_alternative<plan::Browse>(c.target.plan)) {
    c.state = ClientState::Browsing;
    events.push_back(session_event::Refused{left.reason, std::move(text)});
  } else {
    fail_session(c, std::move(text), events);
  }
}

void on_start(OnlineClient& c, const net::ServerStart& start, std::vector<SessionEvent>& events) {
  if (c.match_finished) {
    c.lockstep.reset();
    c.match_finished = false;
    begin_online_match(c, start.players, events);
  } else if (!c.lockstep) {
    begin_online_match(c, start.players, events);
  }
}

void on_turns(OnlineClient& c, net::ServerMsg msg, f64 age, std::vector<SessionEvent>& events) {
  if (!c.lockstep && c.welcome) {
    const std::vector<net::PlayerSlot> players = c.welcome->players;
    begin_online_match(c, players, events);
    if (c.state == ClientState::Closed) return;
  }
  if (const auto* range = std::get_if<net::ServerTurnRange>(&msg)) c.turn_ranges.emplace_back(range->first, range->last);
  if (c.lockstep) lockstep_on_server_message(*c.lockstep, msg, age);
}

void on_desync(OnlineClient& c, const net::ServerMsg& msg, std::vector<SessionEvent>& events) {
  const net::ServerDesync& d = std::get<net::ServerDesync>(msg);
  if (c.lockstep) {
    lockstep_on_server_message(*c.lockstep, msg, 0.0);
    if (c.lockstep->online_replay)
      log::warn(ONLINE_MESSAGES_LOG, "out of sync at turn {}: this client's replay is {}", d.turn, c.lockstep->online_replay->path().string());
  }
  events.push_back(session_event::DesyncReport{d.minority, d.turn, d.agreeing, d.voters});
}

void on_end(OnlineClient& c, const net::ServerMsg& msg, std::vector<SessionEvent>& events) {
  const net::ServerEnd& end = std::get<net::ServerEnd>(msg);
  if (c.lockstep) lockstep_on_server_message(*c.lockstep, msg, 0.0);
  if (c.target.back_to_lobby && c.running && c.lobby && end.reason != "end.shutdown") {
    c.match_finished = true;
    c.running.reset();
    c.welcome.reset();
    c.prepared.reset();
    c.welcomed = false;
    c.state = ClientState::InLobby;
  } else {
    c.state = ClientState::Closed;
    close_link(c, std::chrono::nanoseconds(0));
  }
  std::string text;
  if (end.reason == "end.empty") text = "The match ended: everyone left.";
  else if (end.reason == "end.shutdown") text = "The match ended: the server was stopped.";
  else if (end.reason == "end.game_over") text = "The match is over.";
  else if (end.reason == "end.inactivity") text = "The match ended: nobody gave an order for a long time.";
  else text = fmt::format("The match ended ({}).", net::escaped_code_text(end.reason));
  events.push_back(session_event::MatchEnded{end.reason, std::move(text)});
}

void on_pong(OnlineClient& c, u64 nonce, u64 now) {
  const auto it = std::ranges::find_if(c.pings, [&](const auto& p) { return p.first == nonce; });
  if (it == c.pings.end()) return;
  c.round_trip = since(now, it->second);
  c.pings.erase(c.pings.begin(), it + 1);
}

void on_refused(OnlineClient& c, const net::ServerError& refusal, u64 now, std::vector<SessionEvent>& events) {
  log::info(ONLINE_MESSAGES_LOG, "online: the relay refused a request: {} ({})", refusal.code, refusal.message);
  c.last_refusal = refusal.code;
  std::string text = net::relay_message_text(refusal, has_feature(c, "lobby_version"));
  const bool was_create = std::exchange(c.create_pending, false);
  const std::string& code = refusal.code;
  if (code == "lobby.not_in" || code == "lobby.changed" || code == "lobby.not_host") {
    c.start_requested = false;
    c.auto_start_since.reset();
  }
  if (!c.entering) {
    events.push_back(session_event::Message{std::move(text)});
    return;
  }
  const bool retry = code == "lobby.full" || code == "lobby.started" || code == "join.too_fast" || code == "lobby.not_found";
  if (std::holds_alternative<plan::Quick>(c.target.plan) && !was_create && retry && c.quick_refusals < 3) {
    ++c.quick_refusals;
    c.leaving = false;
    c.list_wanted = true;
    c.next_list_refresh = now + QUICK_REFRESH_MS;
    return;
  }
  fail_session(c, std::move(text), events);
}

void on_error(OnlineClient& c, const net::ServerError& error, std::vector<SessionEvent>& events) {
  log::info(ONLINE_MESSAGES_LOG, "the relay refused or removed this client: {} ({})", error.code, error.message);
  std::optional<std::string> text;
  if (error.code == "kick_reason.protocol_mismatch") {
    const u16 own = c.target.test_protocol.value_or(PROTOCOL);
    if (const std::optional<u16> theirs = net::server_protocol_in_text(error.message)) {
      if (*theirs < own) text = "This server runs an older version: ask its operator to update it.";
      else if (*theirs > own) text = "Your game is older than the server. Update the game.";
    }
  } else if (error.code == "auth.rejected") {
    text = "This server runs an older version: ask its operator to update it.";
  }
  if (!text) text = net::relay_message_text(error, has_feature(c, "lobby_version"));
  fail_session(c, std::move(*text), events);
}

}  // namespace

void handle_server_message(OnlineClient& c, net::ServerMsg msg, u64 now, f64 age, std::vector<SessionEvent>& events) {
  using K = net::ServerKind;
  switch (net::kind_of(msg)) {
    case K::Hello:
      return on_hello(c, std::get<net::ServerHello>(std::move(msg)), now, events);
    case K::Lobbies:
      return on_lobbies(c, std::get<net::ServerLobbies>(std::move(msg)), events);
    case K::Lobby:
      return on_lobby(c, std::get<net::LobbyState>(std::move(msg)), events);
    case K::Left:
      return on_left(c, std::get<net::ServerLeft>(msg), events);
    case K::Chat: {
      events.push_back(session_event::ChatLine{std::get<net::ServerChat>(std::move(msg))});
      return;
    }
    case K::Welcome:
      return handle_welcome(c, std::get<net::ServerWelcome>(std::move(msg)), now, events);
    case K::Start:
      return on_start(c, std::get<net::ServerStart>(msg), events);
    case K::Turn:
    case K::TurnRange:
      return on_turns(c, std::move(msg), age, events);
    case K::Desync:
      return on_desync(c, msg, events);
    case K::End:
      return on_end(c, msg, events);
    case K::Ping:
      queue(c, net::client::Pong{std::get<net::Ping>(msg).nonce});
      return;
    case K::Pong:
      return on_pong(c, std::get<net::Pong>(msg).nonce, now);
    case K::Net:
      c.net_report = NetReport{std::get<net::ServerNet>(std::move(msg)).links, now};
      return;
    case K::Refused:
      return on_refused(c, std::get<net::index(K::Refused)>(msg), now, events);
    case K::Error:
      return on_error(c, std::get<net::index(K::Error)>(msg), events);
    case K::Board:
      return;
  }
}

std::vector<SessionEvent> poll_relay_events(OnlineClient& c, u64 now) {
  std::vector<SessionEvent> events;
  std::vector<net::TimedEvent> drained;
  if (c.link) drained = c.link->drain_timed();
  const net::LinkClock::time_point instant = net::LinkClock::now();
  for (net::TimedEvent& timed : drained) {
    if (c.state == ClientState::Closed) break;
    if (auto* m = std::get_if<net::Message>(&timed.event)) {
      c.last_message = now;
      const f64 age = timed.arrival ? std::chrono::duration<f64>(instant - *timed.arrival).count() : 0.0;
      handle_server_message(c, std::move(m->msg), now, std::max(age, 0.0), events);
    } else if (const auto* u = std::get_if<net::Unreadable>(&timed.event)) {
      log::warn(ONLINE_MESSAGES_LOG, "unreadable message from the relay: {}", u->reason);
      fail_session(c, std::string(UNREADABLE_TEXT), events);
    } else if (const auto* closed = std::get_if<net::Closed>(&timed.event)) {
      handle_connection_lost(c, *closed, now, events);
    }
  }
  // The silence watchdog.
  if (c.state != ClientState::Closed && c.connected) {
    const u64 limit = c.state == ClientState::InMatch && c.welcomed ? MATCH_SILENCE_MS : LOBBY_SILENCE_MS;
    const u64 quiet = since(now, c.last_message);
    if (quiet > limit && c.link) {
      std::unique_ptr<net::RelayLink> link = std::move(c.link);
      log::warn(ONLINE_MESSAGES_LOG, "nothing from the relay for {} ms: dialling again", quiet);
      link->close_link_within(std::chrono::nanoseconds(0));
      handle_connection_lost(c, net::Closed{true, std::nullopt, "silent"}, now, events);
    }
  }
  if (c.state != ClientState::Closed && !c.parked && !c.link && c.reconnecting && now >= c.next_attempt)
    connect_relay(c);
  session_upkeep(c, now);
  return events;
}

}  // namespace wq::net
