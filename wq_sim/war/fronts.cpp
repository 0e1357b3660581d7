#include "wq_sim/war/fronts.h"

#include "wq_sim/fortress/fortress_sway.h"

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::sim {

std::span<const u32> front_rows_near(const TileMap& map, const TileSet& front, u32 tile, u64 rows) {
  const std::span<const u32> all(front.begin(), front.end());
  const i64 cy = map.y_of(tile), reach = static_cast<i64>(std::min<u64>(rows, map.height));
  const u64 first_row = static_cast<u64>(std::max<i64>(cy - reach, 0));
  const u64 end_row = static_cast<u64>(std::min<i64>(cy + reach, i64{map.height} - 1)) + 1;
  const u64 w = map.width;
  const auto from = std::lower_bound(all.begin(), all.end(), first_row * w, [](u32 t, u64 v) { return t < v; });
  const auto to = std::lower_bound(from, all.end(), end_row * w, [](u32 t, u64 v) { return t < v; });
  return all.subspan(static_cast<usize>(from - all.begin()), static_cast<usize>(to - from));
}

std::optional<u32> front_tile_near(const TileMap& map, const TileSet& front, u32 t,
                                   std::optional<std::pair<f64, f64>> point) {
  std::optional<u32> best;
  u64 best_d = 0;
  for (u32 f : front) {
    if (point) {
      const f64 dx = static_cast<f64>(map.x_of(f)) + 0.5 - point->first;
      const f64 dy = static_cast<f64>(map.y_of(f)) + 0.5 - point->second;
      if (!(dx * dx + dy * dy <= 3600.0)) continue;
    }
    const u64 d = sq_tile_distance(map, f, t);
    if (!best || d < best_d) {
      best = f;
      best_d = d;
    }
  }
  return best;
}

namespace {

// (key, tile) pairs in queue order: the smaller key first, then the smaller
// tile. The parts are combined without branches: which of two children goes
// first is as likely one way as the other.
bool before(const std::pair<i64, u32>& x, const std::pair<i64, u32>& y) {
  return (x.first < y.first) | ((x.first == y.first) & (x.second < y.second));
}

// Puts the item into the hole at `at` and lets it sink below every child that
// goes before it (the children it passes move up into the hole). The hole
// first runs down to a leaf along the children that go first, then climbs
// back while the item goes before the parent: the item ends where a sink that
// stops at the first child not before it leaves it (an equal child it passes
// is the same pair), at one comparison per level on the way down.
void sift_down(std::vector<std::pair<i64, u32>>& heap, usize at, const std::pair<i64, u32> item) {
  std::pair<i64, u32>* const h = heap.data();
  const usize n = heap.size();
  const usize top = at;
  // Down while both children are there, then to a last lone child.
  std::pair<i64, u32>* hole = h + at;
  usize child = 2 * at + 1;
  while (child + 1 < n) {
    // The children of both children lie side by side: fetch them while these
    // two are compared.
    const usize grand = 2 * child + 1;
    if (grand < n) __builtin_prefetch(h + grand);
    std::pair<i64, u32>* const pair = h + child;
    const usize right = before(pair[1], pair[0]) ? 1 : 0;
    *hole = pair[right];
    hole = pair + right;
    child = grand + 2 * right;
  }
  if (child < n) {
    *hole = h[child];
    hole = h + child;
  }
  at = static_cast<usize>(hole - h);
  while (at > top) {
    const usize parent = (at - 1) / 2;
    if (!before(item, h[parent])) break;
    h[at] = h[parent];
    at = parent;
  }
  h[at] = item;
}

// The land height's share of a tile's key: 0 for water, 0.5, 0.75 or 1 by height.
f64 height_term(u8 terrain) {
  if ((terrain & LAND_BIT) == 0) return 0.0;
  const u8 height = terrain & MAGNITUDE_MASK;
  if (height <= 9) return 0.5;
  if (height <= 19) return 0.75;
  return 1.0;
}

}  // namespace

f64 wanderburg_full_health(u32 level) {
  const u32 above = level == 0 ? 0 : std::min(level - 1, u32{2});
  return 40'000.0 + 15'000.0 * static_cast<f64>(above);
}

bool wanderburg_ready(const Match& match, const Unit& unit) {
  const auto* f = unit.data.get_if<UnitData::Fortress>();
  if (f == nullptr) return true;
  return match.tick >= std::max(f->stunned_until, f->blast_cold_until) && match.tick >= f->ready_at;
}

bool fortress_battle_ready(const Match& match, const Unit& unit) {
  const auto* f = unit.data.get_if<UnitData::Fortress>();
  return unit.alive && unit.kind == UnitKind::Fortress && f != nullptr && wanderburg_ready(match, unit) &&
         f->health > 0.2 * wanderburg_full_health(f->level);
}

ReadyList fortresses_ready_by_realm(const Match& match) {
  std::vector<u32> wanderburgs;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const Unit& u = match.units[slot];
    if (u.alive && u.kind == UnitKind::Fortress) wanderburgs.push_back(slot);
  }
  return fortresses_ready_by_realm(match, wanderburgs);
}

