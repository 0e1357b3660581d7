#pragma once
// The story on screen: once a frame the front of the story queue is shown (a
// spoken line in the speech panel, a card, the medal card, a choice or the end
// card), or, with the queue idle, the current side remark as a chip; the
// player's clicks and keys move the queue on.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/campaign/story/layout.h"
#include "wq_hud/campaign/story/state.h"

namespace wq::ui {
class Context;
struct Galley;
}

namespace wq::hud::story {

// The areas of the story, each raised to the top of its layer while shown.
inline constexpr std::string_view PANEL_AREA = "story_panel";
inline constexpr std::string_view CARD_AREA = "story_card";
inline constexpr std::string_view CHOICE_AREA = "story_choice";
inline constexpr std::string_view CHIP_AREA = "story_chip";
inline constexpr std::string_view PIN_AREA = "lesson_pin";

inline constexpr std::string_view CARD_HINT = "Click, Space or Enter to go on  \u00b7  hold Esc to skip";
inline constexpr std::string_view TAP_HINT = "Tap to go on";
inline constexpr std::string_view SKIP_LABEL = "Skip";

// What the painters report for one frame.
struct StoryOutcome {
  bool chosen = false;
  u32 index = 0;
  bool go_on = false;
  bool skip = false;
};

// The speech panel's footer hint: by whether the line is typed and blocking.
std::string_view panel_hint(bool typed, bool blocking);
// The card's backdrop alpha at a fade (the intertitle hides the match wholly).
u8 card_backdrop_alpha(f32 fade, bool intertitle);
// The chip's timer bar: its width for a chip this wide after `elapsed` seconds.
f32 chip_timer_width(f32 chip_width, f32 elapsed);
// Whether a choice's options stand in one row: every label plus two gaps fits a slot.
bool choice_in_row(std::span<const f32> label_widths, f32 inner_width, f32 gap);
// The text size that fits: from `first` down by 0.93 to `least` until the laid
// out height is at most `limit`.
f32 fit_text_size(f32 first, f32 least, f32 limit, const std::function<f32(f32)>& height_at);
// Each text's width laid out on one line in the display face of that size.
std::vector<f32> text_widths(ui::Context& ctx, std::span<const std::string> texts, f32 size);
// A centred text wrapped at `wrap`, shrunk by that rule from `start` to at most
// `tallest` high: in the display face in amber, or in the body face in the
// near white, at the opacity (clamped to 0..1).
std::shared_ptr<const ui::Galley> fit_display_text(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
                                                   std::string_view text, f32 opacity, f32 wrap);
std::shared_ptr<const ui::Galley> fit_body_text(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
                                                  std::string_view text, f32 opacity, f32 wrap);

// The per-frame entry. Registers the story's rectangles among the frame's named
// rectangles and raises the story's shown areas (and the lesson pin when it was
// drawn this frame) to the top of their layer.
void draw_story_panel(ui::Context& ctx, StoryState& story, const StoryLayout& layout, bool pin_shown = false);

// Raises the shown areas among the story's and the pin's, in their order.
void raise_story_areas(ui::Context& ctx, std::span<const std::string_view> shown);

}  // namespace wq::hud::story
