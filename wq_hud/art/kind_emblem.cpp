#include "wq_hud/art/kind_emblem.h"

#include "wq_sim/cultures/cultures.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/path_emblems.h"

namespace wq::hud {

namespace {

// The culture's colour as its record holds it; amber for a culture without one.
std::array<u8, 3> emblem_culture_rgb(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  return card != nullptr ? card->colour : std::array<u8, 3>{255, 179, 71};
}

}  // namespace

std::vector<ui::Shape> kind_emblem_shapes(ui::Rect rect, sim::PickKind kind, ui::Color32 colour) {
  const u8 path = static_cast<u8>(kind);
  return ui::path_emblem_shapes(rect, path, colour, emblem_culture_rgb(ui::path_emblem_drawing(path).culture));
}

void paint_kind_emblem(ui::Painter& painter, ui::Rect rect, sim::PickKind kind, ui::Color32 colour) {
  ui::culture_art_context(painter.ctx());
  for (ui::Shape& shape : kind_emblem_shapes(rect, kind, colour)) painter.add(std::move(shape));
}

}  // namespace wq::hud
