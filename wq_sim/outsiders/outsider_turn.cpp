#include "wq_sim/outsiders/outsider_turn.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>

#include "wq_base/numeric.h"
#include "wq_sim/detmath.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/outsiders/outsider_kit.h"
#include "wq_sim/outsiders/outsider_land.h"
#include "wq_sim/seating.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

constexpr u32 TURN_PERIOD = 50;
constexpr f64 SPARE_FLOOR = 1000.0;
constexpr usize MOST_BOATS = 2;
constexpr u64 STRIKE_PAUSE = 600;
constexpr std::array<f64, 3> TROOPS_PER_TILE{40.0, 150.0, 600.0};
constexpr i64 OUTSIDER_TURN_STRIKE_RADIUS = 20;
constexpr std::array<f64, 4> DIFFICULTY_FACTOR{0.75, 1.0, 1.25, 1.5};
constexpr std::array<f64, 4> GROWTH_FACTOR{0.0, 0.5, 0.8, 1.2};

const Outsider* outsider_turn_cast_entry(const Match& m, usize record) {
  if (!m.settings.outsiders || record >= m.settings.outsiders->cast.size()) return nullptr;
  return &m.settings.outsiders->cast[record];
}

template <typename T>
bool arrives_as(const Match& m, usize record) {
  const Outsider* o = outsider_turn_cast_entry(m, record);
  return o != nullptr && std::holds_alternative<T>(o->how.value);
}

bool lands_or_drops(const Match& m, usize record) {
  return arrives_as<Entry::Landings>(m, record) || arrives_as<Entry::Drop>(m, record);
}

std::optional<usize> record_of(const Match& m, u16 realm) {
  for (usize i = 0; i < m.modes->outsider_state.size(); ++i) {
    if (m.modes->outsider_state[i].realm == realm) return i;
  }
  return std::nullopt;
}

bool in_play(const Realm& r) { return r.seated && r.alive; }

// The map's land less the closed tiles, at least 1.
f64 outsider_turn_open_land(const Match& m, bool closed_land_only) {
  const u32 closed = closed_land_only ? m.closed_land_count : m.closed_on;
  const u32 land = m.settings.mode == Mode::Neighbours ? (m.map->land_tiles > closed ? m.map->land_tiles - closed : 0)
                                                       : m.map->land_tiles;
  return static_cast<f64>(std::max<u32>(land, 1));
}

// IEEE total order on doubles.
i64 total_order_key(f64 v) {
  const i64 bits = std::bit_cast<i64>(v);
  return bits < 0 ? bits ^ INT64_MAX : bits;
}

}  // namespace

f64 outsider_troops_at_arrival(const LiveOutsider& o) { return o.troops_at_arrival; }
f64 outsider_land_share_at_arrival(const LiveOutsider& o) { return o.land_share_at_arrival; }

void note_arrivals(Match& m, std::span<const usize> arrived) {
  const f64 land = outsider_turn_open_land(m, false);
  for (usize i : arrived) {
    LiveOutsider& o = m.modes->outsider_state[i];
    const Realm& r = m.players[o.realm];
    o.troops_at_arrival = r.troops;
    o.land_share_at_arrival = static_cast<f64>(r.tiles) * 100.0 / land;
  }
}

