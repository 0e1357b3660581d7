#include "wq_hud/research/emblem.h"

#include <vector>

#include "wq_hud/research/lanes.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"

namespace wq::hud::research {

bool paint_heritage_emblem(ui::Painter& painter, ui::Rect square, const sim::Match& match, u16 realm, u8 project) {
  if (project != HERITAGE) return false;
  const auto culture = static_cast<u8>(sim::realm_culture(match, realm));
  if (culture < 1 || culture > 6) return false;
  ui::culture_art_context(painter.ctx());
  std::vector<ui::Shape> shapes;
  ui::paint_culture_sigil(shapes, square, culture, culture_colour_light(culture));
  painter.extend(std::move(shapes));
  return true;
}

}  // namespace wq::hud::research
