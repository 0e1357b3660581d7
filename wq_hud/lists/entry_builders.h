#pragma once
// Per-entry rules other panels apply while building their lists: the order of
// a project's prerequisites, who takes part in a pause vote, and the level
// label of a structure.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::hud {

// Appends every direct and indirect prerequisite of `project` once, each after
// its own prerequisites; the project itself is not added. The Heritage
// project's prerequisite is its culture's opening project (none without one).
void research_prereq_order(std::vector<sim::TechId>& out, sim::TechId project, sim::Culture culture);
// The same walk over any table of prerequisites.
void research_prereq_order_by(std::vector<sim::TechId>& out, sim::TechId project,
                              const std::function<std::vector<sim::TechId>(sim::TechId)>& needs);

// The first living structure on the tile: its name, with " Lv{level}" unless
// only the name is asked for; none without one.
std::optional<std::string> structure_level_label(const sim::Match& match, u32 tile, bool name_only);

}  // namespace wq::hud
