#pragma once
// The feed's watch over Wanderburgs before the event loop: the local realm's
// health alarms (the armed marks, the flashes' expiry, the alarms of this
// tick's pressing) with the fall warning, and the foreign Wanderburgs that
// roll toward the local realm's border, with the list of hulls the HUD marks.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// Arms the local realm's marks, drops spent flashes, settles the turn's
// pressed alarms and speaks the fall warning once under a minute.
void wanderburg_alarm_pass(Hud& hud, const sim::Match& match, FeedTurn& turn);

// Rebuilds `hud.hull_marks`, and in their order the realm panel's
// `hud.wanderburg_threats`, and tells once of each owner whose Wanderburg rolls
// toward the local realm's border.
void foreign_wanderburg_pass(Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now);

// The Euclidean distance in tiles from the tile to the realm's border: 0 on
// the realm's own land, infinite without a border (the HUD's one border
// distance, `distance_to_realm_border`).
f64 border_distance(const sim::Match& match, u16 realm, u32 tile);

// "in reach now" within 60 tiles, else "in reach in m:ss" at two ticks a tile.
std::string approach_reach_text(f64 distance);

// Aimed first, then mode 1, then ready, then fewer ticks; stable.
void sort_hull_marks(std::vector<HullMark>& marks);
// The marks' indices in that order.
std::vector<usize> hull_mark_order(const std::vector<HullMark>& marks);

}  // namespace wq::hud
