// Propaganda beams: the warnings, the beams that jam a realm, the cooldown, and
// martial law that ends a jam.

#include <algorithm>
#include <map>

#include "wq_base/numeric.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/common.h"
#include "wq_sim/space/space.h"
#include "wq_sim/space/stage.h"

namespace wq::sim {

namespace {

constexpr f64 SCHEDULE_REACH_SQ = 1296.0;
constexpr i32 CANDIDATE_REACH = 120;
constexpr f64 SPOT_GAP = 60.0;

std::pair<bool, u32> entry_until(const std::map<u16, u32>& ends, u32 tick, u16 realm) {
  const auto it = ends.find(realm);
  if (it == ends.end()) return {false, 0};
  return {tick < it->second, it->second};
}

// The realm may be beamed at a warning made now: no cooldown, or one that ends
// before the beam would land.
bool may_be_beamed(const Match& m, u16 realm) {
  const auto [cooling, end] = beam_cooldown_until(m, realm);
  return !cooling || end <= m.tick + BEAM_LEAD;
}

bool enemy_of(const Match& m, u16 owner, u16 realm) {
  return realms_at_war(m, owner, realm) && !realms_are_friends(m, owner, realm);
}

// The realms that the owner may beam now: at war with it (an embargo either way
// or an unfinished attack between the two, which `enemy_of` then weighs), not a
// friend, and not cooling down past the beam's landing. One flag per realm.
std::vector<u8> beamable_realms(const Match& m, u16 owner) {
  std::vector<u8> at_war(m.players.size(), 0);
  const auto mark = [&at_war](u16 r) {
    if (r < at_war.size()) at_war[r] = 1;
  };
  for (const auto& [pair, until] : m.diplomacy->blocked_pairs) {
    if (pair.first == owner) mark(pair.second);
    if (pair.second == owner) mark(pair.first);
  }
  for (const AttackState& a : m.attacks) {
    if (a.finished) continue;
    if (a.attacker == owner) mark(a.target);
    if (a.target == owner) mark(a.attacker);
  }
  std::vector<u8> beamable(m.players.size(), 0);
  for (u16 r = 1; r < at_war.size(); ++r) {
    beamable[r] = at_war[r] != 0 && r != owner && enemy_of(m, owner, r) && may_be_beamed(m, r) ? 1 : 0;
  }
  return beamable;
}

// Some realm that may be beamed holds a tile within 120 tiles of the tile. A
// realm holding a tile of that disc holds all of it, the centre too, or holds
// one beside a tile of another owner within it: a tile of its border (each row
// of the disc crosses the centre's column, so the disc hangs together side by
// side).
bool beamable_land_near(const Match& m, const std::vector<u8>& beamable, u32 tile) {
  const u16 centre = m.tile_owner[tile];
  if (centre < beamable.size() && beamable[centre] != 0) return true;
  for (u16 realm = 1; realm < beamable.size(); ++realm) {
    if (beamable[realm] != 0 && border_tile_within(m, realm, tile, CANDIDATE_REACH)) return true;
  }
  return false;
}

// The realm with the most land within 120 tiles of the tile that the owner may
// beam; the higher id on equal counts. The disc is only walked when some realm
// that may be beamed holds land in it; it is counted row by row into one
// counter per realm (only the counts matter, not the order of the tiles), a
// run of one owner's tiles at a time, and the realms are then weighed in
// ascending id.
u16 auto_victim(const Match& m, u16 owner, u32 tile) {
  const std::vector<u8> beamable = beamable_realms(m, owner);
  if (std::find(beamable.begin(), beamable.end(), u8{1}) == beamable.end()) return 0;
  const TileMap& map = *m.map;
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  if (!beamable_land_near(m, beamable, tile)) return 0;
  std::vector<u32> counts(m.players.size(), 0);
  const auto add = [&counts](u16 o, u32 n) {
    WQ_ASSERT(o < counts.size(), "a tile owned by a realm outside the match");
    counts[o] += n;
  };
  const i64 cx = map.x_of(tile), cy = map.y_of(tile), r = CANDIDATE_REACH, r2 = r * r;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{map.height} - 1);
  i64 reach = 0;  // the row's half width: the largest d with d² + dy² ≤ r²
  for (i64 y = y0; y <= y1; ++y) {
    const i64 left = r2 - (y - cy) * (y - cy);
    while ((reach + 1) * (reach + 1) <= left) ++reach;
    while (reach * reach > left) --reach;
    const i64 x0 = std::max<i64>(cx - reach, 0), x1 = std::min<i64>(cx + reach, i64{map.width} - 1);
    const u16* row = m.tile_owner.data() + y * i64{map.width};
    u16 run_owner = row[x0];
    u32 run = 0;
    for (i64 x = x0; x <= x1; ++x) {
      if (row[x] != run_owner) {
        add(run_owner, run);
        run_owner = row[x];
        run = 0;
      }
      run += 1;
    }
    add(run_owner, run);
  }
  u16 best = 0;
  u32 best_count = 0;
  for (u16 realm = 1; realm < counts.size(); ++realm) {
    const u32 n = counts[realm];
    if (n == 0 || beamable[realm] == 0) continue;
    if (best == 0 || n >= best_count) {
      best = realm;
      best_count = n;
    }
  }
  return best;
}

}  // namespace

