#pragma once
// Small immediate-mode widgets and layouts shared by the phone pages, the menus
// and the pause menu: a body paragraph, a page header band, two switch rows, a
// drag-to-scrub number stepper and a balanced grid of themed buttons. Each
// draws for this frame only; the stepper keeps its drag remainder in the GUI's
// temporary memory.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_hud/labels/body_text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::hud {


// The title at the band's left (display font 24s, amber) and the first two of
// `lines` right-aligned, their block centred on the band's middle.
void phone_page_header(ui::Ui& ui, ui::Rect band, f32 s, std::string_view title, std::span<const std::string_view> lines);

// A full-width card row with a title, an optional detail and a switch at its
// right; true when a click flipped `value`.
bool switch_row(ui::Ui& ui, f32 s, std::string_view title, std::optional<std::string_view> detail, bool& value);

// A row `size` big with a switch at its left and an optional title and detail
// beside it (the detail in touch wording, one row under a title, else two,
// cut with "…"). `state` 0 is live, 1 dimmed and inert, 2 inert and reported
// unchecked; true when a click flipped `value`.
bool check_row(ui::Ui& ui, ui::Vec2 size, f32 s, std::optional<std::string_view> title,
               std::optional<std::string_view> detail, u8 state, bool& value);

// One frame of the scrub field's drag: `remainder` plus `dx`, every full 14s
// step moving `value` by one within [low, high]; the rest is left in
// `remainder`.
void scrub_drag_step(f32& remainder, f32 dx, f32 s, u32& value, u32 low, u32 high);
// Minus, a value field that scrubs when dragged sideways, plus; true when the
// value differs from its value on entry (the clamp into range counts). The
// field reports itself as "{label} {value}" with a label, else as the value.
bool scrub_stepper(ui::Ui& ui, f32 s, u32& value, u32 low, u32 high, std::string_view label = {});

// One button of a grid: its label, its look and an optional second line.
struct GridButton {
  std::string label;
  ui::ButtonKind kind = ui::ButtonKind::Plain;
  std::optional<std::string> detail;
};
// The grid's columns for `count` cells of `cell` wide in `width` with 8s gaps:
// as many as fit (at least 1), then evened out over the rows needed.
usize button_grid_columns(usize count, f32 width, f32 cell, f32 s);
// The buttons in balanced rows as wide as the space, each cell as wide as the
// widest label needs (at least 64s) and 48s high; the index of the one clicked
// this frame.
std::optional<usize> button_grid(ui::Ui& ui, f32 s, std::span<const GridButton> buttons);
// The same grid of buttons given as (label, look) pairs, none with a second line.
std::optional<usize> label_button_grid(ui::Ui& ui, f32 s,
                                       std::span<const std::pair<std::string, ui::ButtonKind>> buttons);

// The pause menu's rows: each row holds one or two indices into `kinds`.
// Kind 0 first, then kinds 1 and 2, each on a row of its own; then kinds 3 to
// 7, then the rest (kind 8 last), where kinds 3 and 8 take a whole row and the
// others pair up in order.
std::vector<std::vector<usize>> pause_menu_rows(std::span<const u8> kinds);

}  // namespace wq::hud
