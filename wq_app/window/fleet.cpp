#include "wq_app/window/fleet.h"

#include <algorithm>

#include "wq_hud/orders/unit_lists.h"

namespace wq::app {
namespace {

constexpr usize FLEET_ORDER_SHIPS = 64;

void insert_sorted(std::vector<u32>& list, u32 slot) {
  const auto at = std::lower_bound(list.begin(), list.end(), slot);
  if (at == list.end() || *at != slot) list.insert(at, slot);
}

std::vector<u32> by_ids(const FleetSelection& fleet, const sim::Match& match, std::optional<u16> local) {
  std::vector<u32> out;
  if (!local) return out;
  for (const u32 slot : hud::warship_slots_for_ids(fleet.fleet_ids, match, *local)) insert_sorted(out, slot);
  return out;
}

std::vector<u32> by_slots(const FleetSelection& fleet, std::optional<u32> selected, const sim::Match& match,
                          std::optional<u16> local) {
  std::vector<u32> out;
  if (local)
    for (const u32 slot : hud::warship_slots(fleet.fleet_slots, match, *local)) insert_sorted(out, slot);
  if (out.empty() && selected && own_warship_slot(match, local, *selected)) out.push_back(*selected);
  return out;
}

}  // namespace

bool own_warship_slot(const sim::Match& match, std::optional<u16> local, u32 slot) {
  if (!local || slot >= match.units.size()) return false;
  const sim::Unit& u = match.units[slot];
  return u.alive && u.owner == *local && u.kind == sim::UnitKind::Warship;
}

void select_fleet(FleetSelection& fleet, std::optional<u32>& selected, const sim::Match& match,
                  std::optional<u16> local, std::span<const u32> slots, FleetMode mode) {
  std::vector<u32> result;
  if (mode != FleetMode::Replace) {
    result = selected_fleet(fleet, selected, match, local);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
  }
  for (const u32 slot : slots) {
    const auto at = std::lower_bound(result.begin(), result.end(), slot);
    if (at != result.end() && *at == slot) {
      if (mode == FleetMode::Toggle) result.erase(at);
    } else {
      result.insert(at, slot);
    }
  }
  fleet.fleet_slots = std::move(result);
  selected = fleet.fleet_slots.empty() ? std::nullopt : std::optional<u32>(fleet.fleet_slots.front());
  fleet.fleet_ids = hud::slot_unit_ids(fleet.fleet_slots, match);
  fleet.fleet_lead = selected;
}

std::vector<u32> selected_fleet(const FleetSelection& fleet, std::optional<u32> selected, const sim::Match& match,
                                std::optional<u16> local) {
  if (!local) return {};
  if (!fleet.fleet_ids.empty()) {
    if (fleet.fleet_lead) {
      if (!selected) return {};
      if (*selected == *fleet.fleet_lead) return by_ids(fleet, match, local);
    } else if (!selected) {
      return by_ids(fleet, match, local);
    }
  }
  if (!selected) return by_slots(fleet, selected, match, local);
  // Another live unit selected that is not the player's warship: no fleet.
  const u32 s = *selected;
  if (s < match.units.size() && match.units[s].alive && !own_warship_slot(match, local, s)) return {};
  if (!fleet.fleet_ids.empty()) return own_warship_slot(match, local, s) ? std::vector<u32>{s} : std::vector<u32>{};
  return by_slots(fleet, selected, match, local);
}

std::vector<sim::Action> fleet_orders(const sim::Match& match, std::span<const u32> ids, u32 tile) {
  if (ids.empty() || tile >= match.map->tile_count() || match.map->is_land(tile)) return {};
  if (ids.size() == 1) return {sim::Action{sim::actions::MoveWarship{ids[0], tile}}};
  std::vector<sim::Action> out;
  for (usize i = 0; i < ids.size(); i += FLEET_ORDER_SHIPS) {
    const usize end = std::min(ids.size(), i + FLEET_ORDER_SHIPS);
    out.push_back(sim::Action{sim::actions::SendFleet{std::vector<u32>(ids.begin() + i, ids.begin() + end), tile}});
  }
  return out;
}

}  // namespace wq::app
