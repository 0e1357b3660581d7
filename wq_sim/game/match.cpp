#include "wq_sim/game/match.h"

#include <array>

#include "wq_base/large_pages.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/space_record.h"

namespace wq::sim {

Match::Match() = default;
Match::Match(const Match&) = default;
Match::Match(Match&&) = default;
Match& Match::operator=(const Match&) = default;
Match& Match::operator=(Match&&) = default;
Match::~Match() = default;

UnitSlot unit_slot_index(const Match& match, u32 id) {
  const usize listed = match.unit_ids.size();
  if (id >= match.unit_id_base) {
    const u64 slot = u64{listed} + (id - match.unit_id_base);
    return {slot < match.units.size(), static_cast<u32>(slot)};
  }
  if (listed == 0) return {false, 0};
  // The slot the index names, when the list holds the id there.
  if (const u32 hint = match.unit_id_index.slot_hint(id); hint < listed && match.unit_ids[hint] == id) {
    return {hint < match.units.size(), hint};
  }
  // Halving search for the last listed id not above `id`.
  usize base = 0;
  usize size = listed;
  while (size > 1) {
    const usize half = size / 2;
    if (match.unit_ids[base + half] <= id) base += half;
    size -= half;
  }
  const bool found = match.unit_ids[base] == id && base < match.units.size();
  return {found, static_cast<u32>(base)};
}

void UnitIdIndex::rebuild(const std::vector<u32>& ids) {
  cells_.clear();
  mask_ = 0;
  if (ids.empty()) return;
  usize size = 16;
  while (size < 2 * ids.size()) size *= 2;
  cells_.assign(size, Cell{});
  mask_ = static_cast<u32>(size - 1);
  for (usize slot = 0; slot < ids.size(); ++slot) {
    u32 at = spot(ids[slot]);
    while (cells_[at].slot != NONE) at = (at + 1) & mask_;
    cells_[at] = Cell{.id = ids[slot], .slot = static_cast<u32>(slot)};
  }
}

u32 unit_id_of(const Match& match, u32 slot) {
  const usize listed = match.unit_ids.size();
  if (slot < listed) return match.unit_ids[slot];
  return match.unit_id_base + static_cast<u32>(slot - listed);
}

Culture realm_culture(const Match& match, u16 realm) {
  if (realm >= match.players.size()) return Culture::None;
  return match.players[realm].culture;
}

void size_tile_state(Match& m) {
  const TileMap& map = *m.map;
  const usize n = map.tile_count();
  m.tile_owner.assign(n, 0);
  m.tile_owned_at.assign(n, 0);
  m.tile_unit.assign(n, 0);
  m.closed_mask.assign(n, 0);
  // Read at scattered tiles by every stage.
  onto_large_pages(m.tile_owner);
  onto_large_pages(m.tile_owned_at);
  onto_large_pages(m.tile_unit);
  onto_large_pages(m.closed_mask);
  m.fallout.assign(n, 0);
  m.fallout_since.assign(n, 0);
  m.fallout_ends.assign(n, 0);
  m.dirty_rows.assign(map.height, 0);
  m.changed_rows.assign(map.height, 0);
}

void set_flow_log(Match& match, bool on) {
  match.flow_log_on = on;
  match.flow_log.clear();
  if (!on) return;
  // The dearest tick known ahead claims every outsider's zone at once: its
  // tile changes get their memory now, once, rather than in that tick.
  usize zones = 0;
  for (const LiveOutsider& o : match.modes->outsider_state) zones += o.home_tiles.size();
  if (zones != 0) match.flow_log.reserve_tile_changes(zones + zones / 16);
}

}  // namespace wq::sim
