#pragma once
// The attack row of the phone layout: while an attack is aimed it replaces the
// bottom bar's tabs with one row of controls (let the aim go, the route by land
// or by sea, 1 % and ALL, SEND with the share, and what is at the target). The
// row sends nothing itself: it registers a touch target per control and hands
// back this frame's taps, which the bar turns into actions.

#include <vector>

#include "wq_hud/target_state.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// Draws the row in `row` at scale `s`; `info_height` is the height the
// information cell may use. Appends every control's target to `targets`, and
// the taps of this frame (disabled controls give none) to `taps`.
void phone_attack_row(ui::Ui& ui, const Hud& hud, const HudInput& input, ui::Rect row, f32 info_height, f32 s,
                      const AttackRowWidths& widths, std::vector<HudTarget>& targets, std::vector<HudTarget>& taps);

// Whether the quick shots and SEND are greyed: no odds record while the aim's
// refusal is up.
bool attack_row_shots_disabled(const Hud& hud);

// Whether a shot tapped now goes: a press began (`press_at`, HUD clock) and it
// began at least 0.25 s after the row opened, so that the release of the hold
// that opened the row sends nothing.
bool attack_row_send_allowed(std::optional<f32> press_at, std::optional<f64> row_opened_at);

// The title of the information cell as (text, red) runs.
struct AttackRowRun {
  std::string text;
  bool red = false;
  friend bool operator==(const AttackRowRun&, const AttackRowRun&) = default;
};
std::vector<AttackRowRun> attack_row_title(const Hud& hud);
// The line under the title: the failed send or the refusal (red), the counts
// with the odds word, or the troops the share would send ("1.2K at 25%").
struct AttackRowLine {
  std::string text;
  bool red = false;
  std::string class_word;  // after " · " in its class colour, when it fits
  friend bool operator==(const AttackRowLine&, const AttackRowLine&) = default;
};
std::optional<AttackRowLine> attack_row_line(const Hud& hud, const HudInput& input);

}  // namespace wq::hud
