#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/war/defence.h"

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/fronts.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

constexpr u32 FORTIFICATION_BIT = 1u << static_cast<u32>(TechId::Fortification);
constexpr u32 HERITAGE_BIT = 1u << static_cast<u32>(TechId::Heritage);

u32 research_of(const Match& match, u16 realm) {
  return realm < match.realm_rules.size() ? match.realm_rules[realm].research : 0;
}

// The level a post's state gives: its structure level, 1 without one.
u32 post_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

bool under_construction(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr && s->pending != 0;
}

// The realm's first live Wanderburg in unit order, as `defence_cover` finds it.
const Unit* defence_first_wanderburg(const Match& match, u16 realm) {
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Fortress && u.owner == realm) return &u;
  }
  return nullptr;
}

const Unit* defence_first_wanderburg(const Match& match, const PostList& posts, u16 realm) {
  for (u32 slot : posts.wanderburgs) {
    const Unit& u = match.units[slot];
    if (u.alive && u.owner == realm) return &u;
  }
  for (u32 slot = posts.first_unlisted; slot < match.units.size(); ++slot) {
    const Unit& u = match.units[slot];
    if (u.alive && u.kind == UnitKind::Fortress && u.owner == realm) return &u;
  }
  return nullptr;
}

bool covers_within_30(const Match& match, const Unit* w, u32 tile) {
  return w != nullptr && wanderburg_ready(match, *w) && tile_distance(*match.map, w->tile, tile) <= WANDERBURG_RING;
}

// One whole tile beyond the farthest reach of a post of the level (all of
// `level_radius`'s research bonuses counted), squared.
u64 reach_bound_sq(u32 level) {
  const u64 steps = level == 0 ? 0 : u64{level} - 1;
  const u64 bound = std::min<u64>(steps * 8 + 30 + 12 + 10 + 1, u64{1} << 31);
  return bound * bound;
}

// The tile's coordinates, found once for a walk over the list.
struct TilePoint {
  i64 x = 0, y = 0;
  TilePoint(const TileMap& map, u32 tile) : x(map.x_of(tile)), y(map.y_of(tile)) {}
};

// The listed post may cover the tile: it lies within its entry's bound.
bool within_bound(const PostList::Entry& e, const TilePoint& at) {
  const i64 dx = i64{e.x} - at.x, dy = i64{e.y} - at.y;
  return static_cast<u64>(dx * dx + dy * dy) <= e.reach_sq;
}

// (harder, slower) pairs: the larger harder first, then the larger slower.
bool larger(const PostFigures& x, f64 harder, f64 slower) {
  return x.harder > harder || (x.harder == harder && x.slower > slower);
}

}  // namespace

bool wanderburg_covers(const Match& match, u16 realm, u32 tile) {
  return covers_within_30(match, defence_first_wanderburg(match, realm), tile);
}

bool wanderburg_covers(const Match& match, const PostList& posts, u16 realm, u32 tile) {
  return covers_within_30(match, defence_first_wanderburg(match, posts, realm), tile);
}

namespace {

// The figures of the live unit in the slot, a Defense Post or a Wanderburg,
// given whether it is a Supply Hub's post, its tile's path entry (null for
// none) and its tile's trench links.
PostFigures figures_of(const Match& match, u32 slot, bool hub, const PickEntry* entry, u8 trench_links) {
  const Unit& u = match.units[slot];
  PostFigures f;
  f.owner = u.owner;
  if (u.kind != UnitKind::DefensePost) return f;
  if (hub) {
    f.harder = 3.0;
    return f;
  }
  if (entry == nullptr) return f;
  const PickEntry& e = *entry;
  if (e.serial != unit_id_of(match, slot) || match.tick < e.active_at) return f;
  if (e.kind == PickKind::Seilbahn && !part3_pick_live(match, u.tile, PickKind::Seilbahn)) return f;
  const bool fortified = (research_of(match, u.owner) & FORTIFICATION_BIT) != 0;
  const PickKind kind = effective_pick(match, u.owner, e.kind);
  const f64 links = static_cast<f64>(trench_links) * TRENCH_LINK_DEFENCE;
  const f64 cap = fortified ? POST_HARDER_MOST_MARK_TWO : POST_HARDER_MOST;
  if (kind == PickKind::Bastion || kind == PickKind::Seilbahn) {
    f.harder = std::min(links + (fortified ? BASTION_HARDER_MARK_TWO : BASTION_HARDER), cap);
    f.slower = BASTION_SLOWER;
  } else {
    f.harder = std::min(links + PLAIN_POST_HARDER, cap);
    f.slower = PLAIN_POST_SLOWER;
  }
  f.battery = e.kind == PickKind::Battery;
  return f;
}

}  // namespace

