#include "wq_sim/outsiders/outsider_kit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <iterator>
#include <functional>
#include <limits>
#include <memory>

#include "wq_sim/bots/orderings.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/navy.h"

namespace wq::sim {

// What the walk of a survey leaves beside its entries: where each depth
// begins, the seed (its place among the seeds) each entry of the first three
// depths comes from, the sites it did not reach, and the sites with their depth.
struct KitWalk {
  std::vector<usize> levels;
  std::vector<u32> near_seed;
  std::vector<u32> unreached;
  KitSites sites;
};

namespace {

constexpr u32 UNREACHED = std::numeric_limits<u32>::max();
constexpr i32 PLACE_RADIUS = 12;
constexpr u32 KIT_PLANES = 30;
constexpr f64 BRUTAL_SILO_GOLD = 5'000'000.0;

// One row of the kit table per arrival era.
struct KitRow {
  u32 cities, posts, sams, airports, silos, nukes, city_level;
};
constexpr std::array<KitRow, 4> KIT_ROWS{{
    {4, 6, 0, 0, 0, 0, 1},
    {8, 12, 2, 2, 2, 2, 1},
    {10, 16, 3, 3, 3, 6, 2},
    {12, 20, 4, 4, 3, 9, 2},
}};

// The row whose anchor (3000, 6000, 9000, 12000) lies nearest; the earlier on a tie.
usize kit_row(u32 tick) {
  usize best = 0;
  const auto gap = [tick](usize row) {
    const u32 at = 3000 * static_cast<u32>(row + 1);
    return tick > at ? tick - at : at - tick;
  };
  for (usize r = 1; r < KIT_ROWS.size(); ++r) {
    if (gap(r) < gap(best)) best = r;
  }
  return best;
}

i64 dist2(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)}, dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return dx * dx + dy * dy;
}

// Some tally entry (of the kind, when given) lies closer than `limit`.
bool tally_near(const Match& m, const KitTally& tally, u32 tile, f64 limit, std::optional<UnitKind> kind = {}) {
  for (const auto& [k, t] : tally.placed) {
    if (kind && k != *kind) continue;
    if (det_sqrt(static_cast<f64>(dist2(*m.map, t, tile))) < limit) return true;
  }
  return false;
}

std::optional<u32> site_depth(const KitSites& sites, u32 tile) {
  const auto it = std::lower_bound(sites.tiles.begin(), sites.tiles.end(), tile);
  if (it == sites.tiles.end() || *it != tile) return std::nullopt;
  return sites.depth[static_cast<usize>(it - sites.tiles.begin())];
}

const Outsider* outsider_kit_cast_entry(const Match& m, usize index) {
  if (!m.settings.outsiders || index >= m.settings.outsiders->cast.size()) return nullptr;
  return &m.settings.outsiders->cast[index];
}

bool brutal(const Match& m) { return m.settings.outsiders && m.settings.outsiders->strength == Strength::Brutal; }

u32 tally_count(const KitTally& tally, UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return tally.cities;
    case UnitKind::DefensePost: return tally.posts;
    case UnitKind::SamLauncher: return tally.sams;
    case UnitKind::Airport: return tally.airports;
    case UnitKind::MissileSilo: return tally.silos;
    case UnitKind::Port: return tally.ports;
    default: return 0;
  }
}

void count_placed(KitTally& tally, UnitKind kind) {
  switch (kind) {
    case UnitKind::City: ++tally.cities; break;
    case UnitKind::DefensePost: ++tally.posts; break;
    case UnitKind::SamLauncher: ++tally.sams; break;
    case UnitKind::Airport: ++tally.airports; break;
    case UnitKind::MissileSilo: ++tally.silos; break;
    case UnitKind::Port: ++tally.ports; break;
    default: break;
  }
}

// The tiles a realm faces from its arrival land, with the realm (0 for free land).
struct BorderPair {
  u32 tile;
  u16 target;
};

bool faced(const Match& m, u16 me, u32 t) {
  const TileMap& map = *m.map;
  if (!map.is_land(t) || m.tile_owner[t] == me || tile_closed_or_protected(m, t)) return false;
  const u16 owner = m.tile_owner[t];
  return owner == 0 || owner >= m.players.size() || !m.players[owner].outsider;
}

template <typename Visit>
void for_neighbours(const TileMap& map, u32 t, Visit&& visit) {
  const u32 x = map.x_of(t), y = map.y_of(t);
  if (x > 0) visit(t - 1);
  if (x + 1 < map.width) visit(t + 1);
  if (y > 0) visit(t - map.width);
  if (y + 1 < map.height) visit(t + map.width);
}

// The survey of the arrival land: every owned tile reached from the border
// pairs, breadth first (the entries, in the order the walk reaches them), the
// depth of every site, where each depth's run of entries begins, and the target
// each entry inherits for the first three depths (the ones a kit reads).
struct Survey {
  std::span<const u32> entries;
  std::span<const usize> levels;             // the first entry of each depth, then the count of entries
  std::vector<u16> targets_near;             // the targets of the entries of depths 0 to 2
  std::vector<std::pair<u16, u32>> targets;  // realms first, by count, then id; free land last
  std::span<const u32> unreached;            // the sites the walk did not reach, in site order
  const KitSites* sites = nullptr;           // the walk's own, or those of the zone's plan
};

// What the surveys of one arrival share, so that each walks memory the one
// before it already used: a bit per tile (set for the surveyed realm's tiles
// not reached yet, clear between surveys), a bit per tile of the land with a
// running count per word (to find a land tile's place in the land list), the
// walk's queue of tiles and the survey's own lists.
struct SurveyScratch {
  std::vector<u64> open;
  std::vector<u64> land;
  std::vector<u32> rank;
  std::unique_ptr<u32[]> queue;
  usize queue_room = 0;
  std::vector<BorderPair> pairs;
  std::vector<u32> seeds;
  KitWalk walk;
  Survey survey;
};

