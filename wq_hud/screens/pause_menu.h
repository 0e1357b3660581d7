#pragma once
// The pause menu over a match: Esc opens it (offline it also pauses the match),
// the world dims behind it, and its buttons go back to the game, play on past a
// decided match, open the help, the mode's rules or the settings, leave,
// surrender (a second click confirms) or quit to the home screen. Closing it
// resumes the match. Online it is titled "Menu" and says whether the match goes
// on meanwhile. While it is open on the desktop nothing after it is drawn.

#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::ui {
class Response;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

// What the menu offers in this match, for the local realm.
struct PauseMenuFacts {
  u8 mode = 0;
  bool online = false;
  // Seated, in the game and not surrendered, outside the spawn phase, no winner yet.
  bool can_surrender = false;
  // Seated, in the game and not surrendered, offline, a winner decided and not
  // played on yet.
  bool can_play_on = false;
  // The touch sizing is on and the realm's rules offer the orbit view.
  bool can_orbit = false;
};
PauseMenuFacts pause_menu_facts(const sim::Match& match, std::optional<u16> local_realm, bool online);

// The menu's entries in their order.
enum class PauseEntry : u8 { Back, PlayOn, HowToPlay, ModeRules, Orbit, Settings, Leave, Surrender, Quit };
std::vector<PauseEntry> pause_menu_entries(const PauseMenuFacts& facts);
// An entry's label ("Surrender" becomes "Click again to surrender" once armed;
// the touch wording makes that "Tap again to surrender").
std::string_view pause_entry_label(PauseEntry entry, bool surrender_armed);

inline constexpr std::string_view PAUSE_TITLE_OFFLINE = "Paused";
inline constexpr std::string_view PAUSE_TITLE_ONLINE = "Menu";

// The online menu's line under the title; none offline.
std::optional<std::string_view> pause_status_line(const Hud& hud);

// What the HUD frame hands the menu's panel for one frame. The frame sets the
// offers from the match: play on (in the game, offline, decided, not played on
// yet), the orbit (touch sizing and the orbit flag) and the surrender (in the
// game, outside the spawn phase, not decided).
//
// With touch sizing the desktop menu's entries are touch pills drawn by `pill`
// (icon, label, least width, height and style code: 0 plain, 1 accent, 2
// danger, 4 dim); a menu without one draws themed buttons.
using PausePill = ui::Response (*)(ui::Ui& ui, u8 icon, std::string_view label, f32 min_width, f32 height, u8 style);
struct PausePanelInputs {
  bool& close;           // set when a choice closes the menu
  HudActions& actions;   // the frame's actions, appended to
  u8 mode = 0;           // the match's mode, 0 Classic to 5 Outside Threat
  std::optional<f32> touch_scale;
  bool phone = false;    // the phone layout, once the HUD has placed its phone panel
  bool play_on_offered = false;
  bool orbit_offered = false;
  bool surrender_offered = false;
  ui::Vec2 min_button{240, 32};
  std::string_view rules_map;  // the map the mode's rules card tells of
  f32 now = 0;                 // the HUD clock, for the menu's fresh notice
  PausePill pill = nullptr;
};

// The desktop menu: title row ("Paused", online "Menu"), the online status
// line and a column of buttons; sets `close` when a choice closes the menu.
void pause_menu(ui::Ui& ui, Hud& hud, const PausePanelInputs& in);

// The frame's pause step in three pieces: while the menu is closed the upkeep
// disarms the surrender and puts the rules card away and says it is closed;
// while it is open the world dims behind it (lighter under the phone's sheet,
// which leaves the rest of the phone's HUD to be drawn over it); a choice that
// closes it resumes the match at `speed`.
bool pause_menu_upkeep(Hud& hud);
void pause_dim(ui::Context& ctx, bool phone_sheet);
void pause_menu_closed(ui::Context& ctx, Hud& hud, f32 speed, HudActions& actions);
// The pause menu back once the help it opened has closed (offline, the match
// held still again if it was let go meanwhile); another sheet opened over the
// help takes its place without the menu.
void help_over_pause_upkeep(Hud& hud, HudActions& actions);

}  // namespace wq::hud