PostFigures post_defence(const Match& match, u32 slot, std::optional<u8> trench_links) {
  const Unit& u = match.units[slot];
  if (u.kind != UnitKind::DefensePost) return figures_of(match, slot, false, nullptr, 0);
  const auto entry = match.picks.find(u.tile);
  return figures_of(match, slot, supply_hub_of(match, slot) != nullptr,
                    entry == match.picks.end() ? nullptr : &entry->second,
                    trench_links ? *trench_links : post_trench_links(match, u.tile));
}

PostList build_post_list(const Match& match) {
  PostList list;
  list.first_unlisted = static_cast<u32>(match.units.size());
  list.battery.assign(match.players.size(), 0);
  // The Defense Posts' (tile, place in the list), read against the path map
  // and the trench anchors in ascending tiles once the walk is over.
  std::vector<u64> posts_by_tile;
  for (u32 slot = 0; slot < list.first_unlisted; ++slot) {
    const Unit& u = match.units[slot];
    if (!u.alive || (u.kind != UnitKind::DefensePost && u.kind != UnitKind::Fortress)) {
      list.strongholds = list.strongholds || (u.alive && u.kind == UnitKind::Stronghold);
      continue;
    }
    if (u.kind == UnitKind::DefensePost) posts_by_tile.push_back(u64{u.tile} << 32 | list.posts.size());
    list.posts.push_back({.slot = slot,
                          .figures = figures_of(match, slot, false, nullptr, 0),
                          .x = match.map->x_of(u.tile),
                          .y = match.map->y_of(u.tile),
                          .reach_sq = reach_bound_sq(post_level(u))});
    if (u.kind == UnitKind::Fortress) list.wanderburgs.push_back(slot);
  }
  std::vector<u32> hub_posts;
  if (!posts_by_tile.empty()) {
    for (const Airhead& a : match.air->airheads) hub_posts.push_back(a.post);
  }
  std::sort(hub_posts.begin(), hub_posts.end());
  std::sort(posts_by_tile.begin(), posts_by_tile.end());
  auto pick = match.picks.begin();
  auto anchor = match.link_counts.begin();
  for (u64 key : posts_by_tile) {
    const auto tile = static_cast<u32>(key >> 32);
    PostList::Entry& e = list.posts[static_cast<u32>(key)];
    pick = std::lower_bound(pick, match.picks.end(), tile, [](const auto& p, u32 t) { return p.first < t; });
    anchor = std::lower_bound(anchor, match.link_counts.end(), tile,
                              [](const std::pair<u32, u8>& c, u32 t) { return c.first < t; });
    const bool hub = std::binary_search(hub_posts.begin(), hub_posts.end(), unit_id_of(match, e.slot));
    const PickEntry* entry = pick != match.picks.end() && pick->first == tile ? &pick->second : nullptr;
    const u8 links = anchor != match.link_counts.end() && anchor->first == tile ? anchor->second : 0;
    e.figures = figures_of(match, e.slot, hub, entry, links);
  }
  for (const PostList::Entry& e : list.posts) {
    const u16 owner = match.units[e.slot].owner;
    if (e.figures.battery && owner < list.battery.size()) list.battery[owner] = 1;
  }
  return list;
}

f64 level_radius(const Match& match, u16 realm, u32 level) {
  f64 reach = static_cast<f64>(level == 0 ? 0 : level - 1) * POST_REACH_A_LEVEL + POST_REACH_LEVEL_1;
  const u32 research = research_of(match, realm);
  if ((research & FORTIFICATION_BIT) != 0) reach += FORTIFICATION_POST_REACH;
  // Of the cultures' heritage paths, Switzerland's Seilbahn is the Defense Post's.
  if ((research & HERITAGE_BIT) != 0 && !match.settings.part3_off.heritage &&
      realm_culture(match, realm) == Culture::Switzerland) {
    reach += ALPINE_POST_REACH;
  }
  return reach;
}

bool post_covers(const Match& match, u32 slot, u16 realm, u32 tile) {
  const Unit& u = match.units[slot];
  if (!u.alive || u.kind != UnitKind::DefensePost || u.owner != realm || under_construction(u)) return false;
  return level_radius(match, realm, post_level(u)) >= tile_distance(*match.map, u.tile, tile);
}

