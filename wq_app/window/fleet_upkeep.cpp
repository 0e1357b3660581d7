#include "wq_app/window/fleet_upkeep.h"

#include "wq_hud/orders/unit_lists.h"

namespace wq::app {

void fleet_upkeep(FleetSelection& fleet, std::optional<u32>& selected, const sim::Match& match,
                  std::optional<u16> local) {
  const bool unchanged = fleet.fleet_lead.has_value() == selected.has_value() && (!selected || *fleet.fleet_lead == *selected);
  const bool follows = !fleet.fleet_ids.empty() && unchanged;
  fleet.fleet_slots = selected_fleet(fleet, selected, match, local);
  const auto first = [&]() { return fleet.fleet_slots.empty() ? std::nullopt : std::optional<u32>(fleet.fleet_slots.front()); };
  if (follows)
    selected = first();
  else if (selected && (*selected >= match.units.size() || !match.units[*selected].alive))
    selected = first();
  fleet.fleet_ids = hud::slot_unit_ids(fleet.fleet_slots, match);
  fleet.fleet_lead = selected;
}

}  // namespace wq::app
