#include "wq_sim/rails/rail.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

constexpr u32 RAIL_NO_COST = std::numeric_limits<u32>::max();
constexpr i64 ROUTE_MARGIN = 25;
// The dearest land step of a rail: 3 and a twelfth of the terrain's height.
constexpr u32 LAND_STEP_MAX = 3 + MAGNITUDE_MASK / 12u;

SearchBox clamped(const TileMap& map, SearchBox b) {
  return {std::max<i64>(b.x0, 0), std::min<i64>(b.x1, i64{map.width} - 1), std::max<i64>(b.y0, 0),
          std::min<i64>(b.y1, i64{map.height} - 1)};
}

bool inside(const SearchBox& b, i64 x, i64 y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

// The box's own numbering of its tiles, for the flood's scratch.
struct BoxIndex {
  SearchBox box;
  i64 width = 0;
  usize size() const { return static_cast<usize>(width * (box.y1 - box.y0 + 1)); }
  usize of(i64 x, i64 y) const { return static_cast<usize>((y - box.y0) * width + (x - box.x0)); }
};

BoxIndex index_of(SearchBox box) { return {box, box.x1 - box.x0 + 1}; }

// The route search's grid: the box framed by a border of tiles that cannot be
// entered, with each tile's step, the cost of entering it.
constexpr u8 NO_STEP = 0xFF;
// Which neighbour a tile was reached from, in the order of the neighbours'
// indexes: the one above has the lowest, the one below the highest.
enum : u8 { FROM_UP, FROM_LEFT, FROM_RIGHT, FROM_DOWN };

// A tile of a search's framed box: its cost, its step and its way in, side by
// side.
struct RouteCell {
  u32 cost = RAIL_NO_COST;
  u8 step = NO_STEP;
  u8 came = FROM_DOWN;
};

// A tile's cost and way in as one word, the cost above the way in: a lower
// word is a cheaper cost, or the same cost from a lower way in. A search's
// costs stay below a quarter of the word's range (`MARKED_COST_MAX`).
constexpr u32 NO_MARK = std::numeric_limits<u32>::max();
constexpr u32 route_mark(u32 cost, u8 way_in) { return cost << 2 | way_in; }
constexpr u32 mark_cost(u32 mark) { return mark >> 2; }
constexpr u8 mark_way_in(u32 mark) { return static_cast<u8>(mark & 3); }
constexpr u64 MARKED_COST_MAX = u64{1} << 30;

// A list that keeps its memory when it empties, added to in place (read by
// index, as a search's bucket is added to while it is read), or written
// through a pointer once room for a few more is made.
template <class T>
struct Bucket {
  std::vector<T> room;
  usize count = 0;
  [[gnu::noinline]] void grow() { room.resize(std::max<usize>(2 * room.size(), 64)); }
  [[gnu::always_inline]] void push_back(T entry) {
    if (count == room.size()) grow();
    room[count++] = entry;
  }
  T* make_room(usize more) {
    if (count + more > room.size()) room.resize(std::max<usize>(2 * room.size(), count + more + 64));
    return room.data() + count;
  }
};

// A search's answer with all it was asked: the box on a map of that width,
// the two ends and every step of the box (the search reads nothing else).
//
// The answer also stands for the same ends and box while no step of the box
// has fallen below its kept value and none of the route's own tiles has
// changed (`still_the_answer`): every tile's cheapest cost from the start
// then stays or rises, the route's tiles keep theirs, and each tile of the
// route keeps its way in (the cheapest neighbour, of those the lowest), as no
// other neighbour became cheaper. That holds for the searches whose steps all
// cost at least 1 (`graded`); a free step fixes ways in by the order of offers.
struct KeptRoute {
  SearchBox box;
  u32 map_width = 0;
  u32 from = 0;
  u32 to = 0;
  std::vector<u8> grid;
  std::optional<std::vector<u32>> path;
  bool graded = false;
  u64 used = 0;
};
constexpr usize KEPT_ROUTES = 1024;
constexpr usize KEPT_ROUTE_BYTES = usize{32} << 20;

// A route search's working memory, kept from one search to the next (a cache
// of a pure function, not match state): the box's steps and cells; per column
// and row the estimate's share (every route from a tile to the goal enters
// each column between them, the goal's included, by a step across, and each
// row between by a step down or up: at least the cheapest step of that column
// or row each); the searches' rings of buckets; the last answers, as one
// reactor's warheads ask the same route again and again while nothing on its
// way changes, kept within the bounds above, the longest unused going first.
// The cost from each tile of a region to one goal inside it (the steps of the
// tiles entered after it, the goal's included), for the field's own steps:
// never more than the region's steps now, so for any box inside the region
// an estimate that never says more than the rest of a route costs and never
// falls by more than the step taken costs. The search from the goal is taken
// only as far as the routes asked of it need: below `level` every cost is the
// exact one, and every other tile costs at least `level`, so the estimate
// `min(cost, level)` keeps both promises; a later question takes the search
// further from where it stopped. When the region's steps have changed since
// (a rail laid or taken up), the field's own steps take every step that fell
// and the costs that fall with them are mended: a step that rose keeps its
// lower value in the field, which stays an estimate that never says too much.
// A bucket of tiles of a field's ring.
using TileBucket = Bucket<u32>;

// Costs are kept in `Cost`: two bytes where every cost of the region is
// proved to fit (`narrow_costs`), four otherwise.
template <class Cost>
struct GoalField {
  SearchBox region;
  // The tiles the field's search may enter: per row of the region, the columns
  // (of the map) of the boxes of the routes it was made for, one run a row as
  // every box holds the goal. A route inside its box never leaves them, so the
  // cheapest routes inside them serve its box as well as the region's would,
  // and come nearer.
  std::vector<std::pair<i64, i64>> spans;
  u32 map_width = 0;
  u32 goal = 0;
  u8 wet_step = 0;
  // The region framed by a line of tiles all round, row by row: each tile's
  // step as last read (`now`, none on the frame), the field's own steps
  // (`steps`, at most `now`'s) and each tile's cost (0 on the frame, so that no
  // offer enters it).
  u32 framed_width = 0;
  std::vector<u8> now;
  std::vector<u8> steps;
  std::vector<Cost> cost;
  std::vector<TileBucket> ring;
  u32 level = 0;
  usize waiting = 0;
  u64 used = 0;
  // The routes asked over the steps of `now`: the start, the box and the answer.
  struct Answer {
    u32 from = 0;
    SearchBox box;
    std::optional<std::vector<u32>> path;
  };
  std::vector<Answer> answers;
  usize bytes() const { return now.size() * (2 + sizeof(Cost)); }
  // The cost of a tile no search has reached.
  static constexpr u32 NONE = std::numeric_limits<Cost>::max();
};
// The fields kept, one a goal, within these bounds, the longest unused going
// first, apart for those with four-byte costs (over land) and those with
// two-byte costs (across the water, on maps where they fit), so that the
// routes over land to one silo do not put out the field of another's routes
// across the water. A realm's reactors send to their silos in turn, a few
// hundred ticks apart, while other realms' warheads ask of other silos in
// between: a few fields a kind are kept so that each silo's is still there
// when its reactors ask again. A kept field holds four or six bytes a tile of
// its region (6 to 10 MB for a group's on the world map).
constexpr usize KEPT_FIELDS = 3;
// The fields put out whose memory is kept, a kind.
constexpr usize RETIRED_FIELDS = 2;
constexpr usize KEPT_FIELD_BYTES = usize{24} << 20;
// The mending of a kept field takes at most this share of its region's tiles
// (a tile taken once a cost): past it the field is made again, which costs
// about a tile of the region each, so that a field where many costs fall (a
// railway laid near its goal) costs no more than one made afresh.
constexpr usize MEND_TAKEN_SHARE = 16;

// A route question kept with its answer: the map it was asked on, the box and
// the two ends. The map is held weakly, so that its control block, and with it
// the map's identity, cannot pass to another map.
struct RouteAsked {
  std::weak_ptr<const TileMap> map;
  const TileMap* tiles = nullptr;
  SearchBox box;
  u32 from = 0;
  u32 to = 0;
  bool on(const Match& match) const {
    return tiles == match.map.get() && !map.expired() && !map.owner_before(match.map) && !match.map.owner_before(map);
  }
  bool is(const Match& match, u32 f, u32 t, const SearchBox& b) const {
    return from == f && to == t && box == b && on(match);
  }
};

// A route over land found to be none. Over land every land tile of the box can
// be entered whatever its rail, and water by none, so whether a route exists
// depends on the map's land inside the box alone: the answer holds for as long
// as the match plays on that map (a terrain change replaces the map).
struct NoLandRoute {
  RouteAsked asked;
  u64 used = 0;
};
constexpr usize KEPT_NO_LAND_ROUTES = 256;

// A route asked of a goal's field, with what it depends on: the map, the two
// ends, the water's step and the box's steps, which on one map follow from
// which tiles of the box have a rail (a land tile's step is its rail's or its
// height's, a water tile's the water's). A field is made again when enough of
// its region's steps change, or put out by another goal's, while the routes of
// a reactor's warheads often cross none of the change: kept apart from the
// field, such a route is the answer again while no rail has been laid in the
// box since and none taken up from the route's own tiles (a rail laid lowers
// a step, one taken up raises it: see `KeptRoute` for why rises elsewhere in
// the box keep the answer; every step here costs at least 1).
struct KeptFieldRoute {
  RouteAsked asked;
  u8 wet_step = 0;
  std::vector<u32> railed;  // the box's tiles with a rail, in the map's order
  std::optional<std::vector<u32>> path;
  u64 used = 0;
  usize bytes() const { return (railed.size() + (path ? path->size() : 0)) * sizeof(u32); }
};
constexpr usize KEPT_FIELD_ROUTES = 256;
constexpr usize KEPT_FIELD_ROUTE_BYTES = usize{4} << 20;

struct RouteScratch {
  std::vector<u8> grid;  // the box's steps, row by row, unframed
  std::vector<RouteCell> cells;
  std::vector<u8> column_least;
  std::vector<u8> row_least;
  std::vector<u32> across;
  std::vector<u32> down;
  std::vector<std::vector<u32>> ring;
  std::vector<std::vector<u64>> keyed_ring;
  std::vector<KeptRoute> kept;
  usize kept_bytes = 0;
  u64 uses = 0;
  std::vector<GoalField<u32>> fields;
  std::vector<GoalField<u16>> narrow_fields;
  // The fields put out, whose memory serves the fields made next: memory new
  // to the process costs about as much as the field's search (the system
  // hands it over a page at a time).
  std::vector<GoalField<u32>> retired_fields;
  std::vector<GoalField<u16>> retired_narrow_fields;
  u64 field_uses = 0;
  std::vector<NoLandRoute> no_land_routes;
  u64 no_land_uses = 0;
  std::vector<KeptFieldRoute> field_routes;
  usize field_route_bytes = 0;
  u64 field_route_uses = 0;
  std::vector<u32> rails_now;  // the rails of a group's region read afresh
  // The steps of a kept field's region read afresh, framed as its `now`.
  std::vector<u8> region_now;
  // The mending of a field's costs below its level: the first offers (cost
  // and tile) and a ring of buckets a cost.
  std::vector<u64> mend;
  std::vector<std::vector<u32>> mend_ring;
  // The marks of the routes asked together, over the field's region, each a
  // tile's cost and way in (`route_mark`): all none between searches (each
  // search puts back those it touched).
  std::vector<u32> field_marks;
  Bucket<u32> touched;
  std::vector<TileBucket> field_ring;
  // The steps of the tiles round a box searched over a field, kept aside.
  std::vector<u8> wall_steps;
  // The tiles of a route's box the field's tight steps reach from its start,
  // over the field's region: all unmarked between routes (each route clears
  // those it marked, listed with their rows as it walked them).
  std::vector<u8> tight_seen;
  std::vector<u64> tight_walk;
  // The floods' stacks of tiles a distance from the goal (the start's
  // flood) and from the start (the goal's).
  std::vector<Bucket<u64>> reach_stacks;
  std::vector<Bucket<u64>> reach_back_stacks;
};

RouteScratch& route_scratch() {
  thread_local RouteScratch scratch;
  return scratch;
}

template <class Cost>
std::vector<GoalField<Cost>>& kept_fields(RouteScratch& r) {
  if constexpr (sizeof(Cost) == sizeof(u16)) {
    return r.narrow_fields;
  } else {
    return r.fields;
  }
}

template <class Cost>
std::vector<GoalField<Cost>>& retired_fields(RouteScratch& r) {
  if constexpr (sizeof(Cost) == sizeof(u16)) {
    return r.retired_narrow_fields;
  } else {
    return r.retired_fields;
  }
}

// A field put out, its memory kept for a later one (the largest few a kind).
template <class Cost>
void retire_field(RouteScratch& r, GoalField<Cost>&& f) {
  std::vector<GoalField<Cost>>& retired = retired_fields<Cost>(r);
  f.answers.clear();
  retired.push_back(std::move(f));
  if (retired.size() > RETIRED_FIELDS) {
    retired.erase(std::min_element(retired.begin(), retired.end(), [](const GoalField<Cost>& a, const GoalField<Cost>& b) {
      return a.cost.capacity() < b.cost.capacity();
    }));
  }
}

// The memory for a field of `tiles` framed tiles: the retired field with the
// least room that holds them, else the one with the most.
template <class Cost>
GoalField<Cost> reused_field(RouteScratch& r, usize tiles) {
  std::vector<GoalField<Cost>>& retired = retired_fields<Cost>(r);
  if (retired.empty()) return {};
  auto best = retired.begin();
  for (auto it = retired.begin(); it != retired.end(); ++it) {
    const usize room = it->cost.capacity(), best_room = best->cost.capacity();
    if (best_room >= tiles ? room >= tiles && room < best_room : room > best_room) best = it;
  }
  GoalField<Cost> f = std::move(*best);
  retired.erase(best);
  return f;
}

RouteAsked asked_of(const Match& match, u32 from, u32 to, const SearchBox& box) {
  return {.map = match.map, .tiles = match.map.get(), .box = box, .from = from, .to = to};
}

// Over land, from `from` to `to` inside `box` (clamped) on the match's map, no
// route was found before.
bool known_no_land_route(RouteScratch& r, const Match& match, u32 from, u32 to, const SearchBox& box) {
  for (NoLandRoute& k : r.no_land_routes) {
    if (k.asked.is(match, from, to, box)) {
      k.used = ++r.no_land_uses;
      return true;
    }
  }
  return false;
}

void keep_no_land_route(RouteScratch& r, const Match& match, u32 from, u32 to, const SearchBox& box) {
  // Those of a map no longer played go first, then the longest unused.
  std::erase_if(r.no_land_routes, [](const NoLandRoute& k) { return k.asked.map.expired(); });
  if (r.no_land_routes.size() >= KEPT_NO_LAND_ROUTES) {
    r.no_land_routes.erase(std::min_element(r.no_land_routes.begin(), r.no_land_routes.end(),
                                            [](const NoLandRoute& a, const NoLandRoute& b) { return a.used < b.used; }));
  }
  r.no_land_routes.push_back({.asked = asked_of(match, from, to, box), .used = ++r.no_land_uses});
}

// The tiles of `box` (inside the map) with a rail, in the map's order, into
// `out`. Most tiles have none: eight are looked at a time.
void box_rails(const Match& match, const SearchBox& box, std::vector<u32>& out) {
  out.clear();
  const u32 width = match.map->width;
  const usize held = match.rail_count.size();
  for (i64 y = box.y0; y <= box.y1; ++y) {
    const usize row = static_cast<usize>(y) * width;
    usize n = row + static_cast<usize>(box.x0);
    const usize end = std::min(row + static_cast<usize>(box.x1) + 1, held);
    for (; n + 8 <= end; n += 8) {
      u64 eight = 0;
      std::memcpy(&eight, match.rail_count.data() + n, sizeof eight);
      if (eight == 0) continue;
      for (usize k = 0; k < 8; ++k) {
        if (match.rail_count[n + k] != 0) out.push_back(static_cast<u32>(n + k));
      }
    }
    for (; n < end; ++n) {
      if (match.rail_count[n] != 0) out.push_back(static_cast<u32>(n));
    }
  }
}

// Of `rails` (a region's tiles with a rail, in the map's order) those inside
// `box`, in order, each given to `take` until it says no more; whether all were.
template <class Take>
bool rails_inside(const TileMap& map, const std::vector<u32>& rails, const SearchBox& box, Take take) {
  auto at = rails.begin();
  for (i64 y = box.y0; y <= box.y1; ++y) {
    const u64 row = static_cast<u64>(y) * map.width;
    at = std::lower_bound(at, rails.end(), row + static_cast<u64>(box.x0));
    for (; at != rails.end() && *at <= row + static_cast<u64>(box.x1); ++at) {
      if (!take(*at)) return false;
    }
  }
  return true;
}

// Every tile of the route that had a rail among `railed` (in the map's order)
// has one now.
bool route_rails_kept(const Match& match, const std::vector<u32>& railed, const std::optional<std::vector<u32>>& path) {
  if (!path) return true;
  for (const u32 t : *path) {
    if (std::binary_search(railed.begin(), railed.end(), t) && (t >= match.rail_count.size() || match.rail_count[t] == 0)) {
      return false;
    }
  }
  return true;
}

// The route kept for these ends, water step and box on the match's map whose
// box has had no rail laid since and whose route has lost none (`rails`:
// those of a region holding the box now) (`rails`: those of a region holding the box).
const KeptFieldRoute* kept_field_route(RouteScratch& r, const Match& match, u32 from, u32 to, u8 wet_step,
                                       const SearchBox& box, const std::vector<u32>& rails) {
  for (KeptFieldRoute& k : r.field_routes) {
    if (k.wet_step != wet_step || !k.asked.is(match, from, to, box)) continue;
    // Every rail of the box now was there then (both lists in the map's order).
    auto then = k.railed.begin();
    const bool none_laid = rails_inside(*match.map, rails, box, [&](u32 t) {
      while (then != k.railed.end() && *then < t) ++then;
      return then != k.railed.end() && *then == t;
    });
    if (!none_laid || !route_rails_kept(match, k.railed, k.path)) return nullptr;
    k.used = ++r.field_route_uses;
    return &k;
  }
  return nullptr;
}

void keep_field_route(RouteScratch& r, const Match& match, u32 from, u32 to, u8 wet_step, const SearchBox& box,
                      const std::vector<u32>& rails, const std::optional<std::vector<u32>>& path) {
  // The same ends and box asked before with other rails, and those of a map no
  // longer played, go first, then the longest unused.
  std::erase_if(r.field_routes, [&](const KeptFieldRoute& k) {
    const bool gone = k.asked.map.expired() || (k.wet_step == wet_step && k.asked.is(match, from, to, box));
    if (gone) r.field_route_bytes -= k.bytes();
    return gone;
  });
  KeptFieldRoute kept{
      .asked = asked_of(match, from, to, box), .wet_step = wet_step, .railed = {}, .path = path, .used = ++r.field_route_uses};
  rails_inside(*match.map, rails, box, [&](u32 t) {
    kept.railed.push_back(t);
    return true;
  });
  const usize bytes = kept.bytes();
  if (bytes > KEPT_FIELD_ROUTE_BYTES) return;
  while (!r.field_routes.empty() &&
         (r.field_routes.size() >= KEPT_FIELD_ROUTES || r.field_route_bytes + bytes > KEPT_FIELD_ROUTE_BYTES)) {
    const auto oldest = std::min_element(r.field_routes.begin(), r.field_routes.end(),
                                         [](const KeptFieldRoute& a, const KeptFieldRoute& b) { return a.used < b.used; });
    r.field_route_bytes -= oldest->bytes();
    r.field_routes.erase(oldest);
  }
  r.field_route_bytes += bytes;
  r.field_routes.push_back(std::move(kept));
}

// Whether the kept answer is the search's over the steps of `grid` (the same
// box and ends): the same steps, or, for a graded search, none fallen and
// the route's own the same (`KeptRoute`).
bool still_the_answer(const KeptRoute& k, const std::vector<u8>& grid) {
  if (k.grid.size() != grid.size()) return false;
  if (k.grid == grid) return true;
  if (!k.graded) return false;
  const usize size = grid.size();
  const u8* then = k.grid.data();
  const u8* now = grid.data();
  bool fell = false;
  for (usize n = 0; n < size; ++n) fell = fell || now[n] < then[n];
  if (fell) return false;
  if (!k.path) return true;
  const u32 bw = static_cast<u32>(k.box.x1 - k.box.x0 + 1);
  for (const u32 t : *k.path) {
    const usize n = usize{t / k.map_width - static_cast<u32>(k.box.y0)} * bw + (t % k.map_width - static_cast<u32>(k.box.x0));
    if (now[n] != then[n]) return false;
  }
  return true;
}

// The kept answer asked with the same box, map width and ends that is the
// search's over the steps `r.grid` holds.
const KeptRoute* kept_route(RouteScratch& r, const SearchBox& box, u32 map_width, u32 from, u32 to) {
  for (KeptRoute& k : r.kept) {
    if (k.box == box && k.map_width == map_width && k.from == from && k.to == to && still_the_answer(k, r.grid)) {
      k.used = ++r.uses;
      return &k;
    }
  }
  return nullptr;
}

void keep_route(RouteScratch& r, const SearchBox& box, u32 map_width, u32 from, u32 to,
                const std::optional<std::vector<u32>>& path, bool graded) {
  const usize bytes = r.grid.size() + (path ? path->size() * sizeof(u32) : 0);
  if (bytes > KEPT_ROUTE_BYTES) return;
  while (!r.kept.empty() && (r.kept.size() == KEPT_ROUTES || r.kept_bytes + bytes > KEPT_ROUTE_BYTES)) {
    auto oldest = std::min_element(r.kept.begin(), r.kept.end(),
                                   [](const KeptRoute& a, const KeptRoute& b) { return a.used < b.used; });
    r.kept_bytes -= oldest->grid.size() + (oldest->path ? oldest->path->size() * sizeof(u32) : 0);
    r.kept.erase(oldest);
  }
  r.kept.push_back(KeptRoute{.box = box,
                             .map_width = map_width,
                             .from = from,
                             .to = to,
                             .grid = r.grid,
                             .path = path,
                             .graded = graded,
                             .used = ++r.uses});
  r.kept_bytes += bytes;
}

// Per index, the sum of the cheapest steps of the lines between it and the
// goal's, the goal's line included: from a lower index the lines above it up
// to the goal's, from a higher one the lines from the goal's up to below it.
void estimate_shares(const std::vector<u8>& least, u32 goal_at, std::vector<u32>& shares) {
  shares.assign(least.size(), 0);
  for (u32 i = goal_at; i-- > 0;) shares[i] = shares[i + 1] + least[i + 1];
  for (u32 i = goal_at + 1; i < least.size(); ++i) shares[i] = shares[i - 1] + least[i - 1];
}

// The search with free water steps: tiles are taken the cheaper first, then the
// lower tile. A step costs at most `widest`, so every waiting tile costs
// between the current cost and that much more: one bucket a cost in a ring,
// each kept as a heap since free steps add to the bucket being taken. A tile's
// way in is fixed by the first strictly cheaper offer.
bool free_water_search(RouteScratch& r, u32 pw, u32 start, u32 goal, u32 widest) {
  RouteCell* cells = r.cells.data();
  std::vector<std::vector<u32>>& ring = r.ring;
  ring.resize(widest + 1);
  for (std::vector<u32>& bucket : ring) bucket.clear();
  usize waiting = 0;
  const auto relax = [&](u32 c, u32 n, u8 from_side) {
    RouteCell& cell = cells[n];
    if (cell.step == NO_STEP) return;
    const u32 next = c + cell.step;
    if (next >= cell.cost) return;
    cell.cost = next;
    cell.came = from_side;
    std::vector<u32>& bucket = ring[next % ring.size()];
    bucket.push_back(n);
    std::push_heap(bucket.begin(), bucket.end(), std::greater<>{});
    waiting += 1;
  };
  cells[start].cost = 0;
  ring[0].push_back(start);
  waiting = 1;
  for (u32 c = 0; waiting != 0;) {
    std::vector<u32>& bucket = ring[c % ring.size()];
    if (bucket.empty()) {
      c += 1;
      continue;
    }
    std::pop_heap(bucket.begin(), bucket.end(), std::greater<>{});
    const u32 local = bucket.back();
    bucket.pop_back();
    waiting -= 1;
    if (c > cells[local].cost) continue;
    if (local == goal) return true;
    relax(c, local - 1, FROM_RIGHT);
    relax(c, local + 1, FROM_LEFT);
    relax(c, local - pw, FROM_DOWN);
    relax(c, local + pw, FROM_UP);
  }
  return false;
}

// The search with every step at least 1: the answer is the one of a search
// that takes tiles the cheaper first, then the lower tile, and fixes a tile's
// way in by the first strictly cheaper offer. That way in is the cheapest
// neighbour, of those the lowest, so it does not depend on the order in which
// tiles are taken: here they are taken by cost plus an estimate of the rest
// (`RouteScratch::across` and `down`, which never falls by more than the step
// taken costs), each at its final cost, and an offer of the same cost from a
// lower neighbour takes over the way in. Every neighbour that offers a tile of
// the route its cost has an estimate of at most the goal's cost, so the search
// ends once every tile of the goal's estimate is taken.
template <class Estimate>
bool estimated_search(RouteScratch& r, u32 pw, u32 start, u32 goal, u32 widest, Estimate estimate) {
  RouteCell* cells = r.cells.data();
  // A waiting tile is kept with its row: its box index, and the row above it.
  const auto entry = [](u32 local, u32 y) { return u64{y} << 32 | local; };
  // A step adds at most `widest` to the cost and at most `widest` to the
  // estimate, and never less to the one than it takes from the other (the
  // estimates of `RouteScratch::across` and `down`).
  std::vector<std::vector<u64>>& ring = r.keyed_ring;
  ring.resize(2 * widest + 1);
  for (std::vector<u64>& bucket : ring) bucket.clear();
  const u32 spokes = static_cast<u32>(ring.size());
  usize waiting = 0;
  u32 f = 0, spoke = 0;
  const auto relax = [&](u32 c, u32 n, u32 x, u32 y, u8 from_side) __attribute__((always_inline)) {
    RouteCell& cell = cells[n];
    if (cell.step == NO_STEP) return;
    const u32 next = c + cell.step;
    if (next > cell.cost) return;
    if (next == cell.cost) {
      if (from_side < cell.came) cell.came = from_side;
      return;
    }
    cell.cost = next;
    cell.came = from_side;
    u32 at = spoke + (next + estimate(n, x, y) - f);
    if (at >= spokes) at -= spokes;
    ring[at].push_back(entry(n, y));
    waiting += 1;
  };
  const u32 sx = start % pw, sy = start / pw;
  cells[start].cost = 0;
  f = estimate(start, sx, sy);
  ring[0].push_back(entry(start, sy));
  waiting = 1;
  bool found = false;
  while (waiting != 0 && !found) {
    std::vector<u64>& bucket = ring[spoke];
    // Steps that keep the estimate add to this bucket while it is read.
    for (usize i = 0; i < bucket.size(); ++i) {
      const u32 local = static_cast<u32>(bucket[i]);
      const u32 y = static_cast<u32>(bucket[i] >> 32);
      const u32 x = local - y * pw;
      const u32 c = cells[local].cost;
      if (c + estimate(local, x, y) != f) continue;  // reached cheaper since
      if (local == goal) {
        found = true;
        continue;
      }
      relax(c, local - 1, x - 1, y, FROM_RIGHT);
      relax(c, local + 1, x + 1, y, FROM_LEFT);
      relax(c, local - pw, x, y - 1, FROM_DOWN);
      relax(c, local + pw, x, y + 1, FROM_UP);
    }
    waiting -= bucket.size();
    bucket.clear();
    f += 1;
    spoke = spoke + 1 == spokes ? 0 : spoke + 1;
  }
  return found;
}

}  // namespace