ReadyList fortresses_ready_by_realm(const Match& match, std::span<const u32> wanderburgs) {
  ReadyList list;
  list.tiles.assign(match.players.size(), std::nullopt);
  for (const u32 slot : wanderburgs) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.kind != UnitKind::Fortress || u.owner >= list.tiles.size() || list.tiles[u.owner]) continue;
    if (!fortress_battle_ready(match, u)) continue;
    list.tiles[u.owner] = u.tile;
  }
  for (u64 i = 0; i < match.space->breaches.size(); ++i) {
    const Breach& b = match.space->breaches[i];
    if (b.ends < match.tick || b.unit >= match.units.size()) continue;
    const Unit& u = match.units[b.unit];
    if (!u.alive || u.kind != UnitKind::Fortress || u.owner != b.realm || !wanderburg_ready(match, u)) continue;
    list.breaches.push_back(BreachItem{.owner = b.realm, .victim = b.victim, .index = i});
  }
  return list;
}

PairContext pair_entries(const ReadyList& ready, u16 attacker, u16 victim, bool with_breaches) {
  PairContext c;
  if (attacker < ready.tiles.size()) c.fortress = ready.tiles[attacker];
  if (with_breaches) {
    for (const BreachItem& b : ready.breaches) {
      if (b.owner == attacker && b.victim == victim) c.breaches.push_back(b.index);
    }
  }
  return c;
}

f64 fortress_cost_shift(const TileMap& map, bool attacker_ready, u32 attacker_tile, bool defender_ready,
                        u32 defender_tile, u32 tile) {
  f64 shift = 0.0;
  if (attacker_ready && within_thirty(map.width, attacker_tile, tile)) shift += 0.3;
  if (defender_ready && within_thirty(map.width, defender_tile, tile)) shift -= 0.3;
  return shift;
}

bool in_breaches(std::span<const Breach> breaches, std::span<const u64> indices, u32 tile) {
  for (u64 i : indices) {
    if (i < breaches.size() && std::binary_search(breaches[i].tiles.begin(), breaches[i].tiles.end(), tile)) {
      return true;
    }
  }
  return false;
}

u32 fortress_speedup(const Match& match, const PairContext& context, u32 tile) {
  if (in_breaches(match.space->breaches, context.breaches, tile)) return 60;
  if (context.fortress && within_thirty(match.map->width, *context.fortress, tile)) return 40;
  return 0;
}

FortressEffects fortress_effects_at(const Match& match, u32 tile, u16 attacker, u16 defender) {
  const ReadyList ready = fortresses_ready_by_realm(match);
  const auto ready_tile = [&ready](u16 realm) {
    return realm < ready.tiles.size() ? ready.tiles[realm] : std::optional<u32>{};
  };
  const std::optional<u32> a = ready_tile(attacker);
  FortressEffects fx;
  if (a && within_thirty(match.map->width, *a, tile)) fx.speedup = 40;
  if (defender == 0) return fx;
  const std::optional<u32> d = ready_tile(defender);
  fx.cost_shift = fortress_cost_shift(*match.map, a.has_value(), a.value_or(0), d.has_value(), d.value_or(0), tile);
  for (const BreachItem& b : ready.breaches) {
    if (b.owner != attacker || b.victim != defender) continue;
    const Breach& breach = match.space->breaches[b.index];
    if (!std::binary_search(breach.tiles.begin(), breach.tiles.end(), tile)) continue;
    fx.in_breach = true;
    fx.latest_end = std::max(fx.latest_end, breach.ends);
  }
  return fx;
}

