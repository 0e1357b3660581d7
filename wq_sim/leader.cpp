#include "wq_sim/leader.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/endgame.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

using Refusal = std::optional<std::string_view>;

constexpr std::string_view CULTURES_OFF = "cultures are off in this match";
constexpr std::string_view NO_LEADER = "you have no Supreme Leader";
constexpr std::string_view BUNKER_FELL = "your bunker has fallen";

// The leader record's fields as this module names them.
u32& protected_until(LeaderRecord& e) { return e.tick; }
u32 protected_until(const LeaderRecord& e) { return e.tick; }
bool& sister_line(LeaderRecord& e) { return e.flag_a; }
bool& line_ended(LeaderRecord& e) { return e.flag_b; }
bool& bunker_moved(LeaderRecord& e) { return e.flag_c; }
u32& warned(LeaderRecord& e) { return e.shown; }

bool leader_owns(const Match& m, u16 realm, u32 tile) { return tile < m.tile_owner.size() && m.tile_owner[tile] == realm; }

std::optional<usize> entry_index(const Match& m, u16 realm) {
  for (usize i = 0; i < m.leaders.size(); ++i) {
    if (m.leaders[i].realm == realm) return i;
  }
  return std::nullopt;
}

// The slot of the entry's Leader while he lives.
std::optional<u32> live_leader(const Match& m, const LeaderRecord& e) {
  if (!e.unit) return std::nullopt;
  const UnitSlot at = unit_slot_index(m, *e.unit);
  if (!at.found || at.slot >= m.units.size()) return std::nullopt;
  const Unit& u = m.units[at.slot];
  if (!u.alive || u.kind != UnitKind::Leader) return std::nullopt;
  return at.slot;
}

UnitData::Leader* leader_data(Match& m, u32 slot) { return m.units[slot].data.get_if<UnitData::Leader>(); }

bool is_protected(const Match& m, const LeaderRecord& e) { return m.tick < protected_until(e); }

u32 leader_city_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

// The nearest own tile within 12 of the tile (the lower index on ties).
std::optional<u32> nearest_own_tile(const Match& m, u16 realm, u32 tile) {
  std::optional<u32> best;
  u64 best_d = 0;
  for_tiles_within(*m.map, tile, ESCAPE_RADIUS, [&](u32 t) {
    if (!leader_owns(m, realm, t)) return;
    const u64 d = sq_tile_distance(*m.map, tile, t);
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  });
  return best;
}

std::optional<u32> first_border_tile(const Match& m, u16 realm) {
  const std::span<const u32> border = border_tiles(m, realm);
  if (border.empty()) return std::nullopt;
  return border.front();
}

// A live structure that crowds a Bunker's spot stands within 4 of the tile.
bool crowded(const Match& m, u32 tile) {
  const TileMap& map = *m.map;
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  for (const Unit& u : m.units) {
    if (!u.alive || !is_tile_linked_kind(u.kind)) continue;
    const i64 dx = i64{map.x_of(u.tile)} - x, dy = i64{map.y_of(u.tile)} - y;
    if (std::abs(dx) > 4 || std::abs(dy) > 4) continue;
    if (tile_distance(map, tile, u.tile) < 4.0) return true;
  }
  return false;
}

// Where the Bunker may move by the City: own empty land within 6, not crowded
// first, then the nearest, then the lowest tile.
std::optional<u32> bunker_spot_by(const Match& m, u16 realm, u32 city, bool with_crowding) {
  std::optional<u32> best;
  bool best_crowded = true;
  u64 best_d = 0;
  for_tiles_within(*m.map, city, 6, [&](u32 t) {
    if (t == city || !leader_owns(m, realm, t) || !m.map->is_land(t) || m.tile_unit[t] != 0) return;
    const bool c = with_crowding && crowded(m, t);
    const u64 d = sq_tile_distance(*m.map, city, t);
    if (!best || (!c && best_crowded) || (c == best_crowded && d < best_d)) {
      best = t;
      best_crowded = c;
      best_d = d;
    }
  });
  return best;
}

void move_unit(Match& m, u32 slot, u32 tile) { m.units[slot].tile = tile; }

// The end of the line: the realm surrenders.
void end_line(Match& m, u16 realm) {
  const SurrenderResult r = surrender_realm(m, realm);
  m.events.push_back(events::LineEnded{.owner = realm, .gold_to = r.gold_to, .gold = r.gold});
}