bool route_barred(const Match& match, u32 tile) { return tile_closed_or_protected(match, tile); }

bool routes_may_be_barred(const Match& match) {
  return match.closed_on != 0 || (match.scenario_state && !match.scenario_state->wild.empty());
}

bool land_reachable(const Match& match, u32 start, u32 goal, SearchBox box) {
  const TileMap& map = *match.map;
  box = clamped(map, box);
  if (box.x0 > box.x1 || box.y0 > box.y1) return false;
  const i64 sx = map.x_of(start), sy = map.y_of(start);
  if (!inside(box, sx, sy) || !map.is_land(start) || route_barred(match, start)) return false;
  // Land masses are the map's four-connected land: no flood crosses from one to
  // another, so a goal on another mass (or on water) is out of reach at once.
  if (map.land_labels.size() == map.tile_count() &&
      (goal >= map.tile_count() || map.land_labels[goal] != map.land_labels[start])) {
    return false;
  }
  // The marks of the box's tiles, kept between floods of a thread (a flood
  // of a large box would otherwise take fresh pages each time).
  const BoxIndex index = index_of(box);
  thread_local std::vector<u8> seen;
  thread_local std::vector<u32> stack;
  seen.assign(index.size(), 0);
  stack.assign(1, start);
  seen[index.of(sx, sy)] = 1;
  const u32 width = map.width;
  const bool may_bar = routes_may_be_barred(match);
  while (!stack.empty()) {
    const u32 t = stack.back();
    stack.pop_back();
    if (t == goal) return true;
    const i64 x = map.x_of(t), y = map.y_of(t);
    const usize at = index.of(x, y);
    const auto visit = [&](u32 n, usize n_at) __attribute__((always_inline)) {
      if (seen[n_at] != 0) return;
      if (!map.is_land(n) || (may_bar && route_barred(match, n))) return;
      seen[n_at] = 1;
      stack.push_back(n);
    };
    if (x > box.x0) visit(t - 1, at - 1);
    if (x < box.x1) visit(t + 1, at + 1);
    if (y > box.y0) visit(t - width, at - static_cast<usize>(index.width));
    if (y < box.y1) visit(t + width, at + static_cast<usize>(index.width));
  }
  return false;
}

