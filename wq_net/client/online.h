#pragma once
// The online client: the client side of one session with the relay server.
//
// It is made from a `NetTarget` (who we are, where the relay is, what to do in
// the lobby) and a `LinkMaker`. It dials the relay and says hello, follows the
// target's `LobbyPlan` (browse the lobbies, quick join, open a lobby, join one
// by code or id), keeps the lobby and match state the relay reports, builds the
// match when the relay starts one and runs it through its `Lockstep`, keeps the
// link alive with pings, redials after a lost link (resuming the match where
// it stood), and tells its owner what to act on as `SessionEvent`s.
//
// Its owner calls `poll_relay_events` once per frame with the time in
// milliseconds (one monotonic clock; differences saturate at 0). Every message
// the client sends waits in its uplink's queue and leaves in the frame's
// upkeep; control messages flow once the relay has answered the hello, orders
// from each welcome on.
//
// States: Connecting (until a message sets another) → Browsing (the hello is
// answered with no lobby to return to) / InLobby (a lobby message, a welcome
// before its start) → InMatch (the match is built, or a welcome for the running
// match) ; Reconnecting while a lost link waits for its next attempt; Closed is
// final (a failure, leaving, an end that does not go back to the lobby).
//
// Everything that ends the session reaches the owner as one `SessionFailed`;
// refusals that do not end it come as `Message`. Log targets: wq_app::online
// and wq_app::netsetup.

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_net/latency/uplink.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/lockstep/lockstep.h"
#include "wq_net/wire/client_msg.h"
#include "wq_net/wire/server_msg.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/settings.h"

namespace wq::net {

// ---------------------------------------------------------------- the start record

// A host that starts its match by itself once enough players are in.
struct StartRule {
  bool on = false;
  u64 players = 0;   // 0 counts as 1
  u64 delay_ms = 0;  // after that many are in
  friend bool operator==(const StartRule&, const StartRule&) = default;
};

// A lobby's settings as the host sends them: the map and the further settings.
struct LobbyPreset {
  std::string map;
  json::Value extra;
  friend bool operator==(const LobbyPreset&, const LobbyPreset&) = default;
};

// A lobby to open.
struct NewLobby {
  std::string name;
  std::optional<std::string> password;
  std::optional<LobbyPreset> settings;  // sent once the lobby is ours
  u16 max_players = 16;
  bool is_public = true;
  friend bool operator==(const NewLobby&, const NewLobby&) = default;
};

// What the client does once the relay has answered its hello.
namespace plan {
struct Browse {  // stay in the lobby browser
  friend bool operator==(const Browse&, const Browse&) = default;
};
struct Quick {  // join the first open lobby of this build, or open one
  friend bool operator==(const Quick&, const Quick&) = default;
};
struct Create {
  NewLobby lobby;
  friend bool operator==(const Create&, const Create&) = default;
};
struct Join {
  net::LobbyRef lobby;
  std::optional<std::string> password;
  friend bool operator==(const Join&, const Join&) = default;
};
}  // namespace plan
using LobbyPlan = std::variant<plan::Browse, plan::Quick, plan::Create, plan::Join>;

// The plan's debug form: "Browse", "Quick", "Create(NewLobby { name: \"x\", ... })",
// "Join { lobby: Code(\"AB12\"), password: None }".
std::string lobby_plan_debug(const LobbyPlan& plan);

// The client's start record, copied whole into the client.
struct NetTarget {
  StartRule start_rule;
  std::string server;
  std::string key;   // the hello's token; a fresh key is made when empty
  std::string name;
  std::string build;
  std::optional<std::filesystem::path> replay_file;  // where the online replay goes; none: a new name
  LobbyPlan plan;
  u32 board_min_ticks = 1800;  // a decided match shorter than this is not rated
  u8 board_test = 0;           // report a false winner (tests of the relay's board)
  std::optional<u16> test_protocol;
  bool keep_turn_hashes = false;
  bool record_replay = false;
  bool any_turn_length = false;  // take turns of 1 to 1000 ms, not only 100
  bool back_to_lobby = false;    // stay in the lobby after a match
};
// The start record as the Multiplayer form and the command line fill it.
using OnlineSettings = NetTarget;

// ---------------------------------------------------------------- what the owner is told

// A new match, handed to the owner, who installs it. Its settings carry the
// cultures switch and the seed; the lobby's deal rides beside them.
struct OnlineStart {
  std::unique_ptr<sim::Match> match;
  sim::Settings settings;
  SeatList seats;                 // the relay's player numbers and names, ascending
  std::optional<u16> own_realm;   // none: the client has no seat
  bool deal_three = false;        // the lobby deals three of the six cultures ("3 random cultures")
};

namespace session_event {
struct BackToBrowser {};
struct LobbyUpdate {
  net::LobbyState lobby;
};
// The client is out of its lobby: the relay's reason code and the player's text.
struct Refused {
  std::string code;
  std::string message;
};
struct ChatLine {
  net::ServerChat chat;
};
// A text for the player (a refusal that does not end the session).
struct Message {
  std::string text;
};
// The players of a match about to start, and this client's number.
struct Roster {
  std::vector<net::PlayerSlot> players;
  u16 own = 0;
};
struct MatchStart {
  OnlineStart start;
};
// A welcome for the running match: the turn from which it goes on.
struct Resumed {
  u32 turn = 0;
};
struct ReconnectScheduled {
  u64 delay_ms = 0;
  u32 attempt = 0;
};
struct DesyncReport {
  std::vector<u16> minority;
  u32 turn = 0;
  u32 agreeing = 0;
  u32 voters = 0;
};
struct MatchEnded {
  std::string reason;
  std::string text;
};
struct SessionFailed {
  std::string text;
  // What the link itself said, when the session ended for want of one (the
  // system's reason a connection was refused): for the logs and the headless
  // client's lines; the player's sentence stands in `text`.
  std::string cause;
};
}  // namespace session_event

// The kinds in their fixed order.
using SessionEvent =
    std::variant<session_event::BackToBrowser, session_event::LobbyUpdate, session_event::Refused,
                 session_event::ChatLine, session_event::Message, session_event::Roster, session_event::MatchStart,
                 session_event::Resumed, session_event::ReconnectScheduled, session_event::DesyncReport,
                 session_event::MatchEnded, session_event::SessionFailed>;


// ---------------------------------------------------------------- the client

enum class ClientState : u8 { Connecting, Browsing, InLobby, InMatch, Reconnecting, Closed };

// A welcome checked and its map loaded, waiting for the start.
struct PreparedMatch {
  std::string map;
  json::Value extra;
  u64 seed = 0;
  u32 turn_ms = 0;
  LobbyExtra settings;
  std::shared_ptr<const sim::TileMap> grid;
};

// The match that runs.
struct RunningMatch {
  std::string map;
  json::Value extra;
  u64 seed = 0;
  u32 turn_ms = 0;
  std::vector<net::PlayerSlot> players;
  u16 own_player = 0;
};

// The last link report of the relay and when it came.
struct NetReport {
  std::vector<net::LinkReport> links;
  u64 at = 0;
};

struct OnlineClient {
  NetTarget target;
  Uplink sender;  // the outgoing queue; its link flag is the ready flag

