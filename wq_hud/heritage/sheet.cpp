#include "wq_hud/cards/path_section.h"

namespace wq::hud {

void heritage_path_button(ui::Ui& /*ui*/, Hud& /*hud*/, const sim::Match& /*match*/, u32 /*slot*/) {}
void heritage_path_sheet(ui::Ui& /*ui*/, Hud& /*hud*/, const HudInput& /*input*/, u32 /*slot*/, HudActions& /*actions*/) {}

}  // namespace wq::hud
