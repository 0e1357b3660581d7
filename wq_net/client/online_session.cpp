#include "wq_net/client/online_session.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_net/client/client_parts.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/latency/send.h"
#include "wq_net/lockstep/applier.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/hash.h"

namespace wq::net {

namespace {

constexpr std::string_view ONLINE_SESSION_LOG = "wq_app::online";
constexpr u32 CATCH_UP_READY = 20;
constexpr u32 CATCH_UP_MIN_TURNS = 8;
constexpr u32 NUDGE_SPACING = 20;

using client_parts::since;

bool in_match(const OnlineSession& s) { return s.client.lockstep.has_value(); }

// Leaves the match for good after a fault: the relay hears of it only when
// the client sits in a lobby on a live link.
void leave_after_fault(OnlineSession& s, std::string text) {
  leave_and_close(s.client, std::chrono::nanoseconds(0));
  s.status = session_status::Failed{std::move(text)};
}

// Whether the pause rule holds the next turn of the buffer.
bool next_turn_held(const Lockstep& ls) {
  const u32 n = ls.next_turn;
  if (const auto* p = std::get_if<pause::Paused>(&ls.pause.state)) return n >= p->start;
  if (const auto* r = std::get_if<pause::Resuming>(&ls.pause.state)) return u64{n} < u64{r->start} + 30;
  return false;
}

// The pick a path order carries.
std::optional<u8> path_order_pick(const sim::Action& order) {
  if (const auto* o = std::get_if<sim::Action::ChooseUpgrade>(&order.value)) return static_cast<u8>(o->pick);
  if (const auto* o = std::get_if<sim::Action::PickUpgrade>(&order.value)) return static_cast<u8>(o->pick);
  return std::nullopt;
}

// The local player's orders that the next turn carries back.
std::vector<sim::Action> own_orders_in_next_turn(const Lockstep& ls) {
  std::vector<sim::Action> out;
  if (!ls.own_player) return out;
  const auto turn = ls.turn_store.find(ls.next_turn);
  if (turn == ls.turn_store.end()) return out;
  for (const net::StampedAction& stamped : turn->second) {
    if (stamped.player != *ls.own_player) continue;
    if (auto action = sim::read_action_value(json::Value(stamped.action))) out.push_back(std::move(*action));
  }
  return out;
}

std::vector<u16> heard_realms(const Lockstep& ls) {
  std::vector<u16> out;
  for (const auto& [realm, turn] : ls.pause.last_heard) out.push_back(realm);
  return out;
}

bool is_fleet_order(const sim::Action& a) {
  return a.is<sim::Action::MoveWarship>() || a.is<sim::Action::SendFleet>();
}

// 0 troop slider, 1 attack slider, 2 not a slider.
int slider_kind(const sim::Action& a) {
  if (a.is<sim::Action::SetTroopRatio>()) return 0;
  if (a.is<sim::Action::SetAttackRatio>()) return 1;
  return 2;
}

std::string_view refused_send_text(const SessionStatus& status) {
  if (std::holds_alternative<session_status::Reconnecting>(status) ||
      std::holds_alternative<session_status::Failed>(status))
    return NOT_CONNECTED_TEXT;
  if (std::holds_alternative<session_status::Ended>(status)) return MATCH_OVER_TEXT;
  return CATCHING_UP_TEXT;
}

void seal_sliders_if_asked(OnlineSession& s) {
  if (!s.seal_sliders) return;
  s.seal_sliders = false;
  settle_slider_batches(s.client.sender);
}

std::vector<SessionPlayer> players_of(const std::vector<net::LobbyMember>& members) {
  std::vector<SessionPlayer> out;
  for (const net::LobbyMember& m : members) out.push_back({m.id, m.name});
  return out;
}

u64 waiting_since(const OnlineSession& s, u64 now_ms) {
  if (const auto* w = std::get_if<session_status::Waiting>(&s.status)) return w->since_ms;
  return now_ms;
}

u64 pack_team_command(u64 kind, u64 arg, bool numbered, u8 team) {
  return kind | (arg << 16) | (u64{numbered} << 32) | (u64{team} << 40);
}

}  // namespace

bool status_is_final(const SessionStatus& status) {
  return std::holds_alternative<session_status::Ended>(status) ||
         std::holds_alternative<session_status::Failed>(status);
}

OnlineSession new_online_session(OnlineClient client, bool net_guard) {
  OnlineSession s;
  s.server = client.target.server;
  s.client = std::move(client);
  s.net_guard = net_guard;
  return s;
}

// ---------------------------------------------------------------- the frame step

bool loaded_nudge_due(const sim::Match& match, std::optional<u16> own_realm, bool can_send, bool past_second_frame,
                      NudgeMemory& memory) {
  if (!own_realm || !can_send || !past_second_frame) return false;
  if (!match.gate || match.gate->phase != 0) return false;
  const std::vector<u16> humans = sim::human_realms(match);
  // The seated human realms: behind the gate nobody has a start yet, so
  // none is alive; being seated is what counts here.
  if (std::ranges::find(humans, *own_realm) == humans.end()) return false;
  if (sim::gate_has_loaded(match, *own_realm)) return false;
  const u32 t = match_step_count(match);
  if (memory.sent && u64{t} < u64{memory.at} + NUDGE_SPACING) return false;
  memory.sent = true;
  memory.at = t;
  return true;
}

SessionFrameOutcome online_client_frame(OnlineSession& s, sim::Match* match, f64 frame_seconds, u64 now_ms,
                                 const MsClock& clock, std::vector<sim::Action> orders, const FrameHooks& hooks) {
  SessionFrameOutcome out;
  OnlineClient& c = s.client;
  const u64 dt = since(now_ms, s.last_frame_ms);
  s.last_frame_ms = now_ms;

  if (match) {
    prepare_frame_orders(orders, c, *match, now_ms);
    if (s.guard_hash && !status_is_final(s.status)) {
      const u64 hash = sim::match_state_hash(*match);
      if (hash != *s.guard_hash) {
        out.guard = GuardReport{*s.guard_hash, match->tick, hash};
        s.guard_hash.reset();
        leave_after_fault(s, std::string(GUARD_TEXT));
      }
    }
  }

  for (SessionEvent& e : poll_relay_events(c, now_ms)) apply_session_event(s, std::move(e), now_ms, out);
  // Out of the match (a lost link, the end) nothing sent is still coming back.
  if (c.state != ClientState::InMatch) s.picks_in_flight.clear();

  if (can_send_orders(c) && !status_is_final(s.status)) {
    send_queued_orders(s, std::exchange(orders, {}), now_ms);
    seal_sliders_if_asked(s);
    session_upkeep(c, now_ms);
  }

  u64 stepped_here = 0;
  if (match) {
    const bool ended = std::holds_alternative<session_status::Ended>(s.status);
    const bool failed = std::holds_alternative<session_status::Failed>(s.status);
    const bool go = !failed && (!ended || (c.lockstep && count_ready_turns(*c.lockstep) > 0));
    if (go) {
      const u32 ready = c.lockstep ? count_ready_turns(*c.lockstep) : 0;
      const u32 paced = c.lockstep ? pace_turns(*c.lockstep, static_cast<f64>(dt) / 1000.0) : 0;
      u32 limit = paced;
      if (ended) limit = ready;
      else if (ready > CATCH_UP_READY) limit = std::max(paced, ready - 2);
      out.catching_up = ready > CATCH_UP_READY;
      const u64 t0 = clock();
      u32 applied = 0;
      while (applied < limit) {
        if (ready > CATCH_UP_READY && applied >= CATCH_UP_MIN_TURNS && since(clock(), t0) >= s.catch_up_budget_ms)
          break;
        if (!c.lockstep || count_ready_turns(*c.lockstep) == 0) break;
        if (!next_turn_held(*c.lockstep) && hooks.before_turn) hooks.before_turn(*match);
        if (!c.lockstep) break;
        const std::vector<sim::Action> own = own_orders_in_next_turn(*c.lockstep);
        const TurnApplied result = apply_online_turn(*c.lockstep, *match);
        if (const auto* error = std::get_if<std::string>(&result)) {
          log::error(ONLINE_SESSION_LOG, "online: {}", *error);
          leave_after_fault(s, *error + ". This game left the match.");
          break;
        }
        const auto* turn = std::get_if<u32>(&result);
        if (!turn) break;
        ++applied;
        const u64 at = now_ms + since(clock(), t0);
        for (const sim::Action& order : own) {
          trace_turn_order(c.sender.trace, order, at, match->tick);
          if (const std::optional<u8> pick = path_order_pick(order)) {
            const auto it = std::ranges::find(s.picks_in_flight, *pick);
            if (it != s.picks_in_flight.end()) s.picks_in_flight.erase(it);
          }
        }
        ++s.turns_applied;
        if (c.lockstep->last_turn_paused) {
          ++out.turns_held;
        } else {
          if (match->gate && hooks.heard_from) hooks.heard_from(heard_realms(*c.lockstep));
          ++out.turns_stepped;
          if (hooks.after_turn) hooks.after_turn(*match, *turn, ready > CATCH_UP_READY);
        }
      }
      stepped_here = out.turns_stepped;
      if (stepped_here > 0 && std::holds_alternative<session_status::Starting>(s.status))
        s.status = session_status::Playing{};
    }
    if (s.frames_in_match < UINT32_MAX) ++s.frames_in_match;
    if (loaded_nudge_due(*match, s.own_realm, can_send_orders(c), s.frames_in_match >= 2, s.nudge))
      orders.push_back(sim::Action::Loaded{});
  }

  send_queued_orders(s, std::move(orders), now_ms);
  seal_sliders_if_asked(s);
  session_upkeep(c, now_ms);

  if (std::holds_alternative<session_status::Playing>(s.status) ||
      std::holds_alternative<session_status::CatchingUp>(s.status)) {
    if (!c.lockstep) {
      s.status = session_status::Playing{};
    } else {
      const u32 ready = count_ready_turns(*c.lockstep);
      if (ready > 10 || has_turn_gap(*c.lockstep)) {
        s.status = session_status::CatchingUp{std::max<u64>(ready, announced_turns_ahead(*c.lockstep))};
      } else {
        s.status = session_status::Playing{};
      }
    }
  }

  if (match) {
    if (status_is_final(s.status)) {
      s.advice_until = 0;
      s.waiting_for_turns = false;
    } else {
      const f64 a = std::clamp(frame_seconds / 10.0, 0.0, 1.0);
      bool stalled = false;
      if (stepped_here == 0 && c.lockstep && c.lockstep->last_apply_time && c.lockstep->turn_interval > 0) {
        const f64 wait = (c.lockstep->pace_clock - *c.lockstep->last_apply_time) / c.lockstep->turn_interval;
        stalled = std::clamp(wait, 0.0, 1.0) >= 0.999;
      }
      s.stall_meter = (1.0 - a) * s.stall_meter + (stalled ? a : 0.0);
      s.waiting_for_turns = stalled;
      bool poor = false;
      if (c.net_report && since(now_ms, c.net_report->at) <= LINK_REPORT_FRESH_MS && c.welcome) {
        const u16 own = c.welcome->player;
        poor = std::ranges::any_of(c.net_report->links, [own](const net::LinkReport& l) {
          return l.player == own && l.quality == net::LinkQuality::Poor;
        });
      }
      if (poor || s.stall_meter > 0.05) s.advice_until = now_ms + ADVICE_SHOWN_MS;
      if (s.net_guard && (stepped_here > 0 || !s.guard_hash)) s.guard_hash = sim::match_state_hash(*match);
    }
  }

  out.texts = std::exchange(s.texts, {});
  return out;
}

// ---------------------------------------------------------------- orders

void send_queued_orders(OnlineSession& s, std::vector<sim::Action> orders, u64 now_ms) {
  if (orders.empty()) return;
  if (!can_send_orders(s.client)) {
    push_session_text(s, refused_send_text(s.status));
    return;
  }
  // A run of moves of one slider sends only its last value.
  std::vector<sim::Action> tidy;
  for (sim::Action& order : orders) {
    const int kind = slider_kind(order);
    if (kind != 2 && !tidy.empty() && slider_kind(tidy.back()) == kind) tidy.back() = std::move(order);
    else tidy.push_back(std::move(order));
  }
  std::vector<sim::Action> fleet;
  std::vector<sim::Action> plain;
  for (sim::Action& order : tidy) (is_fleet_order(order) ? fleet : plain).push_back(std::move(order));

  usize fleet_refused = 0;
  for (const sim::Action& order : fleet)
    if (!queue_order(s.client.sender, order, now_ms)) ++fleet_refused;
  if (fleet_refused > 0) push_session_text(s, fmt::format("{} ships did not get the order: too many at once.", fleet_refused));

  if (plain.empty()) return;
  const OrderSent sent = plain.size() == 1 ? queue_order(s.client.sender, plain[0], now_ms)
                                           : queue_order_group(s.client.sender, plain, now_ms);
  if (!sent) {
    push_session_text(s, refusal_notice(sent.error()));
    return;
  }
  for (const sim::Action& order : plain)
    if (const std::optional<u8> pick = path_order_pick(order)) s.picks_in_flight.push_back(*pick);
}

// ---------------------------------------------------------------- events

void push_session_text(OnlineSession& s, std::string_view text) { s.texts.emplace_back(text); }

void set_notice(OnlineSession& s, std::string_view text) {
  s.notice = Notice{std::string(text), std::nullopt, s.last_frame_ms};
}

std::optional<u64> lobby_team_command(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  std::vector<std::string_view> words;
  usize start = 0;
  while (true) {
    const usize space = text.find(' ', start);
    words.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (words.size() < 2 || words.size() > 3 || words[0] != "/team") return std::nullopt;
  if (words.size() == 2) {
    if (words[1] == "lock") return pack_team_command(3, 1, false, 0);
    if (words[1] == "open") return pack_team_command(3, 0, false, 0);
    if (words[1] == "shuffle") return pack_team_command(2, 0, false, 0);
    const auto team = parse_team_value(words[1]);
    if (!team) return std::nullopt;
    return pack_team_command(0, 0, team->numbered, team->team);
  }
  std::string_view id = words[1];
  if (!id.empty() && id[0] == '+') id.remove_prefix(1);
  unsigned player = 0;
  auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), player);
  if (id.empty() || ec != std::errc() || p != id.data() + id.size() || player > 0xFFFF) return std::nullopt;
  const auto team = parse_team_value(words[2]);
  if (!team) return std::nullopt;
  return pack_team_command(1, player, team->numbered, team->team);
}

