#pragma once
// Where everything of the path choice overlay sits for one screen: the desktop
// variant scales a 760 x 566 design down to fit (never below 0.6), the phone
// variant fits the cards between the header and the bottom control row.

#include <array>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud::paths {

struct ChoiceLayout {
  f32 scale = 1;
  ui::Rect screen;
  f32 centre_x = 0;
  ui::Rect icon_rect;
  ui::Pos2 title_at;
  ui::Pos2 subtitle_at;
  f32 text_size = 13;
  ui::Pos2 line3_at;
  std::array<ui::Rect, 3> slots{};
  // The card metrics, heights measured from a card's top edge.
  f32 card_pad = 0;
  f32 emblem_y = 0, emblem_size = 0;
  f32 tagline_y = 0, tagline_size = 0;
  f32 name_y = 0, name_size = 0;
  f32 effect_y = 0, effect_size = 0;
  f32 detail_y = 0, detail_size = 0;
  f32 change_y = 0, change_size = 0;
  f32 rule_y = 0;
  f32 footer_y = 0, footer_size = 0;
  f32 stamp_y = 0;
  ui::Rect hold_bar;
  ui::Rect dismiss;
  ui::Rect message;
  f32 stamp_width = 0;
  f32 side_slide = 0;
  f32 lift = 0;
  bool phone = false;
};

// Ease out with overshoot over 0..1 (the cards', icon's and stamp's entrances).
f32 ease_out_back(f32 p);
// The layout for the screen; `phone_scale` counts only on the phone.
ChoiceLayout choice_layout(ui::Rect screen, bool phone, f32 phone_scale);

}  // namespace wq::hud::paths
