#include "wq_report/mode_checks.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/modes/whiteout.h"

namespace wq::report {

using sim::Match;
using sim::Mode;
namespace ev = sim::events;

std::string_view mode_check_realm_name(const Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

std::string tick_clock_text(u32 tick) { return fmt::format("{}:{:02}", tick / 600, (tick / 10) % 60); }

std::vector<std::string> realm_time_label(const Match& m, std::span<const RealmAtTick> entries) {
  std::vector<std::string> labels;
  labels.reserve(entries.size());
  for (const RealmAtTick& e : entries)
    labels.push_back(fmt::format("{} at {}", mode_check_realm_name(m, e.realm), tick_clock_text(e.tick)));
  return labels;
}

bool realm_benched(const Match& m, u16 realm) {
  if (!m.scenario_state) return false;
  const sim::ScenarioState& st = *m.scenario_state;
  for (usize i = 0; i < st.seat_realms.size(); ++i) {
    if (st.seat_realms[i] == realm) return i < st.seat_flags.size() && st.seat_flags[i].asleep;
  }
  return false;
}

}  // namespace wq::report
