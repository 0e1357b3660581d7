// The online client's record, its hello, closing, the per-frame upkeep, the
// handling of a lost link and the lobby requests.

#include "wq_net/client/online.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_base/utf8.h"
#include "wq_net/client/client_parts.h"
#include "wq_net/client/netform.h"
#include "wq_net/latency/send.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/wire/client_key.h"
#include "wq_platform/version_texts.h"

namespace wq::net {

namespace {

constexpr std::string_view ONLINE_LOG = "wq_app::online";

using client_parts::queue;
using client_parts::since;

std::string optional_text_debug(const std::optional<std::string>& s) {
  return s ? fmt::format("Some({})", debug_quoted(*s)) : std::string("None");
}

std::string lobby_ref_debug(const net::LobbyRef& ref) {
  if (const auto* code = std::get_if<net::LobbyCode>(&ref)) return fmt::format("Code({})", debug_quoted(code->code));
  return fmt::format("Id({})", std::get<net::LobbyId>(ref).id);
}

// The hello's `resume_from`: the first turn the client does not hold, while a
// match runs.
std::optional<u32> resume_point(const OnlineClient& c) {
  if (!c.lockstep || !c.running) return std::nullopt;
  const u64 first = u64{c.lockstep->next_turn} + count_ready_turns(*c.lockstep);
  return static_cast<u32>(std::min<u64>(first, UINT32_MAX));
}

u16 hello_protocol(const OnlineClient& c) { return c.target.test_protocol.value_or(PROTOCOL); }

// Where a link that is gone leaves the client: no link, no hello answered on
// it, control and orders closed, only what must survive kept in the queue.
void forget_link(OnlineClient& c) {
  c.welcomed = false;
  c.connected = false;
  close_uplink(c.sender);
}

}  // namespace

std::string lobby_plan_debug(const LobbyPlan& plan) {
  return std::visit(
      [](const auto& p) -> std::string {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, plan::Browse>) {
          return "Browse";
        } else if constexpr (std::is_same_v<T, plan::Quick>) {
          return "Quick";
        } else if constexpr (std::is_same_v<T, plan::Create>) {
          const NewLobby& l = p.lobby;
          std::string settings = "None";
          if (l.settings) settings = fmt::format("Some(({}, {}))", debug_quoted(l.settings->map), l.settings->extra.dump());
          return fmt::format("Create(NewLobby {{ name: {}, password: {}, settings: {}, max_players: {}, public: {} }})",
                             debug_quoted(l.name), optional_text_debug(l.password), settings, l.max_players,
                             l.is_public);
        } else {
          return fmt::format("Join {{ lobby: {}, password: {} }}", lobby_ref_debug(p.lobby),
                             optional_text_debug(p.password));
        }
      },
      plan);
}

// ---------------------------------------------------------------- the record

OnlineClient start_online_client(NetTarget target, net::LinkMaker link_maker, u64 now) {
  if (target.key.empty()) target.key = net::make_client_key();
  log::info(ONLINE_LOG, "online: {} as {}, build {}, {}", target.server, target.name, target.build,
            lobby_plan_debug(target.plan));
  OnlineClient c;
  c.target = std::move(target);
  c.sender = new_uplink(now);
  c.link_maker = std::move(link_maker);
  c.last_message = now;
  c.state = ClientState::Connecting;
  connect_relay(c);
  return c;
}

void connect_relay(OnlineClient& c) {
  const std::optional<u32> resume_from = resume_point(c);
  c.resume_asked = resume_from.has_value();
  std::unique_ptr<net::RelayLink> link = c.link_maker(c.target.server);
  const net::ClientHello hello{hello_protocol(c), c.target.key, c.target.name,
                               c.target.build,    resume_from,  platform::short_version(platform::game_version())};
  if (link) link->send_text(net::client_msg_text(hello));
  c.link = std::move(link);
}

void close_link(OnlineClient& c, std::chrono::nanoseconds grace) {
  if (std::unique_ptr<net::RelayLink> link = std::move(c.link)) link->close_link_within(grace);
  forget_link(c);
}

bool sits_in_lobby(const OnlineClient& c) { return c.lobby || (c.hello && c.hello->lobby); }

void leave_and_close(OnlineClient& c, std::chrono::nanoseconds grace) {
  if (c.connected && sits_in_lobby(c) && c.link) c.link->send_text(net::client_msg_text(net::client::LeaveLobby{}));
  c.state = ClientState::Closed;
  close_link(c, grace);
}

bool can_send_orders(const OnlineClient& c) {
  return c.state == ClientState::InMatch && c.lockstep && !has_turn_gap(*c.lockstep) &&
         count_ready_turns(*c.lockstep) < 11;
}

// ---------------------------------------------------------------- upkeep