// The set bits of a word, in plain arithmetic (no library call where the
// target has no instruction for it).
u32 bit_count(u64 v) {
  v -= (v >> 1) & 0x5555555555555555ull;
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<u32>((v * 0x0101010101010101ull) >> 56);
}

// Walks the realm's tiles from the seeds (tiles of the realm, in order) into
// `scratch.walk` and the queue, the entries; returns their count. The sites
// are `scratch.walk.sites.tiles`. With `holds_just_land` the realm is taken to
// hold the sites and nothing else (a zone's plan, made before the realm holds
// anything); the sites must then run ascending without a repeat.
usize walk_kit_land(const Match& m, u16 me, std::span<const u32> seeds, bool holds_just_land, SurveyScratch& scratch) {
  const TileMap& map = *m.map;
  KitWalk& w = scratch.walk;
  w.levels.clear();
  w.near_seed.clear();
  w.unreached.clear();
  const std::vector<u32>& land = w.sites.tiles;
  const usize count = map.tile_count();
  const u32 width = map.width;
  const usize words = (count + 63) / 64;
  // The land ascending without a repeat, as an arrival leaves it: its bits
  // give each tile's place in the list. Otherwise the depths come from a
  // plane of the map's size.
  const bool ranked = std::adjacent_find(land.begin(), land.end(), std::greater_equal<u32>()) == land.end();
  WQ_ASSERT(ranked || !holds_just_land, "a zone's plan over land that does not run ascending");
  if (scratch.open.size() != words) {
    scratch.open.assign(words, 0);
    scratch.land.assign(words, 0);
    scratch.rank.assign(words, 0);
  }
  u64* const open = scratch.open.data();
  u64* const in_land = scratch.land.data();
  u32* const rank = scratch.rank.data();
  const auto bit = [](const u64* bits, u32 t) { return (bits[t >> 6] >> (t & 63) & 1) != 0; };
  // The words the land touches (when ranked).
  const usize first = land.empty() ? 0 : land.front() >> 6, last = land.empty() ? 0 : (land.back() >> 6) + 1;
  if (ranked) {
    for (u32 t : land) in_land[t >> 6] |= u64{1} << (t & 63);
    u32 before = 0;
    for (usize word = first; word < last; ++word) {
      rank[word] = before;
      before += bit_count(in_land[word]);
    }
  }
  // The realm's tiles, each a bit: those of the land when the land is all the
  // realm holds (as after its arrival), else those the owner plane gives. A
  // bit goes when the walk reaches its tile.
  const bool all_of_it = ranked && (holds_just_land || m.players[me].tiles == land.size());
  usize room = 0;
  if (all_of_it) {
    std::copy(in_land + first, in_land + last, open + first);
    room = land.size();
  } else {
    for (u32 t = 0; t < count; ++t) {
      if (m.tile_owner[t] != me) continue;
      open[t >> 6] |= u64{1} << (t & 63);
      ++room;
    }
  }
  // A tile reached is written to the queue's end before its bit is read, so
  // the queue keeps a word of room beyond the tiles.
  if (scratch.queue_room < room + 1) {
    scratch.queue = std::make_unique_for_overwrite<u32[]>(room + 1);
    scratch.queue_room = room + 1;
  }
  u32* const queue = scratch.queue.get();
  // A step to the left or the right leaves its row only from the first or
  // the last column; unless the realm holds a tile at both ends of such a
  // step (or the map's first or last tile, where the step would leave the
  // map), that step reaches no realm tile and the walk needs no column.
  bool edges = width == 0 || (count > 0 && (bit(open, 0) || bit(open, static_cast<u32>(count - 1))));
  for (u32 y = 1; y < map.height && !edges; ++y) {
    edges = bit(open, y * width - 1) && bit(open, y * width);
  }
  w.sites.depth.assign(land.size(), UNREACHED);
  u32* const depth_of = w.sites.depth.data();
  // Breadth first, depth by depth, the queue the entries themselves (a tile is
  // met in the order it is reached); the left, right, upper and lower
  // neighbour in turn.
  usize n = 0;
  for (usize p = 0; p < seeds.size(); ++p) {
    const u32 seed = seeds[p];
    const u64 b = u64{1} << (seed & 63);
    if ((open[seed >> 6] & b) == 0) continue;
    open[seed >> 6] &= ~b;
    queue[n++] = seed;
    w.near_seed.push_back(static_cast<u32>(p));
  }
  usize head = 0;
  for (u32 depth = 0; head < n; ++depth) {
    w.levels.push_back(head);
    const usize end = n;
    const bool near = depth < 2;
    for (; head < end; ++head) {
      const u32 t = queue[head];
      if (ranked && bit(in_land, t)) {
        const u64 below = in_land[t >> 6] & ((u64{1} << (t & 63)) - 1);
        depth_of[rank[t >> 6] + bit_count(below)] = depth;
      }
      bool left = true, right = true;
      if (edges) {
        const u32 x = t % width;
        left = x > 0;
        right = x + 1 < width;
      }
      if (near) {
        const u32 from = w.near_seed[head];
        const auto reach = [&](u32 nb) {
          const u64 b = u64{1} << (nb & 63);
          if ((open[nb >> 6] & b) == 0) return;
          open[nb >> 6] &= ~b;
          queue[n++] = nb;
          w.near_seed.push_back(from);
        };
        if (left) reach(t - 1);
        if (right) reach(t + 1);
        if (t >= width) reach(t - width);
        if (u64{t} + width < count) reach(t + width);
      } else {
        const auto reach = [&](u32 nb) {
          const u64 word = open[nb >> 6];
          queue[n] = nb;
          n += static_cast<usize>(word >> (nb & 63) & 1);
          open[nb >> 6] = word & ~(u64{1} << (nb & 63));
        };
        if (left) reach(t - 1);
        if (right) reach(t + 1);
        if (t >= width) reach(t - width);
        if (u64{t} + width < count) reach(t + width);
      }
    }
  }
  w.levels.push_back(n);
  if (!ranked) {
    std::vector<u32> plane(count, UNREACHED);
    for (usize d = 0; d + 1 < w.levels.size(); ++d) {
      for (usize k = w.levels[d]; k < w.levels[d + 1]; ++k) plane[queue[k]] = static_cast<u32>(d);
    }
    for (usize i = 0; i < land.size(); ++i) depth_of[i] = plane[land[i]];
  }
  if (all_of_it) {
    // The bits left are the land the walk did not reach, ascending.
    for (usize word = first; word < last; ++word) {
      for (u64 bits = open[word]; bits != 0; bits &= bits - 1) {
        w.unreached.push_back(static_cast<u32>(word * 64 + static_cast<usize>(std::countr_zero(bits))));
      }
    }
    std::fill(open + first, open + last, 0);
  } else {
    for (usize i = 0; i < land.size(); ++i) {
      if (depth_of[i] == UNREACHED) w.unreached.push_back(land[i]);
    }
    std::fill(scratch.open.begin(), scratch.open.end(), 0);
  }
  if (ranked) std::fill(in_land + first, in_land + last, 0);
  return n;
}

}  // namespace

