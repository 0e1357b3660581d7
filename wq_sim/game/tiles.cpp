#include "wq_sim/game/tiles.h"

#include <algorithm>
#include <array>
#include <set>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/rails/trains.h"


namespace wq::sim {

namespace {

constexpr u32 SILO = static_cast<u32>(UnitKind::MissileSilo);

// Marks a row in a row tracker and widens its range.
void mark_row(std::vector<u8>& rows, u32& lo, u32& hi, bool& any, u32 row) {
  if (row >= rows.size()) return;
  rows[row] = 1;
  if (!any) {
    lo = row;
    hi = row;
    any = true;
  } else {
    lo = std::min(lo, row);
    hi = std::max(hi, row);
  }
}

void hand_over_building(Match& match, u32 tile, u16 old_owner, u16 new_owner) {
  const u32 link = match.tile_unit[tile];
  if (link == 0) return;
  const u32 slot = link - 1;
  Unit& u = match.units[slot];
  if (!u.alive || u.owner == new_owner) return;
  const u32 id = unit_id_of(match, slot);

  if (remove_airhead(match, id)) {
    match.events.push_back(events::UnitDestroyed{.owner = old_owner, .kind = UnitKind::DefensePost, .tile = tile});
    return;
  }
  if (auto* keep = u.data.get_if<UnitData::Stronghold>()) {
    if (keep->keep == KeepKind::Pass) {
      keep->siege = 0;
      keep->told = 0;
      u.owner = new_owner;
      match.events.push_back(events::PassTaken{.keep = tile, .from = old_owner, .to = new_owner});
    } else {
      remove_stronghold(match, slot, new_owner, 7);
    }
    return;
  }
  if (new_owner == 0) {
    u.alive = false;
    match.tile_unit[tile] = 0;
    match.events.push_back(events::UnitDestroyed{.owner = old_owner, .kind = u.kind, .tile = tile});
    if (is_station_kind(u.kind)) clear_rail_stops(match, slot);
    return;
  }
  u.owner = new_owner;
  if (auto* s = u.data.get_if<UnitData::Structure>()) s->cooldown_until = match.tick + 90;
  const UnitKind kind = u.kind;
  match.events.push_back(events::UnitCaptured{.kind = kind, .from = old_owner, .to = new_owner, .tile = tile});
  if (static_cast<u32>(kind) == SILO) {
    const SortedSearch at = sorted_u32_search(match.changed_silos, id);
    if (!at.found) match.changed_silos.insert(match.changed_silos.begin() + static_cast<std::ptrdiff_t>(at.index), id);
  }
  // A captured station's rails go; it is linked again for its new owner.
  if (is_station_kind(kind)) {
    clear_rail_stops(match, slot);
    connect_rails(match, slot, 2);
  }
}

}  // namespace

bool in_closed_circle(const Match& match, u32 tile) {
  if (!match.scenario_state) return false;
  const TileMap& map = *match.map;
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  for (const WildCircle& c : match.scenario_state->wild) {
    const i64 dx = x - c.x, dy = y - c.y, r = c.radius;
    if (dx * dx + dy * dy <= r * r) return true;
  }
  return false;
}

void log_owner_change(Match& match, u32 tile, u16 old_owner, u16 new_owner) {
  if (!match.flow_log_on) return;
  match.flow_log.push_tile_change(match.tick, tile, old_owner, new_owner);
}

void mark_owner_row(Match& match, u32 row) {
  mark_row(match.dirty_rows, match.dirty_row_min, match.dirty_row_max, match.dirty_any, row);
}

void tile_owner_change(Match& match, u32 tile, u16 new_owner) {
  const u16 old_owner = match.tile_owner[tile];
  if (old_owner == new_owner) return;
  if (new_owner == 0 && match.flag && match.flag->tile == tile) return;
  if (new_owner != 0 && (tile_closed(match, tile) || in_closed_circle(match, tile))) return;

  log_owner_change(match, tile, old_owner, new_owner);
  match.tile_owner[tile] = new_owner;
  match.tile_owned_at[tile] = match.tick;
  mark_owner_row(match, tile / match.map->width);

  if (old_owner != 0) {
    Realm& old_realm = match.players[old_owner];
    if (old_realm.tiles > 0) old_realm.tiles -= 1;
  }
  if (new_owner != 0) match.players[new_owner].tiles += 1;
  update_border(match, tile, old_owner);

  hand_over_building(match, tile, old_owner, new_owner);
}

bool attack_between(const Match& match, u16 a, u16 b) {
  if (a == 0 || b == 0 || a == b) return false;
  return std::any_of(match.attacks.begin(), match.attacks.end(), [a, b](const AttackState& at) {
    return !at.finished && ((at.attacker == a && at.target == b) || (at.attacker == b && at.target == a));
  });
}

bool standings_order(const Match& match, u16 x, u16 y) {
  const u32 tx = match.players[x].tiles, ty = match.players[y].tiles;
  if (tx != ty) return tx > ty;
  return x < y;
}

u8 leader_flag(const Match& match, u16 realm) {
  // The flag that the standings test: the realm's line of Leaders has ended.
  for (const LeaderRecord& l : match.leaders) {
    if (l.realm == realm) return l.flag_b ? 1 : 0;
  }
  return 0;
}

std::vector<u16> standings_realm_view(const Match& match) {
  std::vector<u16> ids;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.seated && r.alive) ids.push_back(static_cast<u16>(id));
  }
  std::stable_sort(ids.begin(), ids.end(), [&](u16 x, u16 y) { return standings_order(match, x, y); });
  std::erase_if(ids, [&](u16 id) {
    const Realm& r = match.players[id];
    return !r.seated || r.surrendered_at || r.outsider || leader_flag(match, id) != 0;
  });
  return ids;
}

