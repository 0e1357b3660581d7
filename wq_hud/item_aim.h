#pragma once
// The culture item's aim as the HUD record keeps it: whether the item is armed,
// and the marks of the pointer's tile while it is (the prompt beside the
// pointer and the world's marks read them). The rules are in
// panels/culture_item.h.

#include <optional>
#include <string>
#include <utility>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"

namespace wq::hud {

// The marks the view draws while the item is aimed, for the pointer's tile.
struct ItemAimMarks {
  std::optional<u32> attack;   // the attack marked
  std::optional<u32> silo;     // the silo marked (unit slot)
  std::optional<u32> airport;  // the airport the bombers would fly from (unit slot)
  std::optional<std::string> hint;
  f32 x = 0, y = 0;  // the pointer tile's centre, in tiles
  // The screen place, in points, of the seat's front label on the marked attack's target.
  std::optional<std::pair<f32, f32>> chip;
  bool valid = false;        // the click would give a target
  bool bombs_short = false;  // the marked silo holds fewer than 2 bombs outside Doomsday
  friend bool operator==(const ItemAimMarks&, const ItemAimMarks&) = default;
};

}  // namespace wq::hud
