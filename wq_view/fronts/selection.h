#pragma once
// The interface's fronts in the world: the front that the pointer aims an attack
// at (the land under the pointer that touches the viewer's border) and the marks
// along the front of the attack that an open prompt is about. The window writes
// both records into the view; the instance builder draws them every frame.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/fronts/draw.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

// Where an attack of `realm` on `facing`'s land (0: free land) would strike
// first: the tiles of that land that touch the realm's border, in tile order.
struct FrontSelection {
  u16 realm = 0;
  u16 facing = 0;
  std::vector<u32> tiles;
  friend bool operator==(const FrontSelection&, const FrontSelection&) = default;
};

// The selection's look: a line between every two side-by-side tiles of it that
// `facing` still holds, pulsing once a second (by the match's tick and the tick
// fraction `alpha`), and a dot in the realm's colour on every third diagonal.
// Nothing without a selection.
void draw_front_selection(const std::optional<FrontSelection>& selection, const sim::Match& match, f32 alpha,
                          f32 stroke, const GroundHeight& ground, const RealmColour& colour,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// How many marks an attack's front gets at most, by the effects style (0 full
// detail, 1 plain, 2 the compact layout), and their size at unit scale 1.
struct AttackMarkStyle {
  u32 marks = 0;
  f32 size = 0;
};
AttackMarkStyle attack_mark_style(u8 style);

// The marks of the attack `attack` (its id) while it runs: dots in the attacker's
// colour on every k-th tile of its front (k spreads at most the style's number
// over the whole front), brightened by a wave that runs along the front every two
// seconds of `time` (ticks and fraction), half as strong while it pulls back, and
// the small target ring at the dots' centre. Nothing for an attack that is gone,
// finished or has no front.
void draw_attack_marks(const sim::Match& match, std::optional<u32> attack, const GroundHeight& ground, f32 time,
                       f32 unit_scale, f32 stroke, u8 style, const RealmColour& colour,
                       std::vector<render::Instance>& instances);

}  // namespace wq::view
