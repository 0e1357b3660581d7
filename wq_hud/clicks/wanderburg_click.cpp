#include "wq_hud/clicks/wanderburg_click.h"

#include "wq_hud/marks/aim_marks.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"

namespace wq::hud {

namespace {
constexpr u64 WANDERBURG_RING_SQ = 901;  // squared tiles: the ring reaches 30 tiles
}  // namespace

WanderburgClick wanderburg_click_order(const sim::Match& match, u16 realm, std::optional<u32>& picked, u32 tile) {
  if (!picked) return std::monostate{};
  const u32 slot = *picked;
  // Only its yard (the first of its two hold ticks) keeps it from a spearhead.
  const auto* hull = slot < match.units.size() ? match.units[slot].data.get_if<sim::UnitData::Fortress>() : nullptr;
  const bool held = hull != nullptr && hull->ready_at > match.tick;
  if (!held && slot < match.units.size() && tile < match.tile_owner.size()) {
    const sim::Unit& u = match.units[slot];
    const u16 owner = match.tile_owner[tile];
    const bool in_ring = u.alive && u.kind == sim::UnitKind::Fortress && u.owner == realm && owner != 0 &&
                         owner != realm && match.map->is_land(tile) && !sim::realms_are_friends(match, realm, owner) &&
                         !sim::same_team(match, realm, owner) && sim::sq_tile_distance(*match.map, u.tile, tile) < WANDERBURG_RING_SQ;
    if (in_ring) {
      const sim::SpearheadCheck check = sim::spearhead_refusal_for(match, realm, slot, tile);
      if (check.refusal) return std::string(*check.refusal);
      picked.reset();
      return sim::Action{sim::actions::Spearhead{slot, tile}};
    }
  }
  WanderburgOrder o = fortress_march_check(match, realm, slot, tile);
  if (o.order) {
    picked.reset();
    return std::move(*o.order);
  }
  if (o.refusal == "it is already there" || o.refusal == "it cannot cross the sea") return o.refusal;
  picked.reset();
  return std::monostate{};
}

}  // namespace wq::hud
