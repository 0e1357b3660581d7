#pragma once
// The label and value chip: a label and a value on one line, joined by a
// middle dot, each in its own colour, in a faintly tinted rounded box outlined
// in the label's colour that brightens under the pointer. The caller reads the
// response and acts.

#include <string_view>

#include "wq_ui/gui/response.h"

namespace wq::ui {

class Ui;

// Claims the chip's space (at least the touch metrics' interact height each
// way in the touch layout, the box then centred in it), paints it and gives
// the response (clicks, focus).
Response label_value_chip(Ui& ui, std::string_view label, Color32 label_colour, std::string_view value, Color32 value_colour);

}  // namespace wq::ui
