#pragma once
// The bodies that sheets and pages of the phone layout hand their space to: a
// mode's rules card and the settings panel in its two framings. Each sizes
// itself and draws; the sheets around them own the title bar and the closing.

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

}  // namespace wq::hud
