#pragma once
// Where the story's pieces go: the speech panel's metrics and rectangle (moved
// out of the lesson spotlight's way), the panel's subtitle, the chip's sizes and
// place among the HUD's named rectangles, and the cards' scale.

#include <string>
#include <vector>

#include "wq_hud/campaign/story/layout.h"
#include "wq_hud/campaign/story/state.h"

namespace wq::hud::story {

struct PanelMetrics {
  f32 name_size, subtitle_size, badge, first_text_size, least_text_size, margin, side_room, height_share,
      header_extra, least_height;
};
PanelMetrics panel_metrics(const StoryLayout& layout);

// The speech panel's rectangle for a panel of this height.
ui::Rect story_panel_rect(const StoryLayout& layout, f32 height);

// The subtitle under or beside the speaker's name: the title on the desktop,
// then "on the phone" for a call.
std::string panel_subtitle(const Line& line, bool phone);

// The card scale (and, at least 0.8, the choice's).
f32 card_scale(const StoryLayout& layout);

struct ChipMetrics {
  f32 name_size, text_size, badge, margin, gap, widest, narrowest, least_height;
};
ChipMetrics chip_metrics(const StoryLayout& layout);
// The chip's width and height for a laid-out text of this size.
ui::Vec2 chip_size(const StoryLayout& layout, ui::Vec2 text);
// Whether a chip candidate overlaps a named rectangle (half a point of give).
bool chip_overlaps(ui::Rect chip, ui::Rect named);
// The chip's rectangle: the first candidate clear of the named rectangles,
// kept inside the screen.
ui::Rect place_story_chip(const StoryLayout& layout, ui::Vec2 size);

}  // namespace wq::hud::story
