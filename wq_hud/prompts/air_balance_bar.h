#pragma once
// The small bar of the air over one front: it fills from its middle toward the
// side the air favours, green when that is the local realm's side, red when it
// is the other's. The war board draws it beside a fight's "Go".

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
class Painter;
}

namespace wq::hud {

inline constexpr ui::Vec2 AIR_BALANCE_BAR_SIZE{34, 10};

// The balance of the front `front` (an attack id) between realms a and b as a
// share of its swing, in [-1, 1]: positive favours a. The swing is 1.5 toward a
// side whose air is focused on the other, else 1; with either realm 0 it is 1.
f32 air_balance_share(const sim::Match& match, u16 a, u16 b, u32 front);

// Paints the bar into `rect` (normally AIR_BALANCE_BAR_SIZE).
void paint_air_balance_bar(ui::Painter& painter, ui::Rect rect, f32 share, bool local_is_a);

// Allocates the bar's 34 x 10 points in `ui` and paints it for the front.
void air_balance_bar(ui::Ui& ui, const sim::Match& match, u16 a, u16 b, u16 local, u32 front);

}  // namespace wq::hud
