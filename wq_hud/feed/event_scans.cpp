#include "wq_hud/feed/event_scans.h"

#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::hud {

std::vector<u32> beam_flattened_tiles(std::span<const sim::Event> events) {
  std::vector<u32> out;
  for (const sim::Event& e : events)
    if (const auto* b = e.get_if<sim::events::BeamFlattened>()) out.push_back(b->tile);
  return out;
}

std::vector<u16> realms_fighting(std::span<const sim::AttackState> attacks, u16 realm) {
  std::vector<u16> out;
  for (const sim::AttackState& a : attacks)
    if (!a.finished && a.attacker == realm && a.target != 0) out.push_back(a.target);
  for (const sim::AttackState& a : attacks)
    if (!a.finished && a.target == realm) out.push_back(a.attacker);
  return out;
}

}  // namespace wq::hud
