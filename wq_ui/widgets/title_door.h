#pragma once
// The title door: a large clickable card that leads to a page (an icon, a
// title, a line under it and, on the desktop, a chevron). A locked door shows
// its line as a grey tag, never lights and takes no keyboard focus, but its
// clicks still reach the caller. The caller places it at a rectangle.

#include <string_view>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {

struct DoorSpec {
  std::string_view title;
  std::string_view subtitle;
  IconKind icon = IconKind::ChevronRight;
  u8 open = 1;  // 1 open, 0 locked
};

// The door's colours at a hover light from 0 to 1.
struct DoorPaint {
  Color32 fill;
  Color32 stroke;
  Color32 title;
  Color32 icon;
  friend bool operator==(const DoorPaint&, const DoorPaint&) = default;
};
DoorPaint door_paint(bool open, bool danger, bool hovered, f32 light);

// Two colours mixed in linear light: (1 - t) x a + t x b per channel, through
// the sRGB transfer curve both ways.
Color32 blend_linear(Color32 a, Color32 b, f32 t);

// Draws the door at `rect`; `scale` and `compact` are the touch arrangement's.
Response title_door(Ui& ui, Rect rect, const DoorSpec& spec, bool touch, f32 scale, bool compact, bool danger);

}  // namespace wq::ui