std::optional<FortressSway> fortress_sway_at(const Match& match, u16 attacker, u16 defender, u32 tile) {
  const FortressEffects fx = fortress_effects_at(match, tile, attacker, defender);
  const u32 lead = fx.in_breach ? 60 : fx.speedup;
  if (fx.cost_shift == 0.0 && lead == 0 && !fx.in_breach) return std::nullopt;
  return FortressSway{fx.cost_shift, lead, fx.in_breach, fx.latest_end};
}

bool fortress_command_ready(const Match& match, const Breach& breach) {
  if (match.tick > breach.ends || breach.unit >= match.units.size()) return false;
  const Unit& u = match.units[breach.unit];
  return u.alive && u.kind == UnitKind::Fortress && u.owner == breach.realm && wanderburg_ready(match, u);
}

namespace {

// `queue_attack_tile` for a tile whose column is known.
void queue_tile_at(const Match& match, AttackState& attack, u32 tile, u32 x, const PairContext& context) {
  const TileMap& map = *match.map;
  const u16* owner = match.tile_owner.data();
  const u16 a = attack.attacker;
  u32 owned = 0;
  for_each_neighbour_at(map, tile, x, [&](u32 n) { owned += owner[n] == a ? 1 : 0; });
  const f64 g = static_cast<f64>(owned);
  const f64 h = height_term(map.terrain[tile]);
  f64 l = 0.0;
  if (context.fortress && within_thirty(map.width, *context.fortress, tile)) l = 40.0;
  if (!context.breaches.empty() && in_breaches(match.space->breaches, context.breaches, tile)) l = 60.0;
  MatchRng rng{attack.rng};
  const u64 r = rng.next_u64() % 7;
  attack.rng = rng.s;
  const f64 key = (static_cast<f64>(match.tick) + (1.0 - 0.5 * g + h) * (10.0 + static_cast<f64>(r)) - l) * 1024.0;

  // Push, then let the new item rise above its parent while it goes first (the
  // parents it passes move down into the hole it leaves).
  std::vector<std::pair<i64, u32>>& heap = attack.queue;
  const std::pair<i64, u32> item{sat_cast<i64>(key), tile};
  heap.push_back(item);
  usize at = heap.size() - 1;
  while (at > 0) {
    const usize parent = (at - 1) / 2;
    if (!before(item, heap[parent])) break;
    heap[at] = heap[parent];
    at = parent;
  }
  heap[at] = item;
  attack.front.add(tile);
}

// The neighbour at `n` (column `nx`) joins the queue when it is the target's
// open land and, for a led attack, within 30 tiles of its Wanderburg's tile.
void offer_neighbour(const Match& match, AttackState& attack, u32 n, u32 nx, const PairContext& context) {
  const TileMap& map = *match.map;
  if (match.tile_owner[n] != attack.target || !map.is_land(n) || tile_closed(match, n)) return;
  if (attack.lead != LEAD_PLAIN && !within_thirty(map.width, n, attack.lead_tile)) return;
  queue_tile_at(match, attack, n, nx, context);
}

// How many border tiles ahead a front built anew fetches the lines it reads.
constexpr usize BORDER_AHEAD = 8;

}  // namespace

void queue_attack_tile(const Match& match, AttackState& attack, u32 tile, const PairContext& context) {
  queue_tile_at(match, attack, tile, match.map->x_of(tile), context);
}

void breach_front_tiles(const Match& match, AttackState& attack, std::span<const u32> tiles,
                        const PairContext& context) {
  std::vector<u32> again;
  for (u32 t : attack.front) {
    if (match.tile_owner[t] == attack.target && std::binary_search(tiles.begin(), tiles.end(), t)) again.push_back(t);
  }
  for (u32 t : again) queue_attack_tile(match, attack, t, context);
}

