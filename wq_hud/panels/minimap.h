#pragma once
// The minimap: the whole map's picture with the camera's footprint, the
// Wanderburgs (with the gun reach of hostile ones), the player's warships and
// the fading pings; a click or a drag on it moves the camera there, and in the
// touch layout a long press fits the camera to the whole map.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Ui;
class Context;
class Response;
class Painter;
}

namespace wq::hud {

// The minimap's colours.
inline constexpr ui::Color32 MINIMAP_BORDER = ui::Color32::from_rgb(58, 68, 92);
inline const ui::Color32 MINIMAP_FOOTPRINT = ui::Color32::from_rgba_unmultiplied(199, 201, 204, 210);
inline constexpr ui::Color32 MINIMAP_RED = ui::Color32::from_rgb(255, 92, 92);

// The store's name of the minimap picture.
inline constexpr std::string_view MINIMAP_TEXTURE = "minimap";

// A map point (in tiles) on the minimap, clamped to its rectangle.
ui::Pos2 minimap_screen_point(ui::Rect rect, f32 x, f32 y, f32 map_width, f32 map_height);
// The map point under a screen point, clamped to the map.
std::pair<f32, f32> minimap_map_point(ui::Rect rect, ui::Pos2 at, f32 map_width, f32 map_height);
// The polygon clipped to 0..width by 0..height; empty when no area of it is left.
std::vector<std::pair<f32, f32>> clip_polygon_to_map(const std::vector<std::pair<f32, f32>>& points, f32 width,
                                                      f32 height);
// True in the one frame in which a press held 0.5 s on the widget (within 10
// points, times the touch scale in the touch layout, of where it began) fires;
// the HUD's latch keeps every widget from firing again in that press and is
// let go by the first call made while no button is down.
bool long_press_in_rect(ui::Context& ctx, Hud& hud, const ui::Response& response);
// The local realm's warships on the minimap (the navy map): the fleet's
// markers, the selected unit's and the picked ships' larger.
void navy_minimap_marks(ui::Painter& painter, const sim::Match& match, std::optional<u16> local, ui::Rect rect,
                        std::optional<u32> selected_slot, std::span<const u32> picked);

// A ping on the minimap lasts this long (seconds of the HUD clock), and this
// many are kept, the oldest dropped first.
inline constexpr f32 MINIMAP_PING_SECONDS = 4;
inline constexpr usize MINIMAP_PINGS_KEPT = 12;
// Every ping mark among the frame's actions (a line's "Go" at a launch site, a
// strike) also pings the minimap until `clock` + MINIMAP_PING_SECONDS; a ping
// within half a tile of an older one on both axes replaces it. Pings run out
// at their expiry.
void note_minimap_pings(Hud& hud, const HudActions& actions, f32 clock);
// The point the minimap marks: the selected unit's or structure's tile while
// it is in play.
std::optional<std::pair<f32, f32>> minimap_marked_point(const sim::Match& match, std::optional<u32> selected_unit);

// Paints the minimap into `rect` and pushes one `LookAt` (or, on a long press,
// `FitCamera`) when the response asks.
void draw_minimap(ui::Ui& ui, Hud& hud, const HudInput& input, ui::TextureId texture, ui::Rect rect,
                  const ui::Response& response, HudActions& actions);

}  // namespace wq::hud
