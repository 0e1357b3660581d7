#pragma once
// Where the main menu's pieces go: the desktop layout (title block, the four
// home cards, Quit, the footer, the right-hand boxes, the open area and the
// narrow column) and the touch layout (kicker, title, cards in a row, footer
// strip, the boxes and the banner point). Both are pure functions of the
// screen, computed afresh every frame by every piece that needs them, so that
// the frame, the home page and the status panel agree without shared state.

#include <array>
#include <optional>
#include <vector>

#include "wq_ui/gui/geometry.h"

namespace wq::platform {
struct Release;
}  // namespace wq::platform
namespace wq::ui {
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct UpdateSection;

struct MenuLayout {
  std::optional<ui::Rect> status_box;  // wide layouts only
  std::optional<ui::Rect> front_box;   // wide layouts only
  std::optional<ui::Pos2> status_mark; // wide layouts at a scale of 0.9 and up
  f32 scale = 1;
  f32 column_x = 0;
  f32 rule_end_x = 0;
  f32 kicker_x = 0;
  f32 kicker_y = 0;
  f32 kicker_size = 0;
  f32 title_x = 0;
  f32 title_y = 0;
  f32 title_size = 0;
  f32 tagline_x = 0;
  f32 tagline_y = 0;
  f32 tagline_size = 0;
  std::array<ui::Rect, 4> card_rects{};
  ui::Pos2 below_cards;
  ui::Rect quit_rect;
  std::array<ui::Pos2, 2> footer{};  // the footer line, left end to right end
  ui::Rect open_area;
  ui::Rect phone_column;
  u8 mode = 0;  // 0 wide, 1 compact, 2 narrow
};

inline constexpr u8 MENU_WIDE = 0;
inline constexpr u8 MENU_COMPACT = 1;
inline constexpr u8 MENU_NARROW = 2;

// The desktop menu for the screen rectangle; `banner` while an update banner
// stands under the cards.
MenuLayout menu_layout(ui::Rect screen, bool banner);
// The update banner's place under the menu's title: at the column's `left`
// edge, 1.3 title sizes and 8 u below the title's top, as large as the banner
// needs at the menu's unit u (its scale within 0.8 to 1.4); none when the
// cards below start less than 8 u under it.
std::optional<ui::Rect> update_banner_slot(ui::Ui& ui, const MenuLayout& layout, f32 left, const platform::Release& release,
                                           const UpdateSection& section);

// The rectangles the home page keeps clear of the backdrop's action.
std::vector<ui::Rect> menu_keep_clear_rects(const MenuLayout& layout);

struct PhoneMenuLayout {
  bool show_kicker = true;
  ui::Pos2 kicker_pos;
  std::optional<ui::Rect> status_box;
  std::optional<ui::Rect> front_box;
  std::optional<ui::Pos2> status_mark;
  f32 scale = 1;  // the unit f
  f32 title_x = 0;
  f32 title_y = 0;
  f32 title_size = 0;
  f32 tagline_size = 0;
  std::array<ui::Rect, 4> card_rects{};
  ui::Rect footer;
  ui::Rect open_area;
  f32 min_height = 0;
  bool wide = false;
  bool compact = false;
};

// The touch menu in the column rectangle at the scale `x`; `wide` for the wide
// touch class.
PhoneMenuLayout phone_menu_layout(ui::Rect column, f32 x, bool wide);

// The touch pages' scale p: the phone scale (1 without the touch layout),
// times 1.2 on touch screens at least 1000 points wide (layout class 1).
f32 phone_page_scale(std::optional<f32> touch_scale, u8 layout_class);
// The touch pages' column: the screen inset by 24 p left and right and 8 p top
// and bottom, at most 920 p wide and centred.
ui::Rect phone_page_column(ui::Rect screen, f32 p);
// Whether the menu takes its touch form: layout classes 1 and 2.
bool menu_is_touch(u8 layout_class);

}  // namespace wq::hud
