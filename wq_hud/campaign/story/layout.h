#pragma once
// The layout record that the HUD frame builds for the story each frame: where
// the HUD's named widgets are, the phone layout's rectangles that the story
// avoids, the screen, the lesson's spotlight and the figures handed to the
// portrait painter. The HUD frame fills it; the story's painters read it.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {

// What the story reads of the phone HUD's layout.
struct PhoneStoryRects {
  bool power_on = false;  // the culture power button is shown
  ui::Rect power, inner, top_bar, strip, minimap, bottom_bar, drawer_area;
  friend bool operator==(const PhoneStoryRects&, const PhoneStoryRects&) = default;
};

struct StoryLayout {
  ui::PanelRects named_rects;            // the named rectangles registered so far this frame
  std::optional<PhoneStoryRects> phone;  // absent on the desktop
  ui::Rect screen;                       // the window's content, less its safe-area insets
  u32 lesson_count = 0;                  // 0 and 1 when no lesson runs
  u8 lesson_flag = 1;
  std::optional<ui::Rect> bottom_bar;    // the desktop's bottom bar
  std::optional<ui::Rect> spotlight;     // the current lesson target
  f32 scale = 1;
  bool touch = false;
  friend bool operator==(const StoryLayout&, const StoryLayout&) = default;
};

}  // namespace wq::hud::story