void peace_on_arrival(Match& m, std::span<const usize> arrived) {
  if (arrived.empty() || !m.settings.peace_on_arrival || m.diplomacy->peace) return;
  const u32 start = m.tick;
  const u32 end = static_cast<u32>(std::min<u64>(u64{start} + ARRIVAL_PEACE_TICKS, UINT32_MAX));
  const auto eligible = [&m](u16 id) {
    const Realm& r = m.players[id];
    return in_play(r) && r.kind != RealmKind::Tribe && !r.outsider && !is_wardens(m, id);
  };
  std::vector<std::pair<u16, u16>> pairs;
  for (u16 a = 1; a < m.players.size(); ++a) {
    if (!eligible(a)) continue;
    for (u16 b = a + 1; b < m.players.size(); ++b) {
      if (!eligible(b) || realms_allied(m, a, b)) continue;
      const Realm& ra = m.players[a];
      const Realm& rb = m.players[b];
      const bool teamed = ra.in_team && rb.in_team;
      if (teamed && ra.team == rb.team) continue;
      if (m.settings.vs_ai && teamed && ra.team != rb.team) continue;
      pairs.emplace_back(a, b);
    }
  }
  for (const std::pair<u16, u16>& pair : pairs) {
    const u16 a = pair.first, b = pair.second;
    form_alliance(m, a, b, start, end);
    std::erase_if(m.diplomacy->alliance_requests, [a, b](const AllianceRequest& q) {
      return (q.asking == a && q.asked == b) || (q.asking == b && q.asked == a);
    });
  }
  m.diplomacy->peace = Peace{.start = start, .until = end, .ended = false, .pairs = pairs};
  m.events.push_back(events::PeaceBegan{.until = end, .pairs = static_cast<u32>(pairs.size())});
}

// ---------------------------------------------------------------- targets

std::vector<RegionCentre> human_centres(const Match& m) {
  std::vector<RegionCentre> out;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.kind != RealmKind::Player || r.outsider || !in_play(r)) continue;
    const RegionCentre c = border_region_centres(m, id);
    if (c.found) out.push_back(c);
  }
  return out;
}

std::vector<NeighbourEntry> outsider_neighbour_list(const Match& m, u16 realm, std::span<const RegionCentre> centres) {
  std::vector<NeighbourEntry> out;
  if (realm >= m.players.size()) return out;
  const TileMap& map = *m.map;
  const std::span<const u32> border = border_tiles(m, realm);
  std::vector<std::pair<i64, i64>> points;
  if (!centres.empty()) {
    std::vector<u32> regions;
    for (u32 t : border) regions.push_back(t < map.land_labels.size() ? map.land_labels[t] : 0);
    std::sort(regions.begin(), regions.end());
    regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
    for (const RegionCentre& c : centres) {
      if (std::binary_search(regions.begin(), regions.end(), c.region)) points.emplace_back(c.x, c.y);
    }
  }
  std::vector<u32> contacts(m.players.size(), 0);
  std::vector<i64> distance(m.players.size(), NO_DISTANCE);
  for (u32 t : border) {
    std::array<u16, 4> owners{};
    usize count = 0;
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      const u16 owner = m.tile_owner[n];
      if (owner == 0 || owner == realm || !map.is_land(n)) continue;
      const i64 x = map.x_of(n), y = map.y_of(n);
      for (const auto& [px, py] : points) {
        const i64 d = (x - px) * (x - px) + (y - py) * (y - py);
        distance[owner] = std::min(distance[owner], d);
      }
      if (std::find(owners.begin(), owners.begin() + static_cast<std::ptrdiff_t>(count), owner) ==
          owners.begin() + static_cast<std::ptrdiff_t>(count)) {
        owners[count++] = owner;
      }
    }
    for (usize k = 0; k < count; ++k) {
      const Realm& o = m.players[owners[k]];
      if (!o.outsider && !is_wardens(m, owners[k]) && in_play(o)) contacts[owners[k]] += 1;
    }
  }
  for (u16 id = 0; id < m.players.size(); ++id) {
    if (contacts[id] != 0) out.push_back(NeighbourEntry{distance[id], contacts[id], id});
  }
  return out;
}

std::vector<std::pair<u16, u32>> neighbours_list_for(const Match& m, u16 realm) {
  std::vector<std::pair<u16, u32>> out;
  for (const NeighbourEntry& n : outsider_neighbour_list(m, realm, {})) out.emplace_back(n.realm, n.contacts);
  return out;
}

