#pragma once
// The war board: the HUD's running list of everything that fights the local
// realm and everything it has under way (threats at it, attacks on it, its own
// pushes, its landing boats and its warships), each row with its one-click
// answers, fitted to the right column's height under the clock panel.

#include <span>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_hud/warboard/threats.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct AttackState;
struct Unit;
}

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct HullMark;

// The board's five lists of one frame, borrowed from the match.
struct WarBoardLists {
  std::vector<ThreatRow> threats;
  std::vector<const sim::AttackState*> on_me;     // troops, largest first (equals in the match's order)
  std::vector<const sim::AttackState*> mine;      // the same
  std::vector<u32> boats;                         // unit slots, in unit order
  std::vector<u32> warships;
  bool empty() const { return threats.empty() && on_me.empty() && mine.empty() && boats.empty() && warships.empty(); }
  usize rows() const { return threats.size() + on_me.size() + mine.size() + boats.size() + warships.size(); }
};
// The threats are what is on its way at the realm (`incoming_threats`), then the
// first two Wanderburgs the feed marks against it (`hulls`, in their order).
WarBoardLists war_board_lists(const sim::Match& match, u16 realm, std::span<const HullMark> hulls);

inline constexpr ui::Color32 BOARD_ALARM = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 BOARD_AMBER = ui::Color32::from_rgb(255, 179, 71);
// Red while something hits the realm, amber while only its own operations run.
ui::Color32 war_board_accent(const WarBoardLists& lists);
// "{n} on you" and " · {m} yours".
std::pair<std::string, std::string> war_board_counts(const WarBoardLists& lists);
// The row heights in row order: threats u, attacks v + 22, boats and warships u.
std::vector<f32> war_board_row_heights(const WarBoardLists& lists, f32 v, f32 u);

// The retreat button's label and hover for a retreat cost in percent.
std::pair<std::string, std::string> retreat_label(f64 cost);
// The landing-boat row's label.
std::string boat_label(bool returning, u32 seconds);
// The retaliate button's label: "Retaliate 2.1K", or "Retaliate" without orders.
std::string retaliate_label(bool orders, f64 sent);

// The guide anchors that the board writes in the touch layouts, by kind: the
// retreat button (keyed by the attack id), "Call off all", "Retaliate" (keyed by
// the attacker), "+{n} more", the phone window's close button, and every other
// row button that shows whole (keyed by its running number).
inline constexpr u8 ANCHOR_RETREAT = 13;
inline constexpr u8 ANCHOR_CALL_OFF_ALL = 14;
inline constexpr u8 ANCHOR_RETALIATE = 15;
inline constexpr u8 ANCHOR_MORE_ROWS = 16;
inline constexpr u8 ANCHOR_CLOSE = 34;
inline constexpr u8 ANCHOR_ROW_BUTTON = 42;

// A warship row's "Go", `width` wide (and as tall as the board's buttons): a
// click looks at the middle of the ship's tile. In the touch layouts a button
// that shows whole is a guide anchor (its running number).
void go_button(ui::Ui& ui, Hud& hud, f32 width, u32 tile_x, u32 tile_y, HudActions& actions);

// Where the board goes: the top of the right column (screen points), its
// height and the board's height allowance in it.
struct BoardPlace {
  f32 top = 0;
  f32 height = 0;
  f32 allowance = 0;
  bool left = false;  // in the left column, under the realm panel, instead of the right one
  // The bottom of the HUD element above the column, that a lifted board keeps
  // 8 points below.
  f32 above = 0;
};

// How far the touch layouts lift the board over the element above the column:
// with every row shown, up to 8 points below that element; in the wide touch
// layout only as far as its allowance needs (`band` the title band's height,
// `allowed` the scrolling part's allowance); else not at all.
f32 war_board_lift(const Hud& hud, const BoardPlace& place, f32 band, f32 allowed);

// Draws the board for one frame into its floating area (in the phone layout
// with a sheet open, into the sheet's "warboard" window); pushes the rows'
// answers. Draws nothing, and clears the shown flag, when all lists are empty.
void war_board_panel(ui::Context& ctx, Hud& hud, const HudInput& input, u16 realm, HudActions& actions,
                     const BoardPlace& place);

}  // namespace wq::hud
