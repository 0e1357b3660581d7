#pragma once
// Airports under enemy planes: an airport is contested while a hostile Fighter
// Wing flies within 35 tiles of it. A contested airport sends no cargo planes
// and no bombers.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The tile holds a live Airport in service with an air-hostile Fighter Wing of
// at least one plane within 35 tiles of its centre. Never while the match's
// contested airports are switched off.
bool airport_contested(const Match& match, u32 tile);

// A wing that can contest an airport: live, with at least one plane.
struct ContestWing {
  f64 x = 0.0;
  f64 y = 0.0;
  u16 owner = 0;
};
// The unit as a wing that can contest an airport, when it is one.
std::optional<ContestWing> contest_wing(const Unit& u);
// `airport_contested` asked of wings gathered with `contest_wing`, for a caller that
// asks of many airports while no wing moves, lands, falls or changes sides and
// no hostility between realms changes.
bool airport_contested(const Match& match, u32 tile, std::span<const ContestWing> wings);

// Wings gathered with `contest_wing`, sorted into squares of
// the map, for a caller that asks of many airports while nothing a contest
// reads changes: each airport looks at the wings of the squares within 35
// tiles of its centre alone, and answers as `airport_contested` does.
class ContestSky {
 public:
  ContestSky(const TileMap& map, std::span<const ContestWing> wings);
  bool contested(const Match& match, u32 tile) const;

 private:
  u32 column(f64 x) const;
  u32 row(f64 y) const;
  u32 columns_ = 1;
  u32 rows_ = 1;
  std::vector<u32> starts_;          // per square, row by row, its first wing in `wings_`; one past the last
  std::vector<ContestWing> wings_;  // square by square, each in the order given
};

}  // namespace wq::sim