bool reduit_running(const Match& match, u16 realm) {
  if (realm >= match.players.size()) return false;
  const auto& item = match.players[realm].item_running;
  return item && item->kind == ItemKind::Reduit && item->ends > match.tick;
}

TileDefence defence_cover(const Match& match, u16 realm, u32 tile, const PostList& posts) {
  return defence_cover(match, realm, tile, posts, posts.posts);
}

TileDefence defence_at_tile(const Match& match, u16 realm, u32 tile, const PostList& posts) {
  return defence_cover(match, realm, tile, posts);
}

TileDefence defence_at_tile(const Match& match, u16 realm, u32 tile, const PostList& posts,
                            std::span<const PostList::Entry> entries) {
  return defence_cover(match, realm, tile, posts, entries);
}

std::vector<PostList::Entry> realm_post_entries(const Match& match, const PostList& posts, u16 realm) {
  std::vector<PostList::Entry> entries;
  for (const PostList::Entry& e : posts.posts) {
    const Unit& u = match.units[e.slot];
    if (u.alive && u.kind == UnitKind::DefensePost && u.owner == realm) entries.push_back(e);
  }
  return entries;
}

TileDefence defence_cover(const Match& match, u16 realm, u32 tile, const PostList& posts,
                            std::span<const PostList::Entry> entries) {
  const bool fortress = wanderburg_covers(match, posts, realm, tile);
  u32 count = fortress ? 1 : 0;
  bool plain_cover = fortress;
  PostFigures best;
  bool hub_set = false;
  PostFigures hub_best;
  bool stopped = false;

  // One covering post with its figures.
  const auto cover = [&](u32 slot, const PostFigures& figures) {
    count = std::min(count, u32{2}) + 1;
    PostFigures f = figures;
    if (f.owner != realm) f = PostFigures{};
    if (supply_hub_of(match, slot) != nullptr) {
      if (!hub_set || larger(f, hub_best.harder, hub_best.slower)) {
        hub_best = f;
        hub_set = true;
      }
      return;
    }
    plain_cover = true;
    if (match.picks.empty()) {
      stopped = count >= 3;
      return;
    }
    if (larger(f, best.harder, best.slower)) best = f;
  };
  const TilePoint at(*match.map, tile);
  for (const PostList::Entry& e : entries) {
    if (stopped) break;
    if (within_bound(e, at) && post_covers(match, e.slot, realm, tile)) cover(e.slot, e.figures);
  }
  for (u32 slot = posts.first_unlisted; slot < match.units.size() && !stopped; ++slot) {
    if (post_covers(match, slot, realm, tile)) cover(slot, PostFigures{.owner = match.units[slot].owner});
  }

  const bool reduit = reduit_running(match, realm);
  if (count == 0 && reduit) count = 1;
  TileDefence d{count, best.harder, best.slower};
  if (hub_set && !plain_cover) {
    d.harder = reduit ? 5.0 : hub_best.harder;
    d.slower = reduit ? 3.0 : hub_best.slower;
  }
  return d;
}

u32 defence_count_at(const Match& match, u16 realm, u32 tile) {
  u32 count = wanderburg_covers(match, realm, tile) ? 1 : 0;
  for (u32 slot = 0; slot < match.units.size() && count < 3; ++slot) {
    if (post_covers(match, slot, realm, tile)) count += 1;
  }
  if (count == 0 && reduit_running(match, realm)) count = 1;
  return count;
}

bool pick_post_covers(const Match& match, const PostList& posts, u16 realm, u32 tile) {
  if (realm >= posts.battery.size() || posts.battery[realm] == 0) return false;
  const TilePoint at(*match.map, tile);
  return std::any_of(posts.posts.begin(), posts.posts.end(), [&](const PostList::Entry& e) {
    return e.figures.battery && within_bound(e, at) && post_covers(match, e.slot, realm, tile);
  });
}

bool realm_post_covers(const Match& match, const PostList* posts, u16 realm, u32 tile) {
  u32 first = 0;
  if (posts != nullptr) {
    const TilePoint at(*match.map, tile);
    for (const PostList::Entry& e : posts->posts) {
      if (within_bound(e, at) && post_covers(match, e.slot, realm, tile)) return true;
    }
    first = posts->first_unlisted;
  }
  for (u32 slot = first; slot < match.units.size(); ++slot) {
    if (post_covers(match, slot, realm, tile)) return true;
  }
  return false;
}

