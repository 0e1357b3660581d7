#pragma once
// The chip beside the mouse pointer that tells what a click would do there: a
// dark rounded box with a border in the words' colour, kept inside the right
// edge and flipped above the pointer at the bottom. The touch layout has no
// pointer to follow: there the words go to the touch bar's chip instead.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The name the chip's box is listed under among the frame's panels.
inline constexpr std::string_view POINTER_CHIP_AREA = "pointer_chip";

// The chip's box for a galley of `text` size beside the pointer; the pointer
// and the screen are in the chip layer's (zoomed) coordinates.
ui::Rect cursor_chip_rect(ui::Pos2 pointer, ui::Vec2 text, ui::Rect screen);

// The attack preview's box of that size: 18 right of and 14 below the pointer;
// where its right edge would come within 8 of the screen's it stands as far
// left of the pointer instead, and where its bottom would, its bottom stands 14
// above the pointer. Either way it never starts left of or above the screen's
// edges plus 8. Pointer and screen are in the layer's (zoomed) coordinates.
ui::Rect preview_box_rect(ui::Pos2 pointer, ui::Vec2 size, ui::Rect screen);

}  // namespace wq::hud
