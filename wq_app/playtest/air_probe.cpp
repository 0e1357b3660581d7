// The playtest's air probe: airports handed to the tester at fixed moments,
// and every loop tick a sample of where its planes are and how its fronts are
// covered, with a summary at the end.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "wq_app/playtest/playtest.h"
#include "wq_report/run_stats.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"

namespace wq::app {
namespace {

// The gold handed over with every airport order.
constexpr f64 PROBE_GOLD = 2100000.0;

std::optional<u32> unsigned_value(const char* text) {
  if (text == nullptr) return std::nullopt;
  std::string_view s = text;
  if (s.starts_with('+')) s.remove_prefix(1);
  u32 v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The tester's standing Airports, in unit order.
std::vector<const sim::Unit*> tester_airports(const sim::Match& match) {
  std::vector<const sim::Unit*> out;
  for (const sim::Unit& u : match.units)
    if (u.alive && u.kind == sim::UnitKind::Airport && u.owner == PLAYTEST_TESTER) out.push_back(&u);
  return out;
}

f64 distance_to(f64 x, f64 y, const sim::FrontCentre& c) {
  const f64 dx = x - c.x, dy = y - c.y;
  return sim::det_sqrt(dx * dx + dy * dy);
}

// The tiles held by the tester whose index is a multiple of 3, in order.
template <class F>
void for_each_third_tile(const sim::Match& match, F&& f) {
  for (u32 t = 0; t < match.map->tile_count(); t += 3)
    if (match.tile_owner[t] == PLAYTEST_TESTER) f(t);
}

bool airport_fits(const sim::Match& match, u32 tile) {
  return !sim::build_refusal(match, PLAYTEST_TESTER, sim::UnitKind::Airport, tile);
}

std::string tile_pair(const sim::Match& match, u32 tile) {
  return fmt::format("({}, {})", match.map->x_of(tile), match.map->y_of(tile));
}

// The candidates are judged with the gold handed over already: the
// simulation's build check counts the price, and the probe pays it.
void home_build(const Print& print, sim::Match& match, u32 spawn) {
  const sim::TileMap& map = *match.map;
  f64& gold = match.players[PLAYTEST_TESTER].gold;
  const f64 before = gold;
  gold = before + PROBE_GOLD;
  std::optional<u32> chosen;
  f64 nearest = 0.0;
  for_each_third_tile(match, [&](u32 t) {
    const f64 d = sim::tile_distance(map, t, spawn);
    if ((!chosen || d < nearest) && airport_fits(match, t)) {
      chosen = t;
      nearest = d;
    }
  });
  if (!chosen) {
    gold = before;
    return;
  }
  const std::vector<sim::Intent> order{{PLAYTEST_TESTER, sim::Action::Build{sim::UnitKind::Airport, *chosen}}};
  sim::step_match(match, order);
  print(fmt::format("  {:>5.0f}s: PROBE builds an airport at home, {}\n", playtest_seconds(match), tile_pair(match, *chosen)));
}

void field_builds(const Print& print, const AirProbe& probe, sim::Match& match) {
  const sim::TileMap& map = *match.map;
  const std::vector<const sim::Unit*> airports = tester_airports(match);
  std::vector<sim::Intent> orders;
  f64& gold = match.players[PLAYTEST_TESTER].gold;
  const f64 before = gold;
  gold = before + PROBE_GOLD;
  if (airports.size() < probe.settings.fields) {
    std::optional<sim::FrontCentre> uncovered;
    for (const sim::AttackState& a : match.attacks) {
      if (a.finished || a.target == 0 || (a.attacker != PLAYTEST_TESTER && a.target != PLAYTEST_TESTER)) continue;
      const std::optional<sim::FrontCentre> c = sim::attack_front_centre(match, a);
      if (!c) continue;
      const bool near_field = std::any_of(airports.begin(), airports.end(), [&](const sim::Unit* u) {
        return distance_to(static_cast<f64>(map.x_of(u->tile)), static_cast<f64>(map.y_of(u->tile)), *c) < 150.0;
      });
      if (!near_field) {
        uncovered = c;
        break;
      }
    }
    if (uncovered) {
      std::optional<u32> chosen;
      f64 best = 0.0;
      for_each_third_tile(match, [&](u32 t) {
        const f64 off = std::abs(distance_to(static_cast<f64>(map.x_of(t)), static_cast<f64>(map.y_of(t)), *uncovered) - 60.0);
        if ((!chosen || off < best) && airport_fits(match, t)) {
          chosen = t;
          best = off;
        }
      });
      if (chosen) {
        orders.push_back({PLAYTEST_TESTER, sim::Action::Build{sim::UnitKind::Airport, *chosen}});
        print(fmt::format("  {:>5.0f}s: PROBE builds an airport at {}\n", playtest_seconds(match), tile_pair(match, *chosen)));
      }
    }
  }
  for (const sim::Unit* u : airports) {
    const auto* st = u->data.get_if<sim::UnitData::Structure>();
    const u32 level = st != nullptr ? st->level + st->pending : 1;
    if (level < probe.settings.level) orders.push_back({PLAYTEST_TESTER, sim::Action::Build{sim::UnitKind::Airport, u->tile}});
  }
  gold = before + PROBE_GOLD * static_cast<f64>(orders.size());
  sim::step_match(match, orders);
}

// The planes of the tester's wings over one attack: on station and en route.
struct WingsOver {
  u32 on = 0;
  u32 route = 0;
};

void sample(const Print& print, AirProbe& p, const sim::Match& match, u32 t) {
  const std::vector<const sim::Unit*> airports = tester_airports(match);
  if (airports.empty()) return;
  const sim::TileMap& map = *match.map;
  const u32 now = match.tick;
  const bool print_line = t % 300 == 0 && t >= 900;
  std::vector<u32> levels;
  u32 hangar = 0;
  for (const sim::Unit* u : airports) {
    const auto* st = u->data.get_if<sim::UnitData::Structure>();
    levels.push_back(st != nullptr ? st->level : 1);
    if (const auto it = match.air->airport_hangars.find(u->tile); it != match.air->airport_hangars.end()) hangar += it->second.stock;
  }
  u32 patrol = 0, returning = 0, other = 0, on_station = 0, en_route = 0;
  std::map<u32, WingsOver> over;  // attack id → planes
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::Fighter || u.owner != PLAYTEST_TESTER) continue;
    const auto* f = u.data.get_if<sim::UnitData::Fighter>();
    if (f == nullptr) continue;
    if (std::holds_alternative<sim::FighterJob::Patrol>(f->job.value)) {
      patrol += f->planes;
    } else if (std::holds_alternative<sim::FighterJob::Return>(f->job.value)) {
      returning += f->planes;
    } else if (const auto* job = std::get_if<sim::FighterJob::Support>(&f->job.value)) {
      const f64 dx = f->x - f->tx, dy = f->y - f->ty;
      WingsOver& w = over[job->attack];
      if (dx * dx + dy * dy <= 196.0) {
        w.on += f->planes;
        on_station += f->planes;
      } else {
        w.route += f->planes;
        en_route += f->planes;
      }
    } else {
      other += f->planes;
    }
  }
  p.samples += 1.0;
  p.hangar += hangar;
  p.on_station += on_station;
  p.en_route += en_route;
  p.patrol += patrol;
  p.returning += returning;
  p.other += other;

