#pragma once
// The HUD's note paragraph: a body text at 13 points times the scale, pale,
// wrapped at the width available. The cards, the phone pages and the campaign
// page all add their notes through it. Beside it, the labelled toggle of the
// phone pages.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

// A paragraph in the body font at 13s, pale.
ui::Response body_text_scaled(ui::Ui& ui, f32 s, std::string_view text);

// A switch with its label in the body font at 13s, pale, lit while `value` is
// not 0; a tap flips `value` between 0 and 1. True on the frame it changed.
bool labelled_toggle(ui::Ui& ui, std::string_view label, f32 s, u8& value);

}  // namespace wq::hud