// The survey of a zone made when the match is built, for the realm holding
// the zone's tiles less the walls and nothing else, with the seeds the walk
// would start from if the land around stands as it was then. An arrival takes
// it only when the realm holds just that land and its seeds are the same: the
// walk then goes exactly as it went here.
struct ZoneSurveyPlan {
  u32 width = 0;
  usize tiles = 0;
  std::vector<u32> skipped;  // the zone's tiles outside the land, in zone order
  std::vector<u32> seeds;
  std::vector<u32> entries;
  KitWalk walk;  // its sites are the land
};

// One plan per outsider record (none for a record whose zone the arrival does
// not claim whole).
struct ArrivalPlans {
  std::vector<std::optional<ZoneSurveyPlan>> zones;
};

namespace {

// The zone's plan holds at the survey: the zone is the plan's land and the
// tiles it skipped, the realm holds every tile of that land and no other.
bool zone_plan_holds(const Match& m, u16 me, std::span<const u32> home, const ZoneSurveyPlan& plan) {
  const std::vector<u32>& land = plan.walk.sites.tiles;
  if (plan.width != m.map->width || plan.tiles != m.map->tile_count() || m.players[me].tiles != land.size() ||
      home.size() != land.size() + plan.skipped.size()) {
    return false;
  }
  const u16* const owner = m.tile_owner.data();
  const usize n = m.tile_owner.size();
  usize j = 0, k = 0;
  for (u32 t : home) {
    const bool mine = t < n && owner[t] == me;
    if (j < land.size() && land[j] == t) {
      if (!mine) return false;
      ++j;
    } else if (k < plan.skipped.size() && plan.skipped[k] == t) {
      if (mine) return false;
      ++k;
    } else {
      return false;
    }
  }
  return j == land.size() && k == plan.skipped.size();
}

const ZoneSurveyPlan* zone_plan_of(const Match& m, u16 me) {
  if (!m.arrival_plans) return nullptr;
  for (usize i = 0; i < m.modes->outsider_state.size() && i < m.arrival_plans->zones.size(); ++i) {
    if (m.modes->outsider_state[i].realm == me && m.arrival_plans->zones[i]) return &*m.arrival_plans->zones[i];
  }
  return nullptr;
}

// The realm's border pairs over the land: its border tiles in the land that
// face another realm or free land, each with the lowest realm it faces (0 for
// free land only); with none, the land's shore tiles facing nobody.
void kit_border_pairs(const Match& m, u16 me, std::span<const u32> land, bool land_is_all, std::vector<BorderPair>& pairs) {
  const TileMap& map = *m.map;
  pairs.clear();
  for (u32 t : border_tiles(m, me)) {
    if (!land_is_all && !std::binary_search(land.begin(), land.end(), t)) continue;
    bool counts = false;
    std::optional<u16> owned;
    for_neighbours(map, t, [&](u32 n) {
      if (!faced(m, me, n)) return;
      counts = true;
      const u16 owner = m.tile_owner[n];
      if (owner != 0 && (!owned || owner < *owned)) owned = owner;
    });
    if (counts) pairs.push_back({t, owned.value_or(0)});
  }
}

// The targets of the pairs: realms first, by count, then id; free land last.
void kit_targets(std::span<const BorderPair> pairs, std::vector<std::pair<u16, u32>>& targets) {
  targets.clear();
  for (const BorderPair& p : pairs) {
    auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& e) { return e.first == p.target; });
    if (it == targets.end()) {
      targets.emplace_back(p.target, 1);
    } else {
      ++it->second;
    }
  }
  order_figures_realms_first(targets);
}

// The shore tiles of the land, each facing nobody: the seeds of a land that faces no one.
void kit_shore_pairs(const TileMap& map, std::span<const u32> land, std::vector<BorderPair>& pairs) {
  for (u32 t : land) {
    bool shore = false;
    for_neighbours(map, t, [&](u32 n) { shore |= !map.is_land(n); });
    if (shore) pairs.push_back({t, 0});
  }
}