  std::optional<u64> last_list_request;
  std::optional<u64> auto_start_since;
  // The reconnect schedule.
  bool reconnecting = false;
  u64 lost_since = 0;
  u64 next_attempt = 0;
  u32 attempts = 0;

  std::optional<u64> round_trip;
  std::optional<net::ServerHello> hello;
  std::optional<Lockstep> lockstep;
  std::vector<net::LobbyInfo> lobby_list;
  std::deque<std::pair<u64, u64>> pings;        // (nonce, sent at), the newest last
  std::vector<std::pair<u32, u32>> turn_ranges;  // (first, last) of every turn range
  std::optional<net::LobbyState> lobby;
  std::optional<std::string> last_refusal;
  std::optional<LobbyPreset> remembered_settings;
  // The preset the host asked for on entering its new lobby, until the
  // lobby's own settings show it: the host's set-up starts from it, not from
  // the relay's defaults that the first lobby update still carries.
  std::optional<net::LobbySettings> asked_settings;
  std::optional<std::string> remembered_password;
  std::optional<net::ServerWelcome> welcome;
  std::optional<PreparedMatch> prepared;
  std::optional<RunningMatch> running;
  std::optional<NetReport> net_report;

  net::LinkMaker link_maker;
  std::unique_ptr<net::RelayLink> link;

  u64 next_list_refresh = 0;
  u64 next_ping = 0;
  u64 ping_counter = 0;
  u64 last_message = 0;

  u32 quick_refusals = 0;
  u32 resumes_sent = 0;
  u32 reconnects = 0;  // reconnects that came back

