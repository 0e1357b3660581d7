#pragma once
// The culture choice of the start gate's picker: the dealt cards as a row of
// themed buttons with the cultures' names; a click records the choice in the
// HUD's chosen culture, which the window sends to the match.

#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

void gate_culture_picker(ui::Ui& ui, Hud& hud, std::string_view header, HudActions& actions);

}  // namespace wq::hud
