#include "wq_sim/war/encircle.h"

#include <algorithm>
#include <limits>

#include "wq_base/panic.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/encircle_walks.h"

namespace wq::sim {

namespace {

// The smallest box that holds a set of tiles.
struct Box {
  u32 x0 = std::numeric_limits<u32>::max();
  u32 y0 = std::numeric_limits<u32>::max();
  u32 x1 = 0;
  u32 y1 = 0;
  void widen(const TileMap& map, u32 tile) {
    const u32 x = map.x_of(tile), y = map.y_of(tile);
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // This box reaches at least as far as the other on all four sides.
  bool holds(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
};

bool on_edge(const TileMap& map, u32 tile) {
  const u32 x = map.x_of(tile), y = map.y_of(tile);
  return x == 0 || y == 0 || x + 1 == map.width || y + 1 == map.height;
}

bool has_protected_circles(const Match& m) { return m.scenario_state && !m.scenario_state->wild.empty(); }

// A Supply Hub of the realm whose post still stands: its record's owner is the
// realm, its post a live Defense Post of the realm, its tile the realm's.
bool hub_stands(const Match& m, const Airhead& hub, u16 realm) {
  if (hub.owner != realm || m.tile_owner[hub.tile] != realm) return false;
  const UnitSlot at = unit_slot_index(m, hub.post);
  if (!at.found || at.slot >= m.units.size()) return false;
  const Unit& post = m.units[at.slot];
  return post.alive && post.kind == UnitKind::DefensePost && post.owner == realm;
}

bool stronghold_on(const Match& m, u32 tile) {
  const u32 link = m.tile_unit[tile];
  if (link == 0) return false;
  const Unit& u = m.units[link - 1];
  return u.alive && u.kind == UnitKind::Stronghold;
}

// What a look at a chain found: the step acts on it, or it stays as it is; for
// good when a tile of the chain keeps it open by the terrain or the map's edge
// alone, so that no look finds otherwise while its tiles and the map stay.
enum class Look : u8 { Acts, Stays, StaysForGood };

// The marks on a kept chain that the terrain keeps open, one per step.
constexpr u8 MAIN_OPEN = 1;    // beside the ocean or on the map's edge
constexpr u8 POCKET_OPEN = 2;  // beside any water or on the map's edge

// The realm's largest chain (most listed tiles, the earlier on a tie).
usize main_chain(const EncircleScratch& s) {
  usize best = 0;
  for (usize i = 1; i < s.chains.size(); ++i) {
    const u32 size = s.chains[i].second - s.chains[i].first;
    if (size > s.chains[best].second - s.chains[best].first) best = i;
  }
  return best;
}

// Step 4: the realm's Supply Hubs that its main land has reached are dissolved.
void link_airheads(Match& m, u16 realm, usize main) {
  for (usize i = 0; i < m.air->airheads.size();) {
    const Airhead hub = m.air->airheads[i];
    if (hub.owner != realm || m.tile_owner[hub.tile] != realm ||
        !reaches_chain(m.encircle_scratch, m, hub.tile, realm, main)) {
      ++i;
      continue;
    }
    m.air->airheads.erase(m.air->airheads.begin() + static_cast<std::ptrdiff_t>(i));
    remove_unit_by_id(m, hub.post);
    m.events.push_back(events::AirheadLinked{.owner = realm, .tile = hub.tile});
  }
}

// Step 5: the main land is walled in by one realm, not a friend, whose
// neighbouring tiles span it.
Look main_walled_in(const Match& m, u16 realm, usize main) {
  const TileMap& map = *m.map;
  const EncircleScratch& s = m.encircle_scratch;
  std::optional<u16> wall;
  Box own, contacts;
  for (u32 i = s.chains[main].first; i < s.chains[main].second; ++i) {
    const u32 t = s.chain_tiles[i];
    if (touches_ocean(map, t) || on_edge(map, t)) return Look::StaysForGood;
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      const u16 o = m.tile_owner[n];
      if (o == realm) continue;
      if (o == 0 || (wall && o != *wall)) return Look::Stays;
      wall = o;
      contacts.widen(map, n);
    }
    own.widen(map, t);
  }
  return wall && contacts.holds(own) && !realms_are_friends(m, *wall, realm) ? Look::Acts : Look::Stays;
}

// Step 6: a pocket off the main land that hostile land closes in on; water, the
// map's edge, closed land and protected circles keep it open.
Look pocket_closed_in(const Match& m, u16 realm, usize piece) {
  const TileMap& map = *m.map;
  const EncircleScratch& s = m.encircle_scratch;
  const bool kept_land = m.closed_on != 0 || has_protected_circles(m);
  bool hostile = false;
  Box own, contacts;
  for (u32 i = s.chains[piece].first; i < s.chains[piece].second; ++i) {
    const u32 t = s.chain_tiles[i];
    if (is_shore(map, t) || on_edge(map, t)) return Look::StaysForGood;
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (kept_land && tile_closed_or_protected(m, n)) return Look::Stays;
      const u16 o = m.tile_owner[n];
      if (o == 0 || o == realm) continue;
      hostile = true;
      contacts.widen(map, n);
    }
    own.widen(map, t);
  }
  return hostile && contacts.holds(own) ? Look::Acts : Look::Stays;
}

// The encircler of a piece among the realms touching it: the one with the
// strongest running attack on the realm, else the one with most contacts; none
// when no candidate may take land from the realm.
std::optional<u16> choose_encircler(Match& m, u16 realm, u32 begin, u32 end) {
  const TileMap& map = *m.map;
  EncircleScratch& s = m.encircle_scratch;
  if (s.realm_marks.size() < m.players.size()) s.realm_marks.resize(m.players.size(), 0);
  s.realm_list.clear();
  for (u32 i = begin; i < end; ++i) {
    const NeighbourList around = neighbour_list(map, s.chain_tiles[i]);
    for (u32 n : neighbour_slice(around)) {
      const u16 g = m.tile_owner[n];
      if (g == 0 || g == realm) continue;
      if (s.realm_marks[g] == 0) s.realm_list.push_back(g);
      s.realm_marks[g] += 1;
    }
  }
  std::sort(s.realm_list.begin(), s.realm_list.end());
  std::optional<u16> by_attack, by_contacts;
  f64 best_troops = 0.0;
  u32 best_contacts = 0;
  for (u16 g : s.realm_list) {
    const u32 contacts = s.realm_marks[g];
    s.realm_marks[g] = 0;
    // Friends, realms kept apart by the opening peace and the Wardens never encircle.
    if (realms_are_friends(m, g, realm) || at_peace(m, g, realm) || is_wardens(m, g)) continue;
    if (contacts > best_contacts) {
      best_contacts = contacts;
      by_contacts = g;
    }
    for (const AttackState& a : m.attacks) {
      if (a.finished || a.attacker != g || a.target != realm || !(a.troops > 0.0)) continue;
      if (!by_attack || a.troops > best_troops) {
        best_troops = a.troops;
        by_attack = g;
      }
    }
  }
  return by_attack ? by_attack : by_contacts;
}

// A Supply Hub of the realm on its own land: the only kind step 4 looks at.
bool has_own_hub(const Match& m, u16 realm) {
  for (const Airhead& hub : m.air->airheads) {
    if (hub.owner == realm && m.tile_owner[hub.tile] == realm) return true;
  }
  return false;
}

// Another realm holds a tile beside one of the realm's border tiles (left,
// right, up or down), whatever its terrain. A realm found alone is noted so
// beside its border (`kept_alone`) until an owner near it changes.
bool touches_another_realm(const Match& m, u16 realm) {
  // The kept walk of the land around the border may already name one.
  if (const std::vector<LandNeighbour>* near = kept_land_neighbours(m, realm)) {
    for (const LandNeighbour& e : *near) {
      if (e.owner != 0) return true;
    }
  }
  const u16* const owner = m.tile_owner.data();
  const u32 w = m.map->width;
  const usize n = m.tile_owner.size();
  const auto other = [owner, realm](u32 t) { return owner[t] != 0 && owner[t] != realm; };
  for (u32 t : border_tiles(m, realm)) {
    const u32 x = t % w;
    if ((x > 0 && other(t - 1)) || (x + 1 < w && other(t + 1)) || (t >= w && other(t - w)) ||
        (u64{t} + w < n && other(t + w))) {
      return true;
    }
  }
  keep_alone(m, realm);
  return false;
}

// Whether the steps below can act for the realm at all. Step 4 looks only at
// the realm's Supply Hubs on its own land. Step 5 needs a wall realm beside
// every tile of the main chain, each a border tile with a neighbour of another
// owner; step 6 needs a hostile realm beside the pocket. With no Supply Hub of
// that kind and no other realm beside the border, no step acts and the chains
// need not be traced: every border tile's other neighbours are free land (in
// step 5 a free neighbour ends the check at the chain's first tile). The scan
// for another realm is left out where chains are kept, as they cost less.
bool stage_may_act(const Match& m, u16 realm) {
  if (has_own_hub(m, realm)) return true;
  if (kept_alone(m, realm)) return false;
  return kept_border_chains(m, realm) != nullptr || touches_another_realm(m, realm);
}

// Whether a chain is marked open for the step, which the kept tracing says
// while no tile joined or left the border since: the scratch's chains are
// then the kept ones.
bool marked_open(const Match& m, u16 realm, usize chain, u8 step) {
  const KeptChains* kept = kept_border_chains(m, realm);
  return kept != nullptr && (kept->marks[chain] & step) != 0;
}

void mark_open(const Match& m, u16 realm, usize chain, u8 step) {
  if (kept_border_chains(m, realm) != nullptr) mark_kept_chain(m, realm, chain, step);
}

}  // namespace

const Airhead* supply_hub_at(const Match& match, u16 owner, u32 tile) {
  const auto& hubs = match.air->airheads;
  const auto it = std::find_if(hubs.begin(), hubs.end(), [&](const Airhead& h) { return h.owner == owner && h.tile == tile; });
  return it == hubs.end() ? nullptr : &*it;
}

void encircle_piece(Match& m, usize piece, u16 realm, bool main_piece) {
  EncircleScratch& s = m.encircle_scratch;
  const auto [begin, end] = s.chains[piece];
  for (u32 i = begin; i < end; ++i) {
    if (m.tile_owner[s.chain_tiles[i]] != realm) return;
  }
  const std::optional<u16> taker = choose_encircler(m, realm, begin, end);
  if (!taker) return;
  const u32 first = s.chain_tiles[begin];
  own_territory_from(s, m, first, realm);
  const auto n = static_cast<u32>(s.visited.size());
  if (!main_piece) {
    const u32 mark = s.stamp;
    for (const Airhead& hub : m.air->airheads) {
      if (hub_stands(m, hub, realm) && s.stamps[hub.tile] == mark) return;
    }
  }
  if (m.flag && n == 1 && first == m.flag->tile) return;
  m.events.push_back(events::Encircled{.victim = realm, .by = *taker, .tiles = n, .at = first});
  const bool holds_flag = m.flag && m.tile_owner[m.flag->tile] == realm;
  if (m.players[realm].tiles > n || holds_flag) {
    // The pocket is handed over tile by tile (the whole land too, while the
    // realm holds the flag); a Stronghold keeps its tile.
    for (usize i = 0; i < s.visited.size(); ++i) {
      const u32 t = s.visited[i];
      if (!stronghold_on(m, t)) tile_owner_change(m, t, *taker);
    }
    return;
  }
  conquer_realm(m, realm, *taker);
  if (!m.players[realm].seated) m.players[realm].alive = false;
}

void run_encirclement_stage(Match& m) {
  for (usize id = 1; id < m.players.size(); ++id) {
    const auto realm = static_cast<u16>(id);
    const Realm& r = m.players[realm];
    if (!r.seated || !r.alive || r.tiles == 0 || r.outsider) continue;
    if (r.tiles >= 100 && (u32{realm} + m.tick) % 20 != 0) continue;
    EncircleScratch& s = m.encircle_scratch;
    if (!stage_may_act(m, realm)) continue;
    border_chains_kept(s, m, realm);
    if (s.chains.empty()) continue;
    const usize main = main_chain(s);
    link_airheads(m, realm, main);
    if (!marked_open(m, realm, main, MAIN_OPEN)) {
      const Look look = main_walled_in(m, realm, main);
      if (look == Look::Acts) encircle_piece(m, main, realm, true);
      if (look == Look::StaysForGood) mark_open(m, realm, main, MAIN_OPEN);
    }
    for (usize k = 0; k < s.chains.size(); ++k) {
      if (k == main) continue;
      // While the chains are still the kept ones, every chain tile is still
      // the realm's.
      if (kept_border_chains(m, realm) == nullptr && m.tile_owner[s.chain_tiles[s.chains[k].first]] != realm) continue;
      if (marked_open(m, realm, k, POCKET_OPEN)) continue;
      const Look look = pocket_closed_in(m, realm, k);
      if (look == Look::Acts) encircle_piece(m, k, realm, false);
      if (look == Look::StaysForGood) mark_open(m, realm, k, POCKET_OPEN);
    }
  }
}

}  // namespace wq::sim
