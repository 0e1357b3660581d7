#pragma once
// The HUD's two per-frame lists of named rectangles: plain names ("realm",
// "clock", "msgbar", the toasts) that HUD parts read to keep out of each
// other's way, and dotted names ("msgbar.research") that the frame hands on.
// Both live in the toolkit's panel and control lists of the GUI context.

#include <string_view>

#include "wq_ui/widgets/panels.h"

namespace wq::hud {

inline void record_hud_rect(ui::Context& ctx, std::string_view name, ui::Rect rect) {
  ui::register_anchor_rect(ctx, name, rect);
}
inline void record_hud_anchor(ui::Context& ctx, std::string_view dotted_name, ui::Rect rect) {
  ui::register_anchor(ctx, dotted_name, rect);
}

}  // namespace wq::hud
