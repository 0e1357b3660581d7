#pragma once
#include <optional>
// The bodies that run inside the floating areas' boxes: each fixes the panel's
// width and layout and hands the contents to the panel's own drawing routine.
// Widths are the inner width of the box (its least and its most).

#include <functional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

using BodyContent = std::function<void(ui::Ui&)>;

inline constexpr f32 REALM_AREA_WIDTH = 340;
inline constexpr f32 REALM_AREA_WIDE_WIDTH = 380;  // touch sizing or the phone layout
inline constexpr f32 PLAYER_CARD_WIDTH = 330;
inline constexpr f32 CARD_SCROLL_WIDTH = 333;
inline constexpr f32 PAUSE_AREA_WIDTH = 300;
inline constexpr f32 PAUSE_AREA_RULES_WIDTH = 460;
inline constexpr f32 SPAWN_STRIP_WIDTH = 420;
inline constexpr f32 NET_BANNER_WIDTH = 460;
// The end card: room for its heading and the five buttons side by side.
inline constexpr f32 END_AREA_WIDTH = 560;

// Runs the contents in a child exactly `width` wide (top to bottom, items
// centred across when `centred`), in a fresh id scope, and claims what it used.
void fixed_width_column(ui::Ui& ui, f32 width, bool centred, const BodyContent& contents);

// A vertical scroll area keyed `salt` under the ui, as wide as the smaller of
// `width` and the ui's available width (the available width when that is not a
// number), at most and at least
// `max_height` tall while the contents are taller, else as tall as they are (as
// they measured the frame before); the contents' height.
f32 shrinking_scroll(ui::Ui& ui, std::string_view salt, f32 width, f32 max_height, const BodyContent& contents);

// "realm": the realm and match panel, 380 wide with touch sizing or in the
// phone layout, else 340.
void realm_area_body(ui::Ui& ui, Hud& hud, const HudInput& input, HudActions& actions);

// "card": the realm card, 330 wide, in the scroll area "player_card_scroll" at
// most `max_height` tall; `out_height` gets the contents' height + 24.
void player_card_body(ui::Ui& ui, f32 max_height, f32& out_height, const BodyContent& card);

// The selected thing's card: 333 wide in the scroll area "unit_card_scroll"
// (one for every kind of card, so they share its position); `out_height` gets
// the contents' height + 24.
void card_scroll_body(ui::Ui& ui, f32 max_height, f32& out_height, const BodyContent& card);

// The end screen's lower column under its heading: the chronicle, a gap and
// the buttons side by side. On a phone (`phone`, scale `scale`, on a screen
// `screen_width` × `screen_height`) the column is at most min(W − 48s − 60,
// 620s) wide and the chronicle scrolls in "end_story", at most
// max(H − 128s − 44, 80) tall.
struct EndColumnShape {
  bool phone = false;
  f32 screen_width = 0, screen_height = 0;
  f32 scale = 1;
};
f32 end_column_width(const EndColumnShape& shape);
f32 end_story_height(const EndColumnShape& shape);
// 8 × the scale on a phone, to a multiple of 1/32; 8 otherwise.
f32 end_column_gap(const EndColumnShape& shape);
void end_screen_lower_column(ui::Ui& ui, const EndColumnShape& shape, const BodyContent& chronicle,
                             const BodyContent& buttons);

// The pause menu's host in the pause frame: the menu 260 x the touch scale
// wide while the HUD is laid out for touch, else 460 while the mode's rules
// show and 300 otherwise; with a height limit in a scroll area of at most
// max(limit, 120).
void pause_menu_host(ui::Ui& ui, std::optional<f32> limit, std::optional<f32> touch_scale, bool rules_shown,
                     const BodyContent& menu);
// The host's scroll area (a tall rules card's offset lives under this id) and
// the height the pause panel gives it on a screen `screen_height` high: the
// screen less 56 and 16 x the touch scale.
inline constexpr std::string_view PAUSE_MENU_SCROLL = "pause_menu_scroll";
inline constexpr f32 PAUSE_MENU_LEAST_ROOM = 120;
f32 pause_menu_room(f32 screen_height, std::optional<f32> touch_scale);
// "pause": the host, limited to the available height in the touch layout.
void pause_area_body(ui::Ui& ui, bool touch, f32 available_height, bool rules_shown, const BodyContent& menu);

// "replay_bar": one row as wide as the room, at least the interactive height.
void replay_area_body(ui::Ui& ui, const BodyContent& bar);

// "spawn_strip": 420 wide, a centred column.
// `column`: a narrower column than SPAWN_STRIP_WIDTH, on a narrow window.
void spawn_strip_body(ui::Ui& ui, const BodyContent& strip, std::optional<f32> column = std::nullopt);

// "end": a centred column 560 wide.
void end_area_body(ui::Ui& ui, const BodyContent& story);

// "net_banner": 460 wide, a centred column.
void net_banner_body(ui::Ui& ui, const BodyContent& banner);

// "campaign_objectives": the goals card as wide as its builder asks.
void objectives_area_body(ui::Ui& ui, f32 width, const BodyContent& goals);

// "share_panel": items 8 apart both ways; the caption "Share of your troops
// sent with each attack" (13 × `scale`), then the preset row and the stepper
// row, each a horizontal row.
inline constexpr std::string_view SHARE_PANEL_CAPTION = "Share of your troops sent with each attack";
inline constexpr f32 SHARE_PANEL_GAP = 8;
void share_panel_body(ui::Ui& ui, f32 scale, const BodyContent& presets, const BodyContent& stepper);

// "updates_sheet": min(560s, W − 32s) wide in the touch layout (s its scale),
// else min(W − 32, 620); the title row "Updates" with its close button (a click
// sets `close`, left for the builder to clear), a line under it unless
// `no_separator`, then the sheet's contents.
inline constexpr std::string_view UPDATES_SHEET_TITLE = "Updates";
struct UpdatesSheetShape {
  bool touch = false;
  f32 scale = 1;
  f32 screen_width = 0;
  bool no_separator = false;
};
f32 updates_sheet_width(const UpdatesSheetShape& shape);
void updates_sheet_body(ui::Ui& ui, const UpdatesSheetShape& shape, bool& close, const BodyContent& contents);

}  // namespace wq::hud