std::optional<TargetChoice> choose_outsider_targets(const Match& m, u16 realm, std::vector<NeighbourEntry> entries) {
  if (entries.empty()) return std::nullopt;
  TargetChoice choice;
  const auto human = [&m](const NeighbourEntry& n) { return m.players[n.realm].kind == RealmKind::Player; };
  if (std::any_of(entries.begin(), entries.end(), human)) {
    choice.order = TargetOrder::Humans;
    for (const NeighbourEntry& n : entries) {
      if (human(n)) choice.targets.emplace_back(n.realm, n.contacts);
    }
    return choice;
  }
  const auto troops = [&m](const NeighbourEntry& n) { return total_order_key(m.players[n.realm].troops); };
  const std::optional<usize> record = record_of(m, realm);
  if (record && lands_or_drops(m, *record)) {
    const std::vector<u16>& struck = m.modes->outsider_state[*record].struck;
    const auto hit = [&struck](const NeighbourEntry& n) {
      return std::find(struck.begin(), struck.end(), n.realm) != struck.end();
    };
    std::sort(entries.begin(), entries.end(), [&](const NeighbourEntry& a, const NeighbourEntry& b) {
      if (hit(a) != hit(b)) return hit(a);
      if (troops(a) != troops(b)) return troops(a) < troops(b);
      if (a.contacts != b.contacts) return a.contacts > b.contacts;
      return a.realm < b.realm;
    });
    choice.order = TargetOrder::Weakest;
  } else if (std::all_of(entries.begin(), entries.end(), [](const NeighbourEntry& n) { return n.distance == NO_DISTANCE; })) {
    std::sort(entries.begin(), entries.end(), [&](const NeighbourEntry& a, const NeighbourEntry& b) {
      if (troops(a) != troops(b)) return troops(a) < troops(b);
      if (a.contacts != b.contacts) return a.contacts > b.contacts;
      return a.realm < b.realm;
    });
    choice.order = TargetOrder::Weakest;
  } else {
    std::sort(entries.begin(), entries.end(), [](const NeighbourEntry& a, const NeighbourEntry& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.realm < b.realm;
    });
    choice.order = TargetOrder::Nearest;
  }
  for (const NeighbourEntry& n : entries) choice.targets.emplace_back(n.realm, n.contacts);
  return choice;
}

std::optional<TargetChoice> outsider_targets(const Match& m, u16 realm) {
  const std::vector<RegionCentre> centres = human_centres(m);
  return choose_outsider_targets(m, realm, outsider_neighbour_list(m, realm, centres));
}

std::optional<u16> outsider_with_most_neighbours(const Match& m, u16 except_realm) {
  std::optional<u16> best;
  usize most = 0;
  for (const LiveOutsider& o : m.modes->outsider_state) {
    if (o.realm == except_realm || o.realm >= m.players.size() || !in_play(m.players[o.realm])) continue;
    const usize n = neighbours_list_for(m, o.realm).size();
    if (n == 0) continue;
    if (!best || n > most || (n == most && o.realm < *best)) {
      best = o.realm;
      most = n;
    }
  }
  return best;
}

// ---------------------------------------------------------------- troops

RealmForces realm_forces(const Match& m, u16 realm) {
  RealmForces f;
  if (realm >= m.players.size()) return f;
  f.troops = m.players[realm].troops;
  for (const AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) f.attacking += std::max(a.troops, 0.0);
  }
  for (const Unit& u : m.units) {
    if (!u.alive || u.owner != realm) continue;
    if (const auto* boat = u.data.get_if<UnitData::Transport>()) f.aboard += boat->troops;
  }
  return f;
}

OutsiderReserve outsider_reserve(const Match& m, usize record) {
  const LiveOutsider& o = m.modes->outsider_state[record];
  const f64 in = realm_forces(m, o.realm).in_play();
  return {3.0 * outsider_troops_at_arrival(o) - in, in};
}

f64 outsider_spare_troops(const Match& m, u16 realm) {
  const std::optional<usize> record = record_of(m, realm);
  const f64 stay = 0.5 * (record ? outsider_troops_at_arrival(m.modes->outsider_state[*record]) : 0.0);
  const f64 troops = realm < m.players.size() ? m.players[realm].troops : 0.0;
  const f64 spare = troops - stay;
  return spare < SPARE_FLOOR ? 0.0 : spare;
}

