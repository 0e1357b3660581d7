// A warhead lands: the land it takes, the buildings it destroys or cracks, the
// troops it kills, the craters and fallout it leaves, the grudges and broken
// alliances; and the fallout stage that clears fallout and craters again.

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_base/panic.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/leader.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::sim {

namespace {

// A Shelter stands within 20 tiles of a tile it shelters.
constexpr u64 SHELTER_REACH_SQ = SHELTER_REACH * SHELTER_REACH;
// Craters fade after this many ticks.
constexpr u32 CRATER_TICKS = 500;

struct Shelter {
  u32 tile = 0;
  u16 owner = 0;
};

// What one realm lost to the blast.
struct Loss {
  u32 lost = 0;
  u32 sheltered = 0;
  std::optional<u32> shelter;  // the first Shelter that sheltered it
  f64 unit_troops = 0.0;       // aboard its destroyed units
};

// The troops of one realm that a blast can reach.
struct Pools {
  f64 home = 0.0;
  std::vector<f64> attacks;
  std::vector<f64> boats;

  f64 total() const {
    f64 sum = home;
    for (f64 a : attacks) sum += a;
    for (f64 b : boats) sum += b;
    return sum;
  }
};

bool neighbours_closed(const Match& m, u32 tile) {
  return m.settings.mode == Mode::Neighbours && tile_closed(m, tile);
}

// The outsiders' troops a tile, by the map's resolution.
f64 outsider_density(const TileMap& map) {
  switch (map.resolution) {
    case Resolution::Full: return 40.0;
    case Resolution::Quarter: return 150.0;
    case Resolution::Sixteenth: return 600.0;
  }
  return 30.0;
}

bool live_transport_of(const Unit& u, u16 realm) {
  return u.alive && u.owner == realm && u.kind == UnitKind::Transport && u.data.get_if<UnitData::Transport>();
}

Pools pools_of(const Match& m, u16 realm) {
  Pools p;
  p.home = m.players[realm].troops;
  for (const AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) p.attacks.push_back(a.troops);
  }
  for (const Unit& u : m.units) {
    if (live_transport_of(u, realm)) p.boats.push_back(u.data.get_if<UnitData::Transport>()->troops);
  }
  return p;
}

// One pool's loss in a step of the blast.
f64 step_loss(NukeKind kind, f64 pool, f64 base_left, f64 cap) {
  f64 k = 0.0;
  if (kind == NukeKind::Warhead) {
    k = (1.0 - det_exp(-2.0 * std::max(pool - 0.03 * cap, 0.0) / std::max(cap, 1.0))) * 500.0;
  } else {
    k = pool * 5.0 / std::max(base_left, 1.0);
  }
  return std::min(std::max(pool, 0.0), std::max(k, 0.0));
}

// Runs `steps` loss steps over the pools; the troops killed.
f64 loss_over_ticks(Pools& p, u32 steps, NukeKind kind, f64 base, f64 cap) {
  f64 killed = 0.0;
  for (u32 j = 0; j < steps; ++j) {
    const f64 left = base - static_cast<f64>(j);
    const auto take = [&](f64& pool) {
      const f64 loss = step_loss(kind, pool, left, cap);
      pool -= loss;
      killed += loss;
    };
    take(p.home);
    for (f64& a : p.attacks) take(a);
    for (f64& b : p.boats) take(b);
  }
  return killed;
}

// Writes the pools back to the realm, its attacks and its boats, in the order
// `pools_of` read them.
void store_pools(Match& m, u16 realm, const Pools& p) {
  m.players[realm].troops = p.home;
  usize i = 0;
  for (AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) a.troops = p.attacks[i++];
  }
  usize j = 0;
  for (Unit& u : m.units) {
    if (live_transport_of(u, realm)) u.data.get_if<UnitData::Transport>()->troops = p.boats[j++];
  }
}

// What an outsider had before the blast, for the flow log.
struct OutsiderSnapshot {
  u16 realm = 0;
  u32 blast_tiles = 0;
  f64 troops = 0.0;
  f64 attacks = 0.0;
  f64 boats = 0.0;
};

