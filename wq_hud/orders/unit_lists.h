#pragma once
// Small list operations over the match that the window, the HUD and the
// captures share: unit slots and ids of the fleet. (The story's skip lives with
// the story, `skip_story_to_choice`.)

#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}  // namespace wq::sim

namespace wq::hud {

// The ids of the units in these slots; slots past the units are skipped.
std::vector<u32> slot_unit_ids(std::span<const u32> slots, const sim::Match& match);
// The slots of the live warships of `realm` among these ids (or slots), in
// their order, duplicates kept.
std::vector<u32> warship_slots_for_ids(std::span<const u32> ids, const sim::Match& match, u16 realm);
std::vector<u32> warship_slots(std::span<const u32> slots, const sim::Match& match, u16 realm);

}  // namespace wq::hud
