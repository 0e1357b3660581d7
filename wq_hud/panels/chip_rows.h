#pragma once
// Row bodies that panels run inside a horizontal layout: one row of a grid of
// choice chips, two of the pause menu's choice buttons side by side, and a
// player's team row in the lobby (a caption and the team chips). Also the
// pause menu's choice button itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/chips.h"

namespace wq::ui {
class Ui;
struct ChipTip;
enum class ButtonKind : u8;
}  // namespace wq::ui

namespace wq::hud {

// One chip of a grid.
struct GridChip {
  std::string text;
  bool lit = false;
  std::optional<ui::ChipLock> lock;
};

// Row `row` of a grid with `per_row` chips in a full row: each chip sized by
// `scale`, at least `width` and 48 × scale wide. A clicked chip writes its flat
// index (row × per_row + its place) into `chosen`; a later click of the same
// frame wins.
void chip_grid_row(ui::Ui& ui, f32 spacing, std::span<const GridChip> items, f32 scale, f32 width,
                   std::optional<usize>& chosen, usize per_row, usize row);

// One choice of the pause menu. Kinds: 0 "Back to the game", 1 an extra
// choice the menu acts on, 2 that choice with nothing to act on, 3 "Continue
// playing", 4 "How to play", 5 "How this mode works", 6 "Orbit", 7
// "Settings", 8 "Surrender" (or "Tap again to surrender"), 9 "Leave and set
// up", 10 "Quit to home screen".
struct PauseChoice {
  u8 kind = 0;
  std::string label;
};

// What the menu hands its choice buttons: its scale (1 on the desktop), the
// rectangles of the buttons drawn this frame in drawing order, and the kind
// the player clicked.
struct PauseChoiceState {
  f32 scale = 1;
  std::vector<std::pair<u8, ui::Rect>> rects;
  std::optional<u8> chosen;
};

// The notes under the two choices whose consequence must be read first.
inline constexpr std::string_view PLAY_ON_NOTE = "Play on past the win. The result stands; the war does not stop.";
inline constexpr std::string_view SURRENDER_NOTE =
    "Your land goes back to nobody over 100 s, your gold to the realm attacking you hardest, and you watch the rest.";

// The button's look by kind: 0 primary, 2 disabled, 8 and 10 danger, the rest
// plain; every button is disabled in a disabled area.
ui::ButtonKind pause_choice_look(u8 kind, bool area_enabled);

// One choice button, `width` wide and 48 × scale high, with its note under it
// for kinds 3 and 8; records its rectangle and sets `chosen` on a click.
void pause_choice_button(PauseChoiceState& state, ui::Ui& ui, const PauseChoice& choice, f32 width);

// Two choice buttons side by side, `spacing` apart, both `width` wide.
void pause_choice_pair_row(ui::Ui& ui, f32 spacing, const PauseChoice& first, const PauseChoice& second, f32 width,
                           PauseChoiceState& state);

// A team choice: tag 0 random, 1 the team at `team`, 2 nothing chosen.
struct TeamRowPick {
  u8 tag = 2;
  u8 team = 0;
  friend bool operator==(const TeamRowPick&, const TeamRowPick&) = default;
};

// The caption (dimmed when a note says why the player cannot move; nothing
// when empty), then "Random" and one chip per team. Returns this frame's
// choice, tag 2 for none; a chip with a note opens the hint card instead.
TeamRowPick team_row_body(ui::Ui& ui, std::string_view caption, std::optional<std::string_view> note, u8 team_count,
                          TeamRowPick current, std::optional<ui::ChipTip>& card);
// One player's team row of the lobby: `team_row_body` in a horizontal row that
// the arrow keys walk as one focus group (keyed by the ui's id).
TeamRowPick team_row(ui::Ui& ui, std::string_view caption, u8 team_count, TeamRowPick current,
                     std::optional<std::string_view> note, std::optional<ui::ChipTip>& card);
// The row's chips, `spacing` apart: "Random" and one per team, the current
// choice lit (none with tag 2), each carrying the note when there is one.
// Returns this frame's choice, tag 2 for none.
TeamRowPick team_chips(ui::Ui& ui, f32 spacing, u8 team_count, TeamRowPick current,
                       std::optional<std::string_view> note, std::optional<ui::ChipTip>& card);

}  // namespace wq::hud
