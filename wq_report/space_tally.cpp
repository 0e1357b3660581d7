#include "wq_report/space_tally.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_report/neighbours_text.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"

namespace wq::report {

using sim::Match;
using sim::SatKind;
using sim::SatOrder;
namespace ev = sim::events;

namespace {

constexpr u32 GROUND_RADIUS = 30;
constexpr u32 GROUND_JUDGED_AFTER = 600;
constexpr u32 JAM_JUDGED_AFTER = 100;
constexpr u32 JAM_WINDOW = 3000;

template <class T>
void add_once(std::vector<T>& list, T value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

std::string time_text(std::optional<u32> tick) {
  return tick ? fmt::format("{}:{:02}", *tick / 600, (*tick / 10) % 60) : std::string("never");
}

// Median and p90 of tick samples, in whole seconds; "-" without samples.
std::pair<std::string, std::string> quantiles(std::vector<u32> samples) {
  if (samples.empty()) return {"-", "-"};
  std::sort(samples.begin(), samples.end());
  const usize n = samples.size();
  const auto at = [&](usize percent) { return fmt::format("{}s", samples[std::min(n * percent / 100, n - 1)] / 10); };
  return {at(50), at(90)};
}

bool attack_between_either_way(const Match& m, u16 a, u16 b, const auto& also) {
  return std::any_of(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& at) {
    return !at.finished && ((at.attacker == a && at.target == b) || (at.attacker == b && at.target == a)) && also(at);
  });
}

// The class of a strike by the order of the striker's laser as its standing
// aim holds it: an aim that has fired stands (its order is the one it was
// warned with; the laser itself falls back to holding once a place or a front
// is struck).
std::string_view strike_class(const Match& m, u16 striker, bool on_attack) {
  std::optional<SatOrder> order;
  if (const std::optional<u32> laser = sim::laser_satellite_of(m, striker)) {
    for (const sim::StrikeWarning& aim : m.space->satellite_aims) {
      if (aim.satellite == *laser && aim.fired) {
        order = aim.order;
        break;
      }
    }
  }
  if (order) {
    if (std::holds_alternative<SatOrder::Tile>(order->value)) return "on a place aimed";
    if (std::holds_alternative<SatOrder::Realm>(order->value)) return "on a realm hunted";
    if (std::holds_alternative<SatOrder::Front>(order->value)) {
      return on_attack ? "on a fight's carriers" : "on a fight's ground";
    }
  }
  return on_attack ? "left to choose, on carriers" : "left to choose, on ground";
}

void strike(SpaceTally& t, const Match& m, const ev::SweepStarted& e) {
  const u32 now = m.tick;
  note_space_shot(t, e.owner, SatKind::Laser, now);
  ++t.by_realm[e.owner].strikes;
  if (!t.first_strike) t.first_strike = now;
  ++t.strikes;
  if (e.attack) ++t.on_carriers;
  if (const auto order = t.orders.find(e.owner); order != t.orders.end()) {
    t.order_to_shot.push_back(now >= order->second ? now - order->second : 0);
    t.orders.erase(order);
  }
  ++t.classes[std::string(strike_class(m, e.owner, e.attack.has_value()))];
  const bool at_fight = attack_between_either_way(m, e.owner, e.victim, [&](const sim::AttackState& a) {
    const usize step = std::max<usize>(a.front.size() / 64, 1);
    for (usize i = 0; i < a.front.size(); i += step) {
      if (sim::tile_distance(*m.map, *(a.front.begin() + static_cast<std::ptrdiff_t>(i)), e.at) <= 30.0) return true;
    }
    return false;
  });
  if (at_fight) ++t.at_fight;
  const f64 troops = std::max(e.victim < m.players.size() ? m.players[e.victim].troops : 0.0, 1.0);
  const auto run = std::find_if(m.space->orbital_strikes.begin(), m.space->orbital_strikes.end(),
                                [&](const sim::Sweep& s) { return s.owner == e.owner && s.from_high; });
  if (run != m.space->orbital_strikes.end()) t.burns.push_back(run->planned / troops);
  t.ground_watch.push_back({victim_tiles_near(m, e.at, GROUND_RADIUS, e.victim), now, e.owner, e.victim});
}

void jam(SpaceTally& t, const Match& m, const ev::Beamed& e) {
  const u32 now = m.tick;
  note_space_shot(t, e.owner, SatKind::Beam, now);
  ++t.by_realm[e.owner].jams;
  t.jams_on[e.victim].push_back(now);
  if (!t.first_jam) t.first_jam = now;
  ++t.jams_landed;
  if (attack_between_either_way(m, e.victim, e.owner, [](const sim::AttackState&) { return true; })) ++t.jams_on_foe;
  t.jam_watch.push_back({now, e.victim < m.players.size() ? m.players[e.victim].tiles : 0, e.victim});
}

void watch_laser_orders(SpaceTally& t, const Match& m) {
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!u.alive || u.kind != sim::UnitKind::Satellite || sat == nullptr || sat->kind != SatKind::Laser) continue;
    const SatOrder& now_order = sat->order;
    const u32 id = sim::unit_id_of(m, slot);  // kept across a compaction of the unit list
    const auto seen = t.sat_states.find(id);
    const std::optional<SatOrder> before = seen == t.sat_states.end() ? std::nullopt : std::optional(seen->second);
    t.sat_states[id] = now_order;
    const usize variant = now_order.value.index();
    if (!before || before->value.index() != variant) {
      if (std::holds_alternative<SatOrder::Auto>(now_order.value) || std::holds_alternative<SatOrder::Hold>(now_order.value)) {
        t.orders.erase(u.owner);
      } else if (!std::holds_alternative<SatOrder::Tile>(now_order.value)) {
        t.orders[u.owner] = m.tick;
      }
    } else if (now_order != *before &&
               (std::holds_alternative<SatOrder::Front>(now_order.value) ||
                std::holds_alternative<SatOrder::Realm>(now_order.value))) {
      t.orders[u.owner] = m.tick;
    }
  }
}