f64 outsider_topup(const Match& m, u16 realm) {
  if (realm >= m.players.size()) return 0.0;
  const Realm& r = m.players[realm];
  const std::optional<usize> record = record_of(m, realm);
  if (!r.outsider || !in_play(r) || r.tiles == 0 || !record) return 0.0;
  const f64 base = outsider_troops_at_arrival(m.modes->outsider_state[*record]);
  if (base <= 0.0) return 0.0;
  const f64 missing = base - realm_forces(m, realm).in_play();
  if (missing <= 0.0) return 0.0;
  return std::min(base * 0.05 / 12.0, missing);
}

std::optional<LandGain> outsider_land_gain(const Match& m, usize record) {
  const LiveOutsider& o = m.modes->outsider_state[record];
  const f64 share = static_cast<f64>(m.players[o.realm].tiles) * 100.0 / outsider_turn_open_land(m, true);
  const f64 gain = share - outsider_land_share_at_arrival(o);
  if (!(gain > 0.0)) return std::nullopt;
  const bool brutal = m.settings.outsiders && m.settings.outsiders->strength == Strength::Brutal;
  const f64 per_point =
      brutal ? 40000.0 : 25000.0 * DIFFICULTY_FACTOR[std::min<usize>(static_cast<usize>(m.settings.difficulty), 3)];
  return LandGain{gain * per_point, outsider_reserve(m, record).reserve};
}

f64 outsider_growth(const Match& m, usize record) {
  const u16 id = m.modes->outsider_state[record].realm;
  const Realm& r = m.players[id];
  const usize difficulty = std::min<usize>(static_cast<usize>(m.settings.difficulty), 3);
  if (!in_play(r) || r.tiles == 0 || difficulty == 0) return 0.0;
  u32 cities = 0;
  for (const Unit& u : m.units) {
    if (!u.alive || u.owner != id || u.kind != UnitKind::City) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    cities += s != nullptr ? s->level : 1;
  }
  const u32 picks = std::min<u32>(count_running_picks(m, id, PickKind::Garrison), 8);
  const f64 cap = troop_cap_formula(m, id, cities, picks);
  const f64 t = cap / 2.0;
  if (t >= cap) return 0.0;
  const f64 base = t <= 0.0 ? 10.0 : 10.0 + 0.25 * det_exp(0.73 * det_ln(t));
  const f64 step = (1.0 - t / cap) * base;
  f64 growth = std::isnan(step) ? step : std::min(step, cap - t);
  growth = std::max(growth, 0.0);
  return GROWTH_FACTOR[difficulty] * growth * 50.0;
}

f64 outsider_topup_rate(const Match& m, u16 realm) { return 12.0 * outsider_topup(m, realm); }

f64 outsider_land_bonus(const Match& m, u16 realm) {
  const std::optional<usize> record = record_of(m, realm);
  if (!record || !in_play(m.players[realm])) return 0.0;
  const std::optional<LandGain> gain = outsider_land_gain(m, *record);
  return gain && gain->reserve > 0.0 ? gain->bonus : 0.0;
}

f64 outsider_growth_rate(const Match& m, u16 realm) {
  const std::optional<usize> record = record_of(m, realm);
  if (!record) return 0.0;
  const f64 g = outsider_growth(m, *record);
  if (!(g > 0.0)) return 0.0;
  f64 room = outsider_reserve(m, *record).reserve - outsider_topup(m, realm);
  if (const std::optional<LandGain> gain = outsider_land_gain(m, *record)) {
    const f64 share = gain->bonus / 12.0;
    room = room >= share ? room - share : std::min(room, 0.0);
  }
  const f64 rate = std::isnan(room) ? g : std::min(room, g);
  return rate > 0.0 ? 12.0 * rate : 0.0;
}

