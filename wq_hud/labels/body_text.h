#pragma once
// The HUD's note paragraph: a body text at 13 points times the scale, pale,
// wrapped at the width available. The cards, the phone pages and the campaign
// page all add their notes through it.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

// A paragraph in the body font at 13s, pale.
ui::Response body_text_scaled(ui::Ui& ui, f32 s, std::string_view text);

}  // namespace wq::hud
