#pragma once
// The pause menu over a match: Esc opens it (offline it also pauses the match),
// the world dims behind it, and its buttons go back to the game, play on past a
// decided match, open the key sheet, leave, surrender or quit to the home
// screen. Closing it resumes the match. While it is open nothing else of the
// HUD is drawn over it.

#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
}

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
};
PauseMenuFacts pause_menu_facts(const sim::Match& match, std::optional<u16> local_realm, bool online);

// The menu's entries in their order.
enum class PauseEntry : u8 { Back, PlayOn, HowToPlay, ModeRules, Settings, Leave, Surrender, Quit };
std::vector<PauseEntry> pause_menu_entries(const PauseMenuFacts& facts);
// An entry's label ("Surrender" becomes "Click again to surrender" once armed).
std::string_view pause_entry_label(PauseEntry entry, bool surrender_armed);

inline constexpr std::string_view PAUSE_TITLE_OFFLINE = "Paused";
inline constexpr std::string_view PAUSE_TITLE_ONLINE = "Menu";

// The menu for this frame while it is open: its choices become HUD actions or
// HUD fields, and closing it resumes the match at `speed`. Returns whether it is
// open (the rest of the HUD is then not drawn).
bool pause_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local_realm, f32 speed,
                f32 now, HudActions& actions);

}  // namespace wq::hud
