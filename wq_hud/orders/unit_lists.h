#pragma once
// Small list operations over the match that the window, the HUD and the
// captures share: unit slots and ids of the fleet, and a structure's ready
// charges. (The ground points under touch points live with the camera gesture,
// `view::touch_ground_points`; the story's skip with the story,
// `skip_story_to_choice`.)

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim

namespace wq::hud {

// The ids of the units in these slots; slots past the units are skipped.
std::vector<u32> slot_unit_ids(std::span<const u32> slots, const sim::Match& match);
// The slots of the live warships of `realm` among these ids (or slots), in
// their order, duplicates kept.
std::vector<u32> warship_slots_for_ids(std::span<const u32> ids, const sim::Match& match, u16 realm);
std::vector<u32> warship_slots(std::span<const u32> slots, const sim::Match& match, u16 realm);
// The charges of a structure ready at `tick`: its loaded missiles
// (`sim::structure_ready_slots`).
u32 structure_ready_count(const sim::Unit& unit, u32 tick);

}  // namespace wq::hud