bool hussar_cover(const Match& match, const PostList& posts, u16 realm, u32 tile) {
  return hussar_camp_reach(match, realm, tile, &posts);
}

bool post_mark_two(const Match& match, u32 tile) {
  const u32 link = tile < match.tile_unit.size() ? match.tile_unit[tile] : 0;
  if (link == 0) return false;
  const Unit& u = match.units[link - 1];
  return u.kind == UnitKind::DefensePost && (research_of(match, u.owner) & FORTIFICATION_BIT) != 0;
}

u32 trench_post_figure(const Match& match, u32 tile) {
  constexpr u32 NONE = 0xFFFF'FFFF;
  if (match.trenches.empty() || post_trench_links(match, tile) == 0) return NONE;
  const u32 link = tile < match.tile_unit.size() ? match.tile_unit[tile] : 0;
  if (link == 0) return NONE;
  return sat_cast<u32>(10.0 * post_defence(match, link - 1).harder);
}

CoveredFlight covered_flight(const TileMap& map, NukeKind kind, u32 from, u32 to) {
  CoveredFlight f;
  f.from = from;
  f.to = to;
  f.ax = static_cast<f64>(map.x_of(from));
  f.ay = static_cast<f64>(map.y_of(from));
  f.dx = static_cast<f64>(map.x_of(to)) - f.ax;
  f.dy = static_cast<f64>(map.y_of(to)) - f.ay;
  f.h = f.dx * f.dx + f.dy * f.dy;
  const f64 length = f.h > 0.0 ? det_sqrt(f.h) : 0.0;
  f.ends = length > 0.0 ? 150.0 / length : 1.0;  // the share of the flight within 150 tiles of an end
  f.blast = sam_blast_zone(kind);
  return f;
}

namespace {

// No SAM reaches farther than this (170 tiles and a radar's 25 at most), and
// a tile more beyond it than its blast zone and a tile's margin cannot cover a
// flight, whatever its level and picks.
constexpr f64 SAM_REACH_BOUND = 196.0;

// The SAM stands too far from the flight's bounding box, in a row or a column,
// to reach any point of it or to lie within the blast at its target.
bool out_of_any_cover(const TileMap& map, u32 tile, const CoveredFlight& f) {
  const f64 sx = static_cast<f64>(map.x_of(tile)), sy = static_cast<f64>(map.y_of(tile));
  const f64 margin = SAM_REACH_BOUND + f.blast + 1.0;
  const f64 bx = f.ax + f.dx, by = f.ay + f.dy;
  return sx < std::min(f.ax, bx) - margin || sx > std::max(f.ax, bx) + margin || sy < std::min(f.ay, by) - margin ||
         sy > std::max(f.ay, by) + margin;
}

// The flight's line passes farther from the SAM than any reach (the test below
// with the bound for the reach, which leaves a wide margin): neither the reach
// nor the blast at the target, which lies on that line, can cover it.
bool line_beyond_any_reach(const TileMap& map, u32 tile, const CoveredFlight& f) {
  if (f.h == 0.0) return false;
  const f64 p = f.ax - static_cast<f64>(map.x_of(tile)), q = f.ay - static_cast<f64>(map.y_of(tile));
  const f64 c = p * p + q * q - SAM_REACH_BOUND * SAM_REACH_BOUND;
  const f64 b = 2.0 * (p * f.dx + q * f.dy);
  return b * b - 4.0 * f.h * c < 0.0;
}

// A tile farther than this from both ends of a flight is farther than any
// reach from the part of it within 150 tiles of an end (a tile's margin kept).
constexpr f64 ENDS_REACH_MORE = 151.0;

// Squared distances `e` to the target and `s` to the silo both past the reach
// and the 150 tiles: no point of the flight a launcher could fire on lies
// within its reach.
bool past_reach_of_both_ends(u64 e, u64 s, f64 reach) {
  const f64 outer = reach + ENDS_REACH_MORE;
  return static_cast<f64>(std::min(e, s)) > outer * outer;
}

// The SAM stands farther than the reach and the 150 tiles from both ends of
// the flight, and outside the blast at its target.
bool beyond_both_ends(const TileMap& map, u32 tile, f64 reach, const CoveredFlight& f) {
  const u64 e = sq_tile_distance(map, tile, f.to);
  const f64 near_blast = f.blast + 1.0;
  if (static_cast<f64>(e) <= near_blast * near_blast) return false;
  return past_reach_of_both_ends(e, sq_tile_distance(map, tile, f.from), reach);
}

// The unit is a SAM Launcher that may fire on the realm's flights, wherever they go.
bool sam_guards_against(const Match& match, const Unit& u, u16 realm) {
  if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner == realm) return false;
  // The friendship before the shots: a friend's launcher needs no look at its picks.
  if (post_level(u) < 1 || (realm != 0 && u.owner != 0 && realms_are_friends(match, realm, u.owner))) return false;
  return sam_shots_ready(match, u) != 0;
}

