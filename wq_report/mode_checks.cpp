#include "wq_report/mode_checks.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_sim/stronghold.h"
#include "wq_sim/tour.h"
#include "wq_sim/whiteout.h"

namespace wq::report {

using sim::Match;
using sim::Mode;
namespace ev = sim::events;

namespace {

std::string_view mode_checks_name_of(const Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

bool over(const Match& m) { return m.winner.has_value(); }

}  // namespace

std::string tick_clock_text(u32 tick) { return fmt::format("{}:{:02}", tick / 600, (tick / 10) % 60); }

bool realm_benched(const Match& m, u16 realm) {
  if (!m.scenario_state) return false;
  const sim::ScenarioState& st = *m.scenario_state;
  for (usize i = 0; i < st.seat_realms.size(); ++i) {
    if (st.seat_realms[i] == realm) return i < st.seat_flags.size() && st.seat_flags[i].asleep;
  }
  return false;
}

// ---------------------------------------------------------------- the Pass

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
                                tick_clock_text(sim::flag_hold_target(m)), mode_checks_name_of(m, holder), tick_clock_text(m.tick));
  out += fmt::format("pass: changed hands {} times, {} sieges laid, {} broken\n", log.taken.size(), log.sieges.size(),
                     log.broken);
  const auto fall = std::find_if(log.taken.begin(), log.taken.end(),
                                 [&m](const PassLog::Taken& t) { return sim::is_wardens(m, t.from); });
  if (fall != log.taken.end()) {
    out += fmt::format("pass: the Wardens fell at {} to {}\n", tick_clock_text(fall->tick), mode_checks_name_of(m, fall->to));
  } else {
    out += "pass: the Wardens never fell\n";
  }
  std::vector<std::pair<u16, u32>> clocks(flag.state.begin(), flag.state.end());
  order_pass_clocks(clocks);
  std::vector<std::string> items;
  for (const auto& [realm, ticks] : clocks) items.push_back(fmt::format("{} {}", mode_checks_name_of(m, realm), tick_clock_text(ticks)));
  out += fmt::format("pass clocks: {}\n", items.empty() ? std::string("none ran") : fmt::format("{}", fmt::join(items, ", ")));
  // The hand-overs and the first eight sieges, in the order they came; within
  // one tick a hand-over comes first.
  const usize sieges = std::min<usize>(log.sieges.size(), 8);
  usize ti = 0, si = 0;
  while (ti < log.taken.size() || si < sieges) {
    if (si == sieges || (ti < log.taken.size() && log.taken[ti].tick <= log.sieges[si].tick)) {
      const PassLog::Taken& t = log.taken[ti++];
      out += fmt::format("  {} (tick {}) {} took the Pass from {}\n", tick_clock_text(t.tick), t.tick,
                         mode_checks_name_of(m, t.to), mode_checks_name_of(m, t.from));
    } else {
      const PassLog::Siege& s = log.sieges[si++];
      out += fmt::format("  {} (tick {}) {} laid a siege\n", tick_clock_text(s.tick), s.tick, mode_checks_name_of(m, s.by));
    }
  }
  return out;
}

}  // namespace

void print_pass_report(std::string& out, const PassLog& log, const Match& m) { out += pass_report_lines(log, m); }

// ---------------------------------------------------------------- the snow

i64 storm_circle_radius(i32 radius, u32 level) { return i64{radius} * (10 - i64{std::min<u32>(level, 9)}) / 10; }

bool storm_circle_contains(const StormCircle& circle, i64 x, i64 y, u32 level) {
  const i64 r = storm_circle_radius(circle.radius, level);
  const i64 dx = x - circle.x, dy = y - circle.y;
  return dx * dx + dy * dy <= r * r;
}

SnowLog new_snow_log(const Match& m) {
  SnowLog log;
  log.closed_at_start = m.closed_on;
  return log;
}

void snapshot_snow_realms(SnowLog& log, const Match& m) {
  log.snapshot.clear();
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(m);
  if (!storm) return;
  const u32 a = m.tick + 1;
  if (a % 600 != 0 || a >= 6000) return;
  const u32 minute = a / 600;
  const u32 width = m.map->width;
  std::vector<bool> inside(m.players.size(), false);
  for (u32 i = 0; i < m.tile_owner.size(); ++i) {
    const u16 owner = m.tile_owner[i];
    if (owner == 0 || owner >= inside.size() || inside[owner]) continue;
    if (storm_circle_contains({storm->cx, storm->cy, storm->radius}, i % width, i / width, minute)) inside[owner] = true;
  }
  for (usize id = 0; id < m.players.size(); ++id) log.snapshot.push_back({m.players[id].troops, inside[id]});
}