// The Sister's place: the best City, the Bunker, the start while held, the first border tile.
std::optional<u32> sister_tile(const Match& m, u16 realm) {
  if (const auto c = best_city_of(m, realm)) return c;
  if (const auto b = leader_bunker_of(m, realm)) return b;
  const std::optional<u32> start = m.players[realm].start;
  if (start && leader_owns(m, realm, *start)) return start;
  return first_border_tile(m, realm);
}

// Step 4 of the upkeep: one tile of the walk, and the arrival.
void walk_step(Match& m, u16 realm, u32 slot) {
  UnitData::Leader* l = leader_data(m, slot);
  if (l == nullptr || l->path.empty()) return;
  if (l->step + 1 < l->path.size()) {
    const u32 next = l->path[l->step + 1];
    if (!leader_owns(m, realm, next)) {
      l->enter = false;
      l->path.clear();
      l->step = 0;
      return;
    }
    l->step += 1;
    move_unit(m, slot, next);
  }
  if (l->step + 1 < l->path.size()) return;
  const bool enter = l->enter;
  l->enter = false;
  l->path.clear();
  l->step = 0;
  if (enter && leader_bunker_of(m, realm) == m.units[slot].tile) {
    l->inside = true;
    m.events.push_back(events::LeaderSheltered{.owner = realm, .tile = m.units[slot].tile, .inside = true});
  }
}

// Step 5: his ground was lost. False when the entry is done for this tick.
bool ground_step(Match& m, usize index, u32 slot) {
  LeaderRecord& e = m.leaders[index];
  const u16 realm = e.realm;
  const u32 tile = m.units[slot].tile;
  if (leader_owns(m, realm, tile)) return true;
  const u16 owner = m.tile_owner[tile];
  if (owner == 0 || is_protected(m, e)) {
    // With nowhere to flee he stays where he is.
    if (const std::optional<u32> to = leader_escape_tile(m, realm, tile)) {
      set_leader_path(m, slot, {}, false);
      move_unit(m, slot, *to);
    }
    return true;
  }
  if (const std::optional<u32> to = nearest_own_tile(m, realm, tile)) {
    set_leader_path(m, slot, {}, false);
    move_unit(m, slot, *to);
    return true;
  }
  kill_leader(m, index, owner, LeaderDeathCause::Taken{});
  if (line_ended(m.leaders[index])) end_line(m, realm);
  return false;
}

// Step 6: warnings of enemy fronts within 40 tiles.
void warning_step(Match& m, LeaderRecord& e, u32 slot) {
  const Unit& u = m.units[slot];
  const std::optional<FrontThreat> threat = front_threat(m, e.realm, u.tile, LEADER_REACH);
  if (!threat) {
    warned(e) = 0;
    return;
  }
  u8 level = 0;
  for (u32 within : LEADER_WARNING_TILES) level += threat->distance <= static_cast<f64>(within) ? 1 : 0;
  if (level <= warned(e) || is_protected(m, e)) return;
  warned(e) = level;
  const auto* l = u.data.get_if<UnitData::Leader>();
  m.events.push_back(events::LeaderWarned{.owner = e.realm,
                                          .tile = u.tile,
                                          .within = LEADER_WARNING_TILES[level - 1u],
                                          .by = threat->by,
                                          .sister = l != nullptr && l->sister});
}

void upkeep_entry(Match& m, usize index) {
  LeaderRecord& e = m.leaders[index];
  const u16 realm = e.realm;
  if (line_ended(e)) {
    end_line(m, realm);
    return;
  }
  if (e.mourning_until != 0) {
    if (m.tick < e.mourning_until) return;
    e.mourning_until = 0;
    if (const std::optional<u32> tile = sister_tile(m, realm)) {
      protected_until(e) = m.tick + SISTER_SAFE_TICKS;
      raise_leader(m, realm, *tile, true);
    }
    return;
  }
  const std::optional<u32> slot = live_leader(m, e);
  if (!slot) return;
  walk_step(m, realm, *slot);
  if (!ground_step(m, index, *slot)) return;
  warning_step(m, m.leaders[index], *slot);
}

}  // namespace

// ---------------------------------------------------------------- queries

const LeaderRecord* leader_entry_of(const Match& match, u16 realm) {
  const std::optional<usize> i = entry_index(match, realm);
  return i ? &match.leaders[*i] : nullptr;
}

