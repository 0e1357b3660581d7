#pragma once
// The touch bar's own widgets: the touch button in its five looks, the Menu
// button with its three-line glyph and the compass; the long press a widget
// asks about (one fire per press, whichever widget asks); and the armed panel's
// help line by tool. The bar itself is the HUD frame's `touch_bar`.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/target_state.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;
struct AttackRowDrawing;

// The touch bar of this frame in the touch layout (nothing on the desktop; only
// the silo row on the phone): the strip, the silo row, the tools and the armed
// panel, their taps appended as actions. The attack row's panel shows only with
// `attack_row` given.
// `last_panels` is the previous frame's list of named panel rectangles (in the
// HUD's zoomed screen, as the panels recorded them): the strip stands clear of
// "realm" and "clock", the tools clear of a low "hand".
void touch_bar(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions,
               const AttackRowDrawing* attack_row = nullptr, const ui::PanelRects* last_panels = nullptr);

// The bar's part of the HUD zone list at the start of its pass: the ATTACK
// chip's zone (where the chip stood), then the zones drawn again after the bar
// (the chip, the share rows, the tag) and the bar's own confirm zone go.
std::optional<ui::Rect> touch_bar_zones_begin(TargetState& targets);
// The left bound of the bar's bottom row: 10 right of the chip, else 12 in from
// the screen's left.
f32 touch_bar_left(std::optional<ui::Rect> chip, ui::Rect screen);
// The right bound of the tools: 10 left of the card hand when the hand reaches
// below `bottom` less two button heights (2 x 44 x `k`), else 12 in from the
// screen's right.
f32 touch_bar_right(std::optional<ui::Rect> hand, ui::Rect screen, f32 bottom, f32 k);
// The strip's width for placing it: its width last frame, else the width of
// its three buttons (3.7 x 48 x `k` + 22 x `k` + 3).
f32 touch_strip_width_estimate(std::optional<f32> last_width, f32 k);
// The strip's centre: the screen's middle, moved right past the realm panel
// (its right edge + 8 x `k`), kept 8 x `k` left of the clock when both stand,
// never left of the middle.
f32 touch_strip_centre(ui::Rect screen, f32 width, std::optional<ui::Rect> realm, std::optional<ui::Rect> clock, f32 k);
// The centre of the Research button's path badge (the round count badge of
// radius 9 x `k`): on the button's top-right corner, 2 x `k` in from each edge.
ui::Pos2 touch_pick_badge_centre(ui::Rect button, f32 k);

// Style codes of the touch button: 1 blue, 2 red, 3 gold (lit), 4 dim, else plain.
inline constexpr u8 PILL_PLAIN = 0, PILL_BLUE = 1, PILL_RED = 2, PILL_LIT = 3, PILL_DIM = 4;
inline constexpr u8 PILL_NO_ICON = 255;

ui::Response paint_status_pill(ui::Ui& ui, u8 icon, std::string_view label, f32 min_width, f32 height, u8 style);
ui::Response touch_menu_button(ui::Ui& ui, f32 min_width, f32 height, bool highlighted);
ui::Response compass_button(ui::Ui& ui, f32 diameter, f32 yaw);
// The phone bar's north-up dial: the compass button at the view's heading.
ui::Response compass_dial(ui::Ui& ui, f32 side, f32 heading);
// "Lock" or "Locked" with the lock icon, as wide either way.
ui::Response lock_toggle_pill(ui::Ui& ui, f32 min_width, f32 height, bool locked);

// The armed panel's help line under the hint: the weapon's for a bomb, the
// warship's and the landing's; none for the other tools.
std::string_view armed_tool_help(u8 kind, u8 choice);

}  // namespace wq::hud
