#pragma once
// Hold to repeat: a button that fires once at its press and then, held for
// 0.4 s, again every 0.08 s while the press lasts (a step button, a stepper).

#include "wq_ui/gui/ui.h"

namespace wq::ui {

inline constexpr f64 HOLD_DELAY = 0.4;
inline constexpr f64 HOLD_EVERY = 0.08;

// Whether the button of `response` fires in this frame. The press fires at
// once; its release does not fire again. A keyboard activation fires as a
// click does.
bool held_repeat(Ui& ui, const Response& response, bool enabled);

}  // namespace wq::ui
