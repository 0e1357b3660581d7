#pragma once
// Small painters the HUD's panels share: the health bar under a ship (and the
// ships' bars with their fading damage ghost), the face of a pill button, and
// the title plate of the big menu choices.

#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Painter;
class Response;
class Ui;
class Id;
}

namespace wq::hud {

// A bar 7 high centred at (x, y), w wide, filled by the fraction: green above
// 0.6, amber above 0.3, else red. Returns its background rectangle.
ui::Rect mini_health_bar(ui::Painter& painter, f32 x, f32 y, f32 w, f32 fraction);

// A rounded button face, lit while the pointer is held on it, with its label centred.
void pill_button_face(ui::Painter& painter, ui::Rect rect, const ui::Response& response, std::string_view label,
                      f32 scale);

// What the ships' bars remember of each ship, by unit id.
struct ShipHealthMark {
  u32 sinking = 0;
  u32 since = 0;
  f32 health = 0;
  f32 previous = 0;
  u32 dropped_at = 0;
  u32 seen_at = 0;
  friend bool operator==(const ShipHealthMark&, const ShipHealthMark&) = default;
};
struct ShipHealthStore {
  std::map<u32, ShipHealthMark> ships;
  u32 last_tick = 0;
};

// A ship on the screen: its unit slot, health (0..1) and the point the bar sits 11 above.
struct ShipOnScreen {
  u32 slot = 0;
  f32 health = 0;
  f32 x = 0, y = 0;
};

// The bars over the ships on the screen: a selected or damaged ship's bar, with
// the health lost in the last moment as a fading light ghost and the quarter
// ticks. The store lives in the GUI context's memory.
void naval_health_history(ui::Context& ctx, ui::Painter& painter, const sim::Match& match,
                          std::span<const ShipOnScreen> ships, std::optional<u32> selected,
                          std::span<const u32> further_selected);
// The same over a store of the caller's.
void naval_health_bars(ShipHealthStore& store, ui::Painter& painter, const sim::Match& match,
                       std::span<const ShipOnScreen> ships, std::optional<u32> selected,
                       std::span<const u32> further_selected);

}  // namespace wq::hud
