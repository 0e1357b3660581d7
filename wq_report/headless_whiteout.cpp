#include "wq_report/headless_whiteout.h"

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
    return fmt::format("{}", fmt::join(realm_time_label(m, list), ", "));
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

}  // namespace wq::report
