#pragma once
// The line that says under a button what its hover text says on a mouse: a
// finger cannot hover, so while touch input is in use the explanation is drawn.

#include <string_view>

namespace wq::ui {

class Context;
class Ui;

// Touch input is in use this frame (the window writes it each frame; the HUD
// sets it while its touch layout is on).
void set_touch_input_flag(Context& ctx, bool touch);
bool touch_input_flag(const Context& ctx);

// The explanation under the button just drawn, only while touch input is in
// use: body text at 13 points, scaled with the touch row height.
void touch_note_line(Ui& ui, std::string_view text);

}  // namespace wq::ui