void apply_session_event(OnlineSession& s, SessionEvent event, u64 now_ms, SessionFrameOutcome& outcome) {
  namespace e = session_event;
  namespace st = session_status;
  OnlineClient& c = s.client;
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, e::BackToBrowser>) {
          const auto* r = std::get_if<st::Reconnecting>(&s.status);
          const bool from = std::holds_alternative<st::Connecting>(s.status) || (r && !r->in_match);
          if (from && !c.lobby && !in_match(s)) s.status = st::Browsing{};
        } else if constexpr (std::is_same_v<T, e::LobbyUpdate>) {
          if (in_match(s)) return;
          const u64 since_ms = waiting_since(s, now_ms);
          if (s.chat_lobby != v.lobby.id) {
            s.chat_lobby = v.lobby.id;
            s.chat_log.clear();
            s.team_commands.clear();
          }
          s.status = st::Waiting{v.lobby.you, players_of(v.lobby.members), since_ms};
        } else if constexpr (std::is_same_v<T, e::Refused>) {
          if (!in_match(s) && !status_is_final(s.status)) s.status = st::Browsing{};
          if (v.code == "lobby.left") return;
          s.notice = Notice{std::move(v.message), std::move(v.code), now_ms};
        } else if constexpr (std::is_same_v<T, e::ChatLine>) {
          if (const auto command = lobby_team_command(v.chat.text)) {
            if (!in_match(s) && s.team_commands.size() < TEAM_COMMANDS_KEPT)
              s.team_commands.push_back({*command, v.chat.from});
            return;
          }
          if (in_match(s)) push_session_text(s, fmt::format("{}: {}", v.chat.name, v.chat.text));
          s.chat_log.push_back(std::move(v.chat));
          while (s.chat_log.size() > CHAT_LOG_LINES) s.chat_log.pop_front();
        } else if constexpr (std::is_same_v<T, e::Message>) {
          const auto* r = std::get_if<st::Reconnecting>(&s.status);
          if (r && !r->in_match && !c.lobby && !in_match(s)) s.status = st::Browsing{};
          if (in_match(s)) push_session_text(s, v.text);
          s.notice = Notice{std::move(v.text), c.last_refusal, now_ms};
        } else if constexpr (std::is_same_v<T, e::Roster>) {
          const u64 since_ms = waiting_since(s, now_ms);
          std::vector<SessionPlayer> players;
          for (const net::PlayerSlot& p : v.players) players.push_back({p.player, p.name});
          s.status = st::Waiting{v.own, std::move(players), since_ms};
        } else if constexpr (std::is_same_v<T, e::MatchStart>) {
          s.own_realm = v.start.own_realm;
          s.nudge = NudgeMemory{};
          s.frames_in_match = 0;
          s.turns_applied = 0;
          s.stall_meter = 0;
          s.advice_until = 0;
          s.saved_status.reset();
          s.status = st::Starting{};
          outcome.start = std::move(v.start);
        } else if constexpr (std::is_same_v<T, e::Resumed>) {
          s.status = s.saved_status ? *s.saved_status : SessionStatus{st::Playing{}};
        } else if constexpr (std::is_same_v<T, e::ReconnectScheduled>) {
          if (c.target.back_to_lobby && c.state != ClientState::Closed) return;
          s.status = st::Reconnecting{v.attempt, now_ms + v.delay_ms, in_match(s)};
        } else if constexpr (std::is_same_v<T, e::DesyncReport>) {
          s.status = st::Desync{v.turn, v.agreeing, v.voters};
          s.saved_status = s.status;
        } else if constexpr (std::is_same_v<T, e::MatchEnded>) {
          s.status = st::Ended{std::move(v.text)};
        } else {
          s.status = st::Failed{std::move(v.text)};
        }
      },
      event);
}

