#include "wq_report/headless_doomsday.h"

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

void note_doomsday_events(DoomsdayLog& log, const Match& m, std::span<const sim::Event> events) {
  if (m.settings.mode != Mode::Doomsday) return;
  const u32 bell = m.settings.match_ticks, t = m.tick;
  for (const sim::Event& e : events) {
    if (const auto* l = e.get_if<ev::NukeLaunched>()) {
      if (log.launches.size() <= l->owner) log.launches.resize(usize{l->owner} + 1);
      DoomsdayLog::Launches& row = log.launches[l->owner];
      switch (l->kind) {
        case sim::NukeKind::Atom: row.atom += 1; break;
        case sim::NukeKind::Hydrogen: row.hydrogen += 1; break;
        default: row.mirv += 1; break;
      }
      if (bell != 0 && t < bell && bell - t <= 149 && !m.winner.has_value()) log.closed_window += 1;
    } else if (const auto* r = e.get_if<ev::Refused>()) {
      if (r->reason != "launch window closed") continue;
      const bool human = r->player < m.players.size() && m.players[r->player].kind == sim::RealmKind::Player;
      (human ? log.refused_humans : log.refused_others) += 1;
    }
  }
}

namespace {

std::string doomsday_report_lines(const DoomsdayLog& log, const Match& m) {
  if (m.settings.mode != Mode::Doomsday) return {};
  std::vector<std::string> items;
  u32 sum = 0;
  for (const sim::Realm& r : m.players) {
    if (r.kind == sim::RealmKind::Tribe) continue;
    const DoomsdayLog::Launches row = r.id < log.launches.size() ? log.launches[r.id] : DoomsdayLog::Launches{};
    const u32 total = row.atom + row.hydrogen + row.mirv;
    std::string item = fmt::format("{} {}", r.name, total);
    if (row.hydrogen + row.mirv != 0)
      item += fmt::format(" (atom {}, hydrogen {}, MIRV {})", row.atom, row.hydrogen, row.mirv);
    items.push_back(std::move(item));
    sum += total;
  }
  std::string out = fmt::format("doomsday: {} bombs launched by the realms: {}\n", sum, fmt::join(items, ", "));
  out += fmt::format(
      "doomsday: launches refused in the last 15 s: nations {}, humans {}; launched with the window closed {}\n",
      log.refused_others, log.refused_humans, log.closed_window);
  return out;
}

}  // namespace

void print_doomsday_report(std::string& out, const DoomsdayLog& log, const Match& m) { out += doomsday_report_lines(log, m); }

}  // namespace wq::report
