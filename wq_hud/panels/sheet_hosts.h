#pragma once
// The open sheets' hosts beside the realms sheet: the orbit layer (sheet 3), a
// narrow panel at the top right listing the player's satellites, and the queue
// of path picks that goes out one order every 0.25 s.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

inline constexpr u8 ORBIT_LAYER_SHEET = 3;  // the open sheet byte of the orbit layer
inline constexpr f32 ORBIT_LAYER_WIDTH = 260;
inline constexpr f32 PICK_RELEASE_SECONDS = 0.25f;

// The realm's living satellites, by unit slot in unit order.
std::vector<u32> realm_satellites(const sim::Match& match, u16 realm);
// The orbit layer's rectangle's top-left corner on a screen `screen_right` wide
// below a top bar ending at `top_bar_bottom`.
ui::Pos2 orbit_layer_corner(f32 screen_right, f32 top_bar_bottom);
// Queues a pick of `pick` for the building on `target`.
void queue_pick(Hud& hud, u32 target, u8 pick);
// Sends the next queued pick whose check passes once its time has come; a pick
// refused for want of gold empties the queue, any other refusal drops it. No
// local realm empties the queue.
void drain_path_order_queue(Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now, HudActions& actions);

}  // namespace wq::hud