// Surveys the realm's arrival land into `scratch.survey`; whether it took the
// zone's plan.
bool survey_arrival_land(const Match& m, u16 me, std::span<const u32> home, SurveyScratch& scratch) {
  Survey& s = scratch.survey;
  const ZoneSurveyPlan* plan = zone_plan_of(m, me);
  if (plan != nullptr && !zone_plan_holds(m, me, home, *plan)) plan = nullptr;
  // The home tiles the realm holds, each written and kept when held (the
  // plan's land when it holds).
  std::vector<u32>& own = scratch.walk.sites.tiles;
  if (plan == nullptr) {
    own.resize(home.size());
    usize held = 0;
    for (u32 t : home) {
      own[held] = t;
      held += t < m.tile_owner.size() && m.tile_owner[t] == me ? 1 : 0;
    }
    own.resize(held);
  }
  const std::span<const u32> land = plan != nullptr ? std::span<const u32>(plan->walk.sites.tiles) : own;
  std::vector<BorderPair>& pairs = scratch.pairs;
  kit_border_pairs(m, me, land, plan != nullptr, pairs);
  kit_targets(pairs, s.targets);
  if (pairs.empty()) kit_shore_pairs(*m.map, land, pairs);
  if (plan != nullptr &&
      !std::equal(pairs.begin(), pairs.end(), plan->seeds.begin(), plan->seeds.end(),
                  [](const BorderPair& p, u32 seed) { return p.tile == seed; })) {
    // The land around has changed since the plan: the walk goes afresh.
    plan = nullptr;
    own.assign(land.begin(), land.end());
  }
  const KitWalk* walk = &scratch.walk;
  if (plan != nullptr) {
    walk = &plan->walk;
    s.entries = plan->entries;
  } else {
    scratch.seeds.clear();
    for (const BorderPair& p : pairs) scratch.seeds.push_back(p.tile);
    const usize n = walk_kit_land(m, me, scratch.seeds, false, scratch);
    s.entries = {scratch.queue.get(), n};
  }
  s.levels = walk->levels;
  s.unreached = walk->unreached;
  s.sites = &walk->sites;
  s.targets_near.clear();
  for (u32 from : walk->near_seed) s.targets_near.push_back(pairs[from].target);
  return plan != nullptr;
}

// The first entry of the depth (the count of entries past the deepest).
usize level_start(const Survey& s, u64 depth) {
  return depth < s.levels.size() ? s.levels[static_cast<usize>(depth)] : s.entries.size();
}

// The survey's entries of depth [low, high]: one run, since the survey goes
// breadth first.
std::span<const u32> entries_between(const Survey& s, u32 low, u32 high) {
  const usize first = level_start(s, low), last = std::max(first, level_start(s, u64{high} + 1));
  return s.entries.subspan(first, last - first);
}

// Places the kind on accepted candidates until `wanted` stand, deep first: the
// sites the survey did not reach (ascending), then the survey deepest first;
// stops at the first candidate shallower than `floor`.
void place_deep_first(Match& m, u16 me, UnitKind kind, u32 level, u32 wanted, const Survey& s, u32 floor,
                      KitTally& tally) {
  const KitSites& sites = *s.sites;
  const auto go_on = [&](u32 t) {
    if (tally_count(tally, kind) >= wanted) return false;
    if (site_depth(sites, t).value_or(UNREACHED) < floor) return false;
    if (kit_site_ok(m, me, kind, t, sites, tally)) place_kit_structure(m, me, kind, t, level, tally);
    return true;
  };
  for (u32 t : s.unreached) {
    if (!go_on(t)) return;
  }
  for (auto it = s.entries.rbegin(); it != s.entries.rend(); ++it) {
    if (!go_on(*it)) return;
  }
}

u32 by_resolution(const TileMap& map, u32 full) { return full >> static_cast<u32>(map.resolution); }

