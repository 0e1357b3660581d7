#pragma once
// The lines beside the pointer while the player aims the realm's beams or
// marches its Wanderburg: what the laser would burn and when, what the realm's
// guns would do at a tile, the march or spearhead a click would give, the open
// breach of a hovered target, and the words naming an aimed shot's target.
// Every figure is the simulation's, read when the line is built.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"

namespace wq::sim {
struct Match;
}
namespace wq::view {
struct StrikePreview;
}

namespace wq::hud {

struct TargetPreview;

// The display names of the preview's structures that the beam would flatten,
// in the preview's order: "{} Lv{}" with the level for an unarmed one; entries
// on no structure of a beam-struck kind give nothing.
std::vector<std::string> flattened_structure_names(const sim::Match& match, const view::StrikePreview& preview);

// "Aim the laser here: {}'s ground", when it fires and what the run flattens,
// or "Aim the laser: {}" with the refusal; always ending "  ·  Esc cancels".
PointerLine laser_aim_prompt(const sim::Match& match, u16 realm, u32 tile);

// What the realm's laser in orbit and its Wanderburg would do at the tile.
std::string gun_prompt(const sim::Match& match, u16 realm, u32 tile);

// The prompt while the realm's Wanderburg (its slot) is aimed at the tile: a
// march on its landmass, a spearhead into a neighbour's land with the share
// given (`has_share`) or the realm's own, or why it cannot go there.
PointerLine wanderburg_march_prompt(const sim::Match& match, u16 realm, u32 slot, u32 tile, bool has_share, f64 share);

}  // namespace wq::hud