// Judges and drops every due entry; the last entry fills a freed slot and is examined in turn.
template <class Watch, class Due, class Judge>
void judge_due(std::vector<Watch>& list, Due due, Judge judge) {
  for (usize i = 0; i < list.size();) {
    if (!due(list[i])) {
      ++i;
      continue;
    }
    judge(list[i]);
    list[i] = std::move(list.back());
    list.pop_back();
  }
}

}  // namespace

void tally_space_events(SpaceTally& t, const Match& m, std::span<const sim::Event> events) {
  const u32 now = m.tick;
  for (const sim::Event& e : events) {
    if (const auto* built = e.get_if<ev::UnitBuilt>()) {
      if (built->kind != sim::UnitKind::LaunchPad) continue;
      if (!t.first_pad) t.first_pad = now;
      add_once(t.pad_realms, built->owner);
    } else if (const auto* aimed = e.get_if<ev::LaserAimed>()) {
      t.orders[aimed->owner] = now;
    } else if (const auto* up = e.get_if<ev::SatelliteUp>()) {
      t.up_ticks[{up->owner, up->kind}].push_back(now);
      if (up->kind == SatKind::Laser) t.last_shot.erase({up->owner, SatKind::Laser});
      t.first_up.try_emplace(up->kind, now);
      add_once(t.fliers[up->kind], up->owner);
    } else if (const auto* down = e.get_if<ev::SatelliteDown>()) {
      const auto it = t.up_ticks.find({down->owner, down->kind});
      if (it != t.up_ticks.end() && !it->second.empty()) it->second.pop_back();
    } else if (const auto* sweep = e.get_if<ev::SweepStarted>()) {
      if (sweep->from_high) strike(t, m, *sweep);
    } else if (const auto* hit = e.get_if<ev::OrbitalStrike>()) {
      if (hit->from_high) t.flattened += hit->flattened;
    } else if (const auto* beamed = e.get_if<ev::Beamed>()) {
      jam(t, m, *beamed);
    } else if (e.is<ev::MartialLawDeclared>()) {
      ++t.martial_law;
    }
  }
  watch_laser_orders(t, m);
  judge_due(
      t.ground_watch, [&](const GroundWatch& w) { return w.tick + GROUND_JUDGED_AFTER <= now; },
      [&](const GroundWatch& w) {
        t.ground_tiles += w.tiles.size();
        for (const u32 tile : w.tiles) {
          const u16 owner = m.tile_owner[tile];
          if (owner == w.striker) ++t.held_by_striker;
          else if (owner != w.victim) ++t.held_by_others;
        }
      });
  judge_due(
      t.jam_watch, [&](const JamWatch& w) { return w.tick + JAM_JUDGED_AFTER <= now; },
      [&](const JamWatch& w) {
        const u32 tiles = w.victim < m.players.size() ? m.players[w.victim].tiles : 0;
        t.jam_tiles_lost += static_cast<i64>(w.tiles) - static_cast<i64>(tiles);
      });
}

