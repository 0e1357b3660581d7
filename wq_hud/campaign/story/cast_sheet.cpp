#include "wq_hud/campaign/story/cast_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

CastSheetPlaces cast_sheet_places(ui::Rect screen) {
  CastSheetPlaces out;
  const f32 w = screen.width(), h = screen.height();
  const f32 least = std::min(w / 1600, h / 900);
  const f32 s = std::isnan(least) ? w / 1600 : least;
  const f32 cx = screen.center().x;
  out.scale = s;
  for (int v = 1; v <= 7; ++v)
    out.chapters[v - 1] = ui::Rect::from_min_size({cx + static_cast<f32>(v - 4) * 142 * s - 59 * s, screen.min.y + 40 * s},
                                                  {118 * s, 118 * s});
  const f32 t0 = screen.min.y + 182 * s;
  const f32 rh = (screen.max.y - (t0 + 14 * s) - 4 * s) / 6;
  const f32 side = rh - 6 * s;
  const f32 pitch = (w / 2 - 120 * s - 20 * s) / 4;
  for (int k = 0; k < 12; ++k) {
    const f32 hx = screen.min.x + static_cast<f32>(k / 6) * w / 2 + 10 * s;
    const f32 y = t0 + 14 * s + (static_cast<f32>(k % 6) + 0.5f) * rh;
    out.labels[k] = {hx, y};
    for (int m = 0; m < 4; ++m)
      out.moods[k][m] = ui::Rect::from_center_size({hx + 120 * s + (static_cast<f32>(m) + 0.5f) * pitch, y}, {side, side});
  }
  return out;
}

void paint_centred_caption(ui::Painter& p, f32 x, f32 y, std::string text, f32 size, ui::Color32 colour) {
  const auto g = p.ctx().layout_no_wrap(std::move(text), ui::display_font(std::max(size, ui::ui_min_text_size())), colour);
  p.galley({x - g->rect.center().x, y - g->rect.min.y}, g, ui::TRANSPARENT);
}

void paint_portrait_sheet(ui::Context& ctx) {
  const ui::Rect screen = ctx.screen_rect();
  ui::Painter p(ctx, ui::LayerId::background(), screen);
  p.rect_filled(screen, {}, ui::Color32::from_rgb(16, 20, 32));
  const CastSheetPlaces at = cast_sheet_places(screen);
  const f32 s = at.scale;
  paint_centred_caption(p, screen.center().x, screen.min.y + 8 * s, "The cast", 20 * s);
  for (u32 v = 1; v <= 7; ++v) {
    const ui::Rect r = at.chapters[v - 1];
    paint_cast_portrait(p, r, "marshal", speaker_colour("marshal"), {0.6, 2 * v - 2, v, 0, 0});
    paint_centred_caption(p, r.center().x, screen.min.y + 161 * s, fmt::format("chapter {}", v), 13 * s);
  }
  const f32 t0 = screen.min.y + 182 * s;
  for (usize k = 0; k < CAST_ORDER.size(); ++k) {
    const ui::Color32 colour = speaker_colour(CAST_ORDER[k]);
    const auto label = ctx.layout_no_wrap(std::string(CAST_ORDER[k]), ui::display_font(14 * s), colour);
    p.galley({at.labels[k].x - label->rect.min.x, at.labels[k].y - label->rect.center().y}, label, ui::TRANSPARENT);
    for (u8 m = 0; m < 4; ++m) {
      const ui::Rect r = at.moods[k][m];
      paint_cast_portrait(p, r, CAST_ORDER[k], colour, {0.6, 4, 3, m, 0});
      if (k % 6 == 0)
        paint_centred_caption(p, r.center().x, t0, fmt::format("{}", m), 12 * s, ui::Color32::from_rgb(132, 142, 166));
    }
  }
}

}  // namespace wq::hud::story
