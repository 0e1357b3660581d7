#pragma once
// Starting and closing a match in the window: the match set-up (from the
// menus, or from the start choices for a quick match), the match built from
// it, the session installed with the renderer taken from the window's slot, and
// the session closed with the renderer given back for the next match.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/window/app.h"
#include "wq_app/window/session.h"
#include "wq_sim/setup/settings.h"

namespace wq::app {

// "full", "4x" or "16x", as `--res` takes them.
std::string_view resolution_word(sim::Resolution resolution);

// The quick match's set-up: the start choices and the graphics in force.
game::MatchSetup quick_setup(const WindowState& w);

// The settings of the options with the set-up's choices laid over them: seed,
// bots and nations, difficulty, gold, sides and the player's team, instant
// building and research, the match clock, the hegemony, the mode, the cultures,
// the early grace, no nukes and the peace on arrival. Every other key keeps its
// value.
sim::Settings settings_from_choices(sim::Settings settings, const game::MatchChoices& choices);

// The settings of a match the window starts from a set-up, as the headless run
// makes them from the command line: the choices over the options' settings,
// `--strategy`, the player's seat (none with `--spectate`), the invaders'
// waves respaced by `--invasion-gap-secs`, and the starts of `--starts` and
// `--starts-file` on the command line's map (a refusal of theirs is the
// start's), else the map's own.
Result<sim::Settings> window_match_settings(const Options& options, const game::MatchSetup& setup);

// The services of the window's own match's ticks: its HUD, its sound and,
// with `--hash-log`, the state hash after every tick written to the log as the
// headless run writes it ("step hash"); a write that fails is said once and
// the log stops.
AdvanceServices offline_advance_services(WindowState& w);

// The lobby file's record of a set-up's choices, over the file's other entries.
LobbyPrefs lobby_prefs_of(const game::MatchChoices& choices, LobbyPrefs base);

// Starts a match: the map loaded ("loading map {}" with its cause), the match
// built (the simulation's refusal as it stands), the set-up's choices written to
// the lobby file when its path is known (a failure is logged and the start goes
// on), then the old match closed, the renderer taken, the session made and
// installed, the replay recording started. A failure leaves the old session and
// the renderer where they were, and the lobby file as it was. A load and build
// that run long say how they go in the log (`window_set_up_timings`). Nothing
// happens while an online session exists.
Result<void> start_match(WindowState& w, const game::MatchSetup& setup);

// The front the camera is put on after the undrawn start: the first unfinished
// attack between the player's realm and another with front tiles, else the
// first such attack between any two realms; its two realms and the mean of its
// front tiles' centres. None without such an attack.
struct FrontFocus {
  u16 attacker = 0;
  u16 target = 0;
  f32 x = 0;
  f32 z = 0;
  friend bool operator==(const FrontFocus&, const FrontFocus&) = default;
};
std::optional<FrontFocus> player_front_focus(const sim::Match& match, std::optional<u16> player);
// The mean of the centres of an attack's front tiles (x and z in tiles); none
// for an attack without front tiles.
std::optional<std::pair<f32, f32>> front_tiles_centre(const sim::TileMap& map, const sim::AttackState& attack);

// The window's undrawn start (`--perf-from N` with `--quick`): the installed
// match runs up to N ticks of 0.1 s with all their work done and nothing drawn
// (stopping when it is over), then the camera goes to the player's front and
// the frame clocks start again.
void run_undrawn_start(WindowState& w, u32 ticks);

// When the window's match start says how it goes: the first line after
// `first`, then one every `every` (tests make them short).
struct SetUpTimings {
  std::chrono::milliseconds first{1000};
  std::chrono::milliseconds every{1000};
};
SetUpTimings& window_set_up_timings();

// Puts a session in place: the ground level, the map's climate and colours and
// the graphics applied to its view, the frame cap, the camera framing the map.
void install_match_session(WindowState& w, std::unique_ptr<MatchSession> session, const std::string& map_name,
                           const game::GraphicsChoices& graphics);

// Ends the match: the session's renderer back into the slot, the rest dropped
// (which finishes its replay file).
void close_match(WindowState& w);

// The player's culture for a match with cultures: the set-up's choice (1 to 6),
// or for none (254) and random (255) one of the six drawn from the wall clock's
// nanoseconds since the epoch (`before_epoch` when the clock is before it).
u8 player_culture_for(u8 choice, u64 nanos, bool before_epoch);

// Sends the player's chosen culture to the match again while its spawn phase
// runs: cleared once the realm holds a culture; otherwise, with the start gate
// idle or in its choosing phase and the orders can go out (online, only while the
// client is current; the pending orders go to the relay), a `ChooseCulture`
// order joins the pending orders at most once every 20 ticks of the match's
// whole clock (its tick and the start gate's turns).
void resend_culture_choice(hud::Hud& hud, MatchSession& session, bool can_send = true);

// The graphics choices as the view applies them.
view::ViewGraphics view_graphics(const game::GraphicsChoices& choices);

}  // namespace wq::app
