#include "wq_view/picking/picks.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/rings.h"
#include "wq_view/lists.h"

namespace wq::view {

namespace {

using sim::UnitKind;

constexpr std::array<f32, 3> AMBER{1.0f, 0.85f, 0.35f};
constexpr std::array<f32, 3> WHITE{1.0f, 1.0f, 1.0f};
constexpr std::array<f32, 3> RED{0.95f, 0.35f, 0.3f};
constexpr std::array<f32, 3> GREY{0.7f, 0.7f, 0.72f};

std::pair<f32, f32> centre_of_tile(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

MarkerRing ring_at(const sim::TileMap& map, u32 tile, f32 radius, std::array<f32, 3> rgb, f32 alpha, u8 style) {
  const auto [x, z] = centre_of_tile(map, tile);
  return MarkerRing{x, z, radius, {rgb[0], rgb[1], rgb[2], alpha}, style};
}

const sim::UnitData::Warship* live_warship(const sim::Match& match, u32 slot) {
  if (slot >= match.units.size()) return nullptr;
  const sim::Unit& u = match.units[slot];
  if (!u.alive || u.kind != UnitKind::Warship) return nullptr;
  return u.data.get_if<sim::UnitData::Warship>();
}

// Under a direct order from its realm.
bool manual(const sim::UnitData::Warship& w) { return w.manual_until != 0; }

void push_ship_rings(std::vector<MarkerRing>& out, const sim::Match& match, u32 slot, sim::RingStyle patrol,
                     sim::RingStyle ship, sim::RingStyle lone) {
  for (const sim::ShipRing& r : sim::warship_rings(match, slot, patrol, ship, lone))
    out.push_back(MarkerRing{r.x, r.z, r.radius, {r.colour[0], r.colour[1], r.colour[2], r.width}, r.flag});
}

// The local realm's Port nearest the tile (the first of equals), its first sea
// neighbour, and where a warship bought for the tile would come out.
std::optional<u32> new_warship_tile(const sim::Match& match, u16 realm, u32 tile) {
  if (sim::check_buy_warship(match, realm, tile)) return std::nullopt;
  const sim::TileMap& map = *match.map;
  std::optional<std::pair<f64, u32>> port;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner != realm) continue;
    const f64 d = sim::tile_distance(map, u.tile, tile);
    if (!port || d < port->first) port = {d, u.tile};
  }
  if (!port) return std::nullopt;
  const std::optional<u32> sea = sim::water_neighbour(map, port->second);
  if (!sea) return std::nullopt;
  const u32 body = sim::water_body(match, *sea);
  if (!map.is_land(tile) && sim::water_body(match, tile) == body) return tile;
  return sea;
}

// The warships that threaten a landing of the local realm at the tile.
std::vector<PickedWarship> landing_threats(const sim::Match& match, u16 local, u32 tile) {
  const sim::TileMap& map = *match.map;
  const u16 holder = map.is_land(tile) ? match.tile_owner[tile] : 0;
  std::vector<PickedWarship> out;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::UnitData::Warship* w = live_warship(match, slot);
    if (w == nullptr) continue;
    const u16 owner = match.units[slot].owner;
    if (sim::realms_are_friends(match, local, owner)) continue;
    const bool guards = holder != 0 && sim::realms_are_friends(match, holder, owner);
    if (!guards && !sim::attack_between(match, local, owner)) continue;
    if (match.navy->held_ships.contains(slot) || manual(*w)) continue;
    const f64 d = sim::tile_distance(map, w->patrol_center, tile);
    if (d > THREAT_REACH) continue;
    out.push_back(PickedWarship{d, sim::unit_id_of(match, slot), w->patrol_center,
                                static_cast<f64>(sim::ship_reach(match, owner).patrol)});
  }
  picked_warship_order(out);
  if (out.size() > MAX_THREAT_RINGS) out.resize(MAX_THREAT_RINGS);
  return out;
}

}  // namespace

