#pragma once
// The settings panel: the body of every settings page (the front end's page,
// the in-match sheet). Four sections, GRAPHICS, SOUND, GAMEPLAY and ABOUT, in
// one or two columns; every row reads a `Hud` field and writes a change back
// at once. The window applies the fields and its saver keeps them.

#include <string_view>

#include "wq_hud/front/settings/rows.h"

namespace wq::hud {

struct Hud;

enum class PanelSection : u8 { Graphics = 0, Sound = 1, Gameplay = 2, About = 3 };

// The layout record of the panel for the Hud's layout, the screen's height and
// the width the panel is given.
RowLayout settings_row_layout(const Hud& hud, f32 screen_height, f32 available_width);

// The sections of each column: one column 0, 1, 2, 3; two columns 0, 2 and 1, 3.
std::vector<std::vector<PanelSection>> settings_column_plan(usize columns);

// The heading of a section: its text and a rule to the strip's right edge.
void settings_heading(ui::Ui& ui, const RowLayout& layout, std::string_view text);

// The whole panel under the ui's cursor; the cursor moves below its tallest
// column. `columns` below 2 gives one column; the touch layout always has one.
void settings_panel(ui::Ui& ui, Hud& hud, usize columns);
// The panel in one column, as the settings page shows it.
void settings_page_body(ui::Ui& ui, Hud& hud);

// The update rows of the ABOUT section (settings/update_rows.cpp).
void update_section(ui::Ui& ui, Hud& hud, const RowLayout& layout);

}  // namespace wq::hud