  const std::optional<u16> focus = sim::air_focus_fighting(match, PLAYTEST_TESTER);
  bool any_in_reach = false;
  std::vector<std::string> fronts;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || a.troops < 1.0 || a.target == 0 || (a.attacker != PLAYTEST_TESTER && a.target != PLAYTEST_TESTER)) continue;
    const std::optional<sim::FrontCentre> centre = sim::attack_front_centre(match, a);
    if (!centre) continue;
    const bool in_reach = std::any_of(airports.begin(), airports.end(), [&](const sim::Unit* u) {
      const f64 x = static_cast<f64>(map.x_of(u->tile)) + 0.5, y = static_cast<f64>(map.y_of(u->tile)) + 0.5;
      return sim::structure_reach(match, u->tile) >= distance_to(x, y, *centre);
    });
    const auto balance = match.air->air_balance.find(a.id);
    f64 cover = balance != match.air->air_balance.end() ? balance->second : 0.0;
    if (a.attacker != PLAYTEST_TESTER) cover = -cover;
    const auto wings = over.find(a.id);
    const WingsOver w = wings != over.end() ? wings->second : WingsOver{};
    const u16 enemy = a.attacker != PLAYTEST_TESTER ? a.attacker : a.target;
    const f64 need = sim::air_pace_figure(match, PLAYTEST_TESTER, a, focus == enemy);
    const f64 on = static_cast<f64>(w.on);