std::vector<MarkerRing> selection_rings(const sim::Match& match, const SelectionView& view) {
  const sim::TileMap& map = *match.map;
  std::vector<MarkerRing> out;
  // 1. The local realm's own warships among the selection.
  std::vector<u32> own;
  if (view.local) {
    for (const u32 slot : view.selected_units)
      if (live_warship(match, slot) != nullptr && match.units[slot].owner == *view.local) own.push_back(slot);
  }
  const sim::UnitData::Warship* selected =
      view.selected ? live_warship(match, *view.selected) : nullptr;
  const bool own_selected = selected != nullptr && view.local && match.units[*view.selected].owner == *view.local;
  if (own.size() >= 2) {
    // 2. Their patrol circles, the nearest to the camera's target first.
    std::vector<PickCandidate> order;
    for (const u32 slot : own) {
      if (match.navy->held_ships.contains(slot)) continue;
      const auto [x, z] = centre_of_tile(map, match.units[slot].data.get_if<sim::UnitData::Warship>()->patrol_center);
      const f32 dx = x - view.camera_target.first, dz = z - view.camera_target.second;
      order.push_back(PickCandidate{dx * dx + dz * dz, sim::unit_id_of(match, slot)});
    }
    pick_candidate_order(order);
    if (order.size() > MAX_PATROL_RINGS) order.resize(MAX_PATROL_RINGS);
    for (const PickCandidate& c : order) {
      const sim::UnitSlot found = sim::unit_slot_index(match, c.unit);
      const sim::Unit& u = match.units[found.slot];
      const auto& w = *u.data.get_if<sim::UnitData::Warship>();
      const sim::ShipReach reach = sim::ship_reach(match, u.owner);
      const bool away = manual(w) || sim::tile_distance(map, u.tile, w.patrol_center) > reach.limit;
      out.push_back(ring_at(map, w.patrol_center, reach.patrol, AMBER, away ? 0.15f : 0.25f, 0));
    }
  } else if (selected != nullptr) {
    // 3. The one selected warship.
    if (own_selected) {
      const f32 far = std::clamp((view.marker_scale - 2.4f) / 1.6f, 0.0f, 1.0f);
      push_ship_rings(out, match, *view.selected, {AMBER, 0.5f - 0.15f * far}, {WHITE, 0.25f}, {AMBER, 0.45f});
    } else {
      const u16 owner = match.units[*view.selected].owner;
      const bool friend_ship = view.local && sim::realms_are_friends(match, *view.local, owner);
      const sim::RingStyle style = friend_ship ? sim::RingStyle{GREY, 0.3f} : sim::RingStyle{RED, 0.4f};
      push_ship_rings(out, match, *view.selected, style, style, style);
    }
  }
  // 4. What the tile under the pointer would mean.
  if (!view.local || !view.pointer_tile || *view.pointer_tile >= map.tile_count()) return out;
  const u16 local = *view.local;
  const u32 t = *view.pointer_tile;
  const f32 patrol = sim::ship_reach(match, local).patrol;
  const std::optional<u32> lead = own.size() >= 2 ? std::optional<u32>(own.front())
                                  : own_selected   ? view.selected
                                                   : std::nullopt;
  const bool attack_by_sea = view.aim.kind == AimKind::Normal && view.by_sea;
  if (view.aim.kind == AimKind::Normal && lead && !attack_by_sea) {
    const u32 body = sim::water_body(match, match.units[*lead].tile);
    if (!map.is_land(t) && body != 0 && sim::water_body(match, t) == body)
      out.push_back(ring_at(map, t, patrol, AMBER, 0.3f, 0));
  } else if (view.aim.kind == AimKind::Warship) {
    if (const std::optional<u32> spawn = new_warship_tile(match, local, t))
      out.push_back(ring_at(map, *spawn, patrol, AMBER, 0.3f, 0));
  } else if (view.aim.kind == AimKind::Boat || attack_by_sea) {
    for (const PickedWarship& p : landing_threats(match, local, t))
      out.push_back(ring_at(map, p.centre, static_cast<f32>(p.radius), RED, 0.25f, 0));
  }
  return out;
}

