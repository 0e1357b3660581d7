#include "wq_report/headless_flag.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_report/mode_checks.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/modes/whiteout.h"

namespace wq::report {

using sim::Match;
using sim::Mode;
namespace ev = sim::events;

void note_pass_events(PassLog& log, const Match& m, std::span<const sim::Event> events) {
  for (const sim::Event& e : events) {
    if (const auto* t = e.get_if<ev::PassTaken>()) log.taken.push_back({m.tick, t->from, t->to});
    if (const auto* s = e.get_if<ev::PassSiegeStarted>()) log.sieges.push_back({m.tick, s->by});
    if (e.is<ev::PassSiegeBroken>()) log.broken += 1;
  }
}

void order_pass_clocks(std::vector<std::pair<u16, u32>>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
}

namespace {

std::string pass_report_lines(const PassLog& log, const Match& m) {
  if (m.settings.mode != Mode::CaptureTheFlag || !m.flag) return {};
  const sim::FlagState& flag = *m.flag;
  const u16 holder = flag.tile < m.tile_owner.size() ? m.tile_owner[flag.tile] : 0;
  std::string out = fmt::format("pass: {} realms, {} wins; held by {} at {}\n", sim::contender_count(m),
                                tick_clock_text(sim::flag_hold_target(m)), mode_check_realm_name(m, holder), tick_clock_text(m.tick));
  out += fmt::format("pass: changed hands {} times, {} sieges laid, {} broken\n", log.taken.size(), log.sieges.size(),
                     log.broken);
  const auto fall = std::find_if(log.taken.begin(), log.taken.end(),
                                 [&m](const PassLog::Taken& t) { return sim::is_wardens(m, t.from); });
  if (fall != log.taken.end()) {
    out += fmt::format("pass: the Wardens fell at {} to {}\n", tick_clock_text(fall->tick), mode_check_realm_name(m, fall->to));
  } else {
    out += "pass: the Wardens never fell\n";
  }
  std::vector<std::pair<u16, u32>> clocks(flag.held.begin(), flag.held.end());
  order_pass_clocks(clocks);
  std::vector<std::string> items;
  for (const auto& [realm, ticks] : clocks) items.push_back(fmt::format("{} {}", mode_check_realm_name(m, realm), tick_clock_text(ticks)));
  out += fmt::format("pass clocks: {}\n", items.empty() ? std::string("none ran") : fmt::format("{}", fmt::join(items, ", ")));
  // Every hand-over, then the first eight sieges.
  for (const PassLog::Taken& t : log.taken) {
    out += fmt::format("  {} (tick {}) {} took the Pass from {}\n", tick_clock_text(t.tick), t.tick,
                       mode_check_realm_name(m, t.to), mode_check_realm_name(m, t.from));
  }
  for (usize i = 0; i < std::min<usize>(log.sieges.size(), 8); ++i) {
    const PassLog::Siege& siege = log.sieges[i];
    out += fmt::format("  {} (tick {}) {} laid a siege\n", tick_clock_text(siege.tick), siege.tick,
                       mode_check_realm_name(m, siege.by));
  }
  return out;
}

}  // namespace

void print_pass_report(std::string& out, const PassLog& log, const Match& m) { out += pass_report_lines(log, m); }

}  // namespace wq::report
