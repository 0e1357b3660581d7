#include "wq_sim/outsiders/outsider_clock.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tile_claims.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_kit.h"
#include "wq_sim/outsiders/outsider_land.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {

namespace {

// 1024 × (cos, sin) of 10k degrees, rounded, for k = 0 to 9; the other three
// quarters follow by turning these.
constexpr std::array<std::array<i64, 2>, 10> QUARTER{{{1024, 0},
                                                      {1008, 178},
                                                      {962, 350},
                                                      {887, 512},
                                                      {784, 658},
                                                      {658, 784},
                                                      {512, 887},
                                                      {350, 962},
                                                      {178, 1008},
                                                      {0, 1024}}};

std::array<i64, 2> direction(u64 k) {
  const u64 quarter = (k % 36) / 9, step = (k % 36) % 9;
  const auto [c, s] = QUARTER[step];
  switch (quarter) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

i64 outsider_clock_floor_div(i64 n, i64 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

constexpr std::array<f64, 3> TROOPS_PER_ZONE_TILE{30.0, 120.0, 480.0};
constexpr std::array<f64, 4> ZONE_DIFFICULTY{0.75, 1.0, 1.25, 1.5};

const Outsider* cast_entry(const Match& m, usize record) {
  if (!m.settings.outsiders || record >= m.settings.outsiders->cast.size()) return nullptr;
  return &m.settings.outsiders->cast[record];
}

bool lands(const Outsider* o) {
  return o != nullptr && (std::holds_alternative<Entry::Landings>(o->how.value) ||
                          std::holds_alternative<Entry::Drop>(o->how.value));
}

i32 landing_radius(const Outsider& o) {
  if (const auto* l = std::get_if<Entry::Landings>(&o.how.value)) return l->r;
  if (const auto* d = std::get_if<Entry::Drop>(&o.how.value)) return d->r;
  return 0;
}

// The realms a landing may pick as victims, ascending.
std::vector<u16> eligible_victims(const Match& m) {
  std::vector<u16> out;
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (!r.seated || !r.alive || r.tiles == 0 || r.surrendered_at || r.outsider || r.kind == RealmKind::Tribe) continue;
    if (is_wardens(m, static_cast<u16>(id))) continue;
    out.push_back(static_cast<u16>(id));
  }
  return out;
}

std::vector<u16> humans_by_land(const Match& m, std::span<const u16> eligible) {
  std::vector<u16> humans;
  for (u16 id : eligible) {
    if (m.players[id].kind == RealmKind::Player) humans.push_back(id);
  }
  std::stable_sort(humans.begin(), humans.end(),
                   [&m](u16 a, u16 b) { return m.players[a].tiles > m.players[b].tiles; });
  return humans;
}

u64 squared_distance(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - map.x_of(b), dy = i64{map.y_of(a)} - map.y_of(b);
  return static_cast<u64>(dx * dx + dy * dy);
}

// A landing site in the victim's largest piece of land, away from its border
// where it can be, and away from the sites picked before.
u32 outsider_clock_landing_site(Match& m, u16 victim, i32 r, std::span<const u32> picked) {
  const TileMap& map = *m.map;
  const std::vector<u32> group = largest_tile_group(m, victim);  // not empty: a victim holds land
  std::vector<u32> candidates;
  if (r > 0) {
    std::vector<u8> near(map.tile_count(), 0);
    const i64 reach = i64{r} - 1, r2 = i64{r} * r;
    for (u32 b : border_tiles(m, victim)) {
      const i64 bx = map.x_of(b), by = map.y_of(b);
      for (i64 dy = -reach; dy <= reach; ++dy) {
        for (i64 dx = -reach; dx <= reach; ++dx) {
          const i64 x = bx + dx, y = by + dy;
          if (dx * dx + dy * dy >= r2 || x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
          near[static_cast<usize>(y * map.width + x)] = 1;
        }
      }
    }
    for (u32 t : group) {
      if (near[t] == 0) candidates.push_back(t);
    }
  }
  if (candidates.empty()) candidates = group;
  const u64 spacing = u64{2} * static_cast<u64>(std::max(r, 0));
  const auto pick = [&] { return candidates[m.rng.below(candidates.size())]; };
  for (int compared = 0; compared < 8; ++compared) {
    const u32 site = pick();
    const bool crowded = std::any_of(picked.begin(), picked.end(),
                                     [&](u32 s) { return squared_distance(map, s, site) < spacing * spacing; });
    if (!crowded) return site;
  }
  return pick();
}

LandingChoice choose_landings(Match& m, const Entry::Landings& l) {
  LandingChoice out;
  const std::vector<u16> eligible = eligible_victims(m);
  const std::vector<u16> humans = humans_by_land(m, eligible);
  for (u16 h : humans) {
    if (out.victims.size() >= l.count) break;
    out.victims.push_back(h);
  }
  if (out.victims.size() < l.count) {
    std::vector<u16> nations;
    for (u16 id : eligible) {
      if (m.players[id].kind != RealmKind::Player) nations.push_back(id);
    }
    const usize k = std::min<usize>(nations.size(), l.count - out.victims.size());
    for (usize i = 0; i < k; ++i) {
      const usize j = i + static_cast<usize>(m.rng.below(nations.size() - i));
      std::swap(nations[i], nations[j]);
    }
    out.victims.insert(out.victims.end(), nations.begin(), nations.begin() + static_cast<std::ptrdiff_t>(k));
  }
  for (u16 v : out.victims) out.sites.push_back(outsider_clock_landing_site(m, v, l.r, out.sites));
  return out;
}

LandingChoice choose_drop(Match& m, const Entry::Drop& d) {
  LandingChoice out;
  const std::vector<u16> eligible = eligible_victims(m);
  if (eligible.empty()) return out;
  const std::vector<u16> humans = humans_by_land(m, eligible);
  u16 victim = eligible.front();
  if (!humans.empty()) {
    victim = humans.front();
  } else {
    for (u16 id : eligible) {
      if (m.players[id].tiles > m.players[victim].tiles) victim = id;
    }
  }
  out.victims.push_back(victim);
  const std::optional<u32> centre = exact_centroid_pick(*m.map, largest_tile_group(m, victim));
  if (!centre) return out;
  out.sites.push_back(*centre);
  if (d.pods < 2 || d.ring < 1) return out;
  const u64 a = m.rng.below(36);
  const i64 cx = m.map->x_of(*centre), cy = m.map->y_of(*centre);
  for (u64 i = 0; i + 2 <= d.pods; ++i) {
    const auto [c, s] = direction(a + i * 36 / (u64{d.pods} - 1));
    const i64 x = cx + outsider_clock_floor_div(i64{d.ring} * c + 512, 1024), y = cy + outsider_clock_floor_div(i64{d.ring} * s + 512, 1024);
    if (const std::optional<u32> t = nearest_free_land(m, x, y, d.r)) out.sites.push_back(*t);
  }
  return out;
}

// The realm takes its place on the map: seated and alive from now, with no
// troops, workers or gold yet.
void seat_outsider(Match& m, u16 realm, std::optional<u32> start) {
  Realm& r = m.players[realm];
  r.seated = true;
  r.alive = true;
  r.entered_at = m.tick;
  r.start = start;
  r.troops = 0.0;
  r.workers = 0.0;
  r.gold = 0.0;
}

// The research granted at arrival, and the building paths an AI realm takes.
void equip_outsider(Match& m, u16 realm, u32 bits) {
  RealmRules& rules = m.realm_rules[realm];
  rules.research |= bits;
  const auto done = [&rules](u8 project) { return project < 32 && (rules.research >> project & 1u) != 0; };
  if (rules.current != NO_BYTE && done(rules.current)) {
    rules.current = NO_BYTE;
    rules.progress = 0;
  }
  std::erase_if(rules.queue, done);
  if (!m.settings.no_bot_picks) auto_picks(m, realm);
}

bool takeable(const Match& m, u16 outsider, u32 t) {
  if (!m.map->is_land(t)) return false;
  const u16 owner = m.tile_owner[t];
  if (owner == outsider || (owner != 0 && owner < m.players.size() && m.players[owner].outsider)) return false;
  if (tile_closed(m, t) || in_closed_circle(m, t)) return false;
  return !(m.flag && m.flag->tile == t);
}

// The disc of radius r around the tile, row by row from the top.
template <typename Visit>
void outsider_clock_for_disc(const TileMap& map, u32 centre, i32 r, Visit&& visit) {
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), rr = i64{r} * r;
  for (i64 dy = -i64{r}; dy <= r; ++dy) {
    for (i64 dx = -i64{r}; dx <= r; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (dx * dx + dy * dy > rr || x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      visit(static_cast<u32>(y * map.width + x));
    }
  }
}

// The zone's closed tiles open, the walls of mountains among them excepted,
// in zone order; a zone that runs row by row walks the walls' list beside it
// and marks each row once.
void open_zone(Match& m, std::span<const u32> zone) {
  const TileMap& map = *m.map;
  const usize count = map.tile_count();
  const std::span<const u32> walls = m.closed_mountains;
  const u32 width = std::max<u32>(map.width, 1);
  usize wall = 0;
  u32 before = 0;
  u64 row_start = 0, row_end = 0;
  // The mask and the counts are held here while the zone is walked (a store
  // to the mask could otherwise stand for a store to any of the match).
  u8* const mask = m.closed_mask.data();
  const u8* const terrain = map.terrain.data();
  const usize masked = std::min(count, m.closed_mask.size());
  u32 closed_on = m.closed_on;
  u32 closed_land = m.closed_land_count;
  for (u32 t : zone) {
    if (t >= masked || closed_on == 0 || mask[t] == 0) continue;
    // The first wall tile not below t: from where the last search ended while
    // the zone rises, from the front when it falls back.
    if (t < before) wall = 0;
    before = t;
    if (wall < walls.size() && walls[wall] < t) {
      wall = static_cast<usize>(std::lower_bound(walls.begin() + static_cast<std::ptrdiff_t>(wall), walls.end(), t) -
                                walls.begin());
    }
    if (wall < walls.size() && walls[wall] == t) continue;
    mask[t] = 0;
    closed_on -= 1;
    if ((terrain[t] & LAND_BIT) != 0 && closed_land > 0) closed_land -= 1;
    if (t < row_start || t >= row_end) {
      row_start = u64{t / width} * width;
      row_end = row_start + width;
      mark_changed_rows(m, std::span<const u32>(&t, 1));
    }
  }
  m.closed_on = closed_on;
  m.closed_land_count = closed_land;
}

void drop_audit(Match& m, const LiveOutsider& o, i32 r) {
  const TileMap& map = *m.map;
  const u16 me = o.realm;
  std::vector<u16> reach;
  for (u32 site : o.sites) {
    outsider_clock_for_disc(map, site, r, [&](u32 t) {
      const u16 owner = m.tile_owner[t];
      if (owner == 0 || owner == me || (owner < m.players.size() && m.players[owner].outsider)) return;
      if (takeable(m, me, t)) reach.push_back(owner);
    });
  }
  std::sort(reach.begin(), reach.end());
  reach.erase(std::unique(reach.begin(), reach.end()), reach.end());
  std::vector<u16> audit = reach;
  for (u16 v : o.victims) {
    if (v != 0 && !(v < m.players.size() && m.players[v].outsider)) audit.push_back(v);
  }
  std::sort(audit.begin(), audit.end());
  audit.erase(std::unique(audit.begin(), audit.end()), audit.end());
  const u64 tick = m.tick;
  log_outsider(m, 7, {me, tick, o.victims.size(), o.sites.size(), reach.size()});
  for (usize k = 0; k < o.victims.size(); ++k) log_outsider(m, 8, {me, o.victims[k], tick, k});
  for (usize k = 0; k < o.sites.size(); ++k) log_outsider(m, 9, {me, m.tile_owner[o.sites[k]], tick, k, o.sites[k]});
  for (u16 a : audit) {
    const bool within = std::binary_search(reach.begin(), reach.end(), a);
    log_outsider(m, 10, {within ? 1u : 0u, me, a, tick, a < m.players.size() ? m.players[a].tiles : 0});
  }
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (std::binary_search(audit.begin(), audit.end(), m.tile_owner[t])) log_outsider(m, 11, {me, m.tile_owner[t], tick, t});
  }
}

}  // namespace

void set_outsider_log(Match& match, bool on) {
  if (on) {
    match.outsider_log.emplace();
  } else {
    match.outsider_log.reset();
  }
}

bool outsider_log_on(const Match& match) { return match.outsider_log.has_value(); }

const std::vector<OutsiderLogEntry>& outsider_log_entries(const Match& match) {
  static const std::vector<OutsiderLogEntry> none;
  return match.outsider_log ? *match.outsider_log : none;
}

void log_outsider(Match& match, u8 kind, std::vector<u64> ints, std::vector<f64> reals) {
  if (match.outsider_log) match.outsider_log->push_back(OutsiderLogEntry{kind, std::move(ints), std::move(reals)});
}

void log_outsider_loss(Match& match, u16 realm, u16 other) {
  if (!outsider_log_on(match) || realm >= match.players.size() || !match.players[realm].outsider) return;
  log_outsider(match, 3, {realm, other, match.tick}, {match.players[realm].troops});
}

std::vector<NationInfo> nations_clear_of_outsiders(const TileMap& map, const Settings& settings,
                                                   std::span<const std::vector<u32>> islands) {
  std::vector<NationInfo> nations = map.nations;
  clear_nations(map, outsider_entry_tiles(map, settings, islands), wall_tiles(map, settings), nations);
  return nations;
}

void add_outsiders(Match& m) {
  if (m.settings.mode != Mode::Neighbours || !m.settings.outsiders) return;
  const TileMap& map = *m.map;
  const Outsiders& outsiders = *m.settings.outsiders;
  const std::vector<std::vector<u32>> zones = outsider_entry_tiles(map, m.settings, m.island_tiles);
  u16 slot = 0;
  for (const Realm& r : m.players) slot = std::max(slot, r.slot);
  std::vector<u32> closing;
  for (usize i = 0; i < outsiders.cast.size(); ++i) {
    const Outsider& o = outsiders.cast[i];
    const u16 id = static_cast<u16>(m.players.size());
    Realm realm = new_realm(id, o.name, RealmKind::Nation, ++slot);
    realm.flag_name = o.flag;
    realm.outsider = true;
    realm.outsider_group = static_cast<u8>(i);
    realm.seated = false;
    m.players.push_back(std::move(realm));
    m.realm_rules.push_back(RealmRules{});
    m.culture_requests.push_back(NO_BYTE);

    LiveOutsider rec;
    rec.realm = id;
    rec.arrival_tick = static_cast<u32>(std::min<u64>(u64{outsiders.arrival_ticks} + o.after_ticks, UINT32_MAX));
    rec.home_tiles = i < zones.size() ? zones[i] : std::vector<u32>{};
    const std::vector<std::vector<u32>> groups = group_tiles(map, rec.home_tiles);
    usize largest = 0;
    for (usize g = 0; g < groups.size(); ++g) {
      if (const std::optional<u32> c = land_centroid_pick(map, groups[g])) rec.sites.push_back(*c);
      if (groups[g].size() > groups[largest].size()) largest = g;
    }
    if (!groups.empty()) rec.centre = land_centroid_pick(map, groups[largest]);
    for (u32 t : rec.home_tiles) {
      if (map.is_land(t)) m.land_reserve += 1;
    }
    closing.insert(closing.end(), rec.home_tiles.begin(), rec.home_tiles.end());
    m.modes->outsider_state.push_back(std::move(rec));
  }
  m.closed_mountains = wall_tiles(map, m.settings);
  std::sort(m.closed_mountains.begin(), m.closed_mountains.end());
  m.closed_mountains.erase(std::unique(m.closed_mountains.begin(), m.closed_mountains.end()), m.closed_mountains.end());
  closing.insert(closing.end(), m.closed_mountains.begin(), m.closed_mountains.end());
  close_tiles(m, closing);
  m.arrival_plans = plan_arrival_surveys(m);
}

LandingChoice choose_landing_sites(Match& match, const Entry& how) {
  if (const auto* l = std::get_if<Entry::Landings>(&how.value)) return choose_landings(match, *l);
  if (const auto* d = std::get_if<Entry::Drop>(&how.value)) return choose_drop(match, *d);
  return {};
}

void land_outsider(Match& m, usize record) {
  const TileMap& map = *m.map;
  const Outsider* entry = cast_entry(m, record);
  const i32 r = entry != nullptr ? landing_radius(*entry) : 0;
  const u16 me = m.modes->outsider_state[record].realm;
  if (m.settings.mode == Mode::Neighbours && entry != nullptr && outsider_log_on(m) &&
      std::holds_alternative<Entry::Drop>(entry->how.value)) {
    drop_audit(m, m.modes->outsider_state[record], r);
  }
  const std::vector<u32> sites = m.modes->outsider_state[record].sites;
  seat_outsider(m, me, sites.empty() ? std::nullopt : std::optional<u32>(sites.front()));

  std::vector<u16> struck;
  std::vector<u32> taken_all;
  for (u32 site : sites) {
    std::vector<u32> taken;
    outsider_clock_for_disc(map, site, r, [&](u32 t) {
      if (takeable(m, me, t)) taken.push_back(t);
    });
    std::map<u16, std::pair<u32, u32>> losers;  // realm → (tiles before, tiles lost)
    for (u32 t : taken) {
      const u16 owner = m.tile_owner[t];
      if (owner == 0) continue;
      auto [it, fresh] = losers.try_emplace(owner, owner < m.players.size() ? m.players[owner].tiles : 0, 0);
      it->second.second += 1;
    }
    const ClearedUnits cleared = clear_units_on_tiles(m, taken, me, AirheadLossCause::Taken);
    for (u32 t : taken) tile_owner_change(m, t, me);
    f64 lost = 0.0;
    events::OutsidersLanded landed{.who = me, .site = site, .tiles = taken, .from = {}, .units = cleared.units,
                                   .killed = cleared.troops, .troops = 0.0};
    for (const auto& [realm, counts] : losers) {
      const auto [before, gone] = counts;
      landed.from.emplace_back(realm, gone);
      if (realm >= m.players.size()) continue;
      Realm& loser = m.players[realm];
      if (before > 0) {
        const f64 keep = static_cast<f64>(before > gone ? before - gone : 0) / static_cast<f64>(before);
        const f64 troops = loser.troops * keep;
        lost += loser.troops - troops;
        loser.troops = troops;
        loser.workers *= keep;
      }
      loser.last_attacker = LastAttacker{me, m.tick};
      m.recent_hits[{realm, me}] = m.tick;
      struck.push_back(realm);
    }
    landed.troops = lost;
    taken_all.insert(taken_all.end(), taken.begin(), taken.end());
    m.events.push_back(std::move(landed));
  }
  std::sort(struck.begin(), struck.end());
  struck.erase(std::unique(struck.begin(), struck.end()), struck.end());
  std::sort(taken_all.begin(), taken_all.end());
  LiveOutsider& rec = m.modes->outsider_state[record];
  rec.struck = struck;
  rec.home_tiles = taken_all;
  for (u16 v : struck) {
    if (v < m.players.size()) recent_loss_hold(m, v);
  }
  equip_outsider(m, me, outsider_tech_bits(m, rec.arrival_tick));
  m.players[me].troops = outsider_arrival_troops(m, rec.arrival_tick);
  m.events.push_back(events::OutsidersArrived{
      .who = me, .tiles = static_cast<u32>(taken_all.size()), .troops = m.players[me].troops});
}

f64 outsider_zone_troops(const Match& m, usize tiles) {
  const std::optional<Outsiders>& o = m.settings.outsiders;
  if (!o) return 0.0;
  const f64 brutal = o->strength == Strength::Brutal ? (o->arrival_ticks == 3000 ? 2.0 : 1.5) : 1.0;
  return static_cast<f64>(tiles) * TROOPS_PER_ZONE_TILE[std::min<usize>(static_cast<usize>(m.map->resolution), 2)] *
         ZONE_DIFFICULTY[std::min<usize>(static_cast<usize>(m.settings.difficulty), 3)] * brutal;
}

void claim_outsider_zone(Match& m, usize record) {
  const LiveOutsider& rec = m.modes->outsider_state[record];
  const u16 me = rec.realm;
  // Nothing below changes the outsiders' records.
  const std::span<const u32> zone = rec.home_tiles;
  const f64 baseline = outsider_arrival_troops(m, rec.arrival_tick);
  const u32 bits = outsider_tech_bits(m, rec.arrival_tick);
  const f64 zone_troops = outsider_zone_troops(m, zone.size());
  seat_outsider(m, me, rec.centre);
  equip_outsider(m, me, bits);
  m.players[me].troops = std::max(baseline, zone_troops);

  open_zone(m, zone);
  const u32 claimed = claim_free_tiles(m, zone, me);
  // The island has risen: no sea lies hidden under it any more.
  const Outsider* entry = cast_entry(m, record);
  if (entry != nullptr && std::holds_alternative<Entry::Island>(entry->how.value)) m.risen_tiles.clear();
  m.events.push_back(events::OutsidersArrived{.who = me, .tiles = claimed, .troops = m.players[me].troops});
}

// Room in the flow log for a tile change of every tile of the zones claimed
// this tick, made at once rather than grown record by record (none is made when
// the room set_flow_log made holds them).
void reserve_zone_records(Match& m) {
  if (!m.flow_log_on) return;
  usize room = 0;
  for (usize i = 0; i < m.modes->outsider_state.size(); ++i) {
    const LiveOutsider& o = m.modes->outsider_state[i];
    if (o.arrived || o.realm >= m.players.size() || m.players[o.realm].alive || m.players[o.realm].seated) continue;
    if (m.tick < o.arrival_tick || lands(cast_entry(m, i))) continue;
    room += o.home_tiles.size();
  }
  if (room != 0) m.flow_log.reserve_tile_changes(room);
}

void outsiders_clock(Match& m) {
  const u32 now = m.tick;
  reserve_zone_records(m);
  std::vector<usize> arrived;
  for (usize i = 0; i < m.modes->outsider_state.size(); ++i) {
    const u16 realm = m.modes->outsider_state[i].realm;
    WQ_ASSERT(realm < m.players.size(), "an outsider's realm outside the realm list");
    // Placed once: a beaten outsider is not seated again.
    if (m.modes->outsider_state[i].arrived || m.players[realm].alive || m.players[realm].seated) continue;
    const Outsider* entry = cast_entry(m, i);
    if (u64{m.modes->outsider_state[i].arrival_tick} <= u64{now} + 600 && !m.modes->outsider_state[i].warned) {
      LiveOutsider& rec = m.modes->outsider_state[i];
      rec.warned = true;
      if (lands(entry)) {
        LandingChoice choice = choose_landing_sites(m, entry->how);
        rec.victims = std::move(choice.victims);
        rec.sites = std::move(choice.sites);
      }
      m.events.push_back(events::OutsidersWarned{.who = realm, .at = rec.arrival_tick, .sites = rec.sites, .victims = rec.victims});
    }
    if (now < m.modes->outsider_state[i].arrival_tick) continue;
    if (lands(entry)) {
      land_outsider(m, i);
    } else {
      claim_outsider_zone(m, i);
    }
    m.modes->outsider_state[i].arrived = true;
    arrived.push_back(i);
  }
  note_arrivals(m, arrived);
  arrival_kits(m, arrived);
  // The zones' surveys are no longer needed once every outsider has come.
  if (m.arrival_plans && std::all_of(m.modes->outsider_state.begin(), m.modes->outsider_state.end(),
                                     [](const LiveOutsider& o) { return o.arrived; })) {
    m.arrival_plans.reset();
  }
  peace_on_arrival(m, arrived);
  outsiders_turns(m);
  beaten_outsiders(m);
}

void beaten_outsiders(Match& m) {
  for (usize i = 0; i < m.modes->outsider_state.size(); ++i) {
    const u16 id = m.modes->outsider_state[i].realm;
    if (id >= m.players.size() || !m.players[id].seated || !m.players[id].alive) continue;
    f64 force = m.players[id].troops;
    if (force < 1.0) {
      for (const AttackState& a : m.attacks) {
        if (a.attacker == id && !a.finished) force += std::max(a.troops, 0.0);
      }
      for (const Unit& u : m.units) {
        if (!u.alive || u.owner != id || u.kind != UnitKind::Transport) continue;
        if (const auto* boat = u.data.get_if<UnitData::Transport>()) force += boat->troops;
      }
    }
    std::optional<u32>& since = m.modes->outsider_state[i].beaten_since;
    if (force >= 1.0) {
      since.reset();
      continue;
    }
    if (!since) since = m.tick;
    if (u64{m.tick} < u64{*since} + 300) continue;
    const Realm& r = m.players[id];
    const std::optional<LastAttacker> last = r.last_attacker;
    const bool handed = last && m.tick - std::min(m.tick, last->tick) < 600 && last->attacker != 0 &&
                        last->attacker < m.players.size() && m.players[last->attacker].seated &&
                        m.players[last->attacker].alive && !m.players[last->attacker].outsider;
    if (handed) {
      conquer_realm(m, id, last->attacker);
    } else {
      for (u32 t = 0; t < m.tile_owner.size(); ++t) {
        if (m.tile_owner[t] == id) tile_owner_change(m, t, 0);
      }
      eliminate_realm(m, id);
    }
    m.players[id].alive = false;
  }
}

}  // namespace wq::sim
