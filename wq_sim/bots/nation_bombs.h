#pragma once
// A named nation's warheads: where it aims one at a realm (weighed over the
// realm's cities and the centre of its main border, away from friendly
// Wanderburgs and heavy SAM cover), and the bombs stage of its turn: in a
// Doomsday match a SAM Launcher against the warheads flying at it and an atom
// strike at the biggest realms; in every other match a strike at an enemy
// Wanderburg on its front or at the realm it fights. The aim and the
// strategic strike draw from the match's stream; nothing else changes.

#include <optional>
#include <set>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// Keep-clear distance from friendly Wanderburgs and the share's sample radius, per kind.
f64 warhead_keep_clear(NukeKind kind);
i64 warhead_sample_radius(NukeKind kind);

// Where N aims a warhead of the kind at the target, drawn among its weighed
// candidates, else a random tile inside the target's land. With `exclude`, a
// launch from the silo on `excluded_silo` does not count.
std::optional<u32> warhead_aim_tile(Match& match, u16 nation, u16 target, NukeKind kind, bool exclude = false,
                                    u32 excluded_silo = 0);

// The realm's own tile nearest the tile (within the radius) where it may build the kind.
std::optional<u32> nearest_build_tile(const Match& match, u16 realm, UnitKind kind, u32 tile, i64 radius);
// Where a warhead of the kind launched now by the realm meets the Wanderburg in
// the slot; none when the launch is refused or lands on friendly land.
std::optional<u32> fortress_strike_tile(const Match& match, u16 realm, u32 slot, NukeKind kind);

// What the bombs stage reads of the turn.
struct BombsTurn {
  u16 nation = 0;
  f64 gold = 0.0;  // spendable: what the building stage does not hold back
  bool saving = false;
  bool hold_warheads = false;
  bool retaliation = false;
  u16 retaliation_target = 0;
  std::set<u16> at_war;
  std::optional<u16> hegemon;
};
void bombs_stage(Match& match, const BombsTurn& turn, std::vector<Intent>& orders);

}  // namespace wq::sim
