#pragma once
// The Defense Post states of `--picks-demo` on the map: posts of every level
// with their paths along a border ("tiers", "map-fitting", "spark", "far"),
// the Scorched fuse and its blast ("fuse-9", "fuse-2", "fuse-6", "blow",
// "crater"), the Bastion's mine belt ("belt-armed", "belt-spent", "mines"),
// the Battery's fire, the reach Fortification adds ("hatch"), a captured post
// under its tarp, and a realm's whole line of posts ("count", "count-plain").
// The posts are built and raised by real orders; the match fights by itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::app {

// One post to stage: its final level (1 to 6), its path (`NO_POST_PICK` for
// none) and its side (the first realm of `stage_posts`, or the second).
struct PostSpec {
  u32 level = 1;
  u8 pick = 0;
  bool side_a = true;
  friend bool operator==(const PostSpec&, const PostSpec&) = default;
};
inline constexpr u8 NO_POST_PICK = sim::NO_BYTE;

struct PlacedPost {
  u32 tile = 0;
  u16 realm = 0;
  u8 pick = NO_POST_PICK;
  friend bool operator==(const PlacedPost&, const PlacedPost&) = default;
};

// "{realm}'s {path} L{level} at (x, y)" for each post, the path as "None" or
// "Some(Bastion)" and the level of the structure now on the tile (0 when none stands there).
std::vector<std::string> owned_pick_label(const sim::Match& match, std::span<const PlacedPost> posts);

// The states of the map scenes; kind 2 for any other name, without touching the match.
PickshotFrame map_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// Both realms floored in gold and taught Engineering; each side's posts built
// near the point 19 tiles apart, then each asked post raised to its level and
// given its path, in the order asked. One whose side ran out of sites is
// skipped. Says "staged {n} posts: …"; the placed posts in the order asked.
std::vector<PlacedPost> stage_posts(Rig& rig, u16 a, u16 b, f32 px, f32 py, std::span<const PostSpec> asked);
// Three posts of the path: level 1 (the rival's when `rival_first`), levels 3 and 6 of the first realm.
std::vector<PostSpec> post_ladder(sim::PickKind pick, bool rival_first);
// The realm's fixed Defense Post path made Scorched, said when it changes.
void stage_scorched_choice(Rig& rig, u16 realm);
// Up to 400 ticks, the posts' shots of each added to the counter, until it passes 2.
bool run_until_events(Rig& rig, u32& counter);
// Of the realm's running attacks' front tiles, the one whose distance from the
// centre differs least from the radius, the lower tile of equals.
std::optional<u32> front_tile_at_radius(const sim::Match& match, u16 realm, u32 centre, f64 radius);
// The first tile of the realm in the disk's walk order.
std::optional<u32> first_realm_tile_within(const sim::Match& match, u32 centre, u32 radius, u16 realm);
// The tiles strictly between two tiles along the four-connected staircase
// (the walk the match digs its trenches and cables along): none when it
// leaves the map or, unless any terrain will do, steps onto water.
std::optional<std::vector<u32>> walk_line(const sim::TileMap& map, u32 from, u32 to, bool any_terrain);
// `walk_line` over land only (called qualified: the bots' walk of the same
// name is found by argument lookup as well).
std::optional<std::vector<u32>> land_line(const sim::TileMap& map, u32 from, u32 to);
// `walk_line` over any terrain; empty when the walk would leave the map.
std::vector<u32> line_tiles(const sim::TileMap& map, u32 from, u32 to);

}  // namespace wq::app
