#pragma once
// The touch bar's aim prompt: what the next tap does and, for a purchase, what
// it costs, with a short help text under it about the armed tool.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::sim {
struct Match;
}  // namespace wq::sim

namespace wq::ui {
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct AimPromptText {
  std::string text;
  std::optional<f64> price;
  friend bool operator==(const AimPromptText&, const AimPromptText&) = default;
};

struct AimPromptHelp {
  std::string text;
  ui::Color32 colour;
};

// The put-back byte while no unit is selected: the prompt reads "Put it back".
inline constexpr u8 AIM_PUT_BACK = 255;

// What the prompt row is handed by the armed panel.
struct AimPrompt {
  f32 width = 0;
  f32 scale = 1;
  std::optional<AimPromptText> given;  // the explicit prompt, when there is one
  bool box_select = false;
  u8 put_back = 0;  // 255: "Put it back"
  std::optional<u32> selected_unit;
  const sim::Match* match = nullptr;
  std::optional<u16> local;
  u8 mode = 0, sub = 0;  // the aim mode and its sub-value
  std::optional<std::string> second_line;  // shown only while placing a building
  std::optional<AimPromptHelp> help;
};

// The first line, the first that applies: the given prompt with its price, the
// box selection's, "Put it back", the selected unit's caption, else empty.
AimPromptText aim_prompt_text(const AimPrompt& prompt);
// The help text by aim mode when none is given: a building's blurb, a bomb's,
// the warship's and the landing's; empty for the other modes.
std::string aim_prompt_help_text(const sim::Match* match, std::optional<u16> local, u8 mode, u8 sub);
// The price's colour: gold, except for a bomb the local realm buys cheaper than
// unclaimed land would, which takes its culture's colour lifted towards white.
ui::Color32 aim_prompt_price_colour(const sim::Match* match, std::optional<u16> local, u8 mode, u8 sub);

// The prompt line, the optional second line and the help text (at most two
// lines, cut with an ellipsis), laid out top to bottom in `ui`.
void aim_prompt_panel(ui::Ui& ui, const AimPrompt& prompt);
// The prompt text and its price in a wrapping row.
void aim_prompt_line(ui::Ui& ui, const AimPrompt& prompt, const AimPromptText& line);

}  // namespace wq::hud