namespace {

// The route box of two tiles: 25 tiles around both.
SearchBox route_box(const TileMap& map, u32 from, u32 to) {
  const i64 fx = map.x_of(from), fy = map.y_of(from), tx = map.x_of(to), ty = map.y_of(to);
  return {std::min(fx, tx) - ROUTE_MARGIN, std::max(fx, tx) + ROUTE_MARGIN, std::min(fy, ty) - ROUTE_MARGIN,
          std::max(fy, ty) + ROUTE_MARGIN};
}

// The steps of `count` tiles of one row from tile `first` on: a rail's 1, land
// by its height, water's `wet_step`. `railed`: the rail counts cover the map.
inline void read_step_row(const Match& match, usize first, u32 count, u8 wet_step, bool railed, u8* out) {
  const TileMap& map = *match.map;
  if (railed) {
    // Every tile's rail count read, a water tile's unused: no branch a tile.
    const u8* terrain = map.terrain.data() + first;
    const u8* rails = match.rail_count.data() + first;
    for (u32 x = 0; x < count; ++x) {
      const u8 byte = terrain[x];
      const u8 land = rails[x] != 0 ? u8{1} : static_cast<u8>(3 + (byte & MAGNITUDE_MASK) / 12u);
      out[x] = (byte & LAND_BIT) != 0 ? land : wet_step;
    }
    return;
  }
  for (u32 x = 0; x < count; ++x) {
    const usize n = first + x;
    const u8 byte = map.terrain[n];
    u8 s = wet_step;
    if ((byte & LAND_BIT) != 0) {
      const bool rail = railed ? match.rail_count[n] != 0 : n < match.rail_count.size() && match.rail_count[n] != 0;
      s = rail ? 1 : static_cast<u8>(3 + (byte & MAGNITUDE_MASK) / 12u);
    }
    out[x] = s;
  }
}

// The steps of the box's tiles (clamped to the map), row by row: a land tile's
// by its rail or height, a water tile's `wet_step`.
void read_steps(const Match& match, const SearchBox& box, u8 wet_step, std::vector<u8>& grid) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  const bool railed = match.rail_count.size() >= tiles;
  const u32 bw = static_cast<u32>(box.x1 - box.x0 + 1), bh = static_cast<u32>(box.y1 - box.y0 + 1);
  grid.resize(usize{bw} * bh);
  for (u32 y = 0; y < bh; ++y) {
    const usize row = (static_cast<usize>(box.y0) + y) * map.width + static_cast<usize>(box.x0);
    u8* out = grid.data() + usize{y} * bw;
    read_step_row(match, row, bw, wet_step, railed, out);
  }
}