std::pair<bool, u32> jammed_until(const Match& match, u16 realm) { return entry_until(match.jam_ends, match.tick, realm); }

std::pair<bool, u32> jam_immune_until(const Match& match, u16 realm) {
  return entry_until(match.martial_law_ends, match.tick, realm);
}

std::pair<bool, u32> beam_cooldown_until(const Match& match, u16 realm) {
  bool any = false;
  u32 end = 0;
  if (const auto it = match.space->realm_link_map_b.find(realm); it != match.space->realm_link_map_b.end()) {
    any = true;
    end = it->second;
  }
  for (const BeamWarning& b : match.space->beam_assignments) {
    if (b.victim != realm) continue;
    any = true;
    end = std::max(end, b.due + BEAM_COOLDOWN);
  }
  if (!any) return {false, 0};
  return {match.tick < end, end};
}

Refusal check_martial_law(const Match& match, u16 realm) {
  if (!jammed_until(match, realm).first) return "there is no jam to end";
  return std::nullopt;
}

Refusal declare_martial_law(Match& match, u16 realm) {
  if (const Refusal no = check_martial_law(match, realm)) return no;
  match.jam_ends.erase(realm);
  const u32 until = match.tick + MARTIAL_LAW_TICKS;
  match.martial_law_ends[realm] = until;
  match.events.push_back(events::MartialLawDeclared{.realm = realm, .until = until});
  return std::nullopt;
}

std::vector<u32> front_geometry(const Match& match, u16 victim, f64 x, f64 y) {
  const TileMap& map = *match.map;
  std::vector<const AttackState*> fronts;
  for (const AttackState& a : match.attacks) {
    if (!a.finished && (a.attacker == victim || a.target == victim) && !a.front.empty()) fronts.push_back(&a);
  }
  std::stable_sort(fronts.begin(), fronts.end(), [](const AttackState* a, const AttackState* b) {
    const i64 ka = total_order_key(a->troops), kb = total_order_key(b->troops);
    if (ka != kb) return ka > kb;
    return a->id < b->id;
  });
  std::vector<u32> spots;
  for (const AttackState* a : fronts) {
    if (spots.size() == 3) break;
    u64 sx = 0, sy = 0;
    for (u32 t : a->front) {
      sx += map.x_of(t);
      sy += map.y_of(t);
    }
    const i64 mx = static_cast<i64>(sx / a->front.size()), my = static_cast<i64>(sy / a->front.size());
    const u32 spot = nearest_set_tile(match, a->front, mx, my).value_or(*a->front.begin());
    const bool apart = std::all_of(spots.begin(), spots.end(),
                                   [&](u32 s) { return tile_distance(map, s, spot) >= SPOT_GAP; });
    if (apart) spots.push_back(spot);
  }
  if (spots.empty()) {
    if (const std::optional<u32> border = nearest_border_tile(match, victim, x, y)) spots.push_back(*border);
  }
  return spots;
}