void build_door_kit(Match& m, u16 me, const Outsider& entry, const KitSizes& want, u32 city_level,
                    const Survey& s, KitTally& tally) {
  const TileMap& map = *m.map;
  const auto& door = std::get<Entry::Door>(entry.how.value);
  const i64 divisor = door.divisor < 2 ? 1 : door.divisor;
  std::vector<u32> places;
  for (const Position& p : entry.places) {
    const i64 x = p.x / divisor, y = p.y / divisor;
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
    places.push_back(static_cast<u32>(y * map.width + x));
  }
  // Cities: around the named places first, then deep inside.
  usize next_place = 0;
  while (want.cities > 0 && tally.cities < want.cities && next_place < places.size()) {
    const u32 place = places[next_place++];
    if (auto t = find_site_in_disc(m, me, UnitKind::City, place, PLACE_RADIUS, false, 0, *s.sites, tally)) {
      place_kit_structure(m, me, UnitKind::City, *t, city_level, tally);
    }
  }
  place_deep_first(m, me, UnitKind::City, city_level, want.cities, s, 0, tally);
  // Airports: around the places the cities left, then around the kit's cities.
  std::vector<u32> airport_centres(places.begin() + static_cast<std::ptrdiff_t>(next_place), places.end());
  for (u32 c : kit_tiles_by_kind(tally, UnitKind::City)) airport_centres.push_back(c);
  for (u32 centre : airport_centres) {
    if (tally.airports >= want.airports) break;
    if (auto t = find_site_in_disc(m, me, UnitKind::Airport, centre, PLACE_RADIUS, false, 0, *s.sites, tally)) {
      place_kit_structure(m, me, UnitKind::Airport, *t, 3, tally);
    }
  }
  // Defence posts: one per facing group per pass, 18 tiles apart.
  if (want.posts > 0 && !s.targets.empty()) {
    struct Group {
      std::vector<u32> tiles;
      std::vector<std::pair<i64, i64>> at;  // each tile's column and row
      std::vector<i64> to_centre;           // each tile's squared distance to the centre
      std::optional<u32> centre;
      u32 posts = 0;
    };
    std::vector<Group> groups;
    const usize second = level_start(s, 2), third = level_start(s, 3);
    for (const auto& [target, count] : s.targets) {
      Group g;
      for (usize k = second; k < third; ++k) {
        if (s.targets_near[k] == target) g.tiles.push_back(s.entries[k]);
      }
      g.centre = land_centroid_pick(map, g.tiles);
      for (u32 t : g.tiles) {
        g.at.emplace_back(map.x_of(t), map.y_of(t));
        if (g.centre) g.to_centre.push_back(dist2(map, t, *g.centre));
      }
      groups.push_back(std::move(g));
    }
    std::vector<std::vector<i64>> runmin;
    for (const Group& g : groups) runmin.emplace_back(g.tiles.size(), std::numeric_limits<i64>::max());
    bool placed_any = true;
    while (placed_any && tally.posts < want.posts) {
      placed_any = false;
      for (usize gi = 0; gi < groups.size() && tally.posts < want.posts; ++gi) {
        Group& g = groups[gi];
        while (true) {
          std::optional<usize> pick;
          for (usize k = 0; k < g.tiles.size(); ++k) {
            if (runmin[gi][k] < 324) continue;
            if (!pick) {
              pick = k;
            } else if (g.centre && g.posts == 0) {
              if (g.to_centre[k] < g.to_centre[*pick]) pick = k;
            } else if (runmin[gi][k] > runmin[gi][*pick]) {
              pick = k;
            }
          }
          if (!pick) break;
          const u32 t = g.tiles[*pick];
          if (!kit_site_ok(m, me, UnitKind::DefensePost, t, *s.sites, tally)) {
            runmin[gi][*pick] = -1;
            continue;
          }
          if (!place_kit_structure(m, me, UnitKind::DefensePost, t, 1, tally)) break;
          ++g.posts;
          placed_any = true;
          const i64 px = map.x_of(t), py = map.y_of(t);
          for (usize gj = 0; gj < groups.size(); ++gj) {
            for (usize k = 0; k < groups[gj].tiles.size(); ++k) {
              const auto [ax, ay] = groups[gj].at[k];
              if (runmin[gj][k] >= 0) runmin[gj][k] = std::min(runmin[gj][k], (ax - px) * (ax - px) + (ay - py) * (ay - py));
            }
          }
          break;
        }
      }
    }
  }
  // SAM launchers in a band of depth behind the front.
  const u32 low = by_resolution(map, 40), high = by_resolution(map, 80);
  const std::span<const u32> between = entries_between(s, low, high);
  std::vector<u32> band(between.begin(), between.end());
  place_kit_sams(m, me, want.sams, band, *s.sites, tally);
  // Missile silos deep inside.
  const u32 floor = by_resolution(map, 120);
  for (u32 place : places) {
    if (tally.silos >= want.silos) break;
    if (auto t = find_site_in_disc(m, me, UnitKind::MissileSilo, place, PLACE_RADIUS, false, floor, *s.sites, tally)) {
      place_kit_structure(m, me, UnitKind::MissileSilo, *t, 1, tally);
    }
  }
  place_deep_first(m, me, UnitKind::MissileSilo, 1, want.silos, s, floor, tally);
}

// The island's kit; returns the warships it launched.
u32 build_island_kit(Match& m, u16 me, const KitSizes& want, u32 city_level, const Survey& s, KitTally& tally) {
  const TileMap& map = *m.map;
  place_deep_first(m, me, UnitKind::City, city_level, want.cities, s, 0, tally);
  const std::optional<u32> start = m.players[me].start;
  if (!start) return 0;
  // Aims: the nearest border tile of each realm in play, nearest realms first.
  struct Aim {
    i64 d2;
    u16 realm;
    u32 tile;
  };
  std::vector<Aim> aims;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (id == me || !r.seated || !r.alive || r.outsider || is_wardens(m, id)) continue;
    std::optional<Aim> best;
    for (u32 t : border_tiles(m, id)) {
      const i64 d = dist2(map, t, *start);
      if (!best || d < best->d2) best = Aim{d, id, t};
    }
    if (best) aims.push_back(*best);
  }
  std::sort(aims.begin(), aims.end(), [](const Aim& a, const Aim& b) {
    return std::tie(a.d2, a.realm, a.tile) < std::tie(b.d2, b.realm, b.tile);
  });
  aims.resize(std::min<usize>(aims.size(), std::max(want.ports, want.posts)));
  const auto centre_of = [&](u32 i) { return aims.empty() ? *start : aims[i % aims.size()].tile; };
  // Ports, each with its warships.
  std::vector<u32> candidates = s.sites->tiles;
  const u32 ships = brutal(m) ? 2 : 1;
  u32 warships = 0;
  for (u32 i = 0; i < want.ports; ++i) {
    const std::optional<u32> t = take_nearest_site(m, me, UnitKind::Port, centre_of(i), candidates, *s.sites, tally);
    if (!t) break;
    if (!place_kit_structure(m, me, UnitKind::Port, *t, 1, tally)) continue;
    for (u32 k = 0; k < ships; ++k) {
      const std::optional<u32> water = water_neighbour(map, *t);
      if (structure_disabled(m, UnitKind::Warship) || !water) continue;
      const u32 slot = create_unit(m, UnitKind::Warship, me, *water,
                                   UnitData::Warship{.health = WARSHIP_HEALTH, .patrol_center = *water,
                                                     .patrol_target = *water});
      m.events.push_back(events::UnitBuilt{.owner = me, .kind = UnitKind::Warship, .tile = *water, .unit = slot});
      ++warships;
    }
  }
  const std::span<const u32> second = entries_between(s, 2, 2), deeper = entries_between(s, 3, UNREACHED);
  std::vector<u32> front(second.begin(), second.end());
  std::vector<u32> inland(deeper.begin(), deeper.end());
  for (u32 i = 0; i < want.posts; ++i) {
    const std::optional<u32> t = take_nearest_site(m, me, UnitKind::DefensePost, centre_of(i), front, *s.sites, tally);
    if (!t) break;
    place_kit_structure(m, me, UnitKind::DefensePost, *t, 1, tally);
  }
  place_kit_sams(m, me, want.sams, inland, *s.sites, tally);
  place_deep_first(m, me, UnitKind::MissileSilo, 1, want.silos, s, 0, tally);
  return warships;
}

}  // namespace

