#pragma once
// The window's online road: the Connect of the Multiplayer form and the
// --relay start, the lobby requests, the frame's online step (with no match the
// client's own step, which may hand over a match that the window then installs;
// with one the online match advance, which hands the client the player's orders
// and feeds each applied turn's events to the HUD, the view and the sounds),
// the catching-up decision and the light frame's texts, the hash log, and the
// roads out: back to the lobby, to the menu, and the session left alone when
// the window closes. The window never steps an online match itself.
//
// Main thread only. Log target wq_app::window.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_app/window/session.h"
#include "wq_app/window/sound.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/testplayers.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_net/players/netscript.h"

namespace wq::app {

// Catching up: the flag, the ready turns seen this frame, the tick it began
// at and the current tick.
struct CatchUpState {
  bool on = false;
  u64 ready = 0;
  u32 start_tick = 0;
  u32 tick = 0;
  std::optional<Clock::time_point> logged_at;  // when catching up began (for its log line)
  u32 logged_tick = 0;
};

// The client fell behind (could not send orders) at this instant and tick.
struct BehindRecord {
  Clock::time_point at;
  u32 tick = 0;
  bool came_back = false;  // opened when the window came back from the background
};

struct OnlineRun {
  explicit OnlineRun(net::OnlineSession s) : session(std::move(s)) {}
  net::OnlineSession session;
  net::TestPlayers test_players;
  CatchUpState catch_up;
  std::optional<BehindRecord> behind;
  std::optional<net::OnlineStart> handed_start;  // a match start the frame takes after the advance
  u64 slice_ms = net::DEFAULT_CATCH_UP_BUDGET_MS;
  // The scripted player of the own seat (--net-script), made fresh at each
  // match start that seats the player.
  std::optional<net::NetScript> net_script;
};

// The ready turns that start catching up (mobile and budget machines), and the
// most that keep it going.
inline constexpr u64 CATCH_UP_START_TURNS = 101;
inline constexpr u64 CATCH_UP_KEEP_TURNS = 21;
inline constexpr u64 CATCH_UP_SLICE_MS = 30;

// What the HUD reads of the online session each frame (the clock's ping, the
// pause menu's title and status line, the pause that holds the match): the
// other players' link times, the own round trip, whether the last turn was
// held by a pause and whether the session goes back to its lobby.
hud::OnlineStatus hud_online_status(const net::SessionView& view);

// Whether catching up is on after a frame that saw `ready` turns.
bool catching_up_next(bool on, u64 ready, game::GpuTier tier, bool fast_catch_up_allowed);
// The online advance's time slice in milliseconds: while catching up the
// --catch-up-slice value when given, else 30; otherwise 25.
u64 online_time_slice(bool catching_up, std::optional<u64> catch_up_slice);
// The seconds of match that the turns still to run make (turns of 0.1 s).
f32 catching_up_seconds(u64 turns_left);
// ran / (ran + left); 0 when both are 0.
f32 catching_up_fraction(u64 ran, u64 left);
// The backlog in seconds: (ready turns - 2, at least 0) times the turn length
// (0.1 s while the interval is unknown).
f32 online_backlog(u64 ready, f64 turn_interval_seconds);

// Connect (the form's Continue): only offline and without a match. The form's
// refusal stays on the page; a hash log that cannot be opened is the page's notice.
void go_online(WindowState& w, bool command_line_lobby = false);
// Starts the window online from the command line (--relay URL): the form's
// refusal ends the start with its sentence.
Result<void> start_online_from_options(WindowState& w);
// The check of the --relay start's form (the relay, the command line's name),
// before the window opens: its refusal is the sentence the run ends with.
Result<void> check_relay_start(const Options& options);
// A lobby request, carried out on the session; offline it is dropped. The
// lobby's start makes the confirm sound first, either way.
void apply_lobby_request(WindowState& w, const hud::LobbyAction& action);

// The observer through which the online client's frame step reaches the
// player: every stepped turn's events go to the HUD's feed, then the view's
// world effects and, unless many turns were waiting, the sounds. While `hold`
// is set (the spread, or a held match) a turn's work is put off to the next
// advance instead, the earlier put-off turn completed first.
struct StepObserver {
  MatchSession& session;
  AdvanceServices services;
  f32 time = 0;        // the HUD clock of the frame
  bool hold = false;   // put a turn's work off instead of doing it now
  bool light = false;  // the catching-up light frame: the view's light advance only
  // The put-off turn's work, completed before the client applies the next turn.
  void flush_step();
  // After each applied turn; `backlog` when more than 20 turns were waiting.
  void on_tick_stepped(const sim::Match& match, u32 turn, bool backlog);
  // The realms the client reports as loaded become the HUD's list.
  void on_realm_list(const std::vector<u16>& realms);
  // The client's hooks bound to this observer (which must outlive the step).
  net::FrameHooks hooks();
};

// What the online match advance works on: the running match, its online
// session, the HUD and the sound; the frame's step, clock and HUD time;
// whether the match is held, and whether this is the light frame.
struct OnlineAdvance {
  MatchSession& session;
  net::OnlineSession& online;
  hud::Hud& hud;
  WindowAudio& audio;
  f32 dt = 0;
  u64 now_ms = 0;
  f32 time = 0;
  bool hold = false;
  bool light = false;
};
// The online match advance: the frame's orders of the local realm to the
// client, its step through a `StepObserver`, and what the step reports brought
// into the HUD and the session. A match start the step handed over is returned.
std::optional<net::OnlineStart> advance_online_match(const OnlineAdvance& advance);

// The script's plays become orders of `realm` at the end of `pending`, in
// their order, as the player's clicks would put them there.
void take_script_plays(std::vector<sim::Intent>& pending, u16 realm, std::vector<net::ScriptPlay> plays);
// The scripted play of the frame (--net-script): with a script, a seated
// player and a client that can send now, the script's plays for the match.
void net_script_step(WindowState& w);

// The frame's online step, in place of the offline advance.
void online_frame(WindowState& w, f32 dt);
// The frame should be the light "Catching up" frame.
bool light_frame_due(const WindowState& w);
// What the light frame shows: the time still to run and the share run so far.
struct LightFrameView {
  f32 seconds_left = 0;
  f32 fraction = 0;
};
LightFrameView light_frame_view(const WindowState& w);

// Writes the client's new turn hashes; a failure is logged, told in the feed
// and drops the writer.
void finish_hash_log(WindowState& w);
// The session left: with `goodbye` the relay is told; the grace is 0.5 s once
// connected, none before.
void leave_match(WindowState& w, bool goodbye);
// Leave (kind 10) and Home (kind 29) while online: the match and the session
// left, the front end shown on its home page when a match was running, else on
// its multiplayer page with the online error line cleared.
void leave_to_menu(WindowState& w);
// Back to the online lobby with the session kept: the lobby pages rebuilt from
// the client, the hash log written, the match closed; the page stays. Acts only
// when the client could let go of its match; answers whether it acted.
bool back_to_lobby(WindowState& w);

// The order, its unit references turned into the unit ids that the relay will
// carry (a slot past the match's units names none), noted in the latency trace
// as the player's input at `now`.
void trace_sent_order(net::LatencyTrace& trace, const sim::Action& order, const sim::Match& match, u64 now);
// Online, with a match: each order of the local realm appended to the
// session's pending orders from position `from` on goes through
// `trace_sent_order` at `now_ms`; the orders stay pending for the next advance.
void trace_new_orders(WindowState& w, usize from, u64 now_ms);

// The grace a leaving client gives its link.
std::chrono::nanoseconds leave_grace(const net::OnlineClient& client);

}  // namespace wq::app
