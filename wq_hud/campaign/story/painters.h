#pragma once
// The story's four painters: the full-screen card, the speech panel, the chip
// and the choice. The story's driver lays each piece out, opens its area and
// hands the painter a params record; the painter draws, tests its click regions
// and writes what was clicked back into the record, which the driver acts on in
// the same frame. The painters keep nothing between frames.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_hud/campaign/story/layout.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {
class Area;
class Context;
struct Galley;
}

namespace wq::hud::story {

// The story's palette (amber is the speakers' STORY_AMBER).
inline constexpr ui::Color32 STORY_PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
inline constexpr ui::Color32 STORY_SLATE = ui::Color32::from_rgb(58, 68, 92);
inline constexpr ui::Color32 STORY_CHIP_FILL = ui::Color32::from_rgb(44, 54, 80);
inline constexpr ui::Color32 STORY_CHIP_HOVER = ui::Color32::from_rgb(60, 72, 104);
inline constexpr ui::Color32 STORY_CALL_AMBER = ui::Color32::from_rgb(255, 214, 140);
inline constexpr ui::Color32 STORY_BRIGHT_AMBER = ui::Color32::from_rgb(255, 206, 82);
inline constexpr ui::Color32 STORY_LIGHT = ui::Color32::from_rgb(242, 244, 248);
inline constexpr ui::Color32 STORY_HINT_TEXT = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 STORY_DIM = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 STORY_DARK = ui::Color32::from_rgb(18, 20, 28);

struct StoryCardParams {
  ui::Rect screen;
  bool touch = false;      // any layout but the desktop's mouse and keyboard
  f32 raw_scale = 1;       // the layout's scale
  f32 card_scale = 1;      // `card_scale` of the layout
  const StoryItem& card;   // a card or the medal card
  f32 fade = 0;
  const StoryLayout& view;
  f64 time = 0;
  f32 esc = 0;             // the held Esc as a share of the hold that skips
  bool go_on = false;      // out: the card was clicked
  bool skip = false;       // out: Skip was tapped
};

struct StoryPanelParams {
  ui::Rect click_area;     // the screen when modal, else the panel
  bool modal = false;
  ui::Rect screen;
  f32 fade = 0;
  ui::Rect panel;
  f32 scale = 1;
  const Line& line;
  ui::Color32 colour;      // the speaker's
  f32 pad = 0, avatar = 0;
  const StoryLayout& view;
  f64 time = 0;
  f32 gap = 0;
  std::shared_ptr<const ui::Galley> name;
  std::shared_ptr<const ui::Galley> role;  // absent without a title or call line
  bool role_inline = false;
  f32 head = 0;            // the name block's height
  std::shared_ptr<const ui::Galley> body;  // only the typed characters visible
  bool touch = false;
  bool done = false;       // the whole line is typed
  f32 hint_width = 0;
  f32 esc = 0;
  ui::Rect skip_rect;      // out: the Skip chip (touch)
  bool go_on = false;      // out
  bool skip = false;       // out
};

struct StoryChipParams {
  ui::Rect chip;
  f32 fade = 0;
  const Line& line;
  f32 pad = 0, height = 0, avatar = 0;
  ui::Color32 colour;
  const StoryLayout& view;
  f64 time = 0;
  f32 text_x = 0;
  std::shared_ptr<const ui::Galley> text;  // the name and the line
  f32 elapsed = 0;         // seconds shown
  f32 close_size = 0;
  f32 scale = 1;
  bool clicked = false;    // out
};

struct StoryChoiceParams {
  ui::Rect screen;
  f32 fade = 0;
  bool touch = false;
  f32 raw_scale = 1;
  f32 choice_scale = 1;    // the desktop's: the card scale, at least 0.8
  ui::Rect layout_rect;    // touch: the phone's inner rectangle; desktop: the screen
  std::span<const std::string> options;
  std::string_view title, body;
  ui::Rect card_rect;              // out
  std::optional<usize> picked;     // out
};

// Each opens the area it is given (a foreground area at the top-left of the
// rectangle it claims first), paints, closes it and returns its response.
ui::Response paint_story_card(const ui::Area& area, ui::Context& ctx, StoryCardParams& params);
ui::Response paint_story_panel(const ui::Area& area, ui::Context& ctx, StoryPanelParams& params);
ui::Response paint_story_chip(const ui::Area& area, ui::Context& ctx, StoryChipParams& params);
ui::Response paint_story_choice(const ui::Area& area, ui::Context& ctx, StoryChoiceParams& params);

// The story's text laid out with every character shown, optionally centred.
std::shared_ptr<const ui::Galley> story_galley(ui::Context& ctx, std::string_view text, ui::FontId font,
                                               ui::Color32 colour, f32 wrap, bool centred = false);

// The lowest bottom edge among the rectangles that overlap the candidate by
// more than half a point on both axes, or `start` when none does or it lies lower.
f32 lowest_overlap_bottom(std::span<const ui::Rect> rects, ui::Rect candidate, f32 start);

}  // namespace wq::hud::story
