#include "wq_sim/fortress.h"

#include <algorithm>

#include "wq_sim/space.h"

namespace wq::sim {

void damage_fortress(Match& match, u32 slot, f64 damage, u16 by, const FortressHitCause& cause) {
  Unit& u = match.units[slot];
  auto* hull = u.data.get_if<UnitData::Fortress>();
  if (!u.alive || u.kind != UnitKind::Fortress || hull == nullptr) return;
  hull->health -= damage;
  hull->quiet = 0;
  if (std::holds_alternative<FortressHitCause::Bomb>(cause.value)) {
    hull->blast_cold_until = std::max(hull->blast_cold_until, match.tick + 300);
    hull->charge_from.reset();
    end_unit_sweeps(match, slot);
  }
  if (hull->health > 0.0) {
    match.events.push_back(events::FortressHit{.owner = u.owner,
                                               .unit = slot,
                                               .tile = u.tile,
                                               .by = by,
                                               .cause = cause,
                                               .damage = damage,
                                               .left = hull->health,
                                               .cold_until = std::max(hull->stunned_until, hull->blast_cold_until)});
    return;
  }
  u.alive = false;
  match.events.push_back(events::FortressDestroyed{.owner = u.owner, .by = by, .tile = u.tile, .cause = cause});
}

}  // namespace wq::sim
