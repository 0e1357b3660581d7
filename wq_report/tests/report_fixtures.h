#pragma once
// Small matches for the run statistics and report lines: a hand-built match of
// a few realms, units placed by hand and event lists written out.

#include <string>
#include <utility>
#include <vector>

#include "wq_report/run_stats.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::report::testing {

using sim::Event;
using sim::Match;
using sim::UnitKind;
namespace ev = sim::events;

// A 100×100 match of `realms` seated, living realms, at the given tick.
inline Match small_match(u16 realms = 4, u32 tick = 100) {
  Match m = sim::testing::hand_built_match(100, 100, realms);
  m.tick = tick;
  return m;
}

// Places a unit and links it from its tile when it is a building; gives its slot.
inline u32 place(Match& m, UnitKind kind, u16 owner, u32 tile, sim::UnitData data = sim::UnitData::Structure{},
                 bool alive = true) {
  const u32 slot = static_cast<u32>(m.units.size());
  m.units.push_back(sim::Unit{std::move(data), slot, tile, owner, alive, kind});
  m.unit_ids.push_back(slot + 1000);
  m.unit_id_base = slot + 1001;
  if (sim::is_building_kind(kind)) m.tile_unit[tile] = slot + 1;
  return slot;
}

// A running attack of 100 troops.
inline sim::AttackState running_attack(u32 id, u16 attacker, u16 target, f64 troops = 100.0) {
  sim::AttackState a;
  a.id = id;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  return a;
}

inline u32 tile_xy(const Match& m, u32 x, u32 y) { return y * m.map->width + x; }

// Runs one update at the match's tick with the given events.
inline void update(RunStats& s, const Match& m, std::vector<Event> events) { run_stats_update(s, m, events); }

// What a writer appends to its output, given the writer and its arguments.
template <class... Params, class... Args>
std::string text_of(void (*writer)(std::string&, Params...), Args&&... args) {
  std::string out;
  writer(out, std::forward<Args>(args)...);
  return out;
}

// The line of `text` that starts with `prefix`, or "" when none does.
inline std::string line_starting(const std::string& text, std::string_view prefix) {
  usize start = 0;
  while (start < text.size()) {
    usize end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.starts_with(prefix)) return std::string(line);
    start = end + 1;
  }
  return {};
}

}  // namespace wq::report::testing