std::optional<u32> leader_unit_of(const Match& match, u16 realm) {
  const LeaderRecord* e = leader_entry_of(match, realm);
  return e != nullptr ? live_leader(match, *e) : std::nullopt;
}

bool leader_protected(const Match& match, u16 realm) {
  const LeaderRecord* e = leader_entry_of(match, realm);
  return e != nullptr && is_protected(match, *e);
}

std::optional<u32> leader_bunker_of(const Match& match, u16 realm) {
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Stronghold) continue;
    const auto* s = u.data.get_if<UnitData::Stronghold>();
    if (s != nullptr && s->keep == KeepKind::Pass) continue;
    if (s != nullptr && s->keep == KeepKind::Bunker) return u.tile;
    return std::nullopt;
  }
  return std::nullopt;
}

bool leader_inside(const Match& match, u16 realm) {
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!slot) return false;
  const auto* l = match.units[*slot].data.get_if<UnitData::Leader>();
  return l != nullptr && l->inside;
}

std::optional<u32> leader_out_tile(const Match& match, u16 realm) {
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!slot || leader_inside(match, realm)) return std::nullopt;
  return match.units[*slot].tile;
}

bool leader_eye_covers(const Match& match, u16 realm, u32 tile) {
  if (!match.settings.cultures || realm_culture(match, realm) != Culture::NorthKorea) return false;
  const std::optional<u32> at = leader_out_tile(match, realm);
  return at && tile < match.map->tile_count() && tile_distance(*match.map, *at, tile) <= f64{LEADER_REACH};
}

std::optional<FrontThreat> front_threat(const Match& match, u16 realm, u32 tile, f64 radius) {
  const TileMap& map = *match.map;
  const i64 reach = static_cast<i64>(std::ceil(radius));
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  std::optional<FrontThreat> best;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating || a.target != realm || a.attacker == realm) continue;
    if (a.attacker != 0 && realm != 0 && (realms_allied(match, a.attacker, realm) || same_team(match, a.attacker, realm))) {
      continue;
    }
    for (u32 t : a.front) {
      const i64 dx = i64{map.x_of(t)} - x, dy = i64{map.y_of(t)} - y;
      if (std::abs(dx) > reach || std::abs(dy) > reach) continue;
      const f64 d = tile_distance(map, tile, t);
      if (d > radius) continue;
      if (!best || d < best->distance) best = FrontThreat{.distance = d, .by = a.attacker, .tile = t};
    }
  }
  return best;
}

std::optional<std::pair<f64, u16>> leader_threat_of(const Match& match, u16 realm, u32 tile, f64 radius) {
  const std::optional<FrontThreat> threat = front_threat(match, realm, tile, radius);
  if (!threat) return std::nullopt;
  return std::pair{threat->distance, threat->by};
}

bool warhead_aimed_at(const Match& match, u16 realm) {
  return std::any_of(match.units.begin(), match.units.end(), [&match, realm](const Unit& u) {
    if (!u.alive || u.kind != UnitKind::Nuke || u.owner == realm) return false;
    const auto* n = u.data.get_if<UnitData::Nuke>();
    return n != nullptr && (n->target_owner == realm || leader_owns(match, realm, n->target));
  });
}

std::optional<u32> best_city_of(const Match& match, u16 realm) {
  std::optional<u32> best;
  u32 best_level = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::City) continue;
    const u32 level = leader_city_level(u);
    if (level > best_level) {
      best = u.tile;
      best_level = level;
    }
  }
  return best;
}

std::optional<u32> farthest_city_from(const Match& match, u16 realm, u32 tile) {
  std::optional<u32> best;
  f64 best_d = 0.0;
  u32 best_level = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::City) continue;
    const u32 level = leader_city_level(u);
    if (level == 0) continue;
    const f64 d = tile_distance(*match.map, tile, u.tile);
    if (!best || d > best_d || (d == best_d && level > best_level)) {
      best = u.tile;
      best_d = d;
      best_level = level;
    }
  }
  return best;
}

std::optional<u32> leader_escape_tile(const Match& match, u16 realm, u32 tile) {
  if (const auto t = nearest_own_tile(match, realm, tile)) return t;
  if (const auto b = leader_bunker_of(match, realm)) return b;
  if (const auto c = best_city_of(match, realm)) return c;
  return first_border_tile(match, realm);
}

