#include "wq_sim/game/match.h"

#include <array>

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
  m.fallout.assign(n, 0);
  m.fallout_since.assign(n, 0);
  m.fallout_ends.assign(n, 0);
  m.dirty_rows.assign(map.height, 0);
  m.changed_rows.assign(map.height, 0);
}

void set_flow_log(Match& match, bool on) {
  match.flow_log_on = on;
  match.flow_log.clear();
}

}  // namespace wq::sim
