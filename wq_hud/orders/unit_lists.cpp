#include "wq_hud/orders/unit_lists.h"

#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

std::vector<u32> slot_unit_ids(std::span<const u32> slots, const sim::Match& match) {
  std::vector<u32> out;
  for (const u32 s : slots)
    if (s < match.units.size()) out.push_back(sim::unit_id_of(match, s));
  return out;
}

namespace {
bool live_warship_of(const sim::Match& match, u32 slot, u16 realm) {
  if (slot >= match.units.size()) return false;
  const sim::Unit& u = match.units[slot];
  return u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship;
}
}  // namespace

std::vector<u32> warship_slots_for_ids(std::span<const u32> ids, const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  for (const u32 id : ids) {
    const sim::UnitSlot at = sim::unit_slot_index(match, id);
    if (at.found && live_warship_of(match, at.slot, realm)) out.push_back(at.slot);
  }
  return out;
}

std::vector<u32> warship_slots(std::span<const u32> slots, const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  for (const u32 s : slots)
    if (live_warship_of(match, s, realm)) out.push_back(s);
  return out;
}

u32 structure_ready_count(const sim::Unit& unit, u32 tick) { return sim::structure_ready_slots(unit, tick); }

}  // namespace wq::hud
