#include "wq_hud/cultures/art.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/cultures/canvas.h"
#include "wq_hud/cultures/scenes.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

void paint_culture_art(std::vector<ui::Shape>& shapes, ui::Rect rect, u8 culture, f32 corner_radius, f32 highlight) {
  const std::vector<ui::Pos2> outline = top_rounded_outline(rect, corner_radius);
  if (!ui::paint_culture_picture(shapes, ui::culture_pictures(), rect, outline, culture)) {
    ArtCanvas canvas = ArtCanvas::place(shapes, rect, corner_radius);
    if (culture == 0) {
      shapes.push_back(ui::gradient_polygon_mesh(outline, rect.min.y, rect.max.y, ui::Color32{48, 54, 74, 255},
                                                 ui::Color32{26, 30, 44, 255}));
    } else {
      paint_culture_scene(canvas, culture);
    }
  }
  if (highlight > 0.01F) {
    const u8 v = static_cast<u8>(std::clamp(std::floor(highlight * 16), 0.0F, 255.0F));
    shapes.push_back(ui::PathShape{top_rounded_outline(rect, corner_radius), true, ui::Color32{v, v, v, v}, {}});
  }
}

}  // namespace wq::hud
