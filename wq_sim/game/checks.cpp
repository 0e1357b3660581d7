#include "wq_sim/game/checks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

bool checks_listed(const std::vector<UnitKind>& list, UnitKind kind) {
  return std::find(list.begin(), list.end(), kind) != list.end();
}

bool locked(const Match& m, UnitKind kind) {
  if (!m.scenario_state) return false;
  const auto& l = m.scenario_state->locked;
  return std::find(l.begin(), l.end(), static_cast<u8>(kind)) != l.end();
}

struct Delta {
  i32 dx;
  i32 dy;
};

Delta delta(const TileMap& map, u32 a, u32 b) {
  return {static_cast<i32>(a % map.width) - static_cast<i32>(b % map.width),
          static_cast<i32>(a / map.width) - static_cast<i32>(b / map.width)};
}

f64 checks_distance(Delta d) {
  const f64 sq = static_cast<f64>(d.dx) * d.dx + static_cast<f64>(d.dy) * d.dy;
  return sq == 0.0 ? 0.0 : det_sqrt(sq);
}

bool on_grid(const TileMap& map, u32 tile) { return tile < u64{map.width} * map.height; }

bool scorched(const Match& m, u32 tile) { return tile < m.scorched.size() && m.scorched[tile] != 0; }

// The realm's unit figures the checks ask for: from its tally when there is
// one, by walking the units otherwise.
struct RealmUnits {
  const Match& match;
  u16 realm;
  const RealmUnitTally* tally;

  u32 lab_levels() const { return tally != nullptr ? tally->lab_levels : realm_lab_levels(match, realm); }
  f64 price(UnitKind kind, u32 tile, bool upgrade) const {
    return tally != nullptr ? discounted_build_price(match, *tally, kind, tile, upgrade)
                            : discounted_build_price(match, realm, kind, tile, upgrade);
  }
  bool holds_fortress() const {
    if (tally != nullptr) return tally->live[static_cast<u8>(UnitKind::Fortress)] != 0;
    return std::any_of(match.units.begin(), match.units.end(), [this](const Unit& u) {
      return u.alive && u.owner == realm && u.kind == UnitKind::Fortress;
    });
  }
};

Refusal upgrade_check(const RealmUnits& units, u32 tile) {
  const Match& match = units.match;
  const u16 realm = units.realm;
  const auto slot = structure_on(match, tile);
  if (!slot || match.units[*slot].kind == UnitKind::Stronghold) return "nothing to upgrade";
  const Unit& u = match.units[*slot];
  if (u.owner != realm) return "not yours";
  if (is_supply_hub(match, u)) return "a Supply Hub stays a level-1 post";
  const auto* s = u.data.get_if<UnitData::Structure>();
  if (s != nullptr && s->level == 0) return "still being built";
  if (u.kind == UnitKind::Laboratory && units.lab_levels() >= LAB_LEVEL_CAP) return lab_cap_refusal(match, realm);
  if (units.price(u.kind, u.tile, true) > match.players[realm].gold) return "not enough gold";
  return std::nullopt;
}

Refusal build_check(const RealmUnits& units, UnitKind kind, u32 tile) {
  const Match& match = units.match;
  const u16 realm = units.realm;
  if (checks_listed(match.settings.disabled, kind)) return "disabled in this match";
  if (locked(match, kind)) return "locked for now";
  const TileMap& map = *match.map;
  const Realm& r = match.players[realm];
  if (is_building_kind(kind)) {
    if (!on_grid(map, tile) || !map.is_land(tile)) return "must be on land";
    if (match.tile_owner[tile] != realm) return "must be on your territory";
    if (kind == UnitKind::Port && !is_shore(map, tile)) return "ports need a shore";
    if (const auto slot = structure_on(match, tile)) {
      const Unit& there = match.units[*slot];
      if (there.owner == realm && there.kind == kind) return upgrade_check(units, tile);
      return "tile already has a structure";
    }
    if (scorched(match, tile)) return "the ground there is scorched";
    if (kind == UnitKind::DefensePost) {
      if (post_within(match, realm, tile, 18.0)) {
        return r.culture == Culture::Poland ? "too close to another hussar camp" : "too close to another defence post";
      }
    } else if (kind == UnitKind::LaunchPad) {
      if (!has_research(match, realm, TechId::Satellites)) return "needs research";
    } else if (kind == UnitKind::Laboratory) {
      if (units.lab_levels() >= LAB_LEVEL_CAP) return lab_cap_refusal(match, realm);
    }
    if (too_close_to_structure(match, tile)) return "too close to another structure";
    if (units.price(kind, tile, false) > r.gold) return "not enough gold";
    return std::nullopt;
  }
  if (kind == UnitKind::Fortress) {
    if (!has_research(match, realm, TechId::Wanderburg)) return "needs research";
    if (units.holds_fortress()) return "you already have a Wanderburg";
    if (!on_grid(map, tile) || !map.is_land(tile)) return "must be on land";
    if (match.tile_owner[tile] != realm) return "must be on your territory";
    if (structure_on(match, tile)) return "tile already has a structure";
    if (scorched(match, tile)) return "the ground there is scorched";
    if (too_close_to_structure(match, tile)) return "too close to another structure";
    if (units.price(kind, tile, false) > r.gold) return "not enough gold";
    return std::nullopt;
  }
  return "not a structure";
}

}  // namespace

bool spacing_kind(UnitKind kind) { return is_building_kind(kind) || kind == UnitKind::Stronghold; }

bool is_supply_hub(const Match& match, const Unit& unit) {
  const u32 id = unit_id_of(match, unit.index);
  return std::any_of(match.air->airheads.begin(), match.air->airheads.end(), [id](const Airhead& a) { return a.post == id; });
}

