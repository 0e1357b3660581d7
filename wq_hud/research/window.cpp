#include "wq_hud/research/window.h"

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/research/screen.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

bool research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out) {
  (void)ctx;
  (void)hud;
  (void)input;
  (void)out;
  return false;
}

}  // namespace wq::hud
