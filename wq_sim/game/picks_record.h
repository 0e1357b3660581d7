#pragma once
// The building paths' and the realms' rule state in the match record: the path
// fitted to the building on each tile, and each realm's research and fixed paths.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <array>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The building path fitted to the building on a tile.
struct PickEntry {
  std::optional<u32> mines_spent_at;
  f64 paid = 0.0;
  u32 active_at = 0;  // in force from this tick
  u32 serial = 0;     // the unit id of the building that chose it: the entry is that unit's only
  bool changed = false;
  bool tarp = false;  // being set up
  PickKind kind = PickKind::Bastion;
  friend bool operator==(const PickEntry&, const PickEntry&) = default;
};

// One realm's rule state.
struct RealmRules {
  u32 research = 0;  // bit n: research project n is done (the researched set)
  u32 progress = 0;  // research ticks done on the current project
  // The fixed path per building kind that has paths (in the order of
  // BUILDING_PATHS); NO_BYTE for none.
  std::array<u8, 8> picks{NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE};
  u8 current = NO_BYTE;  // the project in work, NO_BYTE for none
  std::vector<u8> queue;  // the projects waiting behind it, first to run first
  friend bool operator==(const RealmRules&, const RealmRules&) = default;
};

}  // namespace wq::sim