DefenceRatio outsider_defence_ratio(const Match& m, u16 realm, f64 troops) {
  if (realm >= m.players.size()) return {};
  const Realm& r = m.players[realm];
  if (!r.outsider) return {r.tiles, 1.0};
  u64 size = r.tiles;
  if (troops > 0.0) {
    const f64 per_tile = TROOPS_PER_TILE[std::min<usize>(static_cast<usize>(m.map->resolution), 2)];
    const f64 exact = troops / per_tile;
    u64 needed = sat_cast<u32>(exact);
    if (static_cast<f64>(needed) < exact && needed < UINT32_MAX) ++needed;  // rounded up
    size = std::max<u64>(size, needed);
  }
  return {r.tiles, static_cast<f64>(std::max<u64>(r.tiles, 1)) / static_cast<f64>(std::max<u64>(size, 1))};
}

// ---------------------------------------------------------------- attacks

f64 launch_outsider_attacks(Match& m, usize record, std::span<const std::pair<u16, f64>> targets, f64 stock) {
  if (targets.empty()) return 0.0;
  const u16 me = m.modes->outsider_state[record].realm;
  f64 left = stock * 0.3;
  f64 launched = 0.0;
  for (const auto& [target, cap] : targets) {
    if (left < 1000.0) break;
    const f64 send = std::min(left, cap);
    if (send_attack(m, me, target, send)) continue;
    left -= send;
    launched += send;
    log_outsider(m, 16, {me, target, m.tick}, {send});
  }
  return launched;
}

std::vector<std::pair<u16, f64>> split_by_weight(bool all_to_first, std::span<const std::pair<u16, u32>> weights,
                                                 f64 amount) {
  std::vector<std::pair<u16, f64>> out;
  if (weights.empty() || !(amount > 0.0)) return out;
  if (all_to_first) return {{weights.front().first, amount}};
  u64 total = 0;
  for (const auto& [realm, w] : weights) total += w;
  usize heaviest = 0;
  for (usize k = 0; k < weights.size(); ++k) {
    const auto& [realm, w] = weights[k];
    if (w > weights[heaviest].second || (w == weights[heaviest].second && realm < weights[heaviest].first)) heaviest = k;
    out.emplace_back(realm, total == 0 ? 0.0 : static_cast<f64>(w) * amount / static_cast<f64>(total));
  }
  f64 pool = 0.0;
  for (usize k = 0; k < out.size(); ++k) {
    if (k == heaviest || out[k].second >= 1000.0) continue;
    pool += out[k].second;
    out[k].second = 0.0;
  }
  out[heaviest].second += pool;
  std::erase_if(out, [](const std::pair<u16, f64>& s) { return !(s.second > 0.0); });
  return out;
}

std::optional<u32> find_landing_tile(const Match& m, u16 realm) {
  if (realm >= m.players.size()) return std::nullopt;
  const TileMap& map = *m.map;
  const auto body = [&m](u32 t) { return water_body(m, t); };
  std::vector<u32> shore;
  for (u32 t : border_tiles(m, realm)) {
    if (is_shore(map, t)) shore.push_back(t);
  }
  if (shore.empty()) return std::nullopt;
  std::vector<u16> spared;
  if (const std::optional<usize> record = record_of(m, realm)) {
    for (const auto& [r, until] : m.modes->outsider_state[*record].spared) spared.push_back(r);
  }
  const auto is_spared = [&spared](u16 r) { return std::find(spared.begin(), spared.end(), r) != spared.end(); };
  std::vector<u32> bodies;
  for (u32 t : shore) {
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (!map.is_land(n) && body(n) != 0) bodies.push_back(body(n));
    }
  }
  std::sort(bodies.begin(), bodies.end());
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  const auto stronghold_on = [&m](u32 t) {
    const u32 link = m.tile_unit[t];
    return link != 0 && m.units[link - 1].alive && m.units[link - 1].kind == UnitKind::Stronghold;
  };
  const auto open_beach = [&](u32 t) { return !tile_closed(m, t) && !in_closed_circle(m, t) && !stronghold_on(t); };
  bool human_reachable = false;
  for (u16 id = 1; id < m.players.size() && !human_reachable; ++id) {
    const Realm& r = m.players[id];
    if (r.kind != RealmKind::Player || r.outsider || !in_play(r) || is_spared(id)) continue;
    for (u32 t : border_tiles(m, id)) {
      if (!is_shore(map, t) || !open_beach(t)) continue;
      const std::optional<u32> w = water_neighbour(map, t);
      if (w && std::binary_search(bodies.begin(), bodies.end(), body(*w))) {
        human_reachable = true;
        break;
      }
    }
  }
  std::vector<u8> seen(map.tile_count(), 0);
  std::deque<u32> queue;
  for (u32 t : shore) {
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (map.is_land(n) || seen[n] != 0) continue;
      seen[n] = 1;
      queue.push_back(n);
    }
  }
  std::optional<u32> remembered;
  while (!queue.empty()) {
    const u32 q = queue.front();
    queue.pop_front();
    const NeighbourList around = neighbour_list(map, q);
    for (u32 n : neighbour_slice(around)) {
      if (seen[n] != 0) continue;
      seen[n] = 1;
      if (!map.is_land(n)) {
        queue.push_back(n);
        continue;
      }
      const u16 owner = m.tile_owner[n];
      if (owner == 0 || owner == realm) continue;
      const Realm& o = m.players[owner];
      if (o.outsider || is_wardens(m, owner) || !in_play(o) || !open_beach(n) || is_spared(owner)) continue;
      const std::optional<u32> w = water_neighbour(map, n);
      if (!w || body(*w) == 0 || body(*w) != body(q)) continue;
      if (!human_reachable || o.kind == RealmKind::Player) return n;
      if (!remembered) remembered = n;
    }
  }
  return remembered;
}

