#pragma once
// The card beside the touch ring: the choice under the finger and how to take
// it, or how to choose when the finger rests on none.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct RingChoice {
  std::string title;
  std::string detail;
  bool available = false;
};

// The card's lines into `ui`, `width` wide at layout scale `s`; pushes nothing.
void ring_card(ui::Ui& ui, f32 width, f32 s, const std::optional<RingChoice>& choice, bool finger_down);

}  // namespace wq::hud
