#include "wq_report/headless_tour.h"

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

namespace {

u32 side_key(const sim::Side& side) {
  if (const auto* team = std::get_if<sim::Side::Team>(&side.value)) return u32{team->team} * 256;
  return u32{std::get<sim::Side::Solo>(side.value).realm} * 65536 + 1;
}

std::string side_text(const Match& m, u32 key) {
  if ((key & 1) != 0) return std::string(mode_check_realm_name(m, static_cast<u16>(key / 65536)));
  constexpr std::array<std::string_view, 4> COLOURS{"Red", "Blue", "Green", "Purple"};
  return fmt::format("team {}", COLOURS[std::min<u32>(key / 256, 3)]);
}

bool touring(const Match& m) { return m.settings.mode == Mode::TourDeSuisse && !sim::tour_stages(m).empty(); }

}  // namespace

void snapshot_stage_shares(TourLog& log, const Match& m) {
  log.shares.clear();
  const u32 t = m.tick;
  if (m.winner.has_value() || !touring(m) || t >= 9600) return;
  const u32 c = t / 1200;
  if (t != c * 1200 + 1199) return;
  const usize count = sim::tour_stages(m).size();
  const sim::StageTally tally = sim::tour_stage_tally(m, c < count ? c : c % count);
  for (const sim::StageStanding& s : tally.standings) {
    const u32 share = tally.zone_land == 0 ? 0 : static_cast<u32>(u64{s.total} * 100 / tally.zone_land);
    log.shares.push_back({side_key(s.side), share});
  }
}

void note_stage_wins(TourLog& log, const Match& m, std::span<const sim::Event> events) {
  for (const sim::Event& e : events) {
    const auto* w = e.get_if<ev::StageWon>();
    if (w == nullptr) continue;
    log.stages.push_back({.name = w->name,
                          .lead_pct = log.shares.empty() ? 0 : log.shares[0].share,
                          .next_pct = log.shares.size() < 2 ? 0 : log.shares[1].share,
                          .tick = m.tick,
                          .winner = w->winner,
                          .stage = w->stage});
  }
}

namespace {

std::string tour_report_lines(const TourLog& log, const Match& m) {
  if (!touring(m)) return {};
  std::vector<std::string> route;
  for (const sim::Stage& s : sim::tour_stages(m)) route.push_back(fmt::format("{} {},{} r {}", s.name, s.x, s.y, s.r));
  std::string out = fmt::format("tour: route {}\n", fmt::join(route, " · "));
  u32 nobody = 0;
  for (const TourLog::StageRecord& r : log.stages) {
    std::string what;
    if (r.winner != 0) {
      what = fmt::format("{} ({}% of the circle, next {}%)", side_text(m, side_key(sim::realm_side(m, r.winner))),
                         r.lead_pct, r.next_pct);
    } else {
      what = fmt::format("nobody ({}% and {}%)", r.lead_pct, r.next_pct);
      nobody += 1;
    }
    out += fmt::format("tour: stage {} {} at {}: {}\n", r.stage, r.name, tick_clock_text(r.tick), what);
  }
  std::vector<std::pair<u32, u32>> tally;  // (side key, stages)
  for (const sim::SideWins& w : sim::teams_and_solos(m)) tally.emplace_back(side_key(w.side), w.wins);
  std::stable_sort(tally.begin(), tally.end(),
                   [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  std::vector<std::string> items;
  for (const auto& [key, wins] : tally) items.push_back(fmt::format("{} {}", side_text(m, key), wins));
  out += fmt::format("tour: {} stages rung; taken {}; nobody {}\n", log.stages.size(),
                     items.empty() ? std::string("by none") : fmt::format("{}", fmt::join(items, ", ")), nobody);
  return out;
}

}  // namespace

void print_tour_report(std::string& out, const TourLog& log, const Match& m) { out += tour_report_lines(log, m); }

}  // namespace wq::report
