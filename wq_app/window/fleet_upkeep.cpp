#include "wq_app/window/fleet_upkeep.h"

#include "wq_hud/orders/unit_lists.h"

namespace wq::app {

void fleet_upkeep(FleetSelection& fleet, std::optional<u32>& selected, const sim::Match& match,
                  std::optional<u16> local) {
  const bool unchanged = fleet.lead.has_value() == selected.has_value() && (!selected || *fleet.lead == *selected);
  const bool follows = !fleet.ids.empty() && unchanged;
  fleet.slots = selected_fleet(fleet, selected, match, local);
  const auto first = [&]() { return fleet.slots.empty() ? std::nullopt : std::optional<u32>(fleet.slots.front()); };
  if (follows)
    selected = first();
  else if (selected && (*selected >= match.units.size() || !match.units[*selected].alive))
    selected = first();
  fleet.ids = hud::slot_unit_ids(fleet.slots, match);
  fleet.lead = selected;
}

}  // namespace wq::app
