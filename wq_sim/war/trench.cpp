#include "wq_sim/war/trench.h"

#include <algorithm>
#include <tuple>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/pick_walk.h"
#include "wq_sim/game/picks_record.h"

namespace wq::sim {

namespace {

i64 trench_squared_distance(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)}, dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return dx * dx + dy * dy;
}

bool trench_teammates(const Match& m, u16 a, u16 b) {
  const Realm& x = m.players[a];
  const Realm& y = m.players[b];
  return x.in_team && y.in_team && x.team == y.team;
}

bool on_slot(const Match& m, u16 owner) { return (u32{team_key(m, owner)} + m.tick) % 20 == 0; }

void count_up(u8& n) {
  if (n < 255) n += 1;
}

// One Defense Post that may dig this tick: its group's team key and its tile.
struct DuePost {
  u16 key = 0;
  u32 tile = 0;
  friend auto operator<=>(const DuePost&, const DuePost&) = default;
};

// A pair of posts of one group that a trench may join.
struct TrenchCandidate {
  i64 d2 = 0;
  u32 i = 0;
  u32 j = 0;
  friend auto operator<=>(const TrenchCandidate&, const TrenchCandidate&) = default;
};

struct Collected {
  std::vector<events::TrenchDug> trenches;
  std::vector<events::CableDug> cables;
};

