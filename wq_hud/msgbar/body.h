#pragma once
// The bar's body inside its area: the panel behind the shown lines, fading with
// them, the lines one under the other, then the research chip.

#include <optional>
#include <span>

#include "wq_hud/msgbar/chip.h"
#include "wq_hud/msgbar_record.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {

// The bar's panel; the chip's box takes it too.
ui::BoxStyle msgbar_panel_style();

// The panel's opacity: the strongest of the lines' fades in and out.
f32 panel_opacity(std::span<const MsgBarEntry> lines, u32 tick);

struct BodyInputs {
  std::optional<ui::Rect> lines_rect;
  const MsgBarQueue& queue;
  u32 tick = 0;
  std::span<const std::optional<BarPoint>> targets;
  usize waiting = 0;
  const std::optional<ChipList>& chip;
  std::optional<ui::Rect> chip_rect;
  f32 time = 0;  // the HUD clock, for the chip's pulse
};
struct ClickedLine {
  BarPoint point;
  std::optional<u16> ping_realm;
};
struct BodyClicks {
  std::optional<ClickedLine> clicked_target;  // the last line clicked this frame
  bool chip_clicked = false;
};
BodyClicks msgbar_body(ui::Ui& ui, const BodyInputs& in);

}  // namespace wq::hud