void note_space_shot(SpaceTally& t, u16 realm, SatKind kind, u32 now) {
  std::vector<u32>& up = t.up_ticks[{realm, kind}];
  if (!up.empty()) {
    t.first_waits[kind].push_back(now - up.front());
    up.erase(up.begin());
  } else if (const auto last = t.last_shot.find({realm, kind}); last != t.last_shot.end()) {
    t.next_waits[kind].push_back(now - last->second);
  }
  t.last_shot[{realm, kind}] = now;
}

std::string describe_space_realm(const SpaceTally& t, const Match& m, std::optional<u16> realm) {
  if (!realm) return "nobody";
  const auto counts = t.by_realm.find(*realm);
  const ShotCounts c = counts == t.by_realm.end() ? ShotCounts{} : counts->second;
  return fmt::format("{} {}% land, {} strikes, {} jams", m.players[*realm].name,
                     fmt_fixed(sim::realm_land_percent(m, *realm).percent, 1), c.strikes, c.jams);
}

std::string wait_summary(const std::map<SatKind, std::vector<u32>>& waits, SatKind kind) {
  const auto it = waits.find(kind);
  const std::vector<u32> samples = it == waits.end() ? std::vector<u32>{} : it->second;
  const auto [median, p90] = quantiles(samples);
  return fmt::format("median {} p90 {} of {}", median, p90, samples.size());
}

std::vector<u32> victim_tiles_near(const Match& m, u32 tile, u32 radius, u16 victim) {
  const sim::TileMap& map = *m.map;
  const i64 w = map.width, h = map.height, r = radius;
  const i64 row = tile / w, col = tile % w;
  std::vector<u32> out;
  for (i64 y = std::max<i64>(row - r, 0); y <= std::min<i64>(row + r, h - 1); ++y) {
    for (i64 x = std::max<i64>(col - r, 0); x <= std::min<i64>(col + r, w - 1); ++x) {
      const u32 t = static_cast<u32>(y * w + x);
      if ((y - row) * (y - row) + (x - col) * (x - col) <= r * r && m.tile_owner[t] == victim) out.push_back(t);
    }
  }
  return out;
}