std::shared_ptr<const ArrivalPlans> plan_arrival_surveys(const Match& match) {
  if (match.settings.mode != Mode::Neighbours || !match.settings.outsiders) return nullptr;
  const TileMap& map = *match.map;
  const usize count = map.tile_count();
  auto plans = std::make_shared<ArrivalPlans>();
  plans->zones.resize(match.modes->outsider_state.size());
  const std::span<const u32> walls = match.closed_mountains;
  SurveyScratch scratch;
  std::vector<u64> in_land((count + 63) / 64, 0);
  const auto mine = [&](u32 t) { return (in_land[t >> 6] >> (t & 63) & 1) != 0; };
  // The zones are claimed in order of arrival, those of one tick in record
  // order: a tile of two zones goes to the one claimed first.
  std::vector<usize> order;
  for (usize i = 0; i < match.modes->outsider_state.size(); ++i) {
    const LiveOutsider& rec = match.modes->outsider_state[i];
    const Outsider* entry = outsider_kit_cast_entry(match, i);
    if (entry == nullptr || rec.arrived || rec.realm >= match.players.size()) continue;
    if (!std::holds_alternative<Entry::Door>(entry->how.value) && !std::holds_alternative<Entry::Island>(entry->how.value)) {
      continue;
    }
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) {
    return match.modes->outsider_state[a].arrival_tick < match.modes->outsider_state[b].arrival_tick;
  });
  const auto ascending = [](const std::vector<u32>& tiles) {
    return std::adjacent_find(tiles.begin(), tiles.end(), std::greater_equal<u32>()) == tiles.end();
  };
  // The tiles of each zone a later one is claimed after, ascending: the
  // record's own, or a copy sorted once where they are not.
  std::vector<std::vector<u32>> sorted_copies;
  sorted_copies.reserve(order.size());
  std::vector<const std::vector<u32>*> claimed;
  for (usize k = 0; k + 1 < order.size(); ++k) {
    const std::vector<u32>& home = match.modes->outsider_state[order[k]].home_tiles;
    if (ascending(home)) {
      claimed.push_back(&home);
    } else {
      std::vector<u32>& copy = sorted_copies.emplace_back(home);
      std::sort(copy.begin(), copy.end());
      claimed.push_back(&copy);
    }
  }
  bool any = false;
  std::vector<u32> taken;
  for (usize k = 0; k < order.size(); ++k) {
    const usize i = order[k];
    const LiveOutsider& rec = match.modes->outsider_state[i];
    const std::vector<u32>& home = rec.home_tiles;
    if (home.empty() || !ascending(home) || home.back() >= count) continue;
    // The tiles of the zones claimed before this one, ascending.
    taken.clear();
    for (usize e = 0; e < k; ++e) {
      std::set_intersection(home.begin(), home.end(), claimed[e]->begin(), claimed[e]->end(),
                            std::back_inserter(taken));
    }
    std::sort(taken.begin(), taken.end());
    // The land the claim leaves the realm: the zone less its walls and less
    // the tiles of the zones claimed before it.
    ZoneSurveyPlan plan;
    plan.width = map.width;
    plan.tiles = count;
    std::vector<u32>& land = scratch.walk.sites.tiles;
    land.clear();
    for (u32 t : home) {
      if (std::binary_search(walls.begin(), walls.end(), t) || std::binary_search(taken.begin(), taken.end(), t)) {
        plan.skipped.push_back(t);
      } else {
        land.push_back(t);
      }
    }
    if (land.empty()) continue;
    for (u32 t : land) in_land[t >> 6] |= u64{1} << (t & 63);
    // The seeds, as the land around stands now: a tile of the land beside a
    // land tile outside it that is neither closed nor protected nor an
    // outsider's; with none, the land's shore.
    std::vector<BorderPair> pairs;
    for (u32 t : land) {
      bool counts = false;
      for_neighbours(map, t, [&](u32 n) {
        if (mine(n) || !map.is_land(n) || tile_closed_or_protected(match, n)) return;
        const u16 owner = match.tile_owner[n];
        counts |= owner == 0 || owner >= match.players.size() || !match.players[owner].outsider;
      });
      if (counts) pairs.push_back({t, 0});
    }
    if (pairs.empty()) kit_shore_pairs(map, land, pairs);
    for (u32 t : land) in_land[t >> 6] &= ~(u64{1} << (t & 63));
    for (const BorderPair& p : pairs) plan.seeds.push_back(p.tile);
    const usize n = walk_kit_land(match, rec.realm, plan.seeds, true, scratch);
    plan.entries.assign(scratch.queue.get(), scratch.queue.get() + n);
    plan.walk = std::move(scratch.walk);
    scratch.walk = KitWalk{};
    plans->zones[i] = std::move(plan);
    any = true;
  }
  if (!any) return nullptr;
  return plans;
}

u32 kit_city_level(u32 arrival_tick) { return KIT_ROWS[kit_row(arrival_tick)].city_level; }