OutsiderSnapshot snapshot_outsider(const Match& m, u16 realm) {
  OutsiderSnapshot s{.realm = realm, .troops = m.players[realm].troops};
  for (const AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) s.attacks += std::max(a.troops, 0.0);
  }
  for (const Unit& u : m.units) {
    if (live_transport_of(u, realm)) s.boats += u.data.get_if<UnitData::Transport>()->troops;
  }
  return s;
}

f64 fortress_base(u32 level) {
  if (level >= 3) return 70'000.0;
  if (level == 2) return 55'000.0;
  return 40'000.0;
}

}  // namespace

std::optional<f64> blast_falloff(NukeKind kind, f64 distance, f64 inner, f64 outer) {
  struct Shares {
    f64 inside, edge, rim;
  };
  Shares s{};
  switch (kind) {
    case NukeKind::Atom: s = {0.5, 0.5, 0.2}; break;
    case NukeKind::Hydrogen: s = {1.0, 0.5, 0.2}; break;
    case NukeKind::Mirv: return std::nullopt;
    case NukeKind::Warhead: s = {0.25, 0.25, 0.1}; break;
  }
  if (distance <= inner) return s.inside;
  if (distance > outer) return std::nullopt;
  return s.edge + (s.rim - s.edge) * (distance - inner) / (outer - inner);
}

std::optional<f64> blast_falloff(NukeKind kind, f64 distance) {
  switch (kind) {
    case NukeKind::Atom: return blast_falloff(kind, distance, 12.0, 30.0);
    case NukeKind::Hydrogen: return blast_falloff(kind, distance, HYDROGEN_INNER, HYDROGEN_OUTER);
    case NukeKind::Mirv: return std::nullopt;
    case NukeKind::Warhead: return blast_falloff(kind, distance, 12.0, 18.0);
  }
  return std::nullopt;
}

BlastFigures blast_figures(const Match& match, NukeKind kind) {
  BlastFigures f;
  switch (kind) {
    case NukeKind::Atom: f = {12, 30, 2400, 6}; break;
    case NukeKind::Hydrogen: f = {HYDROGEN_INNER, HYDROGEN_OUTER, 4800, 22}; break;
    case NukeKind::Mirv: f = {0, 0, 2400, 0}; break;
    case NukeKind::Warhead: f = {12, 18, 2400, 5}; break;
  }
  if (match.settings.mode == Mode::Doomsday) f.fallout_ticks = DOOMSDAY_FALLOUT_TICKS;
  return f;
}