bool contains(const SearchBox& outer, const SearchBox& inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// The dearest step of a field's searches: water's when it may be crossed.
u32 field_widest(u8 wet_step) { return wet_step == NO_STEP ? LAND_STEP_MAX : std::max<u32>(LAND_STEP_MAX, wet_step); }

// Every cost of a field over `region` with water steps of `wet_step` fits in
// two bytes, the cost of no tile reached included: with every tile of the
// region open to a step, each tile's cheapest route costs at most the route
// that goes straight across and then straight down or up to it, one dearest
// step a tile, and a cost offered at most one step more.
bool narrow_costs(const SearchBox& region, u8 wet_step) {
  if (wet_step == NO_STEP) return false;
  const u64 lines = u64(region.x1 - region.x0 + 1) + u64(region.y1 - region.y0 + 1);
  return u64{field_widest(wet_step)} * lines < std::numeric_limits<u16>::max();
}

// The steps of the region's tiles framed by a line of none (0) all round,
// row by row, as `read_steps` reads them.
void read_framed_steps(const Match& match, const SearchBox& region, u8 wet_step, std::vector<u8>& framed) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  const bool railed = match.rail_count.size() >= tiles;
  const u32 rw = static_cast<u32>(region.x1 - region.x0 + 1), rh = static_cast<u32>(region.y1 - region.y0 + 1);
  const u32 fw = rw + 2;
  framed.resize(usize{fw} * (rh + 2));
  std::fill_n(framed.begin(), fw, u8{0});
  std::fill_n(framed.end() - fw, fw, u8{0});
  for (u32 y = 0; y < rh; ++y) {
    const usize row = (static_cast<usize>(region.y0) + y) * map.width + static_cast<usize>(region.x0);
    u8* out = framed.data() + usize{y + 1} * fw;
    out[0] = out[fw - 1] = 0;
    out += 1;
    read_step_row(match, row, rw, wet_step, railed, out);
  }
}

// The field's own steps lowered to `fresh` wherever it is lower, and the costs
// below the level that fall with them mended, taken in order of cost as the
// search takes them (a ring of buckets a cost, fed from the offers of the
// lowered steps, sorted); a cost that falls to the level or past it waits in
// the field's ring, where the search takes it in its turn. False, with the
// field left unfit for use, once more than `budget` tiles were taken.
template <class Cost>
bool mend_field(RouteScratch& r, GoalField<Cost>& f, const std::vector<u8>& fresh, usize budget) {
  const u32 fw = f.framed_width;
  u8* steps = f.steps.data();
  Cost* cost = f.cost.data();
  const u32 level = f.level;
  const u32 spokes = static_cast<u32>(f.ring.size());
  std::vector<u64>& seeds = r.mend;
  seeds.clear();
  std::vector<std::vector<u32>>& ring = r.mend_ring;
  ring.resize(spokes);
  for (std::vector<u32>& bucket : ring) bucket.clear();
  usize pending = 0;
  bool seeding = true;
  const auto offer = [&](u32 p, u32 next) __attribute__((always_inline)) {
    if (next >= cost[p]) return;
    cost[p] = static_cast<Cost>(next);
    if (next >= level) {
      f.ring[next % spokes].push_back(p);
      f.waiting += 1;
    } else if (seeding) {
      seeds.push_back(u64{next} << 32 | p);
    } else {
      ring[next % spokes].push_back(p);
      pending += 1;
    }
  };
  const usize size = fresh.size();
  for (usize n = 0; n < size; ++n) {
    if (fresh[n] >= steps[n]) continue;
    steps[n] = fresh[n];
    // A tile taken already offered its neighbours the dearer step.
    const u32 c = cost[n];
    if (c >= level) continue;
    const u32 next = c + steps[n];
    const u32 t = static_cast<u32>(n);
    offer(t - 1, next);
    offer(t + 1, next);
    offer(t - fw, next);
    offer(t + fw, next);
  }
  seeding = false;
  std::sort(seeds.begin(), seeds.end());
  usize next_seed = 0;
  u32 at = 0;
  while (next_seed < seeds.size() || pending != 0) {
    if (pending == 0) at = static_cast<u32>(seeds[next_seed] >> 32);
    std::vector<u32>& bucket = ring[at % spokes];
    for (; next_seed < seeds.size() && static_cast<u32>(seeds[next_seed] >> 32) == at; ++next_seed) {
      bucket.push_back(static_cast<u32>(seeds[next_seed]));
      pending += 1;
    }
    // Every step costs at least 1: the bucket holds still while it is read.
    const usize taken = bucket.size();
    if (taken > budget) return false;
    budget -= taken;
    for (usize i = 0; i < taken; ++i) {
      const u32 n = bucket[i];
      if (cost[n] != at) continue;
      const u32 next = at + steps[n];
      offer(n - 1, next);
      offer(n + 1, next);
      offer(n - fw, next);
      offer(n + fw, next);
    }
    pending -= taken;
    bucket.clear();
    at += 1;
  }
  return true;
}

