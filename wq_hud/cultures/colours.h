#pragma once
// A culture card's colours on the choice screen and the title it shows: the
// accent (the culture's colour; a violet for the Random card, amber for a
// number without a record), the tint (the accent 32% of the way to white) and
// the caption's title in upper case.

#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::hud {

ui::Color32 card_accent(u8 card);
ui::Color32 card_tint(ui::Color32 accent);
std::string upper_title(u8 card);
// The text in capitals (ASCII letters).
std::string upper_text(std::string text);

}  // namespace wq::hud
