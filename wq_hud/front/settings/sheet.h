#pragma once
// The settings over a match: the framed sheet that holds the settings panel,
// sized by the layout and the screen, and the HUD's settings window that opens it.

#include <string_view>

#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct SheetHead;

inline constexpr u8 SETTINGS_SHEET = 5;  // the open sheet byte of the settings
inline constexpr std::string_view SETTINGS_SHEET_TITLE = "Settings";
inline constexpr std::string_view SETTINGS_SHEET_SUBTITLE = "Graphics, sound, gameplay and updates";
inline constexpr std::string_view SHEET_CLOSE = "Close";

// The sheet's width, most height and columns for the layout class and the
// screen's content area.
struct SheetSize {
  f32 width = 572;
  f32 max_height = 200;
  usize columns = 1;
  friend bool operator==(const SheetSize&, const SheetSize&) = default;
};
SheetSize settings_sheet_size(u8 layout_class, f32 content_width, f32 content_height, std::optional<f32> phone_scale);

// The framed sheet with its title row (title, subtitle, close button) and the
// settings panel in a scroll area; whether its close button was pressed.
bool settings_sheet_frame(ui::Context& ctx, Hud& hud, std::string_view id, std::string_view title,
                          std::string_view subtitle, const SheetSize& size);

// The settings sheets' bodies: the sheet head, then the settings panel in a
// themed scroll area `max_height` tall, in one column on touch screens, or in
// `columns` at the available width less 24 on the desktop.
void settings_sheet_body_touch(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud);
void settings_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud, usize columns);

// The sheet "settings" for the Hud's layout; whether it asks to close.
bool settings_sheet(ui::Context& ctx, Hud& hud);

// The HUD's settings window (the open sheet 5); whether it asks to close.
bool settings_window(ui::Context& ctx, Hud& hud);

}  // namespace wq::hud