// Every row of `region` (inside `held`) with its span inside that row's span of
// `held_spans`.
bool spans_hold(const SearchBox& held, const std::vector<std::pair<i64, i64>>& held_spans, const SearchBox& region,
                const std::vector<std::pair<i64, i64>>& spans) {
  for (usize y = 0; y < spans.size(); ++y) {
    const std::pair<i64, i64>& outer = held_spans[static_cast<usize>(region.y0 - held.y0) + y];
    if (spans[y].first < outer.first || spans[y].second > outer.second) return false;
  }
  return true;
}

// The smallest box holding every one of `boxes` (at least one).
SearchBox region_of(const std::vector<SearchBox>& boxes) {
  SearchBox region = boxes.front();
  for (const SearchBox& b : boxes) {
    region = SearchBox{std::min(region.x0, b.x0), std::max(region.x1, b.x1), std::min(region.y0, b.y0),
                       std::max(region.y1, b.y1)};
  }
  return region;
}

// The region of `boxes` (each holding one tile, the goal) and per row of it
// the columns they cover.
SearchBox spread_of(const std::vector<SearchBox>& boxes, std::vector<std::pair<i64, i64>>& spans) {
  const SearchBox region = region_of(boxes);
  spans.assign(static_cast<usize>(region.y1 - region.y0 + 1), {region.x1, region.x0});
  for (const SearchBox& b : boxes) {
    for (i64 y = b.y0; y <= b.y1; ++y) {
      std::pair<i64, i64>& span = spans[static_cast<usize>(y - region.y0)];
      span = {std::min(span.first, b.x0), std::max(span.second, b.x1)};
    }
  }
  return region;
}

// The goal field of `goal` over `region` (inside the map) with water steps of
// `wet_step` (at least 1), for the steps as they are now: a kept one of the
// same goal over a region that holds this one, mended where its steps fell,
// else begun afresh over `region`. A plain search from the goal: every tile of
// the region can be entered, so every tile gets its cost; over land only
// (`wet_step` none) water is entered by none, and land the goal's search never
// reaches keeps no cost.
template <class Cost>
GoalField<Cost>& goal_field(RouteScratch& r, const Match& match, u32 goal, const SearchBox& region,
                            const std::vector<std::pair<i64, i64>>& spans, u8 wet_step) {
  using Field = GoalField<Cost>;
  std::vector<Field>& fields = kept_fields<Cost>(r);
  const TileMap& map = *match.map;
  const u64 use = ++r.field_uses;
  // The steps of `region` just read, when a kept field over it is made again.
  bool read = false;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    Field& f = *it;
    // A field of another map of the same width may reach below this one.
    if (f.map_width != map.width || f.region.y1 >= i64{map.height} || f.goal != goal || f.wet_step != wet_step ||
        !contains(f.region, region) || !spans_hold(f.region, f.spans, region, spans)) {
      continue;
    }
    read_framed_steps(match, f.region, wet_step, r.region_now);
    if (r.region_now == f.now) {
      f.used = use;
      return f;
    }
    // A field is mended where steps fell, as long as the mending takes fewer
    // tiles than a search afresh would (rails laid all over while the realms
    // build, or a railway near the goal, lower the costs of much of the
    // region); over land only, land risen from the water or sunk under it
    // changes which tiles may be entered at all. Such a field is made again.
    bool walls_moved = false;
    if (wet_step == NO_STEP) {
      for (usize n = 0; n < f.now.size(); ++n) {
        walls_moved = walls_moved || (r.region_now[n] == NO_STEP) != (f.now[n] == NO_STEP);
      }
    }
    if (!walls_moved && mend_field(r, f, r.region_now, f.now.size() / MEND_TAKEN_SHARE)) {
      f.used = use;
      f.answers.clear();
      f.now.swap(r.region_now);
      return f;
    }
    read = f.region == region;
    retire_field(r, std::move(f));
    fields.erase(it);
    break;
  }
  const u32 rw = static_cast<u32>(region.x1 - region.x0 + 1), rh = static_cast<u32>(region.y1 - region.y0 + 1);
  const u32 fw = rw + 2;
  const usize bytes = usize{fw} * (rh + 2) * (2 + sizeof(Cost));
  // The longest unused make room; the memory of a field put out serves the
  // new field.
  usize kept_bytes = 0;
  for (const Field& f : fields) kept_bytes += f.bytes();
  while (!fields.empty() && (fields.size() >= KEPT_FIELDS || kept_bytes + bytes > KEPT_FIELD_BYTES)) {
    auto oldest = std::min_element(fields.begin(), fields.end(),
                                   [](const Field& a, const Field& b) { return a.used < b.used; });
    kept_bytes -= oldest->bytes();
    retire_field(r, std::move(*oldest));
    fields.erase(oldest);
  }
  Field& f = fields.emplace_back(reused_field<Cost>(r, usize{fw} * (rh + 2)));
  f.used = use;
  f.region = region;
  f.spans = spans;
  f.map_width = map.width;
  f.goal = goal;
  f.wet_step = wet_step;
  f.framed_width = fw;
  if (read) {
    f.now.swap(r.region_now);
  } else {
    read_framed_steps(match, region, wet_step, f.now);
  }
  // The tables keep the memory of the field put out. Memory new to the
  // process is not asked onto large pages: the system would make room for
  // them while the search waits, several milliseconds for a field's tables.
  f.steps = f.now;
  f.cost.assign(f.now.size(), static_cast<Cost>(Field::NONE));
  std::fill(f.cost.begin(), f.cost.begin() + fw, Cost{0});
  std::fill(f.cost.end() - fw, f.cost.end(), Cost{0});
  // Beside each row's span, as on the frame, no offer enters a tile (cost 0),
  // and its own step is none (0) for the mending, which never looks at it.
  for (u32 y = 0; y < rh; ++y) {
    const usize row = usize{y + 1} * fw;
    const usize first = static_cast<usize>(spans[y].first - region.x0) + 1;
    const usize last = static_cast<usize>(spans[y].second - region.x0) + 1;
    std::fill(f.cost.begin() + static_cast<std::ptrdiff_t>(row),
              f.cost.begin() + static_cast<std::ptrdiff_t>(row + first), Cost{0});
    std::fill(f.cost.begin() + static_cast<std::ptrdiff_t>(row + last + 1),
              f.cost.begin() + static_cast<std::ptrdiff_t>(row + fw), Cost{0});
    std::fill(f.steps.begin() + static_cast<std::ptrdiff_t>(row),
              f.steps.begin() + static_cast<std::ptrdiff_t>(row + first), u8{0});
    std::fill(f.steps.begin() + static_cast<std::ptrdiff_t>(row + last + 1),
              f.steps.begin() + static_cast<std::ptrdiff_t>(row + fw), u8{0});
  }
  // Over land only, water is entered by no offer either.
  if (wet_step == NO_STEP) {
    for (usize n = 0; n < f.now.size(); ++n) {
      if (f.now[n] == NO_STEP) f.cost[n] = 0;
    }
  }
  f.answers.clear();
  const u32 widest = field_widest(wet_step);
  f.ring.resize(widest + 1);
  for (TileBucket& bucket : f.ring) bucket.count = 0;
  const u32 at_goal = static_cast<u32>((map.y_of(goal) - region.y0 + 1) * fw + (map.x_of(goal) - region.x0 + 1));
  f.cost[at_goal] = 0;
  f.ring[0].push_back(at_goal);
  f.waiting = 1;
  f.level = 0;
  return f;
}

// How many tiles ahead the field's search asks for the memory it will read.
constexpr usize SETTLE_AHEAD = 8;

// The field's search taken on until the tile's cost is exact (below `level`).
template <class Cost>
void settle(GoalField<Cost>& f, u32 tile) {
  const u32 fw = f.framed_width;
  const u8* steps = f.steps.data();
  Cost* cost = f.cost.data();
  TileBucket* ring = f.ring.data();
  const u32 spokes = static_cast<u32>(f.ring.size());
  usize waiting = f.waiting;
  u32 level = f.level;
  // The bucket of the level being taken; a step costs less than the ring's
  // size, so a later bucket lies less than one turn on.
  u32 spoke = level % spokes;
  while (waiting != 0 && cost[tile] >= level) {
    const u32 c = level;
    TileBucket& bucket = ring[spoke];
    // No step is free, so the bucket holds still while it is read: the rows
    // of the tiles a few on are asked for ahead (a hint to the cache only).
    const usize size = bucket.count;
    const u32* taken = bucket.room.data();
    for (usize i = 0; i < size; ++i) {
      if (i + SETTLE_AHEAD < size) {
        const u32 ahead = taken[i + SETTLE_AHEAD];
        __builtin_prefetch(cost + ahead - fw);
        __builtin_prefetch(cost + ahead + fw);
        __builtin_prefetch(cost + ahead);
        __builtin_prefetch(steps + ahead);
      }
      const u32 n = taken[i];
      if (cost[n] != c) continue;
      // A neighbour's way to the goal enters this tile first.
      const u8 step = steps[n];
      const u32 next = c + step;
      u32 at = spoke + step;
      if (at >= spokes) at -= spokes;
      TileBucket& later = ring[at];
      // The four offers without a branch each: every neighbour is written
      // at the bucket's end and counted only when the offer is cheaper (its
      // cost takes the lower of the two), in the same order as one by one.
      // Whether it is cheaper is read off the borrow of `next - old`, which a
      // compiler keeps as arithmetic: a compare it may turn into a jump, one
      // that half the offers take, and the search then stalls on each.
      u32* out = later.make_room(4);
      usize added = 0;
      const auto offer = [&](u32 p) __attribute__((always_inline)) {
        const u32 old = cost[p];
        const usize cheaper = static_cast<usize>((u64{next} - u64{old}) >> 63);
        cost[p] = static_cast<Cost>(std::min(next, old));
        out[added] = p;
        added += cheaper;
      };
      offer(n - 1);
      offer(n + 1);
      offer(n - fw);
      offer(n + fw);
      later.count += added;
      waiting += added;
    }
    waiting -= size;
    bucket.count = 0;
    level += 1;
    spoke = spoke + 1 == spokes ? 0 : spoke + 1;
  }
  f.waiting = waiting;
  f.level = level;
  // Every tile taken: each cost is the exact one.
  if (f.waiting == 0) f.level = RAIL_NO_COST;
}