// ---------------------------------------------------------------- the turn

namespace {

void island_boat(Match& m, usize i, f64 home) {
  LiveOutsider& rec = m.modes->outsider_state[i];
  const u16 me = rec.realm;
  usize boats = 0;
  for (const Unit& u : m.units) boats += u.alive && u.owner == me && u.kind == UnitKind::Transport ? 1 : 0;
  if (boats >= MOST_BOATS) return;
  Realm& r = m.players[me];
  const f64 free = r.troops - home;
  const f64 amount = free >= SPARE_FLOOR ? std::max(0.2 * free, SPARE_FLOOR) : 0.0;
  if (!(amount > 0.0) || !(r.troops > 0.0)) return;
  const std::optional<u32> beach = find_landing_tile(m, me);
  if (!beach) return;
  const f64 ratio = r.attack_ratio;
  r.attack_ratio = amount >= r.troops ? 1.0 : amount / r.troops;
  const usize before = m.units.size();
  const Refusal refused = launch_landing_boat(m, me, *beach);
  m.players[me].attack_ratio = ratio;
  if (refused || m.units.size() == before) return;
  m.modes->outsider_state[i].target = m.tile_owner[*beach];
  m.modes->outsider_state[i].boats.push_back(unit_id_of(m, static_cast<u32>(m.units.size() - 1)));
}

// None of the realm's tiles lies in the disc of radius 20 around the tile.
bool clear_of_own_land(const Match& m, u16 me, u32 tile) {
  const TileMap& map = *m.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  for (i64 dy = -OUTSIDER_TURN_STRIKE_RADIUS; dy <= OUTSIDER_TURN_STRIKE_RADIUS; ++dy) {
    for (i64 dx = -OUTSIDER_TURN_STRIKE_RADIUS; dx <= OUTSIDER_TURN_STRIKE_RADIUS; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (dx * dx + dy * dy > OUTSIDER_TURN_STRIKE_RADIUS * OUTSIDER_TURN_STRIKE_RADIUS || x < 0 || y < 0 || x >= i64{map.width} ||
          y >= i64{map.height}) {
        continue;
      }
      if (m.tile_owner[static_cast<usize>(y * map.width + x)] == me) return false;
    }
  }
  return true;
}

// Under Brutal strength: a warhead at the target's best city clear of the
// outsider's own land, else at the middle of its largest piece of land.
void strike_target(Match& m, usize i) {
  LiveOutsider& rec = m.modes->outsider_state[i];
  const u16 me = rec.realm;
  const u64 since = rec.last_strike ? *rec.last_strike : m.players[me].entered_at;
  if (u64{m.tick} < since + STRIKE_PAUSE) return;
  if (ready_rounds_total(m, me) == 0 || count_ready_silos(m, me) == 0) return;
  if (m.players[me].gold < nuke_price(m, me, NukeKind::Atom)) return;
  const std::optional<u16> target = rec.target;
  if (!target || *target >= m.players.size() || !m.players[*target].seated) return;
  std::vector<u32> aims = cities_by_level(m, *target);
  if (const std::optional<u32> middle = land_centroid_pick(*m.map, largest_tile_group(m, *target))) {
    aims.push_back(*middle);
  }
  for (u32 tile : aims) {
    if (!clear_of_own_land(m, me, tile) || apply_nuke_order(m, me, NukeKind::Atom, tile)) continue;
    rec.last_strike = m.tick;
    return;
  }
}

void take_turn(Match& m, usize i, std::span<const RegionCentre> centres) {
  const u16 me = m.modes->outsider_state[i].realm;
  std::vector<NeighbourEntry> neighbours = outsider_neighbour_list(m, me, centres);
  const f64 home = 0.5 * outsider_troops_at_arrival(m.modes->outsider_state[i]);
  f64 spare = m.players[me].troops - home;
  if (spare < SPARE_FLOOR) spare = 0.0;

  std::vector<std::pair<u16, f64>> weak;
  if (spare > 0.0 && 0.3 * spare >= 1000.0) {
    const f64 budget = 0.25 * spare;
    for (const NeighbourEntry& n : neighbours) {
      const Realm& r = m.players[n.realm];
      if (r.kind != RealmKind::Player && r.troops < budget) weak.emplace_back(n.realm, r.troops);
    }
    sort_by_value_then_id(weak, [](const std::pair<u16, f64>& w) { return IdValue{w.first, w.second}; });
    for (auto& [realm, amount] : weak) amount = std::max(1000.0, 2.0 * amount);
  }

  const std::optional<TargetChoice> choice = choose_outsider_targets(m, me, neighbours);
  if (m.settings.mode == Mode::Neighbours && outsider_log_on(m)) {
    bool player_holds = false;
    for (const Realm& r : m.players) player_holds |= r.kind == RealmKind::Player && in_play(r) && r.tiles > 0 && r.id != 0;
    const std::vector<u16>& struck = m.modes->outsider_state[i].struck;
    log_outsider(m, 5,
              {choice ? static_cast<u64>(choice->order) : 255u, player_holds ? 1u : 0u, lands_or_drops(m, i) ? 1u : 0u,
               me, m.tick, neighbours.size()},
              {});
    for (const NeighbourEntry& n : neighbours) {
      const bool hit = std::find(struck.begin(), struck.end(), n.realm) != struck.end();
      log_outsider(m, 6,
                {m.players[n.realm].kind == RealmKind::Player ? 1u : 0u, hit ? 1u : 0u, me, n.realm, m.tick, n.contacts,
                 static_cast<u64>(n.distance)},
                {m.players[n.realm].troops});
    }
  }

  LiveOutsider& rec = m.modes->outsider_state[i];
  if (!choice) {
    if (!arrives_as<Entry::Island>(m, i)) {
      Realm& r = m.players[me];
      if (r.troops - home >= SPARE_FLOOR) {
        if (const std::optional<u16> other = outsider_with_most_neighbours(m, me)) {
          const f64 amount = std::min(std::max(r.troops - home, 0.0), r.troops);
          r.troops -= amount;
          m.players[*other].troops += amount;
          m.events.push_back(events::Donation{.from = me, .to = *other, .troops = amount});
        }
      }
    } else {
      island_boat(m, i, home);
    }
    if (m.modes->outsider_state[i].boats.empty()) m.modes->outsider_state[i].target.reset();
  } else {
    const f64 rest = spare - launch_outsider_attacks(m, i, weak, spare);
    if (choice->order != TargetOrder::Humans) {
      std::optional<u16> taken;
      if (rest > 0.0) {
        for (const auto& [target, contacts] : choice->targets) {
          if (!send_attack(m, me, target, rest)) {
            taken = target;
            break;
          }
        }
      }
      rec.target = taken ? *taken : choice->targets.front().first;
    } else {
      for (const auto& [target, troops] : split_by_weight(false, choice->targets, rest)) {
        (void)send_attack(m, me, target, troops);
      }
      std::pair<u16, u32> most = choice->targets.front();
      for (const auto& t : choice->targets) {
        if (t.second > most.second || (t.second == most.second && t.first < most.first)) most = t;
      }
      rec.target = most.first;
    }
  }

  // The air force follows the target.
  bool airport = false;
  for (const Unit& u : m.units) airport |= u.alive && u.owner == me && u.kind == UnitKind::Airport;
  if (airport) {
    const std::optional<u16> target = m.modes->outsider_state[i].target;
    std::optional<u16> wanted;
    if (target && *target < m.players.size() && m.players[*target].seated) wanted = target;
    if (wanted != m.players[me].air_focus) (void)set_air_focus(m, me, wanted);
  }

  if (m.settings.outsiders && m.settings.outsiders->strength == Strength::Brutal) strike_target(m, i);

  // Growth: the top-up, the land bonus, then the growth of a realm at half its cap.
  Realm& r = m.players[me];
  const f64 topup = outsider_topup(m, me);
  if (topup > 0.0) r.troops += topup;
  if (const std::optional<LandGain> gain = outsider_land_gain(m, i)) {
    const f64 bonus = std::min(gain->reserve, gain->bonus / 12.0);
    if (bonus > 0.0) m.players[me].troops += bonus;
  }
  const f64 growth = std::min(outsider_growth(m, i), outsider_reserve(m, i).reserve);
  const f64 added = growth > 0.0 ? growth : 0.0;
  m.players[me].troops += added;
  log_outsider(m, 17, {me, m.tick}, {added});
}

}  // namespace

