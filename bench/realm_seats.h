#pragma once
// Seating for the benchmarks' hand-built matches: realm 0 stays the empty
// seat of unowned land, realms 1..count are seated and alive.

#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"

namespace wq::bench {

inline void seat_realms(sim::Match& m, u16 count) {
  for (u16 id = 0; id <= count; ++id) {
    sim::Realm r;
    r.id = id;
    r.seated = id != 0;
    r.alive = id != 0;
    m.players.push_back(r);
  }
  m.realm_rules.resize(m.players.size());
}

}  // namespace wq::bench