// Marks (in `r.tight_seen`, listed in `r.tight_walk`) every tile of the box
// that steps `enters(tile, neighbour)` allows reach from the start, and says
// whether the goal is among them. The marks stay for the caller, who clears
// them with `clear_box_walk`.
template <class Cost, class Enters>
bool walk_box(RouteScratch& r, const GoalField<Cost>& f, u32 start, u32 goal, u32 bx0, u32 bx1, u32 by0, u32 by1,
              Enters enters) {
  const u32 rw = f.framed_width;
  if (r.tight_seen.size() < f.now.size()) r.tight_seen.resize(f.now.size(), 0);
  u8* seen = r.tight_seen.data();
  std::vector<u64>& walk = r.tight_walk;
  walk.clear();
  const auto entry = [](u32 local, u32 y) { return u64{y} << 32 | local; };
  seen[start] = 1;
  walk.push_back(entry(start, start / rw));
  bool reached = start == goal;
  for (usize i = 0; i < walk.size(); ++i) {
    const u32 local = static_cast<u32>(walk[i]);
    const u32 y = static_cast<u32>(walk[i] >> 32);
    const u32 x = local - y * rw;
    const auto visit = [&](u32 n, u32 ny) __attribute__((always_inline)) {
      if (seen[n] != 0 || !enters(local, n)) return;
      seen[n] = 1;
      walk.push_back(entry(n, ny));
      reached = reached || n == goal;
    };
    if (x > bx0) visit(local - 1, y);
    if (x < bx1) visit(local + 1, y);
    if (y > by0) visit(local - rw, y - 1);
    if (y < by1) visit(local + rw, y + 1);
  }
  return reached;
}

void clear_box_walk(RouteScratch& r) {
  for (const u64 e : r.tight_walk) r.tight_seen[static_cast<u32>(e)] = 0;
  r.tight_walk.clear();
}

// The route of `field_route` read off the field, where the field's costs are
// those of the box's own cheapest routes to the goal: from the start, the
// tiles reached by steps that cost exactly what the field falls by (`tight`
// steps: the field never falls by more than a step costs, so a walk of them
// is a cheapest route) are marked; when they reach the goal, the cheapest
// route inside the box costs the start's field cost, every tile of a cheapest
// route is marked and its field cost is that of the rest of its route, so
// the search's way into a tile of the route (the cheapest neighbour, of those
// the lowest: the one above, then left, right, below) is the first marked
// neighbour whose field cost is the tile's plus the tile's step. Walked back
// from the goal that way, it is the search's route, found without the
// search's ring or costs. None when the marks miss the goal (the field's
// cheapest routes leave the box, or its own steps are below the box's).
template <class Cost>
std::optional<std::vector<u32>> tight_route(RouteScratch& r, const TileMap& map, const GoalField<Cost>& f, u32 start,
                                            u32 goal, u32 bx0, u32 bx1, u32 by0, u32 by1) {
  const u32 rw = f.framed_width;
  const u8* steps = f.now.data();
  const Cost* field = f.cost.data();
  // A neighbour `n` is reached by a tight step from a tile of field cost `c`
  // (every cost below the start's is exact: a cost not yet exact is at least
  // the level, above the start's).
  const auto tight = [&](u32 from, u32 n) __attribute__((always_inline)) {
    const u32 c = field[from];
    const u8 step = steps[n];
    const u32 rest = field[n];
    return step != NO_STEP && rest < c && c - rest == step;
  };
  // Every tile a tight step reaches is marked, also past the goal: the way
  // into a tile of the route is chosen among all its marked neighbours.
  const bool reached = walk_box(r, f, start, goal, bx0, bx1, by0, by1, tight);
  const u8* seen = r.tight_seen.data();
  std::optional<std::vector<u32>> path;
  if (reached) {
    const auto tile_of = [&](u32 local) {
      return static_cast<u32>((static_cast<u32>(f.region.y0) + local / rw - 1) * map.width +
                              static_cast<u32>(f.region.x0) + local % rw - 1);
    };
    path.emplace(std::vector<u32>{f.goal});
    u32 at = goal, y = goal / rw, x = goal - y * rw;
    while (at != start) {
      const u32 c = u32{field[at]} + steps[at];
      const auto way_in = [&](u32 n) __attribute__((always_inline)) { return seen[n] != 0 && field[n] == c; };
      if (y > by0 && way_in(at - rw)) {
        at -= rw;
        y -= 1;
      } else if (x > bx0 && way_in(at - 1)) {
        at -= 1;
        x -= 1;
      } else if (x < bx1 && way_in(at + 1)) {
        at += 1;
        x += 1;
      } else if (y < by1 && way_in(at + rw)) {
        at += rw;
        y += 1;
      } else {
        // A marked tile always has a marked way in; should none be found,
        // the search answers.
        path.reset();
        break;
      }
      path->push_back(tile_of(at));
    }
    if (path) std::reverse(path->begin(), path->end());
  }
  clear_box_walk(r);
  return path;
}

// Whether the search over the box could reach the goal from the start at all:
// a flood over the tiles it may enter (those with a step), a few times cheaper
// a tile than the search, which over land takes every tile it reaches before
// it finds that none leads to the goal. Two floods take a tile in turn, one
// from the start and one from the goal: the goal is reached when they meet,
// and out of reach once either has taken every tile its end reaches, so the
// answer costs about twice the smaller of the two ends' lands inside the box
// rather than all of the start's. Each goes on from a tile nearest the other
// end (by steps across and down), the last one found first, so that where the
// way is open it runs straight toward it.
template <class Cost>
bool box_reaches(RouteScratch& r, const GoalField<Cost>& f, u32 start, u32 goal, u32 bx0, u32 bx1, u32 by0,
                 u32 by1) {
  if (start == goal) return true;
  const u32 rw = f.framed_width;
  const u8* steps = f.now.data();
  if (r.tight_seen.size() < f.now.size()) r.tight_seen.resize(f.now.size(), 0);
  u8* seen = r.tight_seen.data();
  std::vector<u64>& walk = r.tight_walk;
  walk.clear();
  const auto entry = [](u32 local, u32 y) { return u64{y} << 32 | local; };
  const u32 widest_gap = (bx1 - bx0) + (by1 - by0) + 1;
  // One side's flood: its mark, the end it runs toward and its stacks of tiles
  // a distance from that end. A step changes the distance by one, so the
  // nearest stack is found by looking up from one below the last taken.
  struct Side {
    u8 mark;
    u32 tx, ty;
    std::vector<Bucket<u64>>* stacks;
    u32 nearest;
    u32 gap(u32 x, u32 y) const { return (x > tx ? x - tx : tx - x) + (y > ty ? y - ty : ty - y); }
  };
  for (std::vector<Bucket<u64>>* stacks : {&r.reach_stacks, &r.reach_back_stacks}) {
    if (stacks->size() < widest_gap + 1) stacks->resize(widest_gap + 1);
  }
  const u32 sy = start / rw, sx = start - sy * rw, gy = goal / rw, gx = goal - gy * rw;
  Side sides[2] = {{1, gx, gy, &r.reach_stacks, 0}, {2, sx, sy, &r.reach_back_stacks, 0}};
  const u32 ends[2][2] = {{start, sy}, {goal, gy}};
  for (u32 k = 0; k < 2; ++k) {
    const u32 local = ends[k][0], y = ends[k][1];
    Side& side = sides[k];
    seen[local] = side.mark;
    walk.push_back(entry(local, y));
    side.nearest = side.gap(local - y * rw, y);
    (*side.stacks)[side.nearest].push_back(entry(local, y));
  }
  bool reached = false, exhausted = false;
  // Takes one tile of a side; false once it has none left.
  const auto take = [&](Side& side) __attribute__((always_inline)) {
    std::vector<Bucket<u64>>& stacks = *side.stacks;
    while (side.nearest <= widest_gap && stacks[side.nearest].count == 0) side.nearest += 1;
    if (side.nearest > widest_gap) return false;
    Bucket<u64>& stack = stacks[side.nearest];
    const u64 e = stack.room[--stack.count];
    const u32 local = static_cast<u32>(e), y = static_cast<u32>(e >> 32), x = local - y * rw;
    const auto visit = [&](u32 n, u32 nx, u32 ny) __attribute__((always_inline)) {
      const u8 was = seen[n];
      if (was == side.mark || steps[n] == NO_STEP) return;
      if (was != 0) {
        reached = true;
        return;
      }
      seen[n] = side.mark;
      walk.push_back(entry(n, ny));
      const u32 d = side.gap(nx, ny);
      stacks[d].push_back(entry(n, ny));
      side.nearest = std::min(side.nearest, d);
    };
    if (x > bx0) visit(local - 1, x - 1, y);
    if (x < bx1) visit(local + 1, x + 1, y);
    if (y > by0) visit(local - rw, x, y - 1);
    if (y < by1) visit(local + rw, x, y + 1);
    return true;
  };
  while (!reached && !exhausted) {
    exhausted = !take(sides[0]) || (!reached && !take(sides[1]));
  }
  for (std::vector<Bucket<u64>>* stacks : {&r.reach_stacks, &r.reach_back_stacks}) {
    for (u32 d = 0; d <= widest_gap; ++d) (*stacks)[d].count = 0;
  }
  clear_box_walk(r);
  return reached;
}