void nuke_blast(Match& m, u16 bomber, NukeKind kind, u32 centre, const BlastFigures& f) {
  const TileMap& map = *m.map;
  const u16 realm_count = static_cast<u16>(m.players.size());
  std::vector<u32> tiles_before(realm_count);
  for (u16 r = 0; r < realm_count; ++r) tiles_before[r] = m.players[r].tiles;
  const u16 centre_owner = m.tile_owner[centre];

  const std::vector<u32> blasted = tiles_within_falloff(map, centre, f.inner, f.outer, m.rng);

  std::vector<OutsiderSnapshot> outsiders;
  if (m.settings.mode == Mode::Neighbours && m.flow_log_on) {
    for (u16 r = 1; r < realm_count; ++r) {
      if (!m.players[r].outsider || !m.players[r].seated) continue;
      OutsiderSnapshot s = snapshot_outsider(m, r);
      for (u32 t : blasted) s.blast_tiles += m.tile_owner[t] == r ? 1 : 0;
      outsiders.push_back(s);
    }
  }

  // Shelters, and the hardened buildings that the smaller bombs only crack.
  std::vector<Shelter> shelters;
  std::vector<u32> hardened;
  for (const auto& [tile, entry] : m.picks) {
    if (entry.kind == PickKind::Shelter && pick_live_on(m, tile, PickKind::Shelter)) {
      shelters.push_back({tile, unit_on_tile(m, tile)->owner});
    }
  }
  if (kind == NukeKind::Atom || kind == NukeKind::Warhead) {
    for (const auto& [tile, entry] : m.picks) {
      const PickKind k = entry.kind;
      if (k != PickKind::Shelter && k != PickKind::HardenedHangars && k != PickKind::HardenedSilo) continue;
      if (!pick_live_on(m, tile, k) || m.blast_marks.contains(tile)) continue;
      if (tile_distance(map, tile, centre) > f.outer) continue;
      hardened.push_back(tile);
    }
    for (u32 tile : hardened) {
      m.blast_marks[tile] = m.tick;
      const Unit* u = unit_on_tile(m, tile);
      m.events.push_back(events::Cracked{
          .tile = tile, .owner = u != nullptr ? u->owner : u16{0}, .kind = u != nullptr ? u->kind : UnitKind{}, .by = bomber});
    }
  }

  // Strongholds: a hit or two, and the tiles of those left standing are kept.
  std::vector<u32> kept = hardened;
  const usize count = m.units.size();
  for (usize i = 0; i < count; ++i) {
    Unit& u = m.units[i];
    auto* keep = u.data.get_if<UnitData::Stronghold>();
    if (!u.alive || u.kind != UnitKind::Stronghold || keep == nullptr) continue;
    u32 hits = 0;
    f64 reach = 0.0;
    if (kind == NukeKind::Atom || kind == NukeKind::Warhead) {
      hits = kind == NukeKind::Atom ? KEEP_ATOM_HITS : KEEP_BIG_BOMB_HITS;
      reach = std::min(f.inner, KEEP_ATOM_HIT_REACH);
    } else if (kind == NukeKind::Hydrogen) {
      hits = KEEP_BIG_BOMB_HITS;
      reach = std::min(f.inner, KEEP_HYDROGEN_HIT_REACH);
    }
    if (hits > 0 && tile_distance(map, u.tile, centre) <= reach &&
        hit_stronghold(m, static_cast<u32>(i), bomber, KeepBlow::Bomb{kind})) {
      continue;
    }
    kept.push_back(u.tile);
  }
  std::sort(kept.begin(), kept.end());

  // Leaders out of their Bunkers within reach, once their realm no longer mourns.
  if (kind != NukeKind::Mirv) {
    const f64 reach = static_cast<f64>(kind == NukeKind::Hydrogen ? f.outer : f.inner);
    for (usize e = 0; e < m.leaders.size(); ++e) {
      const std::optional<u32> slot = leader_unit_of(m, m.leaders[e].realm);
      if (!slot || m.tick < m.leaders[e].mourning_until) continue;
      const auto* l = m.units[*slot].data.get_if<UnitData::Leader>();
      if (l == nullptr || l->inside || tile_distance(map, m.units[*slot].tile, centre) > reach) continue;
      kill_leader(m, e, bomber, LeaderDeathCause::Bomb{kind});
    }
  }

  // The land goes to Nobody.
  std::vector<Loss> losses(realm_count);
  for (u32 t : blasted) {
    const u16 owner = m.tile_owner[t];
    if (owner == 0 || std::binary_search(kept.begin(), kept.end(), t)) continue;
    Loss& loss = losses[owner];
    loss.lost += 1;
    const auto shelter = std::find_if(shelters.begin(), shelters.end(), [&](const Shelter& s) {
      return s.owner == owner && sq_tile_distance(map, s.tile, t) <= SHELTER_REACH_SQ;
    });
    if (shelter != shelters.end()) {
      loss.sheltered += 1;
      if (!loss.shelter) loss.shelter = shelter->tile;
    }
    tile_owner_change(m, t, 0);
  }

  if (f.fallout_ticks > 0) {
    for (u32 t : blasted) {
      if (!map.is_land(t)) continue;
      const bool near_shelter = std::any_of(shelters.begin(), shelters.end(), [&](const Shelter& s) {
        return sq_tile_distance(map, s.tile, t) <= SHELTER_REACH_SQ;
      });
      set_fallout(m, t, near_shelter ? f.fallout_ticks / 2 : f.fallout_ticks);
    }
  }

  if (f.crater >= 1) {
    for_tiles_within(map, centre, f.crater, [&](u32 t) {
      if (map.is_land(t) && !neighbours_closed(m, t)) scorch_tile(m, t, m.blast_scorch_ticks, m.blast_scorch_queue);
    });
  }

  // Units and buildings within the outer radius.
  for (usize i = 0; i < count; ++i) {
    Unit& u = m.units[i];
    if (!u.alive) continue;
    const UnitKind k = u.kind;
    if (k == UnitKind::Nuke || k == UnitKind::Stronghold || k == UnitKind::Leader) continue;
    if (is_building_kind(k) && std::binary_search(hardened.begin(), hardened.end(), u.tile)) continue;
    const f64 d = tile_distance(map, u.tile, centre);
    if (d > f.outer) continue;
    if (k == UnitKind::Fortress) {
      const auto* hull = u.data.get_if<UnitData::Fortress>();
      if (kind == NukeKind::Mirv || hull == nullptr) continue;
      const f64 damage = fortress_base(hull->level) * blast_falloff(kind, d, f.inner, f.outer).value_or(0.0);
      damage_fortress(m, static_cast<u32>(i), damage, bomber, FortressHitCause::Bomb{kind});
      continue;
    }
    f64 troops = 0.0;
    if (const auto* boat = u.data.get_if<UnitData::Transport>()) troops = boat->troops;
    u.alive = false;
    if (is_tile_linked_kind(k) && u.tile < m.tile_unit.size() && m.tile_unit[u.tile] == i + 1) m.tile_unit[u.tile] = 0;
    losses[u.owner].unit_troops += troops;
    m.events.push_back(events::UnitDestroyed{.owner = u.owner, .kind = k, .tile = u.tile, .by = bomber, .troops = troops});
  }

  u16 aimed = 0;
  if (centre_owner != 0 && losses[centre_owner].lost > 0) {
    aimed = centre_owner;
  } else {
    for (u16 r = 1; r < realm_count; ++r) {
      if (losses[r].lost > (aimed == 0 ? 0 : losses[aimed].lost)) aimed = r;
    }
  }

  // Troops, grudges and alliances of every realm that lost land.
  f64 killed = 0.0;
  f64 troops_before = 0.0;
  BlastVictim victim;
  for (u16 r = 1; r < realm_count; ++r) {
    const Loss& loss = losses[r];
    if (loss.lost == 0) continue;
    Realm& realm = m.players[r];
    Pools pools = pools_of(m, r);
    const f64 home_before = pools.home;
    const f64 before = pools.total();
    const f64 cap = realm_troop_cap(m, r);
    f64 base = static_cast<f64>(tiles_before[r]);
    if (realm.outsider) base = std::max(base, std::ceil(realm.troops / outsider_density(map)));
    const u32 steps = loss.sheltered > 0 ? loss.sheltered / 2 + (loss.lost - loss.sheltered) : loss.lost;
    if (loss.sheltered > 0 && loss.shelter) {
      Pools all = pools;
      const f64 unsheltered_kill = loss_over_ticks(all, loss.lost, kind, base, cap);
      Pools some = pools;
      const f64 sheltered_kill = loss_over_ticks(some, steps, kind, base, cap);
      m.events.push_back(events::Sheltered{
          .tile = *loss.shelter, .owner = r, .saved = std::max(unsheltered_kill - sheltered_kill, 0.0)});
    }
    const f64 dead = loss_over_ticks(pools, steps, kind, base, cap);
    store_pools(m, r, pools);
    killed += dead;
    troops_before += before;
    if (r == aimed) {
      victim = BlastVictim{.realm = r,
                                   .tiles_before = tiles_before[r],
                                   .tiles_lost = loss.lost,
                                   .troops_before = before + loss.unit_troops,
                                   .home_before = home_before,
                                   .killed = dead + loss.unit_troops};
    }
    if (r != bomber) {
      lower_opinion(m, r, bomber, 100.0);
      realm.last_nuked_by = LastAttacker{.attacker = bomber, .tick = m.tick};
      if (realms_allied(m, bomber, r)) break_alliance(m, bomber, r);
    }
  }

  for (const OutsiderSnapshot& s : outsiders) {
    const OutsiderSnapshot now = snapshot_outsider(m, s.realm);
    const f64 troops = s.troops - now.troops;
    const f64 attacks = s.attacks - now.attacks;
    const f64 boats = s.boats - now.boats;
    if (s.blast_tiles == 0 && troops == 0.0 && attacks == 0.0 && boats == 0.0) continue;
    FlowRecord record;
    record.kind = 12;
    record.a = bomber;
    record.b = s.realm;
    record.words[0] = m.tick;
    record.words[1] = s.blast_tiles;
    record.amounts = {troops, attacks, boats};
    m.flow_log.push_back(record);
  }

  m.events.push_back(events::NukeExploded{.owner = bomber,
                                          .kind = kind,
                                          .tile = centre,
                                          .radius = f.outer,
                                          .killed = killed,
                                          .troops_before = troops_before,
                                          .aimed = victim});
}