namespace {

bool is_lone_waiting_host(const net::LobbyState& l) {
  return l.host == l.you && l.members.size() == 1 && l.status == net::LobbyStatus::Waiting;
}

void lobby_upkeep(OnlineClient& c, u64 now) {
  if (!c.connected || c.state == ClientState::Closed) return;
  if (c.lockstep && !c.match_finished) return;
  const bool quick = std::holds_alternative<plan::Quick>(c.target.plan);
  // A lone quick host looks for an older lobby to move to.
  if (quick && c.lobby && is_lone_waiting_host(*c.lobby) && now >= c.next_list_refresh && !c.leaving) {
    c.next_list_refresh = now + QUICK_REFRESH_MS;
    c.list_wanted = true;
  }
  if (std::holds_alternative<plan::Browse>(c.target.plan) && c.state == ClientState::Browsing && !c.lobby &&
      now >= c.next_list_refresh) {
    c.next_list_refresh = now + BROWSE_REFRESH_MS;
    c.list_wanted = true;
  }
  if (c.list_wanted && (!c.last_list_request || since(now, *c.last_list_request) > LIST_SPACING_MS)) {
    c.list_wanted = false;
    c.last_list_request = now;
    c.create_pending = false;
    queue(c, net::client::ListLobbies{});
  }
  // The host's auto-start.
  const StartRule& rule = c.target.start_rule;
  if (c.lobby && rule.on && c.lobby->host == c.lobby->you && c.lobby->status == net::LobbyStatus::Waiting &&
      !c.start_requested) {
    const u64 present = static_cast<u64>(std::count_if(c.lobby->members.begin(), c.lobby->members.end(),
                                                       [](const net::LobbyMember& m) { return !m.away; }));
    if (c.lobby->members.empty() || present < std::max<u64>(rule.players, 1)) {
      c.auto_start_since.reset();
    } else {
      if (!c.auto_start_since) c.auto_start_since = now;
      if (since(now, *c.auto_start_since) >= rule.delay_ms) {
        log::info(ONLINE_LOG, "online: {} players are in; starting the match", present);
        std::vector<u16> ids;
        for (const net::LobbyMember& m : c.lobby->members) ids.push_back(m.id);
        request_start_match(c, std::move(ids));
      }
    }
  }
}

}  // namespace

void session_upkeep(OnlineClient& c, u64 now) {
  if (c.lockstep) {
    std::vector<ControlItem> produced = std::exchange(c.lockstep->outbox, {});
    if (!c.match_finished)
      for (ControlItem& item : produced) queue(c, std::move(item));
    if (c.welcomed) {
      if (std::optional<ControlItem> resume = poll_resend_request(*c.lockstep, now)) {
        ++c.resumes_sent;
        queue(c, std::move(*resume));
      }
    }
  }
  lobby_upkeep(c, now);
  if (c.connected && now >= c.next_ping) {
    ++c.ping_counter;
    queue(c, net::client::Ping{c.ping_counter});
    c.pings.emplace_back(c.ping_counter, now);
    while (c.pings.size() > PINGS_KEPT) c.pings.pop_front();
    c.next_ping = now + PING_INTERVAL_MS;
  }
  flush_outgoing(c, now);
}

void flush_outgoing(OnlineClient& c, u64 now) {
  const LockstepStatus status = c.lockstep ? lockstep_status(*c.lockstep) : LockstepStatus{};
  std::vector<std::string> texts = flush_uplink(c.sender, now, status);
  if (!c.link) return;
  for (std::string& text : texts) c.link->send_text(std::move(text));
}

void fail_session(OnlineClient& c, std::string text, std::vector<SessionEvent>& events, std::string cause) {
  c.state = ClientState::Closed;
  close_link(c, std::chrono::nanoseconds(0));
  events.push_back(session_event::SessionFailed{std::move(text), std::move(cause)});
}

void handle_connection_lost(OnlineClient& c, const net::Closed& closed, u64 now, std::vector<SessionEvent>& events) {
  trace_connection_lost(c.sender.trace, now);
  c.link.reset();
  forget_link(c);
  if (!c.ever_connected) {
    log::info(ONLINE_LOG, "could not join: {}", net::link_event_debug(closed));
    std::string text;
    if (closed.opened) text = "The server closed the connection before letting you in.";
    else if (is_default_server(c.target.server))
      text = "Could not reach the Velmora server. Check your internet, or try again later.";
    else text = fmt::format("Could not reach the server at {}. Check the address, or try again later.", c.target.server);
    return fail_session(c, std::move(text), events, closed.error);
  }
  log::info(ONLINE_LOG, "connection lost: {}", net::link_event_debug(closed));
  u32 index = 0;
  if (c.reconnecting) {
    if (since(now, c.lost_since) > RECONNECT_GIVE_UP_MS)
      return fail_session(c, "Lost the connection to the server, and could not get it back.", events);
    index = c.attempts;
  } else {
    c.reconnecting = true;
    c.lost_since = now;
    c.next_attempt = now;
    c.attempts = 0;
  }
  constexpr usize last = std::size(RECONNECT_DELAYS_MS) - 1;
  const u64 delay = RECONNECT_DELAYS_MS[std::min<usize>(index, last)];
  c.attempts = index + 1;
  c.next_attempt = now + delay;
  c.state = ClientState::Reconnecting;
  events.push_back(session_event::ReconnectScheduled{delay, index + 1});
}

