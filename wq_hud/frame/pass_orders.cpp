#include "wq_hud/frame/pass_orders.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_hud/frame/map_tags.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

std::vector<const sim::Unit*> realm_satellites(std::span<const sim::Unit> units, u16 realm) {
  std::vector<const sim::Unit*> out;
  out.reserve(4);
  for (const sim::Unit& u : units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Satellite) out.push_back(&u);
  return out;
}

}  // namespace wq::hud
