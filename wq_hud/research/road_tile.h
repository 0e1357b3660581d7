#pragma once
// One project as a tile on a phone research road: a rounded card (a card with
// cut corners in the culture's colour for Heritage) with the emblem disc at the
// left, the name, a row of the building paths it opens and one state badge at
// the right end of that row. It only draws; the road handles taps on its rect.

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

struct ProjectTile;

// `time` is the screen clock in seconds (it drives the pulses, period 2 s);
// `compact` is the road's smaller form, with a smaller emblem disc.
void paint_road_tile(ui::Painter& painter, ui::Rect rect, f32 s, const ProjectTile& tile, bool highlighted, f64 time,
                     bool compact);

}  // namespace wq::hud::research
