#pragma once
// A small widget of the lobby screens and the touch layout's lobby pages: a
// note label in the touch wording of the layout.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/fonts.h"

namespace wq::ui {
class Response;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

// A wrapping note, body font 12 in pale text; in the touch layout its mouse
// wording becomes the touch wording.
ui::Response touch_note_label(ui::Ui& ui, std::string_view text);

}  // namespace wq::hud