// The trenches of one group of posts (ascending tiles): the nearest pairs 18 to
// 45 tiles apart whose line crosses only land, at most two per post.
void dig_group(const Match& m, std::span<const u32> posts, std::vector<PostLink>& out, Collected& events) {
  const TileMap& map = *m.map;
  std::vector<TrenchCandidate> pairs;
  for (u32 i = 0; i < posts.size(); ++i) {
    for (u32 j = i + 1; j < posts.size(); ++j) {
      const i64 d2 = trench_squared_distance(map, posts[i], posts[j]);
      if (d2 >= TRENCH_NEAREST_TILES * TRENCH_NEAREST_TILES && d2 <= TRENCH_FARTHEST_TILES * TRENCH_FARTHEST_TILES) {
        pairs.push_back({d2, i, j});
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<u8> degree(posts.size(), 0);
  for (const TrenchCandidate& c : pairs) {
    if (degree[c.i] >= TRENCH_LINKS_A_POST || degree[c.j] >= TRENCH_LINKS_A_POST) continue;
    std::optional<std::vector<u32>> line = trench_line(map, posts[c.i], posts[c.j], true);
    if (!line) continue;
    degree[c.i] += 1;
    degree[c.j] += 1;
    const u32 a = posts[c.i], b = posts[c.j];
    const auto old = std::lower_bound(m.trenches.begin(), m.trenches.end(), std::pair{a, b},
                                      [](const PostLink& t, std::pair<u32, u32> ends) { return std::pair{t.a, t.b} < ends; });
    if (old != m.trenches.end() && old->a == a && old->b == b && !old->cable) {
      out.push_back(*old);
      continue;
    }
    const u16 owner_a = post_pick_live(m, a).value_or(0), owner_b = post_pick_live(m, b).value_or(0);
    events.trenches.push_back(events::TrenchDug{.a = a, .b = b, .owner = owner_a});
    const auto crossed = static_cast<u32>(line->size());
    out.push_back(PostLink{.tiles = std::move(*line), .a = a, .b = b, .owner_a = owner_a, .owner_b = owner_b,
                         .crossed = crossed});
  }
}

// The cables of the Seilbahn posts on their slot that aim at an acceptable
// partner and are not yet joined to it by a link kept or made this round.
void lay_cables(const Match& m, std::span<const u32> kept, std::vector<PostLink>& out, Collected& events) {
  if (m.cable_map.empty()) return;
  std::vector<u32> posts;
  for (usize r = 1; r < m.players.size(); ++r) {
    // A realm's first three live Seilbahn posts, oldest first, may lay cables.
    usize taken = 0;
    for (u32 t : picks_of(m, static_cast<u16>(r), PickKind::Seilbahn)) {
      if (taken == 3) break;
      if (!part3_pick_live(m, t, PickKind::Seilbahn)) continue;
      posts.push_back(t);
      ++taken;
    }
  }
  std::sort(posts.begin(), posts.end());
  for (u32 post : posts) {
    const std::optional<u16> owner = post_pick_live(m, post);
    if (!owner || !on_slot(m, *owner)) continue;
    const auto aim = m.cable_map.find(post);
    if (aim == m.cable_map.end() || defence_post_cable_refusal(m, *owner, post, aim->second)) continue;
    const u32 lo = std::min(post, aim->second), hi = std::max(post, aim->second);
    const auto same_ends = [lo, hi](const PostLink& t) { return t.a == lo && t.b == hi; };
    if (std::any_of(out.begin(), out.end(), same_ends) ||
        std::any_of(kept.begin(), kept.end(), [&](u32 i) { return same_ends(m.trenches[i]); })) {
      continue;
    }
    PostLink cable;
    cable.tiles = trench_line(*m.map, lo, hi, false).value_or(std::vector<u32>{});
    cable.a = lo;
    cable.b = hi;
    cable.owner_a = post_pick_live(m, lo).value_or(0);
    cable.owner_b = post_pick_live(m, hi).value_or(0);
    cable.crossed = static_cast<u32>(cable.tiles.size());
    cable.cable = true;
    if (std::find(m.trenches.begin(), m.trenches.end(), cable) == m.trenches.end()) {
      events.cables.push_back(events::CableDug{.a = lo, .b = hi, .owner = *owner});
    }
    out.push_back(std::move(cable));
  }
}

// One side of `cable_holds`: `from` aims its cable at `to` and may still do so.
bool cable_aimed(const Match& m, u32 from, u32 to) {
  const auto aim = m.cable_map.find(from);
  if (aim == m.cable_map.end() || aim->second != to) return false;
  const std::optional<u16> owner = post_pick_live(m, from);
  if (!owner) return false;
  const std::vector<u32> seilbahn = picks_of(m, *owner, PickKind::Seilbahn);
  if (std::find(seilbahn.begin(), seilbahn.end(), from) == seilbahn.end()) return false;
  return !defence_post_cable_refusal(m, *owner, from, to);
}

}  // namespace

std::optional<std::vector<u32>> trench_line(const TileMap& map, u32 from, u32 to, bool land_only) {
  const i64 fx = map.x_of(from), fy = map.y_of(from), tx = map.x_of(to), ty = map.y_of(to);
  const i64 dx = tx > fx ? tx - fx : fx - tx, dy = ty > fy ? ty - fy : fy - ty;
  const i64 sx = tx > fx ? 1 : -1, sy = ty > fy ? 1 : -1;
  std::vector<u32> tiles;
  i64 x = fx, y = fy, i = 0, j = 0;
  while (i < dx || j < dy) {
    if (dy * (2 * i + 1) < dx * (2 * j + 1)) {
      x += sx;
      i += 1;
    } else {
      y += sy;
      j += 1;
    }
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
    const auto t = static_cast<u32>(y * map.width + x);
    if (land_only && !map.is_land(t)) return std::nullopt;
    if (t != to) tiles.push_back(t);
  }
  return tiles;
}

std::optional<u16> post_pick_live(const Match& match, u32 tile) {
  const auto it = match.picks.find(tile);
  if (it == match.picks.end()) return std::nullopt;
  const PickEntry& e = it->second;
  if (e.kind == PickKind::Seilbahn && !part3_pick_live(match, tile, PickKind::Seilbahn)) return std::nullopt;
  if (match.tick < e.active_at || match.lit_charges.contains(tile)) return std::nullopt;
  const Unit* u = unit_on_tile(match, tile);
  if (u == nullptr || !u->alive || u->kind != UnitKind::DefensePost || u->owner == 0) return std::nullopt;
  if (unit_id_of(match, u->index) != e.serial) return std::nullopt;
  return u->owner;
}

u8 post_trench_links(const Match& match, u32 tile) {
  const auto it = std::lower_bound(match.link_counts.begin(), match.link_counts.end(), tile,
                                   [](const std::pair<u32, u8>& c, u32 t) { return c.first < t; });
  return it != match.link_counts.end() && it->first == tile ? it->second : 0;
}

u16 team_key(const Match& match, u16 realm) {
  if (realm == 0 || realm >= match.players.size() || !match.players[realm].in_team) return realm;
  const u8 team = match.players[realm].team;
  for (usize r = 1; r < realm; ++r) {
    if (match.players[r].in_team && match.players[r].team == team) return static_cast<u16>(r);
  }
  return realm;
}

void set_post_links(Match& match, std::vector<PostLink> links) {
  std::vector<PostLink> old = std::exchange(match.trenches, std::move(links));
  const bool any_trench =
      std::any_of(match.trenches.begin(), match.trenches.end(), [](const PostLink& t) { return !t.cable; });
  if (match.trench_tiles.empty() && any_trench) match.trench_tiles.assign(match.map->tile_count(), 0);
  if (!match.trench_tiles.empty()) {
    for (const PostLink& t : old) {
      if (t.cable) continue;
      for (u32 tile : t.tiles) match.trench_tiles[tile] = 0;
    }
    for (const PostLink& t : match.trenches) {
      if (t.cable) continue;
      for (u32 tile : t.tiles) count_up(match.trench_tiles[tile]);
    }
  }
  match.link_counts.clear();
  for (const PostLink& t : match.trenches) {
    for (const u32 end : {t.a, t.b}) {
      const auto it = std::lower_bound(match.link_counts.begin(), match.link_counts.end(), end,
                                       [](const std::pair<u32, u8>& c, u32 x) { return c.first < x; });
      if (it != match.link_counts.end() && it->first == end) {
        count_up(it->second);
      } else {
        match.link_counts.insert(it, {end, 1});
      }
    }
  }
  match.links_version += 1;
}

void cut_broken_trenches(Match& match) {
  if (match.trenches.empty()) return;
  // Most ticks nothing breaks: the links are only looked at then.
  std::vector<std::pair<bool, bool>> broken(match.trenches.size());
  bool cut = false;
  for (usize i = 0; i < match.trenches.size(); ++i) {
    const PostLink& t = match.trenches[i];
    auto& [broken_a, broken_b] = broken[i];
    broken_a = post_pick_live(match, t.a) != t.owner_a;
    broken_b = post_pick_live(match, t.b) != t.owner_b;
    if (t.cable && !broken_a && !broken_b && !cable_holds(match, t)) broken_a = true;
    cut |= broken_a || broken_b;
  }
  if (!cut) return;
  std::vector<PostLink> kept;
  for (usize i = 0; i < match.trenches.size(); ++i) {
    const PostLink& t = match.trenches[i];
    const auto [broken_a, broken_b] = broken[i];
    if (!broken_a && !broken_b) {
      kept.push_back(t);
      continue;
    }
    for (const auto& [gone, end, owner] : {std::tuple{broken_a, t.a, t.owner_a}, std::tuple{broken_b, t.b, t.owner_b}}) {
      if (!gone) continue;
      if (t.cable) {
        match.events.push_back(events::CableCut{
            .a = t.a, .b = t.b, .a_owner = t.owner_a, .b_owner = t.owner_b, .owner = owner, .at = end});
      } else {
        match.events.push_back(events::TrenchCut{.a = t.a, .b = t.b, .owner = owner, .at = end});
      }
    }
  }
  set_post_links(match, std::move(kept));
}

void run_trenches_stage(Match& match) {
  if (match.picks.empty() && match.trenches.empty()) return;
  cut_broken_trenches(match);
  if (match.picks.empty()) return;

  // The links of the groups off their slot stay; those of the groups on it are
  // made afresh.
  std::vector<u32> kept, redone;
  for (u32 i = 0; i < match.trenches.size(); ++i) {
    (on_slot(match, match.trenches[i].owner_a) ? redone : kept).push_back(i);
  }
  std::vector<DuePost> due;
  usize place = 0;
  const auto in_force = [&match](const PickEntry& e) { return match.tick >= e.active_at; };
  for (const auto& [tile, entry] : match.picks) {
    fetch_choosers_ahead(match, place++, in_force);
    // A pick under its tarp is no live post's yet (`post_pick_live`): its
    // unit need not be fetched. Nor is a path whose chooser is no live Defense
    // Post of a realm on its slot: a live post's path stands on its chooser
    // (`chosen_by_realm`), so the tile's link need not be read for it.
    if (!in_force(entry)) continue;
    const Unit* chooser = pick_chooser(match, entry);
    if (chooser == nullptr || !chooser->alive || chooser->kind != UnitKind::DefensePost || chooser->owner == 0 ||
        !on_slot(match, chooser->owner)) {
      continue;
    }
    const Unit* u = unit_on_tile(match, tile);
    if (u == nullptr || !on_slot(match, u->owner)) continue;
    const std::optional<u16> owner = post_pick_live(match, tile);
    if (owner) due.push_back({team_key(match, *owner), tile});
  }
  std::sort(due.begin(), due.end());
  Collected collected;
  std::vector<PostLink> fresh;
  std::vector<u32> group;
  for (usize i = 0; i < due.size();) {
    group.clear();
    const u16 key = due[i].key;
    for (; i < due.size() && due[i].key == key; ++i) group.push_back(due[i].tile);
    dig_group(match, group, fresh, collected);
  }
  lay_cables(match, kept, fresh, collected);
  const auto by_ends = [](const PostLink& x, const PostLink& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); };
  std::stable_sort(fresh.begin(), fresh.end(), by_ends);
  const bool unchanged = std::equal(fresh.begin(), fresh.end(), redone.begin(), redone.end(),
                                    [&match](const PostLink& t, u32 i) { return t == match.trenches[i]; });
  if (unchanged) return;
  std::vector<PostLink> links;
  links.reserve(kept.size() + fresh.size());
  for (u32 i : kept) links.push_back(match.trenches[i]);
  for (PostLink& t : fresh) links.push_back(std::move(t));
  std::stable_sort(links.begin(), links.end(), by_ends);
  set_post_links(match, std::move(links));
  for (const events::TrenchDug& e : collected.trenches) match.events.push_back(e);
  for (const events::CableDug& e : collected.cables) match.events.push_back(e);
}

Refusal cable_target_refusal(const Match& match, u16 realm, u32 post, u32 partner) {
  if (partner == post) return "choose another defence post";
  const std::optional<u16> p = post_pick_live(match, partner);
  if (!p) return "choose a post of yours with a live path";
  if (*p != realm && !(realm != 0 && trench_teammates(match, realm, *p))) return "choose your post or a teammate's";
  const i64 d2 = trench_squared_distance(*match.map, post, partner);
  if (d2 < 324) return "posts are too close for a cable";
  if (d2 >= 8101) return "post is beyond the cable's reach";
  return std::nullopt;
}

Refusal defence_post_cable_refusal(const Match& match, u16 realm, u32 post, u32 partner) {
  const Unit* u = unit_on_tile(match, post);
  if (u == nullptr || !u->alive || u->kind != UnitKind::DefensePost || u->owner != realm) {
    return "not your defence post";
  }
  const auto it = match.picks.find(post);
  const bool own_seilbahn = it != match.picks.end() && it->second.kind == PickKind::Seilbahn &&
                            pick_in_version(match.settings, PickKind::Seilbahn) &&
                            pick_matches_building(match, post, it->second);
  if (!own_seilbahn) return "needs Seilbahn";
  // A post taken in this tick has its path put under a tarp by the captures;
  // until then the capture event tells it.
  if (captured_this_tick(match, post)) return "Seilbahn is under its tarp";
  if (it->second.tarp && match.tick < it->second.active_at) return "Seilbahn is under its tarp";
  return cable_target_refusal(match, realm, post, partner);
}

Refusal aim_cable(Match& match, u16 realm, u32 post, u32 partner) {
  if (Refusal no = defence_post_cable_refusal(match, realm, post, partner)) return no;
  match.cable_map[post] = partner;
  return std::nullopt;
}

bool cable_holds(const Match& match, const PostLink& link) {
  if (link.owner_a != link.owner_b &&
      (link.owner_a == 0 || link.owner_b == 0 || !trench_teammates(match, link.owner_a, link.owner_b))) {
    return false;
  }
  return cable_aimed(match, link.a, link.b) || cable_aimed(match, link.b, link.a);
}

}  // namespace wq::sim