std::optional<std::pair<i64, u32>> pop_attack_tile(AttackState& attack) {
  std::vector<std::pair<i64, u32>>& heap = attack.queue;
  if (heap.empty()) return std::nullopt;
  const std::pair<i64, u32> top = heap.front();
  // The last item goes to the root and sinks.
  const std::pair<i64, u32> item = heap.back();
  heap.pop_back();
  if (!heap.empty()) sift_down(heap, 0, item);
  return top;
}

void drop_front_tiles(AttackState& attack, std::span<const u32> sorted_tiles) {
  const auto listed = [sorted_tiles](u32 t) { return std::binary_search(sorted_tiles.begin(), sorted_tiles.end(), t); };
  bool dropped = false;
  for (u32 t : sorted_tiles) dropped = attack.front.erase(t) || dropped;
  std::vector<std::pair<i64, u32>>& heap = attack.queue;
  const usize before_size = heap.size();
  std::erase_if(heap, [&](const std::pair<i64, u32>& item) { return listed(item.second); });
  if (!dropped && heap.size() == before_size) return;
  for (usize parent = heap.size() / 2; parent-- > 0;) sift_down(heap, parent, heap[parent]);
}

void push_neighbours(const Match& match, AttackState& attack, u32 tile, const PairContext& context) {
  push_neighbours_at(match, attack, tile, match.map->x_of(tile), context);
}

void push_neighbours_at(const Match& match, AttackState& attack, u32 tile, u32 x, const PairContext& context) {
  const TileMap& map = *match.map;
  const u32 w = map.width;
  WQ_ASSERT(tile < map.tile_count() && x < w, "tile outside the map");
  // Left, right, up, down, as `neighbour_list` gives them.
  if (x > 0) offer_neighbour(match, attack, tile - 1, x - 1, context);
  if (x + 1 < w) offer_neighbour(match, attack, tile + 1, x + 1, context);
  if (tile >= w) offer_neighbour(match, attack, tile - w, x, context);
  if (u64{tile} + w < map.tile_count()) offer_neighbour(match, attack, tile + w, x, context);
}

// A front built anew takes many tiles in no order: they are sorted in once.
void build_plain_front(const Match& match, AttackState& attack) {
  attack.queue.clear();
  attack.front.clear();
  const PairContext context = pair_entries(fortresses_ready_by_realm(match), attack.attacker, attack.target);
  if (attack.attacker >= match.players.size()) return;
  attack.front.hold();
  const std::span<const u32> border = border_tiles(match, attack.attacker);
  for (usize i = 0; i < border.size(); ++i) {
    if (i + BORDER_AHEAD < border.size()) prefetch_around(match, border[i + BORDER_AHEAD]);
    push_neighbours(match, attack, border[i], context);
  }
  attack.front.settle();
}

void rebuild_led_front(const Match& match, AttackState& attack, const PairContext& context) {
  attack.queue.clear();
  attack.front.clear();
  if (attack.lead == LEAD_PLAIN) return;
  attack.front.hold();
  for (u32 tile : ring_border_tiles(match, attack.attacker, attack.target, attack.lead_tile)) {
    push_neighbours(match, attack, tile, context);
  }
  attack.front.settle();
}

std::vector<u32> ring_border_tiles(const Match& match, u16 a, u16 b, u32 centre) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre);
  const i64 y0 = std::max<i64>(cy - 30, 0), y1 = std::min<i64>(cy + 30, i64{map.height} - 1);
  const i64 x0 = std::max<i64>(cx - 30, 0), x1 = std::min<i64>(cx + 30, i64{map.width} - 1);
  std::vector<u32> tiles;
  for (i64 y = y0; y <= y1; ++y) {
    for (i64 x = x0; x <= x1; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 900) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (match.tile_owner[t] != a) continue;
      const NeighbourList around = neighbour_list(map, t);
      for (u32 n : neighbour_slice(around)) {
        if (match.tile_owner[n] == b && map.is_land(n)) {
          tiles.push_back(t);
          break;
        }
      }
    }
  }
  return tiles;
}

}  // namespace wq::sim
