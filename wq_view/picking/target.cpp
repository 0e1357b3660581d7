#include "wq_view/picking/target.h"
#include "wq_view/picking/start_refusals.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_sim/game/checks.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/war/attack.h"

namespace wq::view {

namespace {

bool is_tribe(const sim::Match& match, u16 realm) {
  return realm < match.players.size() && sim::is_tribe(match.players[realm]);
}

bool attack_aim(AimMode mode) { return mode.kind == AimKind::Normal || mode.kind == AimKind::Boat; }

constexpr std::string_view NOT_ENOUGH_GOLD = "not enough gold";
// The refusals that a tile close by may not have.
constexpr std::array<std::string_view, 4> SEARCHABLE = {"ports need a shore", "must be on your territory",
                                                        "tile already has a structure",
                                                        "too close to another structure"};
constexpr f64 UPGRADE_REACH = 4.0;  // exclusive

bool gold_only(const sim::Refusal& r) { return !r || *r == NOT_ENOUGH_GOLD; }

}  // namespace

bool match_waiting(const sim::Match& match) { return match.gate.has_value(); }

AimVerdict aim_verdict(const sim::Match& match, std::optional<u16> local, AimMode mode, std::optional<u32> tile,
                       bool over_foreign_unit, bool quick_attack) {
  AimVerdict v;
  const bool waiting = match_waiting(match);
  const bool on_map = tile && *tile < match.tile_owner.size();
  const bool land = on_map && match.map->is_land(*tile);
  const u16 owner = on_map ? match.tile_owner[*tile] : u16{0};

  if (!local) {
    v.confirm = false;
  } else if (mode.kind == AimKind::Cable) {
    v.confirm = !waiting;
  } else if (quick_attack || waiting || mode.kind == AimKind::Item) {
    v.confirm = false;
  } else if (attack_aim(mode)) {
    v.confirm = land && !over_foreign_unit && owner != 0 && owner != *local && !is_tribe(match, owner);
  } else {
    v.confirm = true;
  }

  if (local && !waiting && attack_aim(mode) && land && !over_foreign_unit && owner != *local) {
    v.foreign = true;
    v.rival = owner != 0 && !is_tribe(match, owner);
    v.land_reach = mode.kind == AimKind::Normal &&
                   (sim::tile_touches_realm(match, *local, *tile) || sim::shares_border(match, *local, owner));
  }
  v.open_land = land && owner == 0;
  return v;
}

AttackPreview attack_preview(const sim::Match& match, u16 local, std::optional<u32> tile, f64 share, bool by_sea,
                             f32 time) {
  AttackPreview p;
  p.troops = local < match.players.size() ? match.players[local].troops * share : 0.0;
  if (tile && *tile < match.tile_owner.size()) {
    const u16 owner = match.tile_owner[*tile];
    if (owner != 0 && owner != local && owner < match.players.size()) p.target = match.players[owner].name;
  }
  p.time = time;
  p.by_sea = by_sea;
  return p;
}

bool hostile_owner(std::optional<u16> owner, std::optional<u16> local, const sim::Match& match) {
  return owner && owner != local && *owner < match.players.size() && !is_tribe(match, *owner);
}

std::optional<BuildSpot> nearest_buildable_tile(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 centre,
                                                u32 radius) {
  const sim::TileMap& map = *match.map;
  const i64 cx = centre % map.width, cy = centre / map.width, r = radius;
  std::optional<BuildSpot> best;
  i64 best_d2 = 0;
  for (i64 y = std::max<i64>(cy - r, 0); y <= std::min<i64>(cy + r, i64{map.height} - 1); ++y)
    for (i64 x = std::max<i64>(cx - r, 0); x <= std::min<i64>(cx + r, i64{map.width} - 1); ++x) {
      const i64 d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > r * r) continue;
      const u32 tile = static_cast<u32>(y * map.width + x);
      const sim::Refusal refusal = sim::build_refusal(match, realm, kind, tile);
      if (!gold_only(refusal)) continue;
      // Rows and columns run upward, so a tile at an equal distance has a greater index.
      if (best && d2 >= best_d2) continue;
      best = BuildSpot{tile, !refusal};
      best_d2 = d2;
    }
  return best;
}