// The route of `rail_route(match, from, f.goal, true, water_cost)` searched
// over the field's region (which holds the route's box) with the field as its
// estimate: the same search as `estimated_search` over the box, read in the
// framed region's numbering with the box's edges as its walls.
template <class Cost>
std::optional<std::vector<u32>> field_route(RouteScratch& r, const TileMap& map, GoalField<Cost>& f, u32 from,
                                            const SearchBox& box) {
  const u32 rw = f.framed_width;
  const u32 widest = field_widest(f.wet_step);
  const auto local_of = [&](u32 tile) {
    return static_cast<u32>((map.y_of(tile) - f.region.y0 + 1) * rw + (map.x_of(tile) - f.region.x0 + 1));
  };
  const u32 start = local_of(from), goal = local_of(f.goal);
  settle(f, start);
  // Over land only, a start the goal's search never reached has no route
  // inside the region, so none inside its box.
  if (f.cost[start] == GoalField<Cost>::NONE) return std::nullopt;
  const u32 bx0 = static_cast<u32>(box.x0 - f.region.x0 + 1), bx1 = static_cast<u32>(box.x1 - f.region.x0 + 1);
  const u32 by0 = static_cast<u32>(box.y0 - f.region.y0 + 1), by1 = static_cast<u32>(box.y1 - f.region.y0 + 1);
  if (std::optional<std::vector<u32>> path = tight_route(r, map, f, start, goal, bx0, bx1, by0, by1)) return path;
  // Over land, a flood says first whether the goal can be reached inside the
  // box at all: when it cannot, the search would take every tile it reaches
  // before it found none; where it can, the flood runs on toward the goal and
  // takes few tiles more than the route's where the way is open.
  if (f.wet_step == NO_STEP && !box_reaches(r, f, start, goal, bx0, bx1, by0, by1)) return std::nullopt;
  // Every mark is none between searches, so a region's marks are the first
  // of those kept, grown by fresh ones for a region larger than any before
  // (cut to each region's size, they would be written afresh each time a
  // larger region follows a smaller one).
  if (r.field_marks.size() < f.now.size()) r.field_marks.resize(f.now.size(), NO_MARK);
  // The search takes no tile dearer than the goal, whose route costs at most
  // that of the way straight across and down when every tile can be entered,
  // and over land that of a way through every tile of the box; it offers at
  // most one step more.
  const u64 box_tiles = (u64{bx1 - bx0} + 1) * (u64{by1 - by0} + 1);
  const u64 dearest = f.wet_step == NO_STEP ? u64{widest} * box_tiles : u64{widest} * (u64{bx1 - bx0} + by1 - by0 + 2);
  WQ_ASSERT(dearest + widest < MARKED_COST_MAX, "a route box too large for the field's marks");
  // The box's walls: the tiles round it take no step while the search runs
  // (their steps kept aside and put back after), so that it needs no look at
  // a tile's place to keep inside.
  std::vector<u8>& walls = r.wall_steps;
  walls.clear();
  const auto each_wall = [&](auto&& visit) {
    for (u32 x = bx0 - 1; x <= bx1 + 1; ++x) {
      visit((by0 - 1) * rw + x);
      visit((by1 + 1) * rw + x);
    }
    for (u32 y = by0; y <= by1; ++y) {
      visit(y * rw + bx0 - 1);
      visit(y * rw + bx1 + 1);
    }
  };
  each_wall([&](u32 n) {
    walls.push_back(f.now[n]);
    f.now[n] = NO_STEP;
  });
  u32* marks = r.field_marks.data();
  const u8* steps = f.now.data();
  const Cost* field = f.cost.data();
  const u32 level = f.level;
  const auto estimate = [&](u32 n) __attribute__((always_inline)) { return std::min<u32>(field[n], level); };
  Bucket<u32>& touched = r.touched;
  std::vector<TileBucket>& ring = r.field_ring;
  ring.resize(2 * widest + 1);
  for (TileBucket& bucket : ring) bucket.count = 0;
  const u32 spokes = static_cast<u32>(ring.size());
  usize waiting = 0;
  u32 fv = 0, spoke = 0;
  // An offer of a lower mark is a cheaper cost, or the same cost from a lower
  // way in, which takes over the way in alone.
  const auto relax = [&](u32 c, u32 n, u8 from_side) __attribute__((always_inline)) {
    const u8 step = steps[n];
    if (step == NO_STEP) return;
    const u32 next = c + step;
    const u32 old = marks[n], offer = route_mark(next, from_side);
    if (offer >= old) return;
    marks[n] = offer;
    if (mark_cost(old) == next) return;
    if (old == NO_MARK) touched.push_back(n);
    u32 at = spoke + (next + estimate(n) - fv);
    if (at >= spokes) at -= spokes;
    ring[at].push_back(n);
    waiting += 1;
  };
  marks[start] = route_mark(0, FROM_DOWN);
  touched.push_back(start);
  fv = estimate(start);
  ring[0].push_back(start);
  waiting = 1;
  bool found = false;
  while (waiting != 0 && !found) {
    TileBucket& bucket = ring[spoke];
    // Steps that keep the estimate add to this bucket while it is read.
    for (usize i = 0; i < bucket.count; ++i) {
      const u32* waiting_tiles = bucket.room.data();
      // The rows of a tile a few on asked for ahead (a hint to the cache only).
      if (i + SETTLE_AHEAD < bucket.count) {
        const u32 ahead = waiting_tiles[i + SETTLE_AHEAD];
        __builtin_prefetch(marks + ahead - rw);
        __builtin_prefetch(marks + ahead + rw);
        __builtin_prefetch(field + ahead);
        __builtin_prefetch(steps + ahead - rw);
        __builtin_prefetch(steps + ahead + rw);
      }
      const u32 local = waiting_tiles[i];
      const u32 c = mark_cost(marks[local]);
      if (c + estimate(local) != fv) continue;  // reached cheaper since
      if (local == goal) {
        found = true;
        continue;
      }
      relax(c, local - 1, FROM_RIGHT);
      relax(c, local + 1, FROM_LEFT);
      relax(c, local - rw, FROM_DOWN);
      relax(c, local + rw, FROM_UP);
    }
    waiting -= bucket.count;
    bucket.count = 0;
    fv += 1;
    spoke = spoke + 1 == spokes ? 0 : spoke + 1;
  }
  std::optional<std::vector<u32>> path;
  if (found) {
    const auto tile_of = [&](u32 local) {
      return static_cast<u32>((static_cast<u32>(f.region.y0) + local / rw - 1) * map.width +
                              static_cast<u32>(f.region.x0) + local % rw - 1);
    };
    path.emplace(std::vector<u32>{f.goal});
    for (u32 at = goal; at != start;) {
      switch (mark_way_in(marks[at])) {
        case FROM_LEFT: at -= 1; break;
        case FROM_RIGHT: at += 1; break;
        case FROM_UP: at -= rw; break;
        default: at += rw; break;
      }
      path->push_back(tile_of(at));
    }
    std::reverse(path->begin(), path->end());
  }
  for (usize i = 0; i < touched.count; ++i) marks[touched.room[i]] = NO_MARK;
  touched.count = 0;
  usize wall = 0;
  each_wall([&](u32 n) { f.now[n] = walls[wall++]; });
  return path;
}

