#pragma once
// The circles that the world view shows for the player's warships and aims:
// where the selected warships patrol and how far they shoot, where a warship
// bought or sent there would patrol, which warships threaten a landing, and the
// warships round a naval target. Recomputed every drawn frame from the match
// and the selection; they never change the match.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_sim/game/match.h"
#include "wq_view/picking/target.h"
#include "wq_view/view.h"

namespace wq::view {

// One circle on the ground: centre and radius in tiles, colour and alpha; style
// 0 a band with dark edges, 1 a plain thin ring.
using MarkerRing = WorldMarks::RangeRing;

// What the window hands in.
struct SelectionView {
  std::optional<u32> selected;        // the selected unit's slot
  std::optional<u32> pointer_tile;    // the tile under the pointer
  std::span<const u32> selected_units;  // the warship selection's slots, in selection order
  std::pair<f32, f32> camera_target{0, 0};
  std::optional<u16> local;
  f32 marker_scale = 1.6f;  // √(camera distance / 22) within 1.6 to 4.0
  AimMode aim;
  bool by_sea = false;  // the attack aim sends a landing (only while an aim is armed)
};

inline constexpr usize MAX_PATROL_RINGS = 24;
inline constexpr usize MAX_THREAT_RINGS = 12;
inline constexpr f64 THREAT_REACH = 400;

// The selection's rings, in this order: the patrol circles of two or more own
// warships (the 24 nearest the camera's target), else the rings of the one
// selected warship (whoever owns it); then what the tile under the pointer would
// mean: the lead ship's patrol there, a new warship's patrol, or the warships
// that threaten a landing there.
std::vector<MarkerRing> selection_rings(const sim::Match& match, const SelectionView& view);

// ---- the warship lists of the naval target view

// The live warships of the viewer among the slots, in their order.
std::vector<u32> own_warships(const sim::Match& match, std::span<const u32> slots, std::optional<u16> viewer);
// Of those, the ones with a warship state that are not held: the squared
// distance from the centre of their target tile to the point, and the slot.
struct WarshipSpan {
  f32 distance_sq = 0;
  u32 slot = 0;
  friend bool operator==(const WarshipSpan&, const WarshipSpan&) = default;
};
std::vector<WarshipSpan> own_warship_spans(const sim::Match& match, std::span<const u32> own,
                                           std::pair<f32, f32> point);
// The live warships, in unit order, of realms that are no friends of `x` and
// are the viewer's side or fight `y`, on plain patrol (not held, under no direct
// order), whose target tile lies within 400 tiles of `reference`.
struct HostileWarship {
  f64 distance = 0;  // from its target tile to the reference tile
  u32 unit = 0;      // its id
  u32 target = 0;    // its target tile
  f64 reach = 0;     // 225 with Rocketry, else 150
  friend bool operator==(const HostileWarship&, const HostileWarship&) = default;
};
std::vector<HostileWarship> hostile_warships(const sim::Match& match, u16 x, u16 y, std::optional<u16> viewer,
                                             u32 reference);

// The naval target view: while own warships that can sail are selected and the
// pointer rests on another realm's tile, the warships that would fight that
// realm there (the nearest 12), each a thin ring of its reach round its target
// tile: amber for the viewer's side, grey for others at war with the realm.
std::vector<MarkerRing> pick_view_targets(const sim::Match& match, const SelectionView& view);

}  // namespace wq::view
