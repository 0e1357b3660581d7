#pragma once
// The bodies that sheets and pages of the phone layout hand their space to: a
// mode's rules card and the settings panel in its two framings. Each sizes
// itself and draws; the sheets around them own the title bar and the closing.

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "wq_base/types.h"

#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

// The rules card of `mode` on `map`, `width` − 12 × `scale` wide at that scale;
// sets `close` when its Back was pressed, and never clears it.
void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close);

// The settings panel in one column, as the settings page shows it.
void settings_page_body(ui::Ui& ui, Hud& hud);
// The settings panel at the available width less 24, in `columns` columns.
void settings_sheet_body(ui::Ui& ui, Hud& hud, usize columns);

// The realms table as a grid, "realms_grid": nine columns of these widths, 12
// apart, rows of these heights 6 apart, every second row striped; `row` draws
// row r into its nine cells. The grid's outer rectangle.
inline constexpr f32 REALMS_GRID_SPACING_X = 12;
inline constexpr f32 REALMS_GRID_SPACING_Y = 6;
ui::Rect realms_grid_body(ui::Ui& ui, const std::array<f32, 9>& widths, std::span<const f32> row_heights,
                          const std::function<void(ui::Ui&, usize, const std::array<ui::Rect, 9>&)>& row);

}  // namespace wq::hud