// The route search of `rail_route` once its land flood has passed.
std::optional<std::vector<u32>> routed(const Match& match, u32 from, u32 to, bool water, u32 water_cost) {
  const TileMap& map = *match.map;
  const i64 fx = map.x_of(from), fy = map.y_of(from), tx = map.x_of(to), ty = map.y_of(to);
  const SearchBox box = clamped(map, route_box(map, from, to));
  // The search runs on the box's own numbering, framed: row by row like the
  // map's, so the lower box index is the lower tile. Each tile's step is read
  // once.
  const u32 bw = static_cast<u32>(box.x1 - box.x0 + 1), bh = static_cast<u32>(box.y1 - box.y0 + 1);
  const u32 pw = bw + 2;
  const usize size = usize{pw} * (bh + 2);
  RouteScratch& r = route_scratch();
  const u8 wet_step = water ? static_cast<u8>(std::min<u32>(water_cost, NO_STEP - 1)) : NO_STEP;
  const u32 widest = std::max<u32>(LAND_STEP_MAX, wet_step == NO_STEP ? 0 : wet_step);
  read_steps(match, box, wet_step, r.grid);
  // The route is the search's answer for these steps and ends alone.
  const u32 from_at = static_cast<u32>((fy - box.y0) * bw + (fx - box.x0));
  const u32 to_at = static_cast<u32>((ty - box.y0) * bw + (tx - box.x0));
  if (const KeptRoute* kept = kept_route(r, box, map.width, from_at, to_at)) return kept->path;
  r.cells.assign(size, RouteCell{});
  // The cheapest step of each column and row, at most the widest (a line with
  // none to enter is not crossed by any route, and a smaller share still never
  // falls by more than a step costs); the frame's lines count for none.
  r.column_least.assign(pw, static_cast<u8>(widest));
  r.row_least.assign(bh + 2, static_cast<u8>(widest));
  r.column_least.front() = r.column_least.back() = 0;
  r.row_least.front() = r.row_least.back() = 0;
  u8 least = NO_STEP;
  for (u32 y = 0; y < bh; ++y) {
    const u8* in = r.grid.data() + usize{y} * bw;
    RouteCell* out = r.cells.data() + usize{y + 1} * pw + 1;
    u8 row_least = r.row_least[y + 1];
    u8* columns = r.column_least.data() + 1;
    for (u32 x = 0; x < bw; ++x) {
      const u8 s = in[x];
      out[x].step = s;
      row_least = std::min(row_least, s);
      columns[x] = std::min(columns[x], s);
    }
    r.row_least[y + 1] = row_least;
    least = std::min(least, row_least);
  }
  const auto local_of = [&](i64 x, i64 y) { return static_cast<u32>((y - box.y0 + 1) * pw + (x - box.x0 + 1)); };
  const auto tile_of = [&](u32 local) {
    return static_cast<u32>((static_cast<u32>(box.y0) + local / pw - 1) * map.width + static_cast<u32>(box.x0) +
                            local % pw - 1);
  };
  const u32 start = local_of(fx, fy), goal = local_of(tx, ty);
  bool found = false;
  if (least == 0) {
    found = free_water_search(r, pw, start, goal, widest);
  } else {
    estimate_shares(r.column_least, goal % pw, r.across);
    estimate_shares(r.row_least, goal / pw, r.down);
    const u32* hx = r.across.data();
    const u32* hy = r.down.data();
    const auto shares = [&](u32, u32 x, u32 y) __attribute__((always_inline)) { return hx[x] + hy[y]; };
    found = estimated_search(r, pw, start, goal, widest, shares);
  }
  if (!found) {
    keep_route(r, box, map.width, from_at, to_at, std::nullopt, least != 0);
    return std::nullopt;
  }
  std::vector<u32> path{to};
  for (u32 at = goal; at != start;) {
    switch (r.cells[at].came) {
      case FROM_LEFT: at -= 1; break;
      case FROM_RIGHT: at += 1; break;
      case FROM_UP: at -= pw; break;
      default: at += pw; break;
    }
    path.push_back(tile_of(at));
  }
  std::reverse(path.begin(), path.end());
  keep_route(r, box, map.width, from_at, to_at, path, least != 0);
  return path;
}

// The route from `from` in the box over the field: the one asked before over
// the same steps when there is one, otherwise searched and kept.
template <class Cost>
std::optional<std::vector<u32>> field_answer(RouteScratch& r, const TileMap& map, GoalField<Cost>& f, u32 from,
                                             const SearchBox& box) {
  const auto kept = std::find_if(f.answers.begin(), f.answers.end(), [&](const typename GoalField<Cost>::Answer& a) {
    return a.from == from && a.box == box;
  });
  if (kept != f.answers.end()) return kept->path;
  std::optional<std::vector<u32>> path = field_route(r, map, f, from, box);
  f.answers.push_back({.from = from, .box = box, .path = path});
  return path;
}

// Of the routes from `froms` at `starts` to `to`, those kept with the same
// rails in their boxes are answered into `out`; the others are returned, with
// the region and spans of their boxes. The region of all their boxes is read
// for its rails once (left in `r.rails_now` for the routes kept next).
std::vector<usize> answer_kept_routes(RouteScratch& r, const Match& match, std::span<const u32> froms,
                                      const std::vector<usize>& starts, u32 to, u8 wet_step,
                                      std::vector<std::optional<std::vector<u32>>>& out, SearchBox& region,
                                      std::vector<std::pair<i64, i64>>& spans) {
  const TileMap& map = *match.map;
  std::vector<usize> asked;
  if (starts.empty()) return asked;
  std::vector<SearchBox> boxes;
  for (usize i : starts) boxes.push_back(clamped(map, route_box(map, froms[i], to)));
  region = region_of(boxes);
  box_rails(match, region, r.rails_now);
  std::vector<SearchBox> asked_boxes;
  for (usize k = 0; k < starts.size(); ++k) {
    const usize i = starts[k];
    if (const KeptFieldRoute* kept = kept_field_route(r, match, froms[i], to, wet_step, boxes[k], r.rails_now)) {
      out[i] = kept->path;
      continue;
    }
    asked.push_back(i);
    asked_boxes.push_back(boxes[k]);
  }
  if (!asked.empty()) region = spread_of(asked_boxes, spans);
  return asked;
}

}  // namespace

std::optional<std::vector<u32>> rail_route(const Match& match, u32 from, u32 to, bool water, u32 water_cost) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  if (from >= tiles || to >= tiles) return std::nullopt;
  if (!water) {
    if (!map.is_land(from) || !map.is_land(to)) return std::nullopt;
    // No route over land found before on this map stays none (with tiles
    // barred since, the flood would find none either).
    RouteScratch& r = route_scratch();
    const SearchBox box = clamped(map, route_box(map, from, to));
    if (known_no_land_route(r, match, from, to, box)) return std::nullopt;
    if (routes_may_be_barred(match)) {
      if (!land_reachable(match, from, to, route_box(map, from, to))) return std::nullopt;
    } else if (map.land_labels.size() == tiles && map.land_labels[from] != map.land_labels[to]) {
      // On other land masses: out of reach at once, as the flood finds.
      return std::nullopt;
    }
    // With nothing barred the flood's answer is the search's own: the search
    // over land inside the same box finds a route exactly when the flood
    // reaches the goal.
    std::optional<std::vector<u32>> path = routed(match, from, to, false, 0);
    if (!path) keep_no_land_route(r, match, from, to, box);
    return path;
  }
  return routed(match, from, to, water, water_cost);
}

std::vector<std::optional<std::vector<u32>>> rail_routes_to(const Match& match, std::span<const u32> froms, u32 to,
                                                            u32 water_cost) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  std::vector<std::optional<std::vector<u32>>> out(froms.size());
  const u8 wet_step = static_cast<u8>(std::min<u32>(water_cost, NO_STEP - 1));
  if (to >= tiles || wet_step == 0) {
    for (usize i = 0; i < froms.size(); ++i) {
      if (froms[i] >= tiles || to >= tiles) continue;
      out[i] = routed(match, froms[i], to, true, water_cost);
    }
    return out;
  }
  // The routes kept with the same rails in their boxes are answered; the goal's
  // field serves every other route asked (water steps cost): kept, it also
  // serves the routes asked of the same goal later. Its region holds their
  // boxes.
  RouteScratch& r = route_scratch();
  std::vector<usize> starts;
  for (usize i = 0; i < froms.size(); ++i) {
    if (froms[i] < tiles) starts.push_back(i);
  }
  SearchBox region;
  std::vector<std::pair<i64, i64>> spans;
  const std::vector<usize> asked = answer_kept_routes(r, match, froms, starts, to, wet_step, out, region, spans);
  if (asked.empty()) return out;
  const auto answer_all = [&](auto& f) {
    for (usize i : asked) {
      const u32 from = froms[i];
      const SearchBox b = clamped(map, route_box(map, from, to));
      out[i] = field_answer(r, map, f, from, b);
      keep_field_route(r, match, from, to, wet_step, b, r.rails_now, out[i]);
    }
  };
  if (narrow_costs(region, wet_step)) {
    answer_all(goal_field<u16>(r, match, to, region, spans, wet_step));
  } else {
    answer_all(goal_field<u32>(r, match, to, region, spans, wet_step));
  }
  return out;
}

std::vector<std::optional<std::vector<u32>>> rail_land_routes_to(const Match& match, std::span<const u32> froms,
                                                                 u32 to) {
  const TileMap& map = *match.map;
  const usize tiles = map.tile_count();
  std::vector<std::optional<std::vector<u32>>> out(froms.size());
  if (to >= tiles || !map.is_land(to)) return out;
  // The starts that pass `rail_route`'s own first looks, with the region of
  // their boxes.
  const bool may_bar = routes_may_be_barred(match);
  const bool labelled = map.land_labels.size() == tiles;
  RouteScratch& r = route_scratch();
  std::vector<usize> passed;
  for (usize i = 0; i < froms.size(); ++i) {
    const u32 from = froms[i];
    if (from >= tiles || !map.is_land(from)) continue;
    if (known_no_land_route(r, match, from, to, clamped(map, route_box(map, from, to)))) continue;
    if (may_bar) {
      if (!land_reachable(match, from, to, route_box(map, from, to))) continue;
    } else if (labelled && map.land_labels[from] != map.land_labels[to]) {
      continue;
    }
    passed.push_back(i);
  }
  // One field serves all when there are several to ask.
  std::vector<usize> asked;
  if (passed.size() < 2) {
    asked = passed;
    for (usize i : asked) out[i] = routed(match, froms[i], to, false, 0);
  } else {
    SearchBox region;
    std::vector<std::pair<i64, i64>> spans;
    asked = answer_kept_routes(r, match, froms, passed, to, NO_STEP, out, region, spans);
    if (!asked.empty()) {
      GoalField<u32>& f = goal_field<u32>(r, match, to, region, spans, NO_STEP);
      for (usize i : asked) {
        const u32 from = froms[i];
        const SearchBox b = clamped(map, route_box(map, from, to));
        out[i] = field_answer(r, map, f, from, b);
        keep_field_route(r, match, from, to, NO_STEP, b, r.rails_now, out[i]);
      }
    }
  }
  for (usize i : asked) {
    if (!out[i]) keep_no_land_route(r, match, froms[i], to, clamped(map, route_box(map, froms[i], to)));
  }
  return out;
}

}  // namespace wq::sim
