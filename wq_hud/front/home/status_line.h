#pragma once
// What the menus say of the mock battle behind them: the MOCK BATTLE line
// with its breathing dot, the scene's name and clock, and the backdrop's latest
// message, which fades in, stays a few seconds and fades out, inline or on its
// own against a right edge.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/msgbar/texts.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"

namespace wq::hud {

// The backdrop's latest message: its runs and its age in seconds.
struct StatusMessage {
  std::vector<ColouredRun> runs;
  f32 age = 0;
  friend bool operator==(const StatusMessage&, const StatusMessage&) = default;
};

// The mock battle's status: the scene's name (may be empty), the seconds it
// has run and its latest message.
struct BackdropStatus {
  std::string name;
  f32 elapsed = 0;
  std::optional<StatusMessage> message;
  friend bool operator==(const BackdropStatus&, const BackdropStatus&) = default;
};

inline constexpr ui::Color32 STATUS_INK{132, 142, 166, 255};

// A message's opacity by its age: in over 0.4 s, held to 5.4 s, out by 6.2 s.
f32 message_fade(f32 age);
// The runs as one unwrapped job in the body font, each at the fade (or all in
// the override ink).
ui::LayoutJob faded_runs_job(std::span<const ColouredRun> runs, f32 size, f32 fade,
                             std::optional<ui::Color32> ink = std::nullopt);
// The runs over their dark shadow one point right and down, at the fade.
void shadowed_text(ui::Painter& painter, ui::Pos2 at, std::span<const ColouredRun> runs, f32 size, f32 fade);
// The message ending at `right`, centred on `centre_y`; nothing once faded out.
void fading_message_right(ui::Painter& painter, f32 right, f32 centre_y, const StatusMessage& message, f32 size);
// "MOCK BATTLE · {name} · {mm:ss}" from `left`, centred on `centre_y`, with the
// pulsing dot, and the live message inline when asked.
void mock_battle_line(ui::Painter& painter, f32 left, f32 centre_y, const BackdropStatus& status, f64 clock, f32 size,
                      bool show_clock, bool show_message);
// The line's text: the name and the clock only with a name.
std::string mock_battle_text(const BackdropStatus& status, bool show_clock);
// The dot's alpha byte at a UI clock: 127 to 255 once a second.
u8 mock_battle_pulse(f64 clock);

}  // namespace wq::hud