namespace {

std::string space_summary_lines(const SpaceTally& t) {
  const auto first_up = [&](SatKind k) {
    const auto it = t.first_up.find(k);
    return time_text(it == t.first_up.end() ? std::nullopt : std::optional<u32>(it->second));
  };
  const auto fliers = [&](SatKind k) {
    const auto it = t.fliers.find(k);
    return it == t.fliers.end() ? usize{0} : it->second.size();
  };
  std::string out = fmt::format(
      "space firsts: pad {}, laser up {}, beam up {}, strike {}, jam {}; realms that built a pad {}, flew a laser {}, a "
      "beam {}\n",
      time_text(t.first_pad), first_up(SatKind::Laser), first_up(SatKind::Beam), time_text(t.first_strike),
      time_text(t.first_jam), t.pad_realms.size(), fliers(SatKind::Laser), fliers(SatKind::Beam));
  std::vector<f64> burns = t.burns;
  std::sort(burns.begin(), burns.end(), [](f64 a, f64 b) { return std::strong_order(a, b) < 0; });
  const f64 burn_median = burns.empty() ? 0.0 : burns[burns.size() / 2] * 100.0;
  std::string classes;
  for (const auto& [text, count] : t.classes) {
    if (!classes.empty()) classes += ", ";
    classes += fmt::format("{} {}", count, text);
  }
  const auto [order_median, order_p90] = quantiles(t.order_to_shot);
  out += fmt::format(
      "space strikes: {} ({} on carriers, {} at a fight between the two, {} structures flattened); order to shot "
      "median {} p90 {} of {}; median burn {}% of the victim's army; {}\n",
      t.strikes, t.on_carriers, t.at_fight, t.flattened, order_median, order_p90, t.order_to_shot.size(),
      fmt_fixed(burn_median, 1), classes);
  const f64 judged = static_cast<f64>(std::max<u64>(t.ground_tiles, 1));
  out += fmt::format(
      "space ground: of the victim's {} tiles within {} of the runs, a minute later the striker held {} ({}%) and "
      "others {} ({}%)\n",
      t.ground_tiles, GROUND_RADIUS, t.held_by_striker, fmt_fixed(static_cast<f64>(t.held_by_striker) / judged * 100.0, 1),
      t.held_by_others, fmt_fixed(static_cast<f64>(t.held_by_others) / judged * 100.0, 1));
  out += fmt::format(
      "space waits: orbit to first strike {}, strike to next {}; orbit to first jam {}, a realm's jam to its next {}\n",
      wait_summary(t.first_waits, SatKind::Laser), wait_summary(t.next_waits, SatKind::Laser),
      wait_summary(t.first_waits, SatKind::Beam), wait_summary(t.next_waits, SatKind::Beam));
  out += fmt::format(
      "space jams: {} landed, {} on a realm fighting the sender, {} martial law; tiles the victims lost in the jam {} "
      "({} a jam)\n",
      t.jams_landed, t.jams_on_foe, t.martial_law, t.jam_tiles_lost,
      fmt_fixed(static_cast<f64>(t.jam_tiles_lost) / static_cast<f64>(std::max<u32>(t.jams_landed, 1)), 0));
  return out;
}

}  // namespace

void print_space_summary(std::string& out, const SpaceTally& t) { out += space_summary_lines(t); }

namespace {

std::string space_realms_lines(const SpaceTally& t, const Match& m) {
  const std::vector<u16> standings = sim::standings_realm_ids(m);
  const std::optional<u16> leader = standings.empty() ? std::nullopt : std::optional<u16>(standings.front());
  std::optional<u16> busiest;
  u32 most = 0;
  for (const auto& [realm, c] : t.by_realm) {
    if (!busiest || c.strikes + c.jams > most) {
      busiest = realm;
      most = c.strikes + c.jams;
    }
  }
  std::string jams = "0";
  usize most_jams = 0;
  for (const auto& [victim, ticks] : t.jams_on) {
    for (const u32 start : ticks) {
      const usize n = static_cast<usize>(
          std::count_if(ticks.begin(), ticks.end(), [&](u32 tick) { return tick >= start && tick - start < JAM_WINDOW; }));
      if (n >= most_jams && n > 0) {
        most_jams = n;
        jams = fmt::format("{} ({})", n, m.players[victim].name);
      }
    }
  }
  return fmt::format("space realms: leader {}; busiest {}; most jams on one realm in 5 minutes {}\n",
                     describe_space_realm(t, m, leader), describe_space_realm(t, m, busiest), jams);
}

}  // namespace

void print_space_realms(std::string& out, const SpaceTally& t, const Match& m) { out += space_realms_lines(t, m); }

}  // namespace wq::report