// ---------------------------------------------------------------- leaving, resuming, the view

void leave_online_match(OnlineSession& s, std::chrono::nanoseconds grace) {
  leave_and_close(s.client, grace);
  if (!status_is_final(s.status)) s.status = session_status::Ended{std::string(LEFT_MATCH_TEXT)};
}

void close_online_session(OnlineSession& s, std::chrono::nanoseconds grace) {
  OnlineClient& c = s.client;
  if (!c.lockstep && c.connected && sits_in_lobby(c) && c.link)
    c.link->send_text(net::client_msg_text(net::client::LeaveLobby{}));
  c.state = ClientState::Closed;
  close_link(c, grace);
  if (!status_is_final(s.status)) s.status = session_status::Ended{std::string(LEFT_MATCH_TEXT)};
}

bool back_to_lobby(OnlineSession& s, u64 now_ms) {
  OnlineClient& c = s.client;
  if (!std::holds_alternative<session_status::Ended>(s.status) || !c.target.back_to_lobby ||
      c.state == ClientState::Closed || !c.lobby)
    return false;
  c.running.reset();
  c.welcome.reset();
  c.prepared.reset();
  c.welcomed = false;
  c.match_finished = false;
  c.state = ClientState::InLobby;
  c.lockstep.reset();
  c.turn_ranges.clear();
  s.turns_applied = 0;
  s.frames_in_match = 0;
  s.saved_status.reset();
  s.status = session_status::Waiting{c.lobby->you, players_of(c.lobby->members), now_ms};
  return true;
}