void note_snow_events(SnowLog& log, const Match& m, std::span<const sim::Event> events) {
  if (!sim::whiteout_storm_view(m)) return;
  for (const sim::Event& e : events) {
    if (const auto* d = e.get_if<ev::PlayerDied>()) {
      const u16 p = d->player;
      const bool tribe = p < m.players.size() && m.players[p].kind == sim::RealmKind::Tribe;
      if (p < log.snapshot.size() && !log.snapshot[p].inside) {
        if (tribe) {
          log.tribes_put_out += 1;
        } else if (!realm_benched(m, p)) {
          log.put_out.push_back({m.tick, p});
          log.put_out_troops += log.snapshot[p].troops;
        }
      } else if (!tribe) {
        log.fought.push_back({m.tick, p});
      }
    } else if (const auto* c = e.get_if<ev::TilesClosed>()) {
      log.ring_falls.push_back({m.tick, c->count});
      log.killed += c->killed;
    }
  }
}

namespace {

std::string snow_report_lines(const SnowLog& log, const Match& m) {
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(m);
  if (!storm) return {};
  const auto realms = [&m](const std::vector<SnowLog::RealmOut>& list) {
    if (list.empty()) return std::string("none");
    std::vector<std::string> items;
    for (const SnowLog::RealmOut& r : list) items.push_back(fmt::format("{} at {}", mode_checks_name_of(m, r.realm), tick_clock_text(r.tick)));
    return fmt::format("{}", fmt::join(items, ", "));
  };
  std::vector<std::string> rings;
  for (const SnowLog::RingFall& r : log.ring_falls) rings.push_back(fmt::format("{} {}", tick_clock_text(r.tick), r.count));
  std::string out = fmt::format("snow: eye {},{}, R {} (rings {} wide, last circle {}); {} tiles under snow at 0:00\n",
                                storm->cx, storm->cy, storm->radius, storm->radius / 10,
                                storm_circle_radius(storm->radius, 9), log.closed_at_start);
  out += fmt::format("snow: {} rings fell (tiles closed): {}\n", rings.size(), fmt::join(rings, ", "));
  out += fmt::format("snow: put out {} realms: {}; {} tribes\n", log.put_out.size(), realms(log.put_out),
                     log.tribes_put_out);
  out += fmt::format("snow: out by fighting: {} realms: {}\n", log.fought.size(), realms(log.fought));
  out += fmt::format("snow: troops lost {}K ({}K with the realms it put out, {}K aboard boats and in Horses)\n",
                     fmt_fixed((log.killed + log.put_out_troops) / 1000.0, 0), fmt_fixed(log.put_out_troops / 1000.0, 0),
                     fmt_fixed(log.killed / 1000.0, 0));
  return out;
}

}  // namespace

void print_snow_report(std::string& out, const SnowLog& log, const Match& m) { out += snow_report_lines(log, m); }

// ---------------------------------------------------------------- the tour

namespace {

u32 side_key(const sim::Side& side) {
  if (const auto* team = std::get_if<sim::Side::Team>(&side.value)) return u32{team->team} * 256;
  return u32{std::get<sim::Side::Solo>(side.value).realm} * 65536 + 1;
}

std::string side_text(const Match& m, u32 key) {
  if ((key & 1) != 0) return std::string(mode_checks_name_of(m, static_cast<u16>(key / 65536)));
  constexpr std::array<std::string_view, 4> COLOURS{"Red", "Blue", "Green", "Purple"};
  return fmt::format("team {}", COLOURS[std::min<u32>(key / 256, 3)]);
}

bool touring(const Match& m) { return m.settings.mode == Mode::TourDeSuisse && !sim::tour_stages(m).empty(); }

}  // namespace

void snapshot_stage_shares(TourLog& log, const Match& m) {
  log.shares.clear();
  const u32 t = m.tick;
  if (over(m) || !touring(m) || t >= 9600) return;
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

// ---------------------------------------------------------------- doomsday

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
      if (bell != 0 && t < bell && bell - t <= 149 && !over(m)) log.closed_window += 1;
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
