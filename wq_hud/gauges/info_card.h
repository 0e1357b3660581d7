#pragma once
// The labelled gauge bar that the cards and the realm panel share.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// A labelled gauge bar of `width` x `height`: a fill of `fraction` (at least 6
// wide when above 0), ten ticks, an optional gold marker kept 6 from either end,
// the left and right texts outlined in black.
ui::Response info_card(ui::Ui& ui, f32 width, f32 height, f32 fraction, ui::Color32 fill, std::string_view left,
                       std::string_view right, bool marker);
// Where a gauge's marker sits: kept 6 from either end.
f32 info_card_marker_x(ui::Rect bar, f32 fraction);

}  // namespace wq::hud
