#pragma once
// The fronts of attacks: which target tiles an attack may take next and in
// which order. A plain attack's front grows from its attacker's whole border, a
// Wanderburg-led attack's from the attacker's ground within 30 tiles of its
// Wanderburg, and every tile taken adds the target's tiles next to it. Each
// tile enters through `queue_attack_tile`, which gives it its priority key.
//
// Also the Wanderburgs' effects on fronts: the ready Wanderburg of each realm,
// the live breaches of their shots, the cost shift and speed-up near them.
//
// Within 30 tiles is always dx² + dy² ≤ 900 on the tile grid. Neighbours are
// taken left, right, up, down.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tile_set.h"

namespace wq::sim {

// The run of an ascending front (an attack's `front`) whose tiles lie on the
// rows within `rows` of the tile's row, clipped to the map: found by halving
// search, so that a look near one tile passes over the rest of a long front.
std::span<const u32> front_rows_near(const TileMap& map, const TileSet& front, u32 tile, u64 rows);

// The front tile nearest tile t (dx² + dy² on the grid; the first in
// ascending order on equal distance). With a point, only the front tiles whose
// centre lies within 60 of it count, so a point far from the front finds
// none even when the front is not empty.
std::optional<u32> front_tile_near(const TileMap& map, const TileSet& front, u32 t,
                                   std::optional<std::pair<f64, f64>> point);

// ---------------------------------------------------------------- Wanderburgs

// Full health of a Wanderburg at a level: 40,000 + 15,000 per level above the
// first, up to level 3.
f64 wanderburg_full_health(u32 level);

// A live Wanderburg is ready when it has no Wanderburg state, or when the tick
// has passed its stun, its blast cooling and its yard time.
bool wanderburg_ready(const Match& match, const Unit& unit);
// A live Wanderburg ready, as above, and holding more than a fifth of its full
// health: one that may lead its realm's fight.
bool fortress_battle_ready(const Match& match, const Unit& unit);

// One live breach of a Wanderburg's shot: its owner, its victim and its place
// in the match's `breaches`.
struct BreachItem {
  u16 owner = 0;
  u16 victim = 0;
  u64 index = 0;
  friend bool operator==(const BreachItem&, const BreachItem&) = default;
};

// Per realm id, the tile of its first live Wanderburg (unit order) that is
// ready and above a fifth of its full health; and the live breaches in list
// order (their Wanderburg live, of the breach's owner and ready).
struct ReadyList {
  std::vector<std::optional<u32>> tiles;
  std::vector<BreachItem> breaches;
};
ReadyList fortresses_ready_by_realm(const Match& match);
// The same from the slots of the live Wanderburgs, ascending (a post list's
// `wanderburgs`, made while the units stand as they are).
ReadyList fortresses_ready_by_realm(const Match& match, std::span<const u32> wanderburgs);

// What an attack of A on V knows of the Wanderburgs while it queues tiles: A's
// ready Wanderburg and the places in `breaches` of A's live breaches on V.
struct PairContext {
  std::optional<u32> fortress;
  std::vector<u64> breaches;
  friend bool operator==(const PairContext&, const PairContext&) = default;
};
PairContext pair_entries(const ReadyList& ready, u16 attacker, u16 victim, bool with_breaches = true);

// +0.3 when the attacker's ready Wanderburg stands within 30 tiles of the tile,
// -0.3 when the defender's does; both or none give 0.
f64 fortress_cost_shift(const TileMap& map, bool attacker_ready, u32 attacker_tile, bool defender_ready,
                        u32 defender_tile, u32 tile);

// 0, 40 or 60 ticks: 40 near the attacker's ready Wanderburg, 60 in one of the
// context's breaches.
u32 fortress_speedup(const Match& match, const PairContext& context, u32 tile);

// The tile lies among the struck tiles of one of the given breaches.
bool in_breaches(std::span<const Breach> breaches, std::span<const u64> indices, u32 tile);

// The figures of an attack step at a tile, for the staged scenes: whether it
// lies in an attacker-on-defender breach and the latest end of those, the cost
// shift and the speed-up of the attacker's ready Wanderburg.
struct FortressEffects {
  bool in_breach = false;
  u32 latest_end = 0;
  f64 cost_shift = 0.0;
  u32 speedup = 0;
  friend bool operator==(const FortressEffects&, const FortressEffects&) = default;
};
FortressEffects fortress_effects_at(const Match& match, u32 tile, u16 attacker, u16 defender);

// The breach is still live: not past its end, its Wanderburg live, of its
// owner and ready.
bool fortress_command_ready(const Match& match, const Breach& breach);

// ---------------------------------------------------------------- queue and front

// Puts the tile into the attack's queue with its key (one draw of the attack's
// own generator) and into its front. Sooner for tiles with more of the
// attacker's neighbours and for low land; 40 ticks sooner near the attacker's
// ready Wanderburg, 60 in a breach.
void queue_attack_tile(const Match& match, AttackState& attack, u32 tile, const PairContext& context);

// A fresh breach reaches the attack at once: each of its front tiles that the
// target still owns and that lies in `tiles` (ascending) is queued again with
// the context, in front order.
void breach_front_tiles(const Match& match, AttackState& attack, std::span<const u32> tiles,
                        const PairContext& context);

// Takes the smallest (key, tile) off the queue; none when it is empty. The
// front set is left to the caller.
std::optional<std::pair<i64, u32>> pop_attack_tile(AttackState& attack);

// Takes the tiles of the ascending list out of the attack's front and queue;
// the queue keeps its other entries in a valid order (the kept entries in their
// array order, then settled from the last parent up).
void drop_front_tiles(AttackState& attack, std::span<const u32> sorted_tiles);

// Fetches what queueing the neighbours of a tile reads: the owners from two
// rows above to two rows below it (its neighbours and theirs) and the terrain
// of its row and of the rows beside it. Only a hint. Always inlined: a call of
// a function that only fetches counts as free of effects, and the compiler
// drops it.
[[gnu::always_inline]] inline void prefetch_around(const Match& match, u32 tile) {
  const u64 w = match.map->width, n = match.tile_owner.size(), t = tile;
  const u16* owner = match.tile_owner.data();
  const u8* terrain = match.map->terrain.data();
  // Rows above the first wrap past the end and are left out.
  for (const u64 at : {t - 2 * w, t - w, t, t + w, t + 2 * w}) {
    if (at < n) __builtin_prefetch(owner + at);
  }
  for (const u64 at : {t - w, t, t + w}) {
    if (at < n) __builtin_prefetch(terrain + at);
  }
}

// Queues the target's land next to the tile that is not closed; a led attack
// only within 30 tiles of its Wanderburg's tile.
void push_neighbours(const Match& match, AttackState& attack, u32 tile, const PairContext& context);
// The same for a tile whose column `x` the caller has at hand.
void push_neighbours_at(const Match& match, AttackState& attack, u32 tile, u32 x, const PairContext& context);

// Empties the queue and front, then queues the target's tiles next to the
// attacker's border.
void build_plain_front(const Match& match, AttackState& attack);

// Empties the queue and front; for a led attack then queues the target's tiles
// next to the attacker's ground within its Wanderburg's ring.
void rebuild_led_front(const Match& match, AttackState& attack, const PairContext& context);

// A's tiles within 30 tiles of the centre that have a land neighbour owned by
// B, in row-major order.
std::vector<u32> ring_border_tiles(const Match& match, u16 a, u16 b, u32 centre);

}  // namespace wq::sim