KitSizes kit_sizes(const Match& match, usize index) {
  const Outsider* entry = outsider_kit_cast_entry(match, index);
  if (entry == nullptr || index >= match.modes->outsider_state.size()) return {};
  const bool hard = brutal(match);
  const usize row_index = kit_row(match.modes->outsider_state[index].arrival_tick);
  const KitRow& row = KIT_ROWS[row_index];
  KitSizes k;
  if (std::holds_alternative<Entry::Door>(entry->how.value)) {
    k.cities = row.cities;
    k.posts = row.posts;
    k.sams = row.sams;
    k.airports = row.airports;
    k.silos = hard ? row.silos : 0;
    k.warheads = hard ? row.nukes : 0;
    k.fighters = KIT_PLANES * row.airports;
  } else if (std::holds_alternative<Entry::Island>(entry->how.value)) {
    k.cities = row.cities / 2;
    k.posts = row.posts / 2;
    k.sams = row.sams / 2 + (row_index == 2 ? 1 : 0);
    k.silos = hard ? row.silos / 2 + (row_index >= 2 ? 1 : 0) : 0;
    k.ports = 2;
    k.warships = 2 * (hard ? 2 : 1);
    k.warheads = hard ? row.nukes / 2 + (row_index == 3 ? 1 : 0) : 0;
  } else {
    const u32 n = static_cast<u32>(match.modes->outsider_state[index].sites.size());
    const bool drop = std::holds_alternative<Entry::Drop>(entry->how.value);
    k.posts = n;
    k.sams = drop ? (n > 0 ? 1 : 0) : n;
    k.silos = hard && n > 0 ? 1 : 0;
    k.warheads = k.silos;
  }
  return k;
}

std::vector<u32> cities_by_level(const Match& match, u16 realm) {
  std::vector<std::pair<u32, u32>> cities;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::City) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    cities.emplace_back(s != nullptr ? s->level : 1, u.tile);
  }
  std::sort(cities.begin(), cities.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second < b.second;
  });
  std::vector<u32> out;
  for (const auto& c : cities) out.push_back(c.second);
  return out;
}

bool kit_site_ok(const Match& match, u16 realm, UnitKind kind, u32 tile, const KitSites& sites, const KitTally& tally) {
  const TileMap& map = *match.map;
  const std::optional<u32> depth = site_depth(sites, tile);
  if (!depth) return false;
  if (kind == UnitKind::Port) {
    if (!is_shore(map, tile) || !water_neighbour(map, tile) || tally_near(match, tally, tile, 4.0)) return false;
  } else {
    if (*depth < 2 || tally_near(match, tally, tile, 4.0)) return false;
    if (kind == UnitKind::DefensePost && tally_near(match, tally, tile, 18.0, UnitKind::DefensePost)) return false;
  }
  if (structure_disabled(match, kind)) return false;
  if (!map.is_land(tile) || match.tile_owner[tile] != realm || tile_closed_or_protected(match, tile)) return false;
  if (match.tile_unit[tile] != 0 || (tile < match.scorched.size() && match.scorched[tile] != 0)) return false;
  // Nor a ship, a train or a Wanderburg, which the tile does not link.
  if (std::any_of(match.units.begin(), match.units.end(), [tile](const Unit& u) { return u.alive && u.tile == tile; })) {
    return false;
  }
  if (kind == UnitKind::DefensePost && post_within_18(match, realm, tile)) return false;
  return !too_close_to_structure(match, tile);
}

std::optional<u32> take_nearest_site(const Match& match, u16 realm, UnitKind kind, u32 centre,
                                     std::vector<u32>& candidates, const KitSites& sites, const KitTally& tally) {
  const TileMap& map = *match.map;
  // The candidates are tried nearest first, the earlier in the list among
  // equals. The nearest, found in one pass, is most often taken: it alone
  // leaves the list.
  if (candidates.empty()) return std::nullopt;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre);
  usize nearest = 0;
  i64 nearest_d2 = std::numeric_limits<i64>::max();
  for (usize i = 0; i < candidates.size(); ++i) {
    const i64 dx = i64{map.x_of(candidates[i])} - cx, dy = i64{map.y_of(candidates[i])} - cy;
    const i64 d2 = dx * dx + dy * dy;
    if (d2 < nearest_d2) {
      nearest = i;
      nearest_d2 = d2;
    }
  }
  if (const u32 t = candidates[nearest]; kit_site_ok(match, realm, kind, t, sites, tally)) {
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(nearest));
    return t;
  }
  // Else by (distance, place), drawn from a heap (the nearest tried again
  // first), and those tried leave the list at the end in one pass.
  std::vector<std::pair<i64, usize>> order(candidates.size());
  for (usize i = 0; i < candidates.size(); ++i) order[i] = {dist2(map, candidates[i], centre), i};
  const auto later = [](const std::pair<i64, usize>& a, const std::pair<i64, usize>& b) { return a > b; };
  std::make_heap(order.begin(), order.end(), later);
  std::optional<u32> found;
  auto left = order.end();
  while (left != order.begin()) {
    std::pop_heap(order.begin(), left, later);
    --left;
    const u32 t = candidates[left->second];
    if (kit_site_ok(match, realm, kind, t, sites, tally)) {
      found = t;
      break;
    }
  }
  // The tried ones are those popped: [left, end) of the heap's array.
  std::vector<u8> tried(candidates.size(), 0);
  for (auto it = left; it != order.end(); ++it) tried[it->second] = 1;
  usize kept = 0;
  for (usize i = 0; i < candidates.size(); ++i) {
    if (tried[i] == 0) candidates[kept++] = candidates[i];
  }
  candidates.resize(kept);
  return found;
}

