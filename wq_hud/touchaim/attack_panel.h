#pragma once
// The touch bar's attack row panel ("touch_attack") at the bar's bottom left,
// beside the tools or raised above them, and where the ATTACK chip stands: over
// the panel at the bar's bottom left, else on the bar's bottom line.

#include <optional>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct AttackRowDrawing;

// The row's width and place: `free` is the room between the bar's left bound
// and the tools; `fits` whether the row laid out in `free` keeps its
// information cell. A row that fits the room goes on the bottom line.
struct AttackPanelPlace {
  f32 width = 0;
  bool raised = false;
  friend bool operator==(const AttackPanelPlace&, const AttackPanelPlace&) = default;
};
AttackPanelPlace attack_panel_place(f32 free, bool by_sea, f32 k, bool fits);

// While the attack aim is armed and the row is open: the panel anchored by its
// bottom-left corner at (`left`, `bottom`) (raised 6 points times `k` over the
// tools when it does not fit beside them, or over the dock when it would cover
// it, at its full width then), its taps turned into actions; a press
// outside the row, the ATTACK chip with its share panel and the target's card
// puts it away. Its rectangle when drawn (none without a row to draw). An aim
// no longer armed closes the row.
std::optional<ui::Rect> touch_target_row(ui::Context& ctx, Hud& hud, const HudInput& input, f32 k, f32 left,
                                         f32 bottom, ui::Rect tools, const AttackRowDrawing& drawing,
                                         HudActions& actions);

// The chip's anchor on the bar's bottom line: 8 points under it (the chip's
// bottom stands 8 points above its anchor).
ui::Pos2 share_chip_anchor_at(f32 left, f32 bottom);

}  // namespace wq::hud
