#pragma once
// Matches with water for the navy's tests: drawn realms whose water bodies and
// sea routes are prepared as the match constructor prepares them, ports and
// ships placed by hand, and a step of the naval stage.

#include <string>
#include <vector>

#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim::testing {

inline Match sea_match(const std::vector<std::string>& rows, u16 realms) {
  Match m = drawn_realms(rows, realms);
  m.water_routes = build_water_routes(*m.map);
  m.navy->sea_router = *prepare_sea_router(*m.map);
  return m;
}

inline u32 put_port(Match& m, u16 owner, u32 tile, u32 level = 1) {
  UnitData::Structure s;
  s.level = level;
  return put_unit(m, owner, UnitKind::Port, tile, s);
}

inline u32 put_warship(Match& m, u16 owner, u32 tile, f64 health = WARSHIP_HEALTH) {
  return put_unit(m, owner, UnitKind::Warship, tile,
                  UnitData::Warship{.health = health, .patrol_center = tile, .patrol_target = tile});
}

// An unfinished attack of `a` on `b`: the two are at war.
inline void declare_war(Match& m, u16 a, u16 b) {
  AttackState q;
  q.id = static_cast<u32>(m.attacks.size() + 1);
  q.attacker = a;
  q.target = b;
  m.attacks.push_back(std::move(q));
}

// One tick of the naval stage: the tick counter moves on, the events are the stage's.
inline void naval_tick(Match& m) {
  m.tick += 1;
  m.events.clear();
  naval_phase(m);
  coast_batteries(m);
}

// Two coasts of a 64 x 24 sea: realm 1 holds the west (a lake in it), realm 2
// the east.
inline std::vector<std::string> two_coasts() {
  std::vector<std::string> rows(24, std::string(8, 'a') + std::string(48, '~') + std::string(8, 'b'));
  for (u32 y = 2; y <= 4; ++y) rows[y].replace(2, 3, "---");
  return rows;
}

}  // namespace wq::sim::testing
