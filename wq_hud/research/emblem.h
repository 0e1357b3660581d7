#pragma once
// The Heritage project's mark: the realm's culture emblem in place of the project's icon.

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

// For Heritage of a realm with a culture: its emblem in the culture's colour
// moved 32 % towards white, and true; anything else paints nothing and is false.
bool paint_heritage_emblem(ui::Painter& painter, ui::Rect square, const sim::Match& match, u16 realm, u8 project);

}  // namespace wq::hud::research
