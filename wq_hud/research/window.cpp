#include "wq_hud/research/window.h"

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/research/screen.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

bool research_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out) {
  if (input.match == nullptr) return true;
  return research::show_research_screen(ctx, *input.match, input.local_realm, hud.research, hud.hover_sounds, out);
}

bool research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out) {
  (void)ctx;
  (void)hud;
  (void)input;
  (void)out;
  return false;
}

}  // namespace wq::hud
