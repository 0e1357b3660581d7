#pragma once
// What the next click will do, in one short line beside the pointer, and the
// sentence of a click that was just refused, in a red chip that fades out with
// a "?" into the help. The frame calls `click_prompt` once a frame; the choice
// itself is a plain function of the HUD and the frame's input.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

inline constexpr f32 REFUSAL_SECONDS = 2.6f;

std::string_view bomb_name(u8 index);

// The refusal chip's fade at an age: none outside 0 to 2.6 s; full until its
// last half second.
std::optional<f32> refusal_fade(f32 age);

// The chip's box: the text's size plus 24 by 16 (and 20 for the "?"), 18 right
// of and 20 below the anchor, kept 8 inside the right edge, and above the anchor
// when it would come within 8 of the bottom.
ui::Rect refusal_chip_rect(ui::Pos2 anchor, ui::Vec2 text, bool mark, ui::Rect screen);

// The start phase's seconds left in the match, never below 0.
f64 start_phase_seconds_left(const sim::Match& match);

// What the prompt shows this frame: nothing, the refusal chip, or a line.
struct RefusalShown {
  std::string text;
  std::optional<std::string> explanation;
  f32 fade = 1;
  f32 time = 0;         // when it was said (the chip's anchor is taken once per saying)
  bool notice = false;  // the HUD notice, not the refusal caption
  friend bool operator==(const RefusalShown&, const RefusalShown&) = default;
};
struct PromptChoice {
  std::optional<RefusalShown> refusal;
  std::optional<PointerLine> line;
  bool aim_refusal = false;  // the line is the armed attack's refusal
  friend bool operator==(const PromptChoice&, const PromptChoice&) = default;
};
PromptChoice choose_click_prompt(const Hud& hud, const HudInput& in);

// The airlift's line while its tool is armed and previews a drop (none without a preview).
std::optional<PointerLine> airlift_prompt_line(const Hud& hud, const sim::Match& match, std::optional<u16> local);

// Draws the frame's choice: the refusal chip (its "?" opens the help at the
// refusal's explanation) or the line beside the pointer; in the touch layout
// the touch bar's chip gets the words instead. Writes the build price text.
void click_prompts(ui::Context& ctx, Hud& hud, const HudInput& in);

}  // namespace wq::hud