std::optional<std::string_view> closed_land_refusal(const Match& match, u32 tile) {
  const bool in_mask = match.closed_on != 0 && tile < match.closed_mask.size();
  if (!(in_mask && match.closed_mask[tile] != 0)) {
    if (!match.scenario_state || match.scenario_state->wild.empty() || !in_closed_circle(match, tile)) {
      return std::nullopt;
    }
    if (!in_mask) return "nobody may take that land";
  }
  const u8 b = match.closed_mask[tile];
  if (match.settings.mode == Mode::Neighbours && b == 1) {
    if (sorted_u32_search(match.closed_mountains, tile).found) return "closed mountains";
    return "the neighbours' land";
  }
  return b != 0 ? "under snow" : "nobody may take that land";
}

bool tile_closed_or_protected(const Match& match, u32 tile) {
  return tile_closed(match, tile) || in_closed_circle(match, tile);
}

SortedSearch sorted_u32_search(std::span<const u32> list, u32 value) {
  usize lo = 0, hi = list.size();
  while (lo < hi) {
    const usize mid = lo + (hi - lo) / 2;
    if (list[mid] < value) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return {lo < list.size() && list[lo] == value, lo};
}

f64 realm_tally_share(std::span<const RealmTally> tally, u16 realm) {
  f64 total = 0.0;
  for (const RealmTally& t : tally) total += t.value;
  const auto own = std::find_if(tally.begin(), tally.end(), [realm](const RealmTally& t) { return t.realm == realm; });
  if (own == tally.end() || !(total > 0.0)) return 0.0;
  return own->value / total;
}

bool found_is_land(const Match& match, bool found, u32 tile) {
  return found && tile < match.map->tile_count() && match.map->is_land(tile);
}

void mark_changed_rows(Match& match, std::span<const u32> tiles) {
  const u32 width = match.map->width;
  for (u32 t : tiles) mark_row(match.changed_rows, match.changed_row_min, match.changed_row_max, match.changed_any, t / width);
}

std::vector<RowSpan> take_dirty_spans(std::vector<u8>& rows, u32 lowest, u32 highest, bool& any) {
  std::vector<RowSpan> spans;
  if (!any) return spans;
  const u32 last = std::min<u64>(highest, rows.empty() ? 0 : rows.size() - 1);
  u32 row = lowest;
  while (row <= last && row < rows.size()) {
    if (rows[row] == 0) {
      ++row;
      continue;
    }
    const u32 first = row;
    u32 found = row;
    for (u32 r = row + 1; r <= last && r <= found + 6; ++r)
      if (rows[r] != 0) found = r;
    for (u32 r = first; r <= found; ++r) rows[r] = 0;
    spans.push_back({first, found + 1});
    row = found + 1;
  }
  any = false;
  return spans;
}

std::vector<RowSpan> take_owner_row_spans(Match& match) {
  return take_dirty_spans(match.dirty_rows, match.dirty_row_min, match.dirty_row_max, match.dirty_any);
}

std::vector<RowSpan> take_dirty_row_spans(Match& match) {
  return take_dirty_spans(match.changed_rows, match.changed_row_min, match.changed_row_max, match.changed_any);
}

std::vector<u32> free_region_near(const Match& match, u32 tile) {
  const TileMap& map = *match.map;
  const auto free = [&](u32 t) {
    return map.is_land(t) && match.tile_owner[t] == 0 && !tile_closed(match, t) && !in_closed_circle(match, t);
  };
  std::vector<u32> region;
  if (tile >= map.tile_count() || !free(tile)) return region;
  // The walk never leaves the square of side 13 around the tile, so a mark per
  // tile of that square is all it needs.
  constexpr i64 REACH = 6;
  constexpr i64 SIDE = 2 * REACH + 1;
  std::array<bool, SIDE * SIDE> seen{};
  const i64 x0 = map.x_of(tile), y0 = map.y_of(tile);
  const auto mark = [&](u32 t) -> bool& {
    return seen[static_cast<usize>((i64{map.y_of(t)} - y0 + REACH) * SIDE + (i64{map.x_of(t)} - x0 + REACH))];
  };
  mark(tile) = true;
  region.push_back(tile);
  for (usize next = 0; next < region.size(); ++next) {
    const NeighbourList around = neighbour_list(map, region[next]);
    for (u32 n : neighbour_slice(around)) {
      const i64 dx = i64{map.x_of(n)} - x0, dy = i64{map.y_of(n)} - y0;
      if (dx < -REACH || dx > REACH || dy < -REACH || dy > REACH || mark(n)) continue;
      mark(n) = true;
      if (free(n) && tile_distance(map, tile, n) <= static_cast<f64>(REACH)) region.push_back(n);
    }
  }
  return region;
}

std::optional<u32> hostile_fortress_near(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  const auto allied = [&](u16 a, u16 b) {
    return std::any_of(match.diplomacy->alliances.begin(), match.diplomacy->alliances.end(),
                       [&](const Alliance& al) { return (al.a == a && al.b == b) || (al.a == b && al.b == a); });
  };
  for (const Unit& u : match.units) {
    const auto* f = u.data.get_if<UnitData::Fortress>();
    if (f == nullptr || !u.alive || u.kind != UnitKind::Fortress) continue;
    const u16 h = u.owner;
    if (h == 0 || h == realm) continue;
    const i64 dx = i64{map.x_of(u.tile)} - x, dy = i64{map.y_of(u.tile)} - y;
    if (dx * dx + dy * dy > 3600) continue;
    if (match.tick < std::max(f->stunned_until, f->blast_cold_until) || match.tick < f->ready_at || f->scuttle_at) {
      continue;
    }
    const bool embargo = match.diplomacy->blocked_pairs.contains({realm, h}) || match.diplomacy->blocked_pairs.contains({h, realm});
    if (!embargo && !attack_between(match, realm, h)) continue;
    const Realm& a = match.players[realm];
    const Realm& b = match.players[h];
    if (allied(realm, h) || (a.in_team && b.in_team && a.team == b.team)) continue;
    return u.tile;
  }
  return std::nullopt;
}


}  // namespace wq::sim
