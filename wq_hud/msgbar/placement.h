#pragma once
// Where the message bar goes each frame: centred in the free band between the
// realm panel and the clock, or, when that band is too narrow, under the realm
// panel; pushed below toasts and banners, and past cards in its way.

#include <span>

#include "wq_hud/msgbar_record.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// Below this band width the bar takes its narrow place; it is never wider than 720.
inline constexpr f32 NARROW_BAND = 340;
inline constexpr f32 WIDEST_BAR = 720;

// The free band at the top for the bar: its top, its centre and its width.
struct TopBand {
  f32 band_top = 12;
  f32 band_centre = 0;
  f32 width = 0;
  friend bool operator==(const TopBand&, const TopBand&) = default;
};
// Between the "realm" and "clock" rectangles of the named list, each only when
// it reaches above the band's top + 60, else the screen's edges.
TopBand msgbar_band(const ui::PanelRects& named, ui::Rect screen, f32 top = 12);
// The HUD's top band this frame: where the frame laid it out (`top_layout`),
// its right edge pulled in to 12 (times the phone layout's scale) short of the
// layout's right limit; else between the recorded "realm" and "clock"
// rectangles of the HUD screen, its top 12 from the screen's, lowered by 60 x
// the scale under the phone layout's top row. The message bar lays itself in it.
TopBand top_band(const ui::Context& ctx, const Hud& hud);

// What the placement reads of the HUD's layout this frame.
struct BandLimits {
  f32 realm_panel_bottom = 0;
  f32 right_limit = 0;     // the narrow bar ends 12 before it
  f32 left_column = 0;     // above 0 while the left column is in use
  f32 bar_bottom_limit = 0;  // the narrow bar may not reach below it
};

// The base placement in the band, pushed below the rectangles to avoid.
BarPlacement place_in_band(const TopBand& band, const BandLimits& limits, std::span<const ui::Rect> avoid);
// The whole placement: the base, and in the narrow place the pass around the
// obstacles with its fall back to the top band.
BarPlacement place_bar(const TopBand& band, const BandLimits& limits, usize max_lines,
                       std::span<const ui::Rect> avoid, std::span<const ui::Rect> obstacles);

// Reads the band, the limits and the rectangles of this frame and writes the
// queue's placement and band width.
void place_message_bar(ui::Context& ctx, Hud& hud, const HudInput& input, ui::Rect screen);

}  // namespace wq::hud