void outsiders_turns(Match& m) {
  std::vector<usize> acting;
  for (usize i = 0; i < m.modes->outsider_state.size(); ++i) {
    const u16 id = m.modes->outsider_state[i].realm;
    if (id >= m.players.size()) continue;
    const Realm& r = m.players[id];
    if (!r.outsider || !in_play(r) || r.entered_at >= m.tick || (m.tick - r.entered_at) % TURN_PERIOD != 0) continue;
    acting.push_back(i);
  }
  if (acting.empty()) return;
  const std::vector<RegionCentre> centres = human_centres(m);
  for (usize i : acting) take_turn(m, i, centres);
}

void outsider_boat_upkeep(Match& m) {
  for (LiveOutsider& o : m.modes->outsider_state) {
    if (o.boats.empty() && o.spared.empty()) continue;
    std::erase_if(o.spared, [&m](const std::pair<u16, u32>& mark) { return mark.second <= m.tick; });
    std::vector<u32> kept;
    for (u32 id : o.boats) {
      const UnitSlot slot = unit_slot_index(m, id);
      if (!slot.found || slot.slot >= m.units.size()) continue;
      const Unit& u = m.units[slot.slot];
      if (u.alive) {
        kept.push_back(id);
        continue;
      }
      const auto* boat = u.data.get_if<UnitData::Transport>();
      if (boat == nullptr || boat->returning || boat->step >= boat->path.size() || boat->target == 0) continue;
      const u32 until = static_cast<u32>(std::min<u64>(u64{m.tick} + 1200, UINT32_MAX));
      const auto at = std::lower_bound(o.spared.begin(), o.spared.end(), boat->target,
                                       [](const std::pair<u16, u32>& e, u16 realm) { return e.first < realm; });
      if (at != o.spared.end() && at->first == boat->target) {
        at->second = until;
      } else {
        o.spared.insert(at, {boat->target, until});
      }
    }
    o.boats = std::move(kept);
  }
}

}  // namespace wq::sim
