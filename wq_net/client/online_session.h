#pragma once
// The online session: what a player's game keeps around its `OnlineClient`
// while it plays online, and the one step it runs every frame.
//
// `online_client_frame` drains the relay link (each `SessionEvent` applied with
// `apply_session_event`), sends the frame's orders (`send_queued_orders`, which
// turns every refusal into one sentence for the player), applies as many ready
// turns to the match as the pacing allows (more while catching up, within the
// clock budget), and keeps the status, the stall meter, the poor-connection
// advice and the integrity guard. Around it: leaving, closing with the window,
// picking the session up after a suspension, and the `SessionView` snapshot the
// screens read.
//
// Status path: Connecting → Browsing / Waiting → Starting → Playing ⇄
// CatchingUp → Ended / Failed (final); Reconnecting interrupts any of them and a
// resume returns to the saved status (a desync survives a reconnect).
//
// Main thread only. Log target: wq_app::online.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/client/online.h"
#include "wq_net/lockstep/pause.h"
#include "wq_net/wire/server_msg.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

// How many turns lie between the next turn to apply and the newest turn the
// relay has announced (0 when none lies ahead): the turns still to catch up.
inline u64 announced_turns_ahead(const Lockstep& ls) {
  const u64 next = ls.next_turn;
  return ls.announced_end > next + 1 ? ls.announced_end - 1 - next : 0;
}

// ---------------------------------------------------------------- status

struct SessionPlayer {
  u16 id = 0;
  std::string name;
  friend bool operator==(const SessionPlayer&, const SessionPlayer&) = default;
};

