#pragma once
// The HUD's zoom: the HUD lays its layers out over a screen z times the real
// one, and at the end of its pass every shape painted on those layers is scaled
// by 1/z about the origin (a zoom above 1 shows the HUD smaller). The zoom and
// the layers that asked for it this frame live in the GUI's memory.

#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"

namespace wq::ui {

struct HudZoom {
  std::vector<LayerId> layers;  // the layers painted zoomed since the zoom was set
  f32 zoom = 1.0f;
};

// The memory slot of the record.
Id hud_zoom_id();
// Replaces the record: no layers, the zoom when it is a finite number above 0, else 1.
void set_hud_zoom(Context& ctx, f32 zoom);
// The stored zoom, 1 without a record.
f32 hud_zoom(const Context& ctx);
// The screen rectangle, each coordinate times the zoom when it is not exactly 1.
Rect hud_screen_rect(const Context& ctx);
// A painter on the layer, clipped to the zoomed screen; the layer is listed for
// the zoom's scaling (once) when the zoom is not 1.
Painter hud_layer_ui(Context& ctx, Id id, Order order);
// Lists a layer for the zoom's scaling without painting on it (floating panels).
void note_hud_layer(Context& ctx, LayerId layer);
// At the end of the HUD pass: takes the listed layers and puts their shapes back
// scaled by 1/zoom about the origin, their clip rectangles scaled the same way.
// A second call in the frame finds the list empty and changes nothing.
void hud_zoom_apply(Context& ctx);

}  // namespace wq::ui
