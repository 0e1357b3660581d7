#pragma once
// Small read-only queries and orderings of the world view's lists: tiles in a
// disc, the nearest claimed land, the fixed orders in which candidates, marks and
// tiles are ranked (floats by the IEEE total order, ties broken by ids), and a
// few list conversions. Nothing here keeps state.

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/id_maps.h"
#include "wq_base/types.h"
#include "wq_view/draw/disc_queries.h"

namespace wq::sim {
struct Match;
struct TileMap;
struct AttackState;
struct Breach;
}

namespace wq::view {

// ---- orderings

struct PickedWarship {
  f64 distance = 0;  // from its patrol centre to the tile under the pointer
  u32 unit = 0;
  u32 centre = 0;
  f64 radius = 0;
};
struct PickCandidate {
  f32 distance_sq = 0;  // from its patrol centre to the camera's target
  u32 unit = 0;
};
// A defence post as the flag map draws it: its tile, owner and reach.
struct PostMark {
  u32 tile = 0;
  u16 owner = 0;
  i32 value = 0;
  friend auto operator<=>(const PostMark&, const PostMark&) = default;  // tile, owner, value
};
struct LandingCandidate {
  f64 cost = 0;
  u32 tile = 0;
  u32 other = 0;  // carried, not compared
};

void picked_warship_order(std::vector<PickedWarship>& list);
void pick_candidate_order(std::vector<PickCandidate>& list);
void post_mark_order(std::vector<PostMark>& list);
void landing_candidate_order(std::vector<LandingCandidate>& list);
// Tiles by their distance to the reference tile, then by index.
void breach_tile_order(const sim::TileMap& map, u32 reference, std::vector<u32>& tiles);

// The running attack the spectator camera follows: among the followed realm's
// attacks when it has any, else among all, the one with the largest front (then
// the larger id); none without a running attack that has a target.
const sim::AttackState* followed_attack(const sim::Match& match, std::optional<u16> followed);

// ---- list helpers

// (column, row) of each tile, in the list's order.
std::vector<std::pair<u32, u32>> tile_coords(std::span<const u32> tiles, const sim::TileMap& map);
struct NamedId {
  u16 id = 0;
  std::string name;
  friend bool operator==(const NamedId&, const NamedId&) = default;
};
// (name, id) pairs turned into (id, name) records, in the list's order.
std::vector<NamedId> copy_named_ids(std::span<const std::pair<std::string, u16>> list);
// The bytes of texels [x0, x1) of rows [y0, y1), row after row; an empty
// rectangle reads nothing.
std::vector<u8> crop_texels(std::array<u32, 4> rect, std::span<const u8> texels, u32 row_length, u32 bytes_per_texel);
// The key under which the HUD records a screen rectangle: a kind and, for kinds
// 13, 15, 20, 30, 36, 37 and 42, a value.
struct HudTarget {
  u8 kind = 0;
  u32 value = 0;
};
// The rectangle (min x, min y, max x, max y) of the first pair with the same
// kind and, for a kind that carries one, the same value.
std::optional<std::array<f32, 4>> find_hud_target_rect(std::span<const std::pair<HudTarget, std::array<f32, 4>>> rects,
                                                        HudTarget target);
// The side panel draws every row but row 5.
constexpr bool side_panel_row_shown(u32 row) { return row != 5; }
// A staged landing's figure: at least 60 with its flag set.
constexpr u32 landing_figure(u32 figure, bool flag) { return flag ? std::max<u32>(figure, 60) : figure; }
// A failed picture write names its file.
Result<void> saving_context(Result<void> written, const std::string& path);

// ---- small lists of the flag map, the start view and the aim

// A Wanderburg's breach order that the viewer takes part in (its owner or its
// other realm) and that still holds (its end tick not passed, its Wanderburg
// alive, its own and ready), in the match's order, with the number of its line's
// tiles shown: all of them, or while the Wanderburg's gun still sweeps that line
// (the first such sweep), none at its first step and then a share that grows
// over the sweep's 60 steps: floor(min(n * (step - 1) / 60, n - 1)) + 1.
struct CommandReveal {
  const sim::Breach* command = nullptr;
  u64 shown = 0;
};
std::vector<CommandReveal> fortress_command_reveal(const sim::Match& match, u16 viewer);

// The outsiders that come by a door or by landings, (realm, arrival tick) in cast
// order; empty outside a Neighbours match with outsiders.
std::vector<std::pair<u16, u32>> arriving_outsiders(const sim::Match& match);
// The placements of an outsider display's tile groups: the running index
// advances for every group (the caller's counter goes on from where the list
// leaves it), and the caller's rule, given the group and its index, places it or
// not (an optional placement); the placements given, in group order.
template <class Group, class Rule>
auto group_placements(std::span<const Group> groups, u32& index, Rule&& rule) {
  using Placement = typename std::invoke_result_t<Rule&, const Group&, u32>::value_type;
  std::vector<Placement> out;
  for (const Group& group : groups) {
    if (std::optional<Placement> placed = rule(group, index)) out.push_back(std::move(*placed));
    ++index;
  }
  return out;
}

}  // namespace wq::view