namespace session_status {
struct Connecting {
  friend bool operator==(const Connecting&, const Connecting&) = default;
};
struct Browsing {
  friend bool operator==(const Browsing&, const Browsing&) = default;
};
struct Waiting {
  u16 seat = 0;
  std::vector<SessionPlayer> players;
  u64 since_ms = 0;
  friend bool operator==(const Waiting&, const Waiting&) = default;
};
struct Starting {
  friend bool operator==(const Starting&, const Starting&) = default;
};
struct Playing {
  friend bool operator==(const Playing&, const Playing&) = default;
};
struct CatchingUp {
  u64 turns = 0;
  friend bool operator==(const CatchingUp&, const CatchingUp&) = default;
};
struct Reconnecting {
  u32 attempt = 0;
  u64 until_ms = 0;
  bool in_match = false;
  friend bool operator==(const Reconnecting&, const Reconnecting&) = default;
};
struct Desync {
  u32 turn = 0;
  u32 agreeing = 0;
  u32 voters = 0;
  friend bool operator==(const Desync&, const Desync&) = default;
};
struct Ended {
  std::string text;
  friend bool operator==(const Ended&, const Ended&) = default;
};
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace session_status

using SessionStatus =
    std::variant<session_status::Connecting, session_status::Browsing, session_status::Waiting,
                 session_status::Starting, session_status::Playing, session_status::CatchingUp,
                 session_status::Reconnecting, session_status::Desync, session_status::Ended, session_status::Failed>;

// Ended and Failed.
bool status_is_final(const SessionStatus& status);

// ---------------------------------------------------------------- the session

struct Notice {
  std::string text;
  std::optional<std::string> code;  // the relay's refusal code
  u64 at_ms = 0;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// A lobby team command read from a chat line, with the member who sent it.
struct TeamCommandLine {
  u64 command = 0;  // packed, see `lobby_team_command`
  u16 from = 0;
  friend bool operator==(const TeamCommandLine&, const TeamCommandLine&) = default;
};

// When the last `Loaded` order was queued (match tick plus gate steps).
struct NudgeMemory {
  bool sent = false;
  u32 at = 0;
};

inline constexpr usize CHAT_LOG_LINES = 40;
inline constexpr usize TEAM_COMMANDS_KEPT = 256;
inline constexpr u64 DEFAULT_CATCH_UP_BUDGET_MS = 25;
inline constexpr u64 LINK_REPORT_FRESH_MS = 6000;
inline constexpr u64 ADVICE_SHOWN_MS = 10000;

inline constexpr std::string_view GUARD_TEXT =
    "This game changed its world outside a turn, which is a bug. It left the match.";
inline constexpr std::string_view POOR_LINK_ADVICE =
    "Your connection is poor: a cable instead of Wi-Fi, or pausing downloads, helps.";
inline constexpr std::string_view LEFT_MATCH_TEXT = "You left the match.";

struct OnlineSession {
  OnlineClient client;
  std::optional<u64> guard_hash;
  std::optional<u64> chat_lobby;
  std::string server;
  std::vector<std::string> texts;  // for the player, since the last frame
  std::deque<net::ServerChat> chat_log;
  std::vector<TeamCommandLine> team_commands;
  std::optional<Notice> notice;
  SessionStatus status = session_status::Connecting{};
  std::optional<SessionStatus> saved_status;
  NudgeMemory nudge;
  u64 last_frame_ms = 0;
  u64 turns_applied = 0;
  f64 stall_meter = 0;
  bool waiting_for_turns = false;  // this frame's game stood still for want of a turn
  u64 advice_until = 0;
  u64 catch_up_budget_ms = DEFAULT_CATCH_UP_BUDGET_MS;
  std::optional<u16> own_realm;
  u32 frames_in_match = 0;
  bool net_guard = false;
  bool seal_sliders = false;  // the host finished a slider move
  // The picks of the player's own path orders (ChooseUpgrade, PickUpgrade)
  // handed to the uplink and not yet applied by a turn, oldest first; a lost
  // link forgets them.
  std::vector<u8> picks_in_flight;
};

// A new session around a client that is already dialling.
OnlineSession new_online_session(OnlineClient client, bool net_guard);

// ---------------------------------------------------------------- the frame step

struct GuardReport {
  u64 hash_before = 0;
  u32 tick = 0;
  u64 hash_now = 0;
  friend bool operator==(const GuardReport&, const GuardReport&) = default;
};

struct SessionFrameOutcome {
  std::optional<GuardReport> guard;
  std::vector<std::string> texts;
  u64 turns_stepped = 0;
  u64 turns_held = 0;
  std::optional<OnlineStart> start;  // the host installs the match it carries
  bool catching_up = false;
};

// The host's hooks; any may be empty.
struct FrameHooks {
  std::function<void(const sim::Match&)> before_turn;
  std::function<void(const sim::Match&, u32 turn, bool catching_up)> after_turn;
  std::function<void(const std::vector<u16>& realms)> heard_from;
};

// A millisecond clock that may be read again during the step; only its
// differences count.
using MsClock = std::function<u64()>;

SessionFrameOutcome online_client_frame(OnlineSession& s, sim::Match* match, f64 frame_seconds, u64 now_ms,
                                 const MsClock& clock, std::vector<sim::Action> orders, const FrameHooks& hooks = {});

// Whether the `Loaded` nudge is due now (and, when it is, remembers it).
bool loaded_nudge_due(const sim::Match& match, std::optional<u16> own_realm, bool can_send, bool past_second_frame,
                      NudgeMemory& memory);

// ---------------------------------------------------------------- orders

inline constexpr std::string_view NOT_CONNECTED_TEXT = "Not connected: the order was not sent.";
inline constexpr std::string_view CATCHING_UP_TEXT = "Still catching up: the order was not sent.";
inline constexpr std::string_view MATCH_OVER_TEXT = "The match is over: the order was not sent.";

// The frame's orders to the uplink, or one sentence why not; nothing is kept.
void send_queued_orders(OnlineSession& s, std::vector<sim::Action> orders, u64 now_ms);

// ---------------------------------------------------------------- events

void apply_session_event(OnlineSession& s, SessionEvent event, u64 now_ms, SessionFrameOutcome& outcome);
void push_session_text(OnlineSession& s, std::string_view text);
void set_notice(OnlineSession& s, std::string_view text);

// A chat line read as a lobby team command: "/team lock", "/team open",
// "/team shuffle", "/team TEAM" or "/team PLAYER TEAM" (TEAM is 1 to 4 or
// "random"), packed: kind in bits 0-15 (0 own pick, 1 move, 2 shuffle, 3 lock),
// arg in 16-31 (the moved player, or 1 lock / 0 open), the numbered flag in bit
// 32 and the team index in 40-47. None for any other text.
std::optional<u64> lobby_team_command(std::string_view text);

// ---------------------------------------------------------------- leaving, resuming, the view

// The player leaves the match: the relay is told when in a lobby.
void leave_online_match(OnlineSession& s, std::chrono::nanoseconds grace);
// The window closes: the relay is told only outside a match.
void close_online_session(OnlineSession& s, std::chrono::nanoseconds grace);
// The application came back from a suspension the client noted.
void resume_online_session(OnlineSession& s, u64 now_ms);
// After a match the relay ended while the client stays in its lobby: the
// client lets go of the match (its records, its lockstep with the held
// snapshot, the turn counts and the order queue) and the session shows the
// lobby again, with its members, the own seat and `now_ms`. Acts only while
// the session shows the match's end, the client stays after matches, is not
// closed and holds its lobby; answers whether it acted.
bool back_to_lobby(OnlineSession& s, u64 now_ms);

struct LinkRow {
  u16 realm = 0;
  u16 rtt_ms = 0;
  net::LinkQuality quality = net::LinkQuality::Good;
  bool own = false;
  friend bool operator==(const LinkRow&, const LinkRow&) = default;
};

struct SessionView {
  std::optional<u64> round_trip_ms;
  std::string server;
  std::vector<net::LobbyInfo> lobbies;
  std::vector<net::ServerChat> chat;
  bool has_hello = false;
  std::vector<u8> features;  // indices into "lobby_mode", "lobby_version", "start_roster", "board"
  std::string relay;
  net::ServerLimits limits;
  std::optional<net::LobbyState> lobby;
  std::optional<Notice> notice;
  std::vector<LinkRow> links;
  bool waiting_for_turns = false;
  std::optional<PauseView> pause;
  SessionStatus status;
  u64 made_ms = 0;
  std::optional<std::string> advice;
  bool back_to_lobby = false;
};

SessionView session_view(const OnlineSession& s, u64 now_ms);

}  // namespace wq::net