void detonate_kind(Match& match, u16 realm, NukeKind kind, u32 tile) {
  nuke_blast(match, realm, kind, tile, blast_figures(match, kind));
}

void set_fallout(Match& m, u32 tile, u32 ticks) {
  if (m.flag && m.flag->tile == tile) return;
  if (neighbours_closed(m, tile)) return;
  const u32 end = m.tick + ticks;
  if (m.fallout[tile] != 0) {
    if (end > m.fallout_ends[tile]) {
      m.fallout_ends[tile] = end;
      m.fallout_queue.insert({end, tile});
    }
  } else {
    m.fallout[tile] = 1;
    m.fallout_tiles += 1;
    m.fallout_ends[tile] = end;
    m.fallout_queue.insert({end, tile});
  }
  m.fallout_since[tile] = m.tick;
  const u32 t[1] = {tile};
  mark_changed_rows(m, t);
}

void scorch_tile(Match& m, u32 tile, std::map<u32, u32>& ticks, std::deque<std::pair<u32, u32>>& queue) {
  if (m.scorched.empty()) m.scorched.assign(m.map->tile_count(), 0);
  if (m.scorched[tile] == 0) {
    m.scorched[tile] = 1;
    const u32 t[1] = {tile};
    mark_changed_rows(m, t);
  }
  const auto [it, inserted] = ticks.try_emplace(tile, m.tick);
  if (!inserted && it->second == m.tick) return;
  it->second = m.tick;
  queue.emplace_back(tile, m.tick);
}

