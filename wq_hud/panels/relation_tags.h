#pragma once
// The capital-letter tags of a realm row: how the realm stands to the player
// right now (allied with the time left, at war, asking, a traitor, under
// embargo, the air focus, a target), read from the relation snapshot.

#include <string>
#include <vector>

#include "wq_hud/realm_relation.h"

namespace wq::hud {

inline constexpr ui::Color32 TAG_BLUE = ui::Color32::from_rgb(92, 196, 255);
inline constexpr ui::Color32 TAG_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 TAG_AMBER = ui::Color32::from_rgb(255, 179, 71);


// The tags in display order; `target` marks a realm of the player's target list.
std::vector<RelationTag> realm_requests_tag(const RealmRelation& relation, bool target);

}  // namespace wq::hud