void resume_online_session(OnlineSession& s, u64 now_ms) {
  OnlineClient& c = s.client;
  if (!c.suspended_at) return;
  const u64 away_ms = since(now_ms, *c.suspended_at);
  c.suspended_at.reset();
  c.last_message = now_ms;
  if (c.link) c.link->set_idle(false);
  const bool dropped = std::exchange(c.parked, false);
  if (c.state == ClientState::Closed) return;
  if (!dropped) {
    if (c.reconnecting) {
      c.next_attempt = now_ms;
      c.lost_since = now_ms;
      c.attempts = 0;
    }
  } else if (c.ever_connected) {
    c.reconnecting = true;
    c.lost_since = now_ms;
    c.next_attempt = now_ms;
    c.attempts = 0;
    c.state = ClientState::Reconnecting;
    SessionFrameOutcome ignored;
    apply_session_event(s, session_event::ReconnectScheduled{0, 1}, now_ms, ignored);
  } else {
    connect_relay(c);
  }
  log::info(ONLINE_SESSION_LOG, "online: back after {:.1f} s{}", static_cast<f64>(away_ms) / 1000.0, dropped ? "; dialling again" : "");
}

SessionView session_view(const OnlineSession& s, u64 now_ms) {
  const OnlineClient& c = s.client;
  SessionView v;
  v.round_trip_ms = c.round_trip;
  v.server = s.server;
  v.lobbies = c.lobby_list;
  v.chat.assign(s.chat_log.begin(), s.chat_log.end());
  if (c.hello) {
    v.has_hello = true;
    static constexpr std::string_view KNOWN[] = {"lobby_mode", "lobby_version", "start_roster", "board"};
    for (u8 i = 0; i < 4; ++i)
      if (std::ranges::find(c.hello->features, KNOWN[i]) != c.hello->features.end()) v.features.push_back(i);
    v.relay = c.hello->relay;
    v.limits = c.hello->limits;
  }
  v.lobby = c.lobby;
  v.notice = s.notice;
  if (c.lockstep && c.net_report && since(now_ms, c.net_report->at) <= LINK_REPORT_FRESH_MS) {
    for (const net::LinkReport& l : c.net_report->links) {
      const std::optional<u16> realm = seat_realm(c.lockstep->seats, l.player);
      if (!realm) continue;
      v.links.push_back({*realm, l.rtt_ms, l.quality, s.own_realm == realm});
    }
  }
  v.waiting_for_turns = s.waiting_for_turns;
  if (c.lockstep)
    v.pause = pause_view(c.lockstep->pause, c.lockstep->next_turn, c.lockstep->last_turn_paused,
                         c.lockstep->own_paused_drops);
  v.status = s.status;
  v.made_ms = now_ms;
  if (now_ms < s.advice_until) v.advice = std::string(POOR_LINK_ADVICE);
  v.back_to_lobby = std::holds_alternative<session_status::Ended>(s.status) && c.target.back_to_lobby &&
                    c.state != ClientState::Closed && c.lobby.has_value();
  return v;
}

}  // namespace wq::net
