#pragma once
// Defence at a tile: how many of a realm's defences cover a tile (its Defense
// Posts and its ready Wanderburg, at most 3) and which loss and pace
// multipliers the best covering post brings; and the two questions about the
// attacker's own posts that feed the culture factors.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// A post's figures: the multipliers on an attacker's loss and pace, the realm
// whose figures they are, and whether it carries the Battery path.
struct PostFigures {
  f64 harder = 5.0;
  f64 slower = 3.0;
  u16 owner = 0;
  bool battery = false;
  friend bool operator==(const PostFigures&, const PostFigures&) = default;
};

// The figures of a Defense Post or a Wanderburg: 5 and 3; 3 and 3 for a
// Supply Hub's post. A path in force on the post raises them, counting its
// trench links: the given number, or when none is given the links that end at
// the post's tile.
PostFigures post_defence(const Match& match, u32 slot, std::optional<u8> trench_links = std::nullopt);

// The live Defense Posts and Wanderburgs in unit order with their figures, as
// the attack stage finds them when it starts; units after `first_unlisted` are
// newer and count with the plain figures. `battery`: per realm, whether it owns
// a listed post with the Battery path. `wanderburgs`: the slots of the live
// Wanderburgs, any owner's, in unit order.
// Each entry also keeps its tile's coordinates and the square of a distance
// beyond every reach its level allows, whatever its owner has researched: a
// post never moves and its level rises only in the construction and build
// steps, so a tile farther off is not covered while the list is in use, and
// the unit itself need not be read.
struct PostList {
  struct Entry {
    u32 slot = 0;
    PostFigures figures;
    u32 x = 0, y = 0;
    u64 reach_sq = 0;
  };
  std::vector<Entry> posts;
  u32 first_unlisted = 0;
  std::vector<u8> battery;
  std::vector<u32> wanderburgs;
  bool strongholds = false;  // a live Stronghold stands (the walk that lists the posts sees it)
};
PostList build_post_list(const Match& match);

// The reach of a realm's Defense Post of a level: 30 + 8 per level above the
// first, +12 with Fortification, +10 with Heritage when the realm's culture's
// heritage path is a Defense Post path.
f64 level_radius(const Match& match, u16 realm, u32 level);

// The unit is a live, finished Defense Post of the realm whose reach covers the tile.
bool post_covers(const Match& match, u32 slot, u16 realm, u32 tile);

// The realm's Réduit is running.
bool reduit_running(const Match& match, u16 realm);

struct TileDefence {
  u32 count = 0;  // 0 to 3
  f64 harder = 5.0;
  f64 slower = 3.0;
  friend bool operator==(const TileDefence&, const TileDefence&) = default;
};
TileDefence defence_cover(const Match& match, u16 realm, u32 tile, const PostList& posts);
// The same, walking only the given entries of the list (in list order) where
// it walks the listed posts.
TileDefence defence_cover(const Match& match, u16 realm, u32 tile, const PostList& posts,
                            std::span<const PostList::Entry> entries);
// The attack step's and the landing's question, what defends the realm's tile
// against them: `defence_cover` over the stage's post list (or the given entries).
TileDefence defence_at_tile(const Match& match, u16 realm, u32 tile, const PostList& posts);
TileDefence defence_at_tile(const Match& match, u16 realm, u32 tile, const PostList& posts,
                            std::span<const PostList::Entry> entries);

// The listed entries whose unit is a live Defense Post of the realm now, in
// list order: only these can cover a tile for the realm until one of its
// units changes hands to it. While an attack on the realm takes its land no
// post comes to it, so `defence_cover` over these entries answers as over
// the whole list.
std::vector<PostList::Entry> realm_post_entries(const Match& match, const PostList& posts, u16 realm);

// The realm's first Wanderburg is ready and within 30 tiles of the tile.
bool wanderburg_covers(const Match& match, u16 realm, u32 tile);
// The same, finding the realm's first Wanderburg from the list: a unit never
// comes back to life nor changes kind, so it is a listed Wanderburg the realm
// still holds or a unit newer than the list.
bool wanderburg_covers(const Match& match, const PostList& posts, u16 realm, u32 tile);

// The count alone, from the unit list.
u32 defence_count_at(const Match& match, u16 realm, u32 tile);

// The realm owns a listed post with the Battery path, and such a post of the
// realm covers the tile.
bool pick_post_covers(const Match& match, const PostList& posts, u16 realm, u32 tile);

// One of the realm's live, finished Defense Posts covers the tile: with a list,
// the listed posts near enough and then the units newer than the list; without
// one, every unit.
bool realm_post_covers(const Match& match, const PostList* posts, u16 realm, u32 tile);

// Cultures are on, the realm is Polish and one of its Defense Posts (listed,
// then those newer than the list) covers the tile: the Hussar Camp rule of the
// culture effects, asked through the attack stage's post list.
bool hussar_cover(const Match& match, const PostList& posts, u16 realm, u32 tile);

// The building on the tile is a Defense Post whose owner knows Fortification.
bool post_mark_two(const Match& match, u32 tile);

// The sort key of a structure by its defence: ten times the loss multiplier of
// the building on the tile when the tile is a post with trench or cable links
// in force (saturating), and the largest u32 for every other tile, so that
// those come last.
u32 trench_post_figure(const Match& match, u32 tile);

// The SAM Launchers that can fire on a warhead of the kind flying from `from`
// to `to` for the realm: of level 1 or more with a shot ready, neither the
// realm's nor a friend's, standing within the blast of the target or reaching
// the flight within 150 tiles of either end.
u32 sams_covering_flight(const Match& match, u16 realm, NukeKind kind, u32 from, u32 to);
// A SAM Launcher that may fire on the realm's warheads whatever their flight
// (live, of level 1 or more with a shot ready, neither the realm's nor a
// friend's), with its reach; gathered once by a caller that weighs many
// flights of one realm while no unit changes, and counted as the full count
// counts.
struct SamGuard {
  u32 tile = 0;
  f64 reach = 0.0;
};
std::vector<SamGuard> sams_against(const Match& match, u16 realm);
u32 sams_covering_flight(const Match& match, std::span<const SamGuard> guards, NukeKind kind, u32 from, u32 to);
// The flight from `from` to `to` as the cover counts read it, made once by a
// caller that counts the launchers about one flight in several runs.
struct CoveredFlight {
  u32 from = 0, to = 0;
  f64 ax = 0.0, ay = 0.0, dx = 0.0, dy = 0.0, h = 0.0, ends = 0.0, blast = 0.0;
};
CoveredFlight covered_flight(const TileMap& map, NukeKind kind, u32 from, u32 to);
u32 sams_covering_flight(const Match& match, std::span<const SamGuard> guards, const CoveredFlight& flight);

}  // namespace wq::sim
