#pragma once
// What the pointer shows beside the attack chip: the circles of the selected
// warships and of the warships round a naval target, the structures a laser or
// propaganda aim can strike, which SAM launchers guard a warhead's target, and
// where the selected Wanderburg would march. Refilled every frame; nothing here
// changes the match.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/game/match.h"
#include "wq_view/picking/target.h"
#include "wq_view/view.h"

namespace wq::hud {

// The structures that a laser or propaganda aim of the realm can strike: those
// of the realms hostile to it, within 60 tiles of its Wanderburg, or anywhere
// while it has a laser satellite in orbit. Slots in unit order.
std::vector<u32> aim_target_structures(const sim::Match& match, u16 realm);

// A chip's line and its colour (RGB bytes).
struct ChipLine {
  std::string text;
  std::array<u8, 3> colour{};
  friend bool operator==(const ChipLine&, const ChipLine&) = default;
};
// The line beside the pointer that shows the chip: its text in its colour, opaque.
PointerLine pointer_line_of(ChipLine chip);

// What a jam of the target realm by the realm would do: nothing when the target
// is nobody or no seated, living realm; else the line and whether the jam holds.
struct JamTarget {
  std::string text;
  bool can_jam = false;
};
std::optional<JamTarget> jam_prompt_line(const sim::Match& match, u16 realm, u16 target);
// The propaganda aim's chip over the tile (none: off the map).
ChipLine jam_prompt(const sim::Match& match, u16 realm, std::optional<u32> tile);
// The beam aiming tool's hover text: the realm's propaganda chip over the
// tile as the line beside the pointer.
PointerLine beam_hover_text(const sim::Match& match, u16 realm, u32 tile);
// What the realm's guns would do about the tile: when its laser satellite fires
// there, and whether its Wanderburg reaches it and when it burns it.
std::string aim_summary(const sim::Match& match, u16 realm, u32 tile);

// The words for what a strike at `owner`'s ground or front hits: the ground,
// or (a front of the running attack) whose assault, line or push it is, by the
// realm's role on that front (0 its target, 1 its attacker, 2 a third party,
// `side` set when it stands with the attacker).
std::string aim_target_text(const sim::Match& match, u16 owner, bool front, u32 attack, bool side, u8 relation);
// The Wanderburg aim's chip over the tile: what its gun would strike and how
// far off, or why it cannot.
ChipLine wanderburg_aim_prompt(const sim::Match& match, u16 realm, u32 tile);

// The order that marches the realm's Wanderburg (its slot) to the tile, or why
// it cannot go there; not applicable (with a refusal still worded for the
// hover hint) when the slot is no Wanderburg of the realm or the tile no land.
struct WanderburgOrder {
  std::optional<sim::Action> order;
  std::string refusal;
  bool applicable = true;
};
WanderburgOrder fortress_march_check(const sim::Match& match, u16 realm, u32 slot, u32 tile);
// The hover hint of that march: the refusal, else the march and its length.
std::string wanderburg_move_hint(const sim::Match& match, u16 realm, u32 slot, u32 tile);

}  // namespace wq::hud
