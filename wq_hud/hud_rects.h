#pragma once
// The HUD's two per-frame lists of named rectangles: plain names ("realm",
// "clock", "msgbar", the toasts) that HUD parts read to keep out of each
// other's way, and dotted names ("msgbar.research") that the frame hands on.
// Both live in the toolkit's panel and control lists of the GUI context.

#include <functional>
#include <string_view>

#include "wq_ui/widgets/panels.h"

namespace wq::hud {

// One of the HUD's floating panels: the toolkit's anchored panel on the given
// layer with the given sheen colour, whose rectangle the panel list keeps under
// the name; returns that rectangle.
inline ui::Rect hud_float_panel(ui::Context& ctx, std::string_view name, ui::Align2 anchor, ui::Vec2 offset,
                                ui::Order layer, ui::Color32 sheen, const std::function<void(ui::Ui&)>& body) {
  return ui::anchored_panel_with(ctx, name, anchor, offset, layer, sheen, body);
}

inline void record_hud_rect(ui::Context& ctx, std::string_view name, ui::Rect rect) {
  ui::register_anchor_rect(ctx, name, rect);
}
inline void record_hud_anchor(ui::Context& ctx, std::string_view dotted_name, ui::Rect rect) {
  ui::register_anchor(ctx, dotted_name, rect);
}

}  // namespace wq::hud