bool structure_disabled(const Match& match, UnitKind kind) {
  return checks_listed(match.settings.disabled, kind) || locked(match, kind);
}

std::optional<u32> structure_on(const Match& match, u32 tile) {
  if (tile >= match.tile_unit.size() || match.tile_unit[tile] == 0) return std::nullopt;
  return match.tile_unit[tile] - 1;
}

bool too_close_to_tile(const TileMap& map, u32 structure, u32 tile) {
  const Delta d = delta(map, structure, tile);
  if (d.dx < -4 || d.dx > 4 || d.dy < -4 || d.dy > 4) return false;
  return checks_distance(d) < 4.0;
}

bool too_close_to_structure(const Match& match, u32 tile) {
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!u.alive || !spacing_kind(u.kind)) continue;
    if (too_close_to_tile(map, u.tile, tile)) return true;
  }
  return false;
}

std::string_view lab_cap_refusal(const Match& match, u16 realm) {
  u32 finished = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Laboratory) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s == nullptr) {
      finished += 1;
    } else if (s->pending == 0) {
      finished += std::max(s->level, 1u);
    }
  }
  if (finished >= LAB_LEVEL_CAP) return "labs 4/4: research is at full speed, so no more can be built";
  return "labs 4/4, the last still going up: that is the cap, no more can be built";
}

Refusal upgrade_refusal(const Match& match, u16 realm, u32 tile) {
  return upgrade_check({match, realm, nullptr}, tile);
}

Refusal upgrade_refusal(const Match& match, const RealmUnitTally& tally, u32 tile) {
  return upgrade_check({match, tally.realm, &tally}, tile);
}

Refusal build_refusal(const Match& match, u16 realm, UnitKind kind, u32 tile) {
  return build_check({match, realm, nullptr}, kind, tile);
}

Refusal build_refusal(const Match& match, const RealmUnitTally& tally, UnitKind kind, u32 tile) {
  return build_check({match, tally.realm, &tally}, kind, tile);
}

bool disc_any(const TileMap& map, u32 tile, i32 r, const std::function<bool(u32)>& test) {
  const i64 tx = tile % map.width;
  const i64 ty = tile / map.width;
  const i64 y0 = std::max<i64>(0, ty - r);
  const i64 y1 = std::min<i64>(i64{map.height} - 1, ty + r);
  const i64 x0 = std::max<i64>(0, tx - r);
  const i64 x1 = std::min<i64>(i64{map.width} - 1, tx + r);
  const i64 r2 = i64{r} * r;
  for (i64 y = y0; y <= y1; ++y) {
    for (i64 x = x0; x <= x1; ++x) {
      if ((y - ty) * (y - ty) + (x - tx) * (x - tx) > r2) continue;
      if (test(static_cast<u32>(y * map.width + x))) return true;
    }
  }
  return false;
}

bool drop_sets_up_hub(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (!on_grid(map, tile) || structure_disabled(match, UnitKind::DefensePost)) return false;
  return !disc_any(map, tile, 30, [&match, realm](u32 t) { return match.tile_owner[t] == realm; });
}

std::optional<u32> find_build_spot(const Match& m, u16 realm, UnitKind kind, u32 centre, i32 r) {
  const i64 radius = r;
  const TileMap& map = *m.map;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre);
  // The disc's own tiles, row by row: the stable sort by distance leaves equal
  // distances in ascending tiles.
  std::vector<std::pair<i64, u32>> near;
  for (i64 y = std::max<i64>(cy - radius, 0); y <= std::min<i64>(cy + radius, map.height - 1); ++y) {
    for (i64 x = std::max<i64>(cx - radius, 0); x <= std::min<i64>(cx + radius, map.width - 1); ++x) {
      const i64 d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      const u32 t = static_cast<u32>(y * map.width + x);
      if (d <= radius * radius && m.tile_owner[t] == realm) near.emplace_back(d, t);
    }
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Nothing changes while the tiles are tried: the realm's prices come from one
  // tally, and the structures that could stand too close to a tile of the disc
  // are gathered once. A building on a bare tile that close is refused whatever
  // else holds, so such a tile is passed over without the full check.
  const RealmUnitTally tally = tally_realm_units(m, realm);
  // Nor can a bare tile be built on when its price (even the Foundry's) is past
  // the realm's gold; only the realm's own structures of the kind (an upgrade)
  // are then worth the check.
  const f64 gold = m.players[realm].gold;
  const f64 full_price = build_price(m, tally, kind);
  const bool bare_too_dear = is_building_kind(kind) && full_price * 17.0 / 20.0 > gold;
  FoundryDiscount discount(m, realm);
  std::vector<u32> spaced;
  if (is_building_kind(kind) && !bare_too_dear) {
    for (const Unit& u : m.units) {
      if (!u.alive || !spacing_kind(u.kind)) continue;
      const i64 ux = map.x_of(u.tile), uy = map.y_of(u.tile);
      if (ux < cx - radius - 4 || ux > cx + radius + 4 || uy < cy - radius - 4 || uy > cy + radius + 4) continue;
      spaced.push_back(u.tile);
    }
  }
  for (const auto& entry : near) {
    const u32 t = entry.second;
    if (is_building_kind(kind) && !structure_on(m, t)) {
      if (bare_too_dear || std::any_of(spaced.begin(), spaced.end(), [&](u32 s) { return too_close_to_tile(map, s, t); })) {
        continue;
      }
      // The tile's own price, as the check reckons it, past the gold.
      if ((discount(kind, t, false) ? full_price * 17.0 / 20.0 : full_price) > gold) continue;
    }
    if (!build_refusal(m, tally, kind, t)) return t;
  }
  return std::nullopt;
}

}  // namespace wq::sim
