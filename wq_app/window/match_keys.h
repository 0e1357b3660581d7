#pragma once
// The match's keyboard: the handling of a key that the interface did not take
// (the key sheet's rows are the HUD's, wq_app/hud/keys.h). Keys arm a tool for the next map click, open or close a panel, or run a
// command; the keypad's plus and minus change the game speed without a row.

#include <array>
#include <optional>
#include <string_view>

#include "wq_app/window/app.h"
#include "wq_hud/keys.h"

namespace wq::app {

// A key press the interface did not take; true when the run should end (Esc on
// the front page).
bool key_pressed(WindowState& w, u32 code);
// Whether the key (a scancode) is one the mode's rules card over the match
// scrolls by while it stands there (PageDown, PageUp, Down, Up, Home, End):
// the game's own use of it rests meanwhile, the camera's arrows included.
bool rules_card_key(const WindowState& w, u32 code);

// A key pressed while the right-click menu is open: the first enabled entry
// that carries the key's label (a building key: the entry that builds its
// kind) is chosen, its orders queued and the menu closed. Whether one was.
bool press_bar_hotkey(WindowState& w, const hud::KeySheetRow& row);
// Home: the camera frames the whole map; on the touch layout a running zoom
// stops.
void frame_whole_world(WindowState& w);

// Esc: the first of cancelling a fast-forward, closing the open panel, dropping
// the armed tool and going back to the card a card's link left; else the
// camera lets go of the unit it follows (or the highlighted realm is cleared)
// and the pause menu opens. On the front page it ends the run (true).
bool on_escape(WindowState& w, bool match_view);

// One step back along the cards: a held return record is taken, the card's
// hover and focus are reset and the card left behind comes back (a unit's card
// by its slot, a realm's card by its realm). `acted` is false without a record;
// then only the card's hover and focus are reset, when the pointer rests on the
// card's path button, and Esc goes on to its next step.
struct BackStep {
  bool acted = false;
  std::optional<u32> select;       // the unit slot selected again
  std::optional<u16> realm_card;   // the realm whose card opens again
};
BackStep hud_back_step(hud::Hud& hud);

// A tool key: the tool armed, or disarmed when it is armed already (the build
// and bomb tools only by their own key; another switches them).
void on_tool_key(WindowState& w, u8 tool, u8 argument);

// Y: the first alliance ask waiting on the local realm accepted (a renewal
// extended), or with `accept` false declined.
void answer_alliance_ask(WindowState& w, bool accept);

// The message colour of the sound key.
inline constexpr std::array<u8, 3> KEY_MESSAGE_COLOUR{0xc4, 0xcc, 0xde};

}  // namespace wq::app