bool room_by_city(const Match& match, u16 realm, u32 city) {
  return city < match.map->tile_count() && bunker_spot_by(match, realm, city, false).has_value();
}

std::optional<std::vector<u32>> leader_path(Match& match, u16 realm, u32 from, u32 to) {
  const TileMap& map = *match.map;
  const usize count = map.tile_count();
  if (from >= count || to >= count || !leader_owns(match, realm, to)) return std::nullopt;
  SearchScratch& s = match.search_scratch;
  s.fresh(count);
  s.visit(from, from);
  const u32 w = map.width;
  while (s.head < s.queue.size() && !s.visited(to)) {
    const u32 t = s.queue[s.head++];
    const u32 x = t % w;
    const std::array<std::optional<u32>, 4> next{
        x > 0 ? std::optional<u32>{t - 1} : std::nullopt, x + 1 < w ? std::optional<u32>{t + 1} : std::nullopt,
        t >= w ? std::optional<u32>{t - w} : std::nullopt,
        u64{t} + w < count ? std::optional<u32>{t + w} : std::nullopt};
    for (const std::optional<u32>& n : next) {
      if (!n || s.visited(*n) || !leader_owns(match, realm, *n)) continue;
      s.visit(*n, t);
    }
  }
  if (!s.visited(to)) return std::nullopt;
  std::vector<u32> path{to};
  while (path.back() != from) path.push_back(s.came_from[path.back()]);
  std::reverse(path.begin(), path.end());
  return path;
}

// ---------------------------------------------------------------- life and death

void raise_leader(Match& match, u16 realm, u32 tile, bool sister) {
  const u32 slot = create_unit(match, UnitKind::Leader, realm, tile, UnitData::Leader{.sister = sister});
  const u32 id = unit_id_of(match, slot);
  if (const std::optional<usize> i = entry_index(match, realm)) {
    match.leaders[*i].unit = id;
    sister_line(match.leaders[*i]) = sister;
  }
  match.events.push_back(events::LeaderRaised{.owner = realm, .tile = tile, .unit = id, .sister = sister});
}

void kill_leader(Match& match, usize entry, u16 by, const LeaderDeathCause& why) {
  LeaderRecord& e = match.leaders[entry];
  const std::optional<u32> slot = live_leader(match, e);
  if (!slot) return;
  Unit& u = match.units[*slot];
  u.alive = false;
  const auto* l = u.data.get_if<UnitData::Leader>();
  const bool sister = l != nullptr && l->sister;
  match.events.push_back(events::LeaderDied{.owner = e.realm, .tile = u.tile, .sister = sister, .by = by, .why = why});
  e.unit.reset();
  warned(e) = 0;
  if (sister) {
    line_ended(e) = true;
  } else {
    sister_line(e) = true;
    e.mourning_until = match.tick + LEADER_MOURNING_TICKS;
  }
}

void set_leader_path(Match& match, u32 slot, std::vector<u32> path, bool enter) {
  UnitData::Leader* l = leader_data(match, slot);
  if (l == nullptr) return;
  l->path = std::move(path);
  l->step = 0;
  l->enter = enter;
  if (l->inside) {
    l->inside = false;
    const Unit& u = match.units[slot];
    match.events.push_back(events::LeaderSheltered{.owner = u.owner, .tile = u.tile, .inside = false});
  }
}

void bunker_fell(Match& match, u16 realm, u32 bunker_tile, const KeepFallCause& cause, u16 by) {
  const std::optional<usize> index = entry_index(match, realm);
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!index || !slot || !leader_inside(match, realm)) return;
  const bool tunnel = std::holds_alternative<KeepFallCause::Overrun>(cause.value) ||
                      std::holds_alternative<KeepFallCause::Siege>(cause.value) ||
                      std::holds_alternative<KeepFallCause::Lost>(cause.value);
  if (tunnel) {
    std::optional<u32> goal = farthest_city_from(match, realm, bunker_tile);
    if (!goal) goal = leader_escape_tile(match, realm, bunker_tile);
    if (goal) {
      UnitData::Leader* l = leader_data(match, *slot);
      l->inside = false;
      l->enter = false;
      l->path.clear();
      l->step = 0;
      move_unit(match, *slot, *goal);
      match.events.push_back(events::LeaderEscaped{.owner = realm, .from = bunker_tile, .to = *goal});
      return;
    }
  }
  if (is_protected(match, match.leaders[*index])) {
    set_leader_path(match, *slot, {}, false);
    return;
  }
  kill_leader(match, *index, by, LeaderDeathCause::Bunker{cause});
}