    p.front_ticks += 1.0;
    if (w.on > 0) p.with_wing += 1.0;
    if (in_reach) p.in_reach += 1.0;
    p.cover_sum += cover;
    if (cover >= 0.999) p.at_cap += 1.0;
    p.past_need += std::max(on - need, 0.0);
    if (in_reach && w.on == 0) p.bare_in_reach += 1.0;
    any_in_reach |= in_reach;

    if (!p.lives.contains(a.id)) {
      const auto seen = p.last_seen.find(enemy);
      p.gaps.push_back(seen != p.last_seen.end()
                           ? std::pair<bool, u32>{true, now >= seen->second ? now - seen->second : 0}
                           : std::pair<bool, u32>{false, 0});
    }
    p.last_seen[enemy] = now;
    const auto [life, added] = p.lives.try_emplace(a.id, AirProbeLife{.first = now, .last = now});
    AirProbeLife& l = life->second;
    l.last = now;
    if (w.on > 0 && !l.covered) {
      l.covered = true;
      l.first_wing = now;
    }
    l.largest_front = std::max<u64>(l.largest_front, a.front.size());
    l.in_reach |= in_reach;

    if (print_line)
      fronts.push_back(fmt::format("{}{} {}t need{:.0f} on{} rt{} cov{:.2f}{}", a.attacker == PLAYTEST_TESTER ? "->" : "<-",
                                   match.players[enemy].name, a.front.size(), need, w.on, w.route, cover,
                                   in_reach ? "" : " OUT-OF-REACH"));
  }
  if (any_in_reach) {
    p.in_reach_ticks += 1.0;
    p.hangar_in_reach += hangar;
    p.planes_in_reach += static_cast<f64>(hangar + on_station + en_route + patrol + returning + other);
  }
  if (print_line)
    print(fmt::format("  AIR {:>5.0f}s: fields [{}] hangar {} station {} route {} patrol {} return {} other {} | {}\n",
                      playtest_seconds(match), fmt::join(levels, ", "), hangar, on_station, en_route, patrol, returning, other,
                      fmt::join(fronts, " ; ")));
}

f64 percent(f64 part, f64 whole) { return part / whole * 100.0; }

}  // namespace

AirProbeSettings air_probe_settings(const char* fields, const char* level, const char* home) {
  return {.fields = unsigned_value(fields).value_or(0),
          .level = unsigned_value(level).value_or(1),
          .home = home != nullptr && std::string_view(home) == "1"};
}

void air_probe_tick(const Print& print, AirProbe& probe, sim::Match& match, u32 t, u32 spawn) {
  const bool alive = match.players[PLAYTEST_TESTER].alive;
  if (probe.settings.home && t >= 300 && t % 150 == 75 && alive &&
      sim::count_realm_units(match, PLAYTEST_TESTER, sim::UnitKind::Airport) == 0)
    home_build(print, match, spawn);
  if (probe.settings.fields != 0 && t >= 900 && t % 150 == 75 && match.players[PLAYTEST_TESTER].alive)
    field_builds(print, probe, match);
  if (probe.settings.fields != 0) sample(print, probe, match, t);
}