  bool connected = false;
  bool ever_connected = false;
  bool welcomed = false;
  bool entering = false;        // a lobby request of the plan is outstanding
  bool create_pending = false;  // ... and it is a create
  bool leaving = false;         // a lone quick host leaves for an older lobby
  bool list_wanted = false;
  bool start_requested = false;
  bool resume_asked = false;    // the last hello carried resume_from
  bool match_finished = false;  // the last match ended; a new one may start
  bool parked = false;          // the owner closed the link while in the background
  std::optional<u64> suspended_at;  // the owner noted a suspension at this time
  ClientState state = ClientState::Connecting;
};

inline constexpr u16 PROTOCOL = 4;
inline constexpr u64 PING_INTERVAL_MS = 5000;
inline constexpr usize PINGS_KEPT = 4;
inline constexpr u64 LIST_SPACING_MS = 1000;
inline constexpr u64 BROWSE_REFRESH_MS = 2000;
inline constexpr u64 QUICK_REFRESH_MS = 3000;
inline constexpr u64 RECONNECT_GIVE_UP_MS = 300000;
inline constexpr u64 MATCH_SILENCE_MS = 4000;
inline constexpr u64 LOBBY_SILENCE_MS = 15000;
// The wait before reconnect attempt 1, 2, ...; the seventh and later wait the last.
inline constexpr u64 RECONNECT_DELAYS_MS[] = {100, 500, 1000, 2000, 4000, 8000, 10000};

inline constexpr std::string_view UNREADABLE_TEXT = "The server sent something this game cannot read. Update the game.";
inline constexpr std::string_view NEW_MATCH_TEXT = "The match is over: the server has started a new one.";

// Fills the record (a fresh key when the target has none), dials and says hello.
OnlineClient start_online_client(NetTarget target, net::LinkMaker link_maker, u64 now);

// Dials a new link and sends the hello on it (with `resume_from` while a match
// runs); the old link is dropped only then.
void connect_relay(OnlineClient& c);
// Closes and drops the link (waiting at most `grace` for its thread); the
// queue keeps only its hash reports, game over and result.
void close_link(OnlineClient& c, std::chrono::nanoseconds grace);
// The client sits in a lobby: the one it holds, or the one whose running match
// the relay's hello put it back into (a client that rejoined its seat hears no
// lobby message, yet leaving must still tell the relay).
bool sits_in_lobby(const OnlineClient& c);
// Sends "leave_lobby" at once when in a lobby, then closes for good.
void leave_and_close(OnlineClient& c, std::chrono::nanoseconds grace);
// Orders may be handed over: in a match, no turn missing, fewer than 11 ready.
bool can_send_orders(const OnlineClient& c);

// One frame: the link's events, the silence watchdog, the redial, the upkeep.
std::vector<SessionEvent> poll_relay_events(OnlineClient& c, u64 now);
// The reaction to one server message; `age` is the seconds since it arrived.
void handle_server_message(OnlineClient& c, net::ServerMsg msg, u64 now, f64 age, std::vector<SessionEvent>& events);

// The frame's timed work: lockstep messages, resume requests, the lobby list,
// the auto-start, pings, and the send.
void session_upkeep(OnlineClient& c, u64 now);
void handle_connection_lost(OnlineClient& c, const net::Closed& closed, u64 now, std::vector<SessionEvent>& events);
// Ends the session with a text for the player.
void fail_session(OnlineClient& c, std::string text, std::vector<SessionEvent>& events, std::string cause = {});

// ---------------------------------------------------------------- the match start

// A welcome: a return to the running match, or a new match checked and prepared.
void handle_welcome(OnlineClient& c, net::ServerWelcome welcome, u64 now, std::vector<SessionEvent>& events);
// Builds the match from the prepared welcome and the start's players.
void begin_online_match(OnlineClient& c, const std::vector<net::PlayerSlot>& players, std::vector<SessionEvent>& events);
// The match settings of a prepared welcome for these seats (the players'
// names in seat order), before the mode's rules.
sim::Settings online_match_settings(const PreparedMatch& prepared, const SeatList& seats);

// ---------------------------------------------------------------- lobby requests

void request_join_lobby(OnlineClient& c, std::string code, std::optional<std::string> password);
// The same for a listed lobby, by its id or its code.
void request_join_lobby(OnlineClient& c, net::LobbyRef lobby, std::optional<std::string> password);
void request_create_lobby(OnlineClient& c, NewLobby lobby);
// The lobby a quick session opens when it finds none: "{name}'s game" cut to
// 32 characters, public, 16 players, no password and no settings.
NewLobby default_lobby_request(const OnlineClient& c);
// Queues "leave_lobby" (the link stays open).
void request_leave_lobby(OnlineClient& c);
void request_set_settings(OnlineClient& c, std::string map, json::Value extra);
void send_chat(OnlineClient& c, std::string text);
// `start_with` the members when the relay's hello lists "start_roster", else
// `start_match`.
void request_start_match(OnlineClient& c, std::vector<u16> members);
// A plain "start_match", whatever the relay lists: a member asks, the relay decides.
void request_plain_start(OnlineClient& c);

// ---------------------------------------------------------------- frame orders

// An `AskPause` gets the seats of the other human players whose links the
// relay reports away (none without a fresh report); other orders pass.
sim::Action fill_pause_list(const OnlineClient& c, const sim::Match& match, sim::Action order, u64 now);
// Every unit an order names, from its slot in this client's unit list to its id.
void unit_refs_to_ids(std::vector<sim::Action>& orders, const sim::Match& match);
// Both, for the frame's orders of the local player.
std::vector<sim::Action>& prepare_frame_orders(std::vector<sim::Action>& orders, const OnlineClient& c,
                                               const sim::Match& match, u64 now);

// Sends what the uplink lets leave now.
void flush_outgoing(OnlineClient& c, u64 now);

}  // namespace wq::net