// Whether a launcher on the tile with the reach, one that may fire on the
// flight's realm, reaches the flight. Squared distances settle most launchers
// before the roots: one a tile and more
// inside its reach at an end, covers the flight; one beyond both ends by more
// than its reach and 150 tiles does not. Those margins are far wider than the
// rounding of the roots, so the answers are those of the full test.
bool guard_reaches(const TileMap& map, u32 tile, f64 reach, const CoveredFlight& f) {
  const u64 e = sq_tile_distance(map, tile, f.to);
  // Past the blast and a tile more, the root is past the blast too.
  const f64 near_blast = f.blast + 1.0;
  if (e == 0 || (static_cast<f64>(e) <= near_blast * near_blast && det_sqrt(static_cast<f64>(e)) <= f.blast)) return true;
  const u64 s = sq_tile_distance(map, tile, f.from);
  const f64 inner = reach - 1.0;
  if (inner > 0.0 && static_cast<f64>(std::min(e, s)) <= inner * inner) return true;
  if (past_reach_of_both_ends(e, s, reach)) return false;
  const f64 p = f.ax - static_cast<f64>(map.x_of(tile)), q = f.ay - static_cast<f64>(map.y_of(tile));
  const f64 c = p * p + q * q - reach * reach;
  if (f.h == 0.0) return c <= 0.0;
  const f64 b = 2.0 * (p * f.dx + q * f.dy);
  const f64 d = b * b - 4.0 * f.h * c;
  if (d < 0.0) return false;
  const f64 j = d == 0.0 ? 0.0 : det_sqrt(d);
  const f64 t1 = (-b - j) / (2.0 * f.h), t2 = (j - b) / (2.0 * f.h);
  return t2 >= 0.0 && t1 <= 1.0 && (std::max(t1, 0.0) < f.ends || std::min(t2, 1.0) > 1.0 - f.ends);
}

// Whether the unit is a SAM Launcher that can fire on the flight. The bounds
// come first: every check they save is a pure reading of the match.
bool sam_covers(const Match& match, const Unit& u, u16 realm, const CoveredFlight& f) {
  const TileMap& map = *match.map;
  if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner == realm) return false;
  if (out_of_any_cover(map, u.tile, f) || beyond_both_ends(map, u.tile, SAM_REACH_BOUND, f) ||
      line_beyond_any_reach(map, u.tile, f)) {
    return false;
  }
  if (!sam_guards_against(match, u, realm)) return false;
  return guard_reaches(map, u.tile, sam_reach(match, u), f);
}

}  // namespace

u32 sams_covering_flight(const Match& match, u16 realm, NukeKind kind, u32 from, u32 to) {
  const CoveredFlight f = covered_flight(*match.map, kind, from, to);
  u32 count = 0;
  for (const Unit& u : match.units) count += sam_covers(match, u, realm, f) ? 1 : 0;
  return count;
}

std::vector<SamGuard> sams_against(const Match& match, u16 realm) {
  std::vector<SamGuard> guards;
  for (const Unit& u : match.units) {
    if (sam_guards_against(match, u, realm)) guards.push_back({u.tile, sam_reach(match, u)});
  }
  return guards;
}

u32 sams_covering_flight(const Match& match, std::span<const SamGuard> guards, NukeKind kind, u32 from, u32 to) {
  return sams_covering_flight(match, guards, covered_flight(*match.map, kind, from, to));
}

u32 sams_covering_flight(const Match& match, std::span<const SamGuard> guards, const CoveredFlight& flight) {
  const TileMap& map = *match.map;
  u32 count = 0;
  for (const SamGuard& g : guards) {
    // The bounds of `sam_covers` first.
    if (out_of_any_cover(map, g.tile, flight) || line_beyond_any_reach(map, g.tile, flight)) continue;
    count += guard_reaches(map, g.tile, g.reach, flight) ? 1 : 0;
  }
  return count;
}

}  // namespace wq::sim