void air_probe_summary(const Print& print, const AirProbe& p) {
  if (p.settings.fields == 0) return;
  if (p.samples > 0.0) {
    const f64 planes = (p.hangar + p.on_station + p.en_route + p.patrol + p.returning + p.other) / p.samples;
    const auto share = [&](f64 sum) { return percent(sum / p.samples, planes); };
    print(fmt::format("  AIR PROBE MEAN: planes {:.0f}; hangar {:.0f}% on station {:.0f}% en route {:.0f}% patrol {:.0f}% "
                      "return {:.0f}% other {:.0f}%\n",
                      planes, share(p.hangar), share(p.on_station), share(p.en_route), share(p.patrol), share(p.returning),
                      share(p.other)));
    const f64 f = std::max(p.front_ticks, 1.0);
    print(fmt::format("  AIR PROBE FRONTS: {:.0f} front-ticks; in reach {:.0f}%; with a wing on station {:.0f}%; bare though "
                      "in reach {:.0f}%; mean cover (mine) {:.2f}; at the cap {:.0f}%; planes on station past what the front "
                      "needs {:.0f} a tick\n",
                      p.front_ticks, percent(p.in_reach, f), percent(p.with_wing, f), percent(p.bare_in_reach, f),
                      p.cover_sum / f, percent(p.at_cap, f), p.past_need / p.samples));
    print(fmt::format("  AIR PROBE IN REACH: {:.0f} ticks with a front in reach of a field; planes {:.0f}; in the hangar {:.0f}%\n",
                      p.in_reach_ticks, p.planes_in_reach / std::max(p.in_reach_ticks, 1.0),
                      percent(p.hangar_in_reach, std::max(p.planes_in_reach, 1.0))));
  }
  if (!p.lives.empty()) {
    std::vector<u32> lives, waits;
    u64 life_sum = 0, before_sum = 0;
    u32 short_lives = 0, never_covered = 0;
    for (const auto& [id, l] : p.lives) {
      if (!l.in_reach) continue;
      const u32 life = l.last - l.first + 1;
      lives.push_back(life);
      life_sum += life;
      if (life < 150) ++short_lives;
      if (l.covered) {
        waits.push_back(l.first_wing - l.first);
        before_sum += l.first_wing - l.first;
      } else {
        ++never_covered;
        before_sum += life;
      }
    }
    std::sort(lives.begin(), lives.end());
    std::sort(waits.begin(), waits.end());
    const f64 n = std::max<f64>(static_cast<f64>(lives.size()), 1.0);
    const f64 median_life = lives.empty() ? 0.0 : static_cast<f64>(lives[lives.size() / 2]) / 10.0;
    const f64 median_wait = waits.empty() ? 0.0 : static_cast<f64>(waits[waits.size() / 2]) / 10.0;
    print(fmt::format("  AIR PROBE LIVES (fronts in reach): {} attacks; median life {:.1f}s; {:.0f}% live under 15 s; never "
                      "covered {:.0f}% of them; median wait for the first wing {:.1f}s; {:.0f}% of their front-ticks come "
                      "before the first wing\n",
                      lives.size(), median_life, percent(short_lives, n), percent(never_covered, n), median_wait,
                      percent(static_cast<f64>(before_sum), std::max<f64>(static_cast<f64>(life_sum), 1.0))));
  }
  if (!p.gaps.empty()) {
    const f64 g = static_cast<f64>(p.gaps.size());
    const auto within = [&](u32 below) {
      return static_cast<f64>(std::count_if(p.gaps.begin(), p.gaps.end(), [&](const auto& e) { return e.first && e.second < below; }));
    };
    const f64 first = static_cast<f64>(std::count_if(p.gaps.begin(), p.gaps.end(), [](const auto& e) { return !e.first; }));
    print(fmt::format("  AIR PROBE GAPS: {} new attacks; first with that realm {:.0f}%; another with the same realm live or "
                      "ended within 1 s {:.0f}%, 10 s {:.0f}%, 20 s {:.0f}%, 60 s {:.0f}%\n",
                      p.gaps.size(), percent(first, g), percent(within(11), g), percent(within(101), g), percent(within(201), g),
                      percent(within(601), g)));
  }
}

}  // namespace wq::app