std::vector<u32> own_warships(const sim::Match& match, std::span<const u32> slots, std::optional<u16> viewer) {
  std::vector<u32> out;
  if (!viewer) return out;
  for (const u32 slot : slots) {
    if (slot >= match.units.size()) continue;
    const sim::Unit& u = match.units[slot];
    if (u.alive && u.kind == UnitKind::Warship && u.owner == *viewer) out.push_back(slot);
  }
  return out;
}

std::vector<WarshipSpan> own_warship_spans(const sim::Match& match, std::span<const u32> own,
                                           std::pair<f32, f32> point) {
  std::vector<WarshipSpan> out;
  for (const u32 slot : own) {
    const auto* w = match.units[slot].data.get_if<sim::UnitData::Warship>();
    if (w == nullptr || match.navy->held_ships.contains(slot)) continue;
    const auto [x, z] = centre_of_tile(*match.map, w->patrol_target);
    const f32 dx = x - point.first, dz = z - point.second;
    out.push_back(WarshipSpan{dx * dx + dz * dz, slot});
  }
  return out;
}

std::vector<HostileWarship> hostile_warships(const sim::Match& match, u16 x, u16 y, std::optional<u16> viewer,
                                             u32 reference) {
  std::vector<HostileWarship> out;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.kind != UnitKind::Warship) continue;
    if (sim::realms_are_friends(match, x, u.owner)) continue;
    const bool side = viewer && sim::realms_are_friends(match, *viewer, u.owner);
    if (!side && !sim::attack_between(match, y, u.owner)) continue;
    const auto* w = u.data.get_if<sim::UnitData::Warship>();
    if (w == nullptr || manual(*w) || match.navy->held_ships.contains(slot)) continue;
    const f64 d = sim::tile_distance(*match.map, w->patrol_target, reference);
    if (d > THREAT_REACH) continue;
    out.push_back(HostileWarship{d, sim::unit_id_of(match, slot), w->patrol_target,
                                 sim::rocketry(match, u.owner) ? 225.0 : 150.0});
  }
  return out;
}

std::vector<MarkerRing> pick_view_targets(const sim::Match& match, const SelectionView& view) {
  std::vector<MarkerRing> out;
  if (!view.local || !view.pointer_tile || *view.pointer_tile >= match.map->tile_count()) return out;
  std::vector<u32> chosen(view.selected_units.begin(), view.selected_units.end());
  if (chosen.empty() && view.selected) chosen.push_back(*view.selected);
  const std::vector<u32> own = own_warships(match, chosen, view.local);
  if (own_warship_spans(match, own, centre_of_tile(*match.map, *view.pointer_tile)).empty()) return out;
  const u16 target = match.tile_owner[*view.pointer_tile];
  if (target == 0 || sim::realms_are_friends(match, *view.local, target)) return out;
  std::vector<PickedWarship> order;
  for (const HostileWarship& h : hostile_warships(match, target, target, view.local, *view.pointer_tile))
    order.push_back(PickedWarship{h.distance, h.unit, h.target, h.reach});
  picked_warship_order(order);
  if (order.size() > MAX_THREAT_RINGS) order.resize(MAX_THREAT_RINGS);
  for (const PickedWarship& p : order) {
    const u16 owner = match.units[sim::unit_slot_index(match, p.unit).slot].owner;
    const bool side = sim::realms_are_friends(match, *view.local, owner);
    out.push_back(ring_at(*match.map, p.centre, static_cast<f32>(p.radius), side ? AMBER : GREY, 0.3f, 1));
  }
  return out;
}

}  // namespace wq::view