void fire_due_beams(Match& match) {
  std::vector<BeamWarning> due;
  std::erase_if(match.space->beam_assignments, [&](const BeamWarning& b) {
    if (b.due > match.tick) return false;
    due.push_back(b);
    return true;
  });
  for (const BeamWarning& b : due) {
    const UnitData::Satellite* sat = live_satellite(match, b.satellite);
    if (sat == nullptr || !placed_and_alive(match, b.victim) || b.owner == 0 || b.owner == b.victim) continue;
    if (!enemy_of(match, b.owner, b.victim)) continue;
    match.jam_ends[b.victim] = match.tick + JAM_TICKS;
    match.space->realm_link_map_b[b.victim] = match.tick + BEAM_COOLDOWN;
    for (Unit& u : match.units) {
      auto* wing = u.data.get_if<UnitData::Fighter>();
      if (u.alive && u.kind == UnitKind::Fighter && u.owner == b.victim && wing != nullptr) wing->job = FighterJob::Return{};
    }
    const f64 x = sat->x, y = sat->y;
    match.events.push_back(events::Beamed{
        .owner = b.owner, .victim = b.victim, .from = {x, y}, .spots = front_geometry(match, b.victim, x, y), .auto_ = b.auto_});
    live_satellite(match, b.satellite)->next_act = match.tick + JAMMER_RELOAD_TICKS;
  }
}

void schedule_beam(Match& match, u32 slot) {
  const UnitData::Satellite& sat = *live_satellite(match, slot);
  const Unit& unit = match.units[slot];
  const u16 owner = unit.owner;
  if (sat.next_act > match.tick + BEAM_LEAD) return;
  if (std::any_of(match.space->beam_assignments.begin(), match.space->beam_assignments.end(),
                  [slot](const BeamWarning& b) { return b.satellite == slot; })) {
    return;
  }
  const auto* realm = std::get_if<SatOrder::Realm>(&sat.order.value);
  const bool automatic = std::holds_alternative<SatOrder::Auto>(sat.order.value);
  const bool human = owner < match.players.size() && match.players[owner].kind == RealmKind::Player;
  if (realm == nullptr && !(automatic && !human)) return;
  if (const auto aim = satellite_aim_point(match, slot)) {
    if (sq_point_distance_wrapped(*match.map, sat.x, sat.y, aim->first, aim->second) > SCHEDULE_REACH_SQ) return;
  }
  const TileMap& map = *match.map;
  const std::optional<u32> here = tile_at_point(map, sat.x, sat.y);
  u16 victim = 0;
  if (realm != nullptr) {
    const u16 r = realm->realm;
    if (r == 0 || owner == 0 || r == owner || !enemy_of(match, owner, r) || !may_be_beamed(match, r)) return;
    if (!beam_target_allowed(match, r, sat.x, sat.y)) return;
    victim = r;
  } else {
    if (!here) return;
    victim = auto_victim(match, owner, *here);
    if (victim == 0) return;
  }
  const u32 due = match.tick + BEAM_LEAD;
  match.events.push_back(events::BeamWarned{.owner = owner, .victim = victim, .unit = slot, .at = due});
  match.space->beam_assignments.push_back(BeamWarning{
      .satellite = slot, .due = due, .tile = here.value_or(unit.tile), .owner = owner, .victim = victim, .auto_ = realm == nullptr});
}

}  // namespace wq::sim