// ---------------------------------------------------------------- lobby requests

void request_join_lobby(OnlineClient& c, std::string code, std::optional<std::string> password) {
  request_join_lobby(c, net::LobbyRef{net::LobbyCode{std::move(code)}}, std::move(password));
}

void request_join_lobby(OnlineClient& c, net::LobbyRef lobby, std::optional<std::string> password) {
  c.remembered_password = password;
  c.create_pending = false;
  queue(c, net::client::JoinLobby{std::move(lobby), std::move(password)});
}

void request_create_lobby(OnlineClient& c, NewLobby lobby) {
  c.remembered_password = lobby.password;
  c.remembered_settings = lobby.settings;
  c.create_pending = true;
  queue(c, net::client::CreateLobby{std::move(lobby.name), lobby.is_public, std::move(lobby.password),
                                    lobby.max_players});
}

NewLobby default_lobby_request(const OnlineClient& c) {
  NewLobby l;
  l.name = first_code_points(fmt::format("{}'s game", c.target.name), 32);
  l.max_players = 16;
  l.is_public = true;
  return l;
}

void request_leave_lobby(OnlineClient& c) {
  c.create_pending = false;
  queue(c, net::client::LeaveLobby{});
}

void request_set_settings(OnlineClient& c, std::string map, json::Value extra) {
  c.create_pending = false;
  queue(c, net::client::SetSettings{std::move(map), std::move(extra)});
}

void send_chat(OnlineClient& c, std::string text) {
  c.create_pending = false;
  queue(c, net::client::Chat{std::move(text)});
}

void request_start_match(OnlineClient& c, std::vector<u16> members) {
  c.start_requested = true;
  c.create_pending = false;
  const bool roster =
      c.hello && std::ranges::find(c.hello->features, std::string("start_roster")) != c.hello->features.end();
  if (roster) queue(c, net::client::StartWith{std::move(members)});
  else queue(c, net::client::StartMatch{});
}

void request_plain_start(OnlineClient& c) {
  c.start_requested = true;
  c.create_pending = false;
  queue(c, net::client::StartMatch{});
}

// ---------------------------------------------------------------- frame orders

sim::Action fill_pause_list(const OnlineClient& c, const sim::Match& match, sim::Action order, u64 now) {
  auto* ask = std::get_if<sim::Action::AskPause>(&order.value);
  if (!ask) return order;
  ask->away.clear();
  if (!c.lockstep || !c.net_report || since(now, c.net_report->at) > 6000) return order;
  const SeatList& seats = c.lockstep->seats;
  std::optional<u16> local_seat;
  if (c.welcome) local_seat = seat_realm(seats, c.welcome->player);
  // The players' realms are numbered from 1 in seat order: a seat is its realm's id.
  for (usize id = 1; id < match.players.size() && id <= seats.players.size(); ++id) {
    const sim::Realm& r = match.players[id];
    if (r.kind != sim::RealmKind::Player || !r.seated || r.surrendered_at) continue;
    if (local_seat && id == *local_seat) continue;
    const u16 player = seats.players[id - 1];
    const bool present = std::ranges::any_of(c.net_report->links, [&](const net::LinkReport& l) {
      return l.player == player && l.quality != net::LinkQuality::Away;
    });
    if (!present) ask->away.push_back(static_cast<u16>(id));
  }
  std::ranges::sort(ask->away);
  ask->away.erase(std::unique(ask->away.begin(), ask->away.end()), ask->away.end());
  return order;
}

void unit_refs_to_ids(std::vector<sim::Action>& orders, const sim::Match& match) {
  const u64 units = match.units.size();
  const u64 table = match.unit_ids.size();
  for (sim::Action& order : orders) {
    for (u32* ref : order_unit_refs(order)) {
      const u64 p = *ref;
      if (p >= units) *ref = UINT32_MAX;
      else if (p < table) *ref = match.unit_ids[p];
      else *ref = static_cast<u32>(p - table + match.unit_id_base);
    }
  }
}

std::vector<sim::Action>& prepare_frame_orders(std::vector<sim::Action>& orders, const OnlineClient& c,
                                               const sim::Match& match, u64 now) {
  for (sim::Action& order : orders) order = fill_pause_list(c, match, std::move(order), now);
  unit_refs_to_ids(orders, match);
  return orders;
}

}  // namespace wq::net