BuildTarget build_refusal_hint(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 tile) {
  const bool free_gold = match.settings.infinite_gold;
  std::optional<std::pair<f64, BuildTarget>> upgrade;
  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.owner != realm || u.kind != kind) continue;
    if (const auto* st = u.data.get_if<sim::UnitData::Structure>(); st && st->level == 0) continue;
    const f64 d = sim::tile_distance(*match.map, u.tile, tile);
    if (!(d < UPGRADE_REACH)) continue;
    const sim::Refusal r = sim::upgrade_refusal(match, realm, u.tile);
    if (!gold_only(r)) continue;
    if (upgrade && !(d < upgrade->first || (d == upgrade->first && u.tile < upgrade->second.tile))) continue;
    upgrade = {d, BuildTarget{BuildTargetKind::Upgrade, sim::unit_id_of(match, static_cast<u32>(slot)), u.tile,
                              !r || free_gold}};
  }
  if (upgrade) return upgrade->second;
  const sim::Refusal here = sim::build_refusal(match, realm, kind, tile);
  if (!here) return {BuildTargetKind::Build, 0, tile, true};
  if (*here == NOT_ENOUGH_GOLD) return {BuildTargetKind::Build, 0, tile, free_gold};
  if (std::find(SEARCHABLE.begin(), SEARCHABLE.end(), *here) == SEARCHABLE.end()) return {};
  const std::optional<BuildSpot> spot =
      nearest_buildable_tile(match, realm, kind, tile, kind == sim::UnitKind::Port ? 8 : 6);
  if (!spot) return {};
  return {BuildTargetKind::Build, 0, spot->tile, spot->affordable || free_gold};
}

BuildClick build_click(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 tile) {
  if (kind == sim::UnitKind::Fortress) {
    const sim::Refusal r = sim::build_refusal(match, realm, kind, tile);
    if (r) return {std::nullopt, std::string(*r)};
    return {tile, {}};
  }
  const BuildTarget target = build_refusal_hint(match, realm, kind, tile);
  if (target.kind == BuildTargetKind::None) {
    const sim::Refusal r = sim::build_refusal(match, realm, kind, tile);
    return {std::nullopt, r ? std::string(*r) : std::string("nowhere to build here")};
  }
  if (!target.affordable) return {std::nullopt, std::string(NOT_ENOUGH_GOLD)};
  return {target.tile, {}};
}

std::string start_chip(const sim::Match& match, u16 realm, u32 tile) {
  constexpr f64 NEAR = 40.0;
  const sim::TileMap& map = *match.map;
  std::string chip;
  if (const auto refusal = sim::start_refusal(match, realm, tile)) {
    if (const auto shown = verbatim_start_refusal(*refusal)) {
      chip = std::string(*shown);
    } else {
      chip = *refusal == "too close to another start" ? "starting territory would overlap" : std::string(*refusal);
    }
  } else {
    const f64 spacing = sim::seat_balance_params(match).spacing;
    u32 nations = 0, tribes = 0;
    for (usize id = 1; id < match.players.size(); ++id) {
      const sim::Realm& r = match.players[id];
      if (id == realm || !r.start || r.kind == sim::RealmKind::Player) continue;
      const f64 d = sim::tile_distance(map, *r.start, tile);
      if (d > NEAR) continue;
      if (r.kind == sim::RealmKind::Tribe) ++tribes;
      if (r.kind == sim::RealmKind::Nation && d >= spacing) ++nations;
    }
    auto count = [](u32 n, std::string_view what) { return fmt::format("{} {}{}", n, what, n == 1 ? "" : "s"); };
    std::vector<std::string> parts;
    if (nations > 0) parts.push_back(count(nations, "nation"));
    if (tribes > 0) parts.push_back(count(tribes, "tribe"));
    chip = parts.empty() ? "open ground" : fmt::format("{} within {:.0f} tiles", fmt::join(parts, ", "), NEAR);
  }
  const u32 x = tile % map.width, y = tile / map.width;
  const bool coast = (x > 0 && !map.is_land(tile - 1)) || (x + 1 < map.width && !map.is_land(tile + 1)) ||
                     (y > 0 && !map.is_land(tile - map.width)) || (y + 1 < map.height && !map.is_land(tile + map.width));
  if (coast) chip += " \u00b7 coast";
  return chip;
}

}  // namespace wq::view