std::optional<u32> find_site_in_disc(const Match& match, u16 realm, UnitKind kind, u32 centre, i32 radius,
                                     bool disc_only, u32 min_depth, const KitSites& sites, const KitTally& tally) {
  const TileMap& map = *match.map;
  if (map.width == 0) return std::nullopt;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r = radius;
  std::vector<std::pair<i64, u32>> found;
  for (i64 dy = -r; dy <= r; ++dy) {
    for (i64 dx = -r; dx <= r; ++dx) {
      if (disc_only && dx * dx + dy * dy > r * r) continue;
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      const std::optional<u32> depth = site_depth(sites, t);
      if (depth && *depth >= min_depth) found.emplace_back(dx * dx + dy * dy, t);
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& [d, t] : found) {
    if (kit_site_ok(match, realm, kind, t, sites, tally)) return t;
  }
  return std::nullopt;
}

std::vector<u32> kit_tiles_by_kind(const KitTally& tally, UnitKind kind) {
  std::vector<u32> out;
  for (const auto& [k, t] : tally.placed) {
    if (k == kind) out.push_back(t);
  }
  return out;
}

bool place_kit_structure(Match& match, u16 realm, UnitKind kind, u32 tile, u32 level, KitTally& tally) {
  if (!scenario_place_structure(match, realm, kind, tile, level)) return false;
  tally.placed.emplace_back(kind, tile);
  count_placed(tally, kind);
  if (kind == UnitKind::Airport) {
    if (auto it = match.air->airport_hangars.find(tile); it != match.air->airport_hangars.end()) {
      it->second.stock = std::min(it->second.stock, KIT_PLANES);
    }
  }
  return true;
}

void place_kit_sams(Match& match, u16 realm, u32 count, std::vector<u32>& candidates, const KitSites& sites,
                    KitTally& tally) {
  const std::vector<u32> posts = kit_tiles_by_kind(tally, UnitKind::DefensePost);
  const std::optional<u32> start = match.players[realm].start;
  for (u32 i = 0; i < count; ++i) {
    if (posts.empty() && !start) return;
    const u32 centre = posts.empty() ? *start : posts[i % posts.size()];
    const std::optional<u32> t = take_nearest_site(match, realm, UnitKind::SamLauncher, centre, candidates, sites, tally);
    if (!t) return;
    place_kit_structure(match, realm, UnitKind::SamLauncher, *t, 1, tally);
  }
}

void place_landing_kits(Match& match, u16 realm, usize index, i32 radius, bool sam_everywhere, bool brutal,
                        const KitSites& sites, KitTally& tally) {
  const std::vector<u32> landing_sites = match.modes->outsider_state[index].sites;
  for (usize h = 0; h < landing_sites.size(); ++h) {
    std::vector<UnitKind> kinds{UnitKind::DefensePost};
    if (sam_everywhere || h == 0) kinds.push_back(UnitKind::SamLauncher);
    if (brutal && h == 0) kinds.push_back(UnitKind::MissileSilo);
    for (UnitKind kind : kinds) {
      if (auto t = find_site_in_disc(match, realm, kind, landing_sites[h], radius, true, 0, sites, tally)) {
        place_kit_structure(match, realm, kind, *t, 1, tally);
      }
    }
  }
}

void arrival_kits(Match& match, std::span<const usize> arrived) {
  if (arrived.empty()) return;
  // The surveys' lists, with room for the largest arrival land.
  SurveyScratch scratch;
  usize largest = 0;
  for (usize i : arrived) {
    if (i < match.modes->outsider_state.size()) largest = std::max(largest, match.modes->outsider_state[i].home_tiles.size());
  }
  scratch.walk.sites.tiles.reserve(largest);
  scratch.walk.sites.depth.reserve(largest);
  scratch.queue = std::make_unique_for_overwrite<u32[]>(largest + 1);
  scratch.queue_room = largest + 1;
  for (usize i : arrived) {
    if (i >= match.modes->outsider_state.size()) continue;
    const LiveOutsider& rec = match.modes->outsider_state[i];
    const u16 me = rec.realm;
    const Outsider* entry = outsider_kit_cast_entry(match, i);
    if (entry == nullptr || me >= match.players.size()) continue;
    const Realm& r = match.players[me];
    if (!r.seated || !r.alive || r.tiles == 0) continue;
    const KitSizes want = kit_sizes(match, i);
    const u32 city_level = kit_city_level(rec.arrival_tick);
    survey_arrival_land(match, me, rec.home_tiles, scratch);
    const Survey& s = scratch.survey;
    KitTally tally;
    u32 warships = 0;
    const bool hard = brutal(match);
    if (std::holds_alternative<Entry::Door>(entry->how.value)) {
      build_door_kit(match, me, *entry, want, city_level, s, tally);
    } else if (std::holds_alternative<Entry::Island>(entry->how.value)) {
      warships = build_island_kit(match, me, want, city_level, s, tally);
    } else if (const auto* l = std::get_if<Entry::Landings>(&entry->how.value)) {
      place_landing_kits(match, me, i, l->r, true, hard, *s.sites, tally);
    } else if (const auto* d = std::get_if<Entry::Drop>(&entry->how.value)) {
      place_landing_kits(match, me, i, d->r, false, hard, *s.sites, tally);
    }
    // Warheads shared over the wanted silos; the shares of silos not built are lost.
    u32 nukes = 0;
    const std::vector<u32> silos = kit_tiles_by_kind(tally, UnitKind::MissileSilo);
    const u32 per = std::max(want.silos, 1u);
    if (want.warheads > 0) {
      for (usize k = 0; k < silos.size(); ++k) {
        const u32 share = want.warheads / per + (k < want.warheads % per ? 1 : 0);
        const u32 amount = std::min(share, silo_stock_cap(match, silos[k], 1));
        match.ready_rounds[silos[k]] += amount;
        nukes += amount;
      }
    }
    u32 planes = 0;
    for (u32 t : kit_tiles_by_kind(tally, UnitKind::Airport)) {
      if (auto it = match.air->airport_hangars.find(t); it != match.air->airport_hangars.end()) planes += it->second.stock;
    }
    const f64 gold = hard && tally.silos > 0 ? BRUTAL_SILO_GOLD : 0.0;
    match.players[me].gold += gold;
    const KitSizes placed{tally.cities, tally.posts, tally.sams, tally.airports, tally.silos,
                          tally.ports,  warships,    nukes,      planes};
    match.events.push_back(events::OutsiderKit{.who = me,
                                               .projects = static_cast<u32>(std::popcount(match.realm_rules[me].research)),
                                               .kit = placed,
                                               .wanted = want,
                                               .gold = gold});
  }
}

}  // namespace wq::sim