// ---------------------------------------------------------------- orders

std::optional<std::string_view> move_leader(Match& match, u16 realm, u32 tile) {
  if (!match.settings.cultures) return CULTURES_OFF;
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!slot) return NO_LEADER;
  if (tile >= match.map->tile_count()) return "bad target";
  if (!leader_owns(match, realm, tile)) return "he walks only on your own land";
  const Unit& u = match.units[*slot];
  if (u.tile == tile && !leader_inside(match, realm)) return "he is already there";
  std::optional<std::vector<u32>> path = leader_path(match, realm, u.tile, tile);
  if (!path) return "no road over your own land to there";
  set_leader_path(match, *slot, std::move(*path), false);
  return std::nullopt;
}

std::optional<std::string_view> leader_bunker_order(Match& match, u16 realm, bool enter) {
  if (!match.settings.cultures) return CULTURES_OFF;
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!slot || leader_data(match, *slot) == nullptr) return NO_LEADER;
  UnitData::Leader& l = *leader_data(match, *slot);
  const u32 at = match.units[*slot].tile;
  if (enter) {
    const std::optional<u32> bunker = leader_bunker_of(match, realm);
    if (!bunker) return BUNKER_FELL;
    if (l.inside) return "he is already in the bunker";
    if (at == *bunker) {
      l.inside = true;
      l.enter = false;
      l.path.clear();
      l.step = 0;
      match.events.push_back(events::LeaderSheltered{.owner = realm, .tile = at, .inside = true});
      return std::nullopt;
    }
    std::optional<std::vector<u32>> path = leader_path(match, realm, at, *bunker);
    if (!path) return "no road over your own land to the bunker";
    set_leader_path(match, *slot, std::move(*path), true);
    return std::nullopt;
  }
  if (!l.inside && !l.enter) return "he is not in the bunker";
  set_leader_path(match, *slot, {}, false);
  return std::nullopt;
}

bool city_takes_bunker(const Unit& unit, u16 realm) {
  return unit.alive && unit.kind == UnitKind::City && unit.owner == realm && leader_city_level(unit) != 0;
}

std::optional<std::string_view> move_bunker(Match& match, u16 realm, u32 tile) {
  if (!match.settings.cultures) return CULTURES_OFF;
  const std::optional<usize> index = entry_index(match, realm);
  if (!index) return NO_LEADER;
  if (bunker_moved(match.leaders[*index])) return "the bunker moves only once";
  const std::optional<u32> from = leader_bunker_of(match, realm);
  if (!from) return BUNKER_FELL;
  if (tile >= match.map->tile_count()) return "bad target";
  const Unit* city = unit_on_tile(match, tile);
  if (city == nullptr || !city_takes_bunker(*city, realm)) return "that is not one of your Cities";
  const std::optional<u32> spot = bunker_spot_by(match, realm, tile, true);
  if (!spot) return "no room for it by that City";
  // The Bunker is the realm's first live Stronghold that is not a Pass.
  for (Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Stronghold || u.tile != *from) continue;
    if (match.tile_unit[*from] == u.index + 1) match.tile_unit[*from] = 0;
    u.tile = *spot;
    match.tile_unit[*spot] = u.index + 1;
    break;
  }
  bunker_moved(match.leaders[*index]) = true;
  match.events.push_back(events::BunkerMoved{.owner = realm, .from = *from, .to = *spot});
  const std::optional<u32> slot = leader_unit_of(match, realm);
  if (!slot) return std::nullopt;
  const UnitData::Leader* l = leader_data(match, *slot);
  if (l == nullptr || (!l->inside && !l->enter)) return std::nullopt;
  std::optional<std::vector<u32>> path = leader_path(match, realm, match.units[*slot].tile, *spot);
  if (path) {
    set_leader_path(match, *slot, std::move(*path), true);
  } else {
    set_leader_path(match, *slot, {}, false);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the tick

void leader_upkeep(Match& match) {
  for (usize i = 0; i < match.leaders.size(); ++i) {
    const u16 realm = match.leaders[i].realm;
    if (realm >= match.players.size()) continue;
    const Realm& r = match.players[realm];
    if (!r.seated || !r.alive || r.surrendered_at) continue;
    upkeep_entry(match, i);
  }
}

}  // namespace wq::sim
