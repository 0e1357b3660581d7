#include "wq_ui/widgets/hud_zoom.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/zoom.h"

namespace wq::ui {

Id hud_zoom_id() { return Id::make("wq_ui::hud_zoom"); }

void set_hud_zoom(Context& ctx, f32 zoom) {
  const f32 z = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0f;
  ctx.data().insert_temp(hud_zoom_id(), HudZoom{{}, z});
}

f32 hud_zoom(const Context& ctx) {
  const HudZoom* z = ctx.data().find<HudZoom>(hud_zoom_id());
  return z ? z->zoom : 1.0f;
}

Rect hud_screen_rect(const Context& ctx) {
  const Rect screen = ctx.screen_rect();
  const f32 z = hud_zoom(ctx);
  if (z == 1.0f) return screen;
  return Rect{{screen.min.x * z, screen.min.y * z}, {screen.max.x * z, screen.max.y * z}};
}

void note_hud_layer(Context& ctx, LayerId layer) {
  HudZoom& z = ctx.data().get_temp_mut_or_default<HudZoom>(hud_zoom_id());
  if (z.zoom == 1.0f) return;
  if (std::ranges::find(z.layers, layer) == z.layers.end()) z.layers.push_back(layer);
}

Painter hud_layer_ui(Context& ctx, Id id, Order order) {
  const LayerId layer{order, id};
  note_hud_layer(ctx, layer);
  Painter p = ctx.layer_painter(layer);
  p.set_clip_rect(hud_screen_rect(ctx));
  return p;
}

void hud_zoom_apply(Context& ctx) {
  HudZoom* z = ctx.data().find_mut<HudZoom>(hud_zoom_id());
  if (z == nullptr) return;
  const std::vector<LayerId> layers = std::exchange(z->layers, {});
  const f32 zoom = z->zoom;
  if (zoom == 1.0f) return;
  const f32 s = 1.0f / zoom;
  for (const LayerId& layer : layers) {
    PaintList shapes = ctx.graphics().take(layer);
    for (ClippedShape& c : shapes) {
      zoom_shape(ctx, c.shape, s, {0, 0});
      c.clip_rect = Rect{{c.clip_rect.min.x * s, c.clip_rect.min.y * s}, {c.clip_rect.max.x * s, c.clip_rect.max.y * s}};
    }
    ctx.graphics().set(layer, std::move(shapes));
  }
}

}  // namespace wq::ui
