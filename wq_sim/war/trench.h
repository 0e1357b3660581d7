#pragma once
// Trenches and post links: Defense Posts that carry a building path in force dig
// trenches to the posts of their realm or team 18 to 45 tiles away, each post
// joining at most two; Seilbahn posts are tied by the cables their realms aim.
// Every link raises the defence of the two posts at its ends. The tick's
// "trenches" stage cuts the links whose posts broke, and each team rebuilds its
// trenches once every 20 ticks, in the tick where (team key + tick) mod 20 = 0
// (the team key: the lowest realm id of a team, a realm's own id outside one).
// After the "picks" stage the cut runs once more (`cut_broken_trenches`).
//
// The match's `trenches` are the links in force, sorted by their end tiles; the
// tiles a trench runs through, the trench count per tile and the link count per
// post follow from them and are kept beside them (not hashed).

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// The tiles strictly between two tiles along a staircase line: after i steps
// along the columns and j along the rows the next goes along the columns when
// dy × (2i + 1) < dx × (2j + 1). None when a step leaves the map or, with
// `land_only`, lands on a tile that is not land.
std::optional<std::vector<u32>> trench_line(const TileMap& map, u32 from, u32 to, bool land_only);

// The owner of the Defense Post on the tile when it carries a path in force that
// belongs to it (a Seilbahn only while live) and no charge is lit there.
std::optional<u16> post_pick_live(const Match& match, u32 tile);

// The links (trenches and cables) ending at the post tile, up to 255.
u8 post_trench_links(const Match& match, u32 tile);

// Installs a new list of links: trench counts per tile and link counts per post
// follow, and `links_version` grows by one.
void set_post_links(Match& match, std::vector<PostLink> links);

// Cuts every link one of whose ends no longer holds a post with a path in force
// of the recorded owner (a cable also when it no longer holds), with `TrenchCut`
// or `CableCut` for each broken end.
void cut_broken_trenches(Match& match);

// The tick's "trenches" stage.
void run_trenches_stage(Match& match);

// The team key of a realm: the lowest realm id of its team, else its own id.
u16 team_key(const Match& match, u16 realm);

// ---------------------------------------------------------------- cables

// The checks on the partner post of a cable aimed from `post`.
Refusal cable_target_refusal(const Match& match, u16 realm, u32 post, u32 partner);
// The checks of a cable aimed from the realm's post at the partner post.
Refusal defence_post_cable_refusal(const Match& match, u16 realm, u32 post, u32 partner);
// The `AimCable` order: the post's cable aims at the partner from now on.
Refusal aim_cable(Match& match, u16 realm, u32 post, u32 partner);
// A cable link still holds: its owners are one realm or teammates, and one of
// its ends still aims at the other as an acceptable cable.
bool cable_holds(const Match& match, const PostLink& link);

}  // namespace wq::sim
