#pragma once
// The building paths' emblems as the HUD paints them: a path's family drawing
// in the caller's ink, or, for a culture heritage path, the culture's sigil in
// the colour of its culture record.

#include <vector>

#include "wq_sim/kinds.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud {

// The emblem's shapes in painting order; paints nothing.
std::vector<ui::Shape> kind_emblem_shapes(ui::Rect rect, sim::PickKind kind, ui::Color32 colour);
// Adds the emblem's shapes to the painter, in order (its clip and opacity
// apply); the painter's context becomes the culture pictures' current one.
void paint_kind_emblem(ui::Painter& painter, ui::Rect rect, sim::PickKind kind, ui::Color32 colour);

}  // namespace wq::hud
