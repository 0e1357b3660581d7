// The preview of a beam before it is fired (see strike_preview.h).

#include "wq_view/orbit/strike_preview.h"

#include <algorithm>

#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"

namespace wq::view {
namespace {

constexpr f64 GUN_REACH = 60.0;

}  // namespace

StrikePreview attack_front_preview(const sim::Match& m, u16 realm, u32 tile, bool by_laser) {
  WQ_ASSERT(tile < m.map->tile_count(), "a beam aimed off the map");
  bool has_laser = false;
  u16 target_realm = 0;
  std::vector<u32> sweep;
  if (by_laser) {
    has_laser = sim::count_satellites_by_kind(m, realm, sim::SatKind::Laser) > 0;
    sweep = sim::strike_footprint_preview(m, realm, tile, has_laser);
    target_realm = m.tile_owner[tile];
  } else if (const auto aim = sim::check_fortress_aim(m, realm, tile)) {
    target_realm = aim->foe;
    sweep = sim::aim_preview_tiles(m, realm, tile);
  }
  if (sweep.empty()) return {};

  StrikePreview p;
  if (has_laser) {
    p.in_reach = true;
  } else if (const std::optional<u32> fort = sim::fortress_of(m, realm)) {
    const u32 at = m.units[*fort].tile;
    p.in_reach = std::any_of(sweep.begin(), sweep.end(),
                             [&](u32 t) { return sim::tile_distance(*m.map, at, t) <= GUN_REACH; });
  }
  p.structures = armed_structures_near_tiles(m, target_realm, sweep, 3.0, has_laser);
  p.troop_loss = sim::beam_effect_on_tile(m, tile, has_laser);
  p.sweep = std::move(sweep);
  return p;
}

std::vector<u32> laser_sources_of(const sim::Match& m, u16 realm) {
  std::vector<u32> out;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Satellite && sat != nullptr &&
        sat->kind == sim::SatKind::Laser)
      out.push_back(slot);
  }
  if (const std::optional<u32> fort = sim::fortress_of(m, realm)) out.push_back(*fort);
  return out;
}

}  // namespace wq::view