void fade_scorch(Match& m, std::map<u32, u32>& ticks, std::deque<std::pair<u32, u32>>& queue, u32 age,
                 const std::map<u32, u32>& other) {
  while (!queue.empty() && m.tick - std::min(m.tick, queue.front().second) >= age) {
    const auto [tile, at] = queue.front();
    queue.pop_front();
    const auto it = ticks.find(tile);
    if (it == ticks.end() || it->second != at) continue;
    ticks.erase(it);
    if (other.contains(tile) || m.scorched.empty()) continue;
    m.scorched[tile] = 0;
    const u32 t[1] = {tile};
    mark_changed_rows(m, t);
  }
}

void fallout_stage(Match& m) {
  while (!m.fallout_queue.empty() && m.fallout_queue.front().first <= m.tick) {
    const auto [end, tile] = m.fallout_queue.front();
    m.fallout_queue.pop_front();
    if (m.fallout[tile] == 0 || m.fallout_ends[tile] != end) continue;
    m.fallout[tile] = 0;
    m.fallout_tiles -= 1;
    const u32 t[1] = {tile};
    mark_changed_rows(m, t);
  }
  fade_scorch(m, m.blast_scorch_ticks, m.blast_scorch_queue, CRATER_TICKS, m.space_scorch_ticks);
}

}  // namespace wq::sim
