#include "wq_report/report_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_report/report.h"
#include "wq_report/report_text.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/fronts.h"

namespace wq::report {

using sim::Match;

namespace {

constexpr std::array<std::string_view, 4> RAIN_BUCKETS{"leader", "top quarter", "middle half", "bottom quarter"};

}  // namespace

// ---------------------------------------------------------------- orders

void order_troop_train_groups(std::vector<TroopTrainLine>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const TroopTrainLine& a, const TroopTrainLine& b) {
    return a.culture != b.culture ? a.culture < b.culture : a.heritage < b.heritage;
  });
}

void order_air_on_station(std::vector<AirStationPair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const AirStationPair& a, const AirStationPair& b) {
    if (a.planes != b.planes) return a.planes > b.planes;
    return a.realm != b.realm ? a.realm < b.realm : a.foe < b.foe;
  });
}

void order_neighbour_targets(std::vector<NeighbourTarget>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const NeighbourTarget& a, const NeighbourTarget& b) {
    const std::strong_ordering troops = std::strong_order(a.troops, b.troops);
    return troops != 0 ? troops < 0 : a.realm < b.realm;
  });
}

void order_hud_script(std::vector<HudScriptEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const HudScriptEntry& a, const HudScriptEntry& b) { return a.tick < b.tick; });
}

void sort_encirclements(std::vector<Pocket>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Pocket& a, const Pocket& b) { return a.tiles > b.tiles; });
}

void keep_largest_encirclements(std::vector<Pocket>& list, const Pocket& added) {
  list.push_back(added);
  sort_encirclements(list);
  if (list.size() > LARGEST_ENCIRCLEMENTS) list.resize(LARGEST_ENCIRCLEMENTS);
}

void sort_samples(std::vector<f64>& samples) {
  for (const f64 v : samples) {
    if (std::isnan(v)) panic("a report sample is not a number");
  }
  std::stable_sort(samples.begin(), samples.end());
}

std::map<u16, RealmSnapshotEntry> realm_snapshot(const Match& m, usize skip) {
  std::vector<std::pair<u16, RealmSnapshotEntry>> entries;
  for (usize i = skip; i < m.players.size(); ++i) {
    const sim::Realm& r = m.players[i];
    entries.push_back({r.id, {static_cast<u8>(r.culture), static_cast<u8>(r.kind)}});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<u16, RealmSnapshotEntry> out;
  for (const auto& [id, entry] : entries) out[id] = entry;
  return out;
}

// ---------------------------------------------------------------- entries

std::vector<std::string> air_station_entry(std::span<const AirStationPair> pairs, usize limit, const Match& m) {
  std::vector<std::string> out;
  for (usize i = 0; i < pairs.size() && i < limit; ++i) {
    out.push_back(fmt::format("{} over {} {}", listed_realm_name(m, pairs[i].realm), listed_realm_name(m, pairs[i].foe),
                              pairs[i].planes));
  }
  return out;
}

std::vector<std::string> saving_goal_entry(std::span<const SavingGoal> goals, usize limit, const Match& m) {
  std::vector<std::string> out;
  for (usize i = 0; i < goals.size() && i < limit; ++i) {
    const SavingGoal& g = goals[i];
    out.push_back(fmt::format("{} {} ({})", listed_realm_name(m, g.realm), sim::unit_kind_display_name(g.kind),
                              report_amount(g.amount)));
  }
  return out;
}

std::vector<std::string> mirv_rain_entry(std::span<const MirvRain> rains, const Match& m) {
  std::vector<std::string> out;
  for (const MirvRain& r : rains) {
    const usize bucket = static_cast<usize>(r.tier);
    if (bucket >= RAIN_BUCKETS.size()) panic(fmt::format("a MIRV rain of standing bucket {}", bucket));
    out.push_back(fmt::format("{} ({}) {} placed, {} stopped, {} burst on it: {} of {} troops ({}%)",
                              listed_realm_name(m, r.target), RAIN_BUCKETS[bucket], r.placed, r.stopped, r.warheads,
                              report_amount(r.killed), report_amount(r.troops),
                              fmt_fixed(r.killed * 100.0 / std::max(r.troops, 1.0), 0)));
  }
  return out;
}

std::string pick_line_text(u8 pick, const std::pair<u32, u32>& counts) {
  const std::string_view name =
      pick < sim::PICK_KIND_COUNT ? sim::pick_display_name(static_cast<sim::PickKind>(pick)) : std::string_view("?");
  return counts.second == 0 ? fmt::format("{} {}", name, counts.first)
                            : fmt::format("{} {} ({} reserved)", name, counts.first, counts.second);
}

std::vector<std::string> pick_tally_entries(const PickTally& tally) {
  std::vector<std::string> out;
  for (const auto& [pick, counts] : tally) out.push_back(pick_line_text(pick, counts));
  return out;
}

std::vector<std::string> pick_count_lines(const PickTally& tally) { return pick_tally_entries(tally); }

std::vector<Side> match_sides(const Match& m) {
  const sim::Settings& s = m.settings;
  const u32 teams = s.vs_ai ? 2 : s.teams;
  std::vector<Side> out;
  for (u32 t = 0; t < teams; ++t) out.push_back({.team = true, .id = static_cast<u16>(t), .land = 0});
  const bool own_nations = s.vs_ai || (s.teams > 0 && !s.team_of.empty());
  for (usize i = 1; i < m.players.size(); ++i) {
    const u16 id = m.players[i].id;
    if (id >= m.players.size() || m.players[id].outsider) continue;
    const sim::Realm& r = m.players[id];
    if (r.in_team) {
      if (r.team < teams) out[r.team].land += r.tiles;
    } else if (own_nations && r.kind == sim::RealmKind::Nation) {
      out.push_back({.team = false, .id = id, .land = r.tiles});
    }
  }
  return out;
}

// ---------------------------------------------------------------- collections
// The collections only read the match and the lists they are given.

std::vector<AirStationPair> air_station_pairs(const std::map<std::pair<u16, u16>, u32>& planes) {
  std::vector<AirStationPair> pairs;
  for (const auto& [key, sum] : planes) pairs.push_back({key.first, key.second, sum});
  order_air_on_station(pairs);
  return pairs;
}

std::string air_station_text(std::span<const AirStationPair> pairs, const Match& m) {
  return fmt::format("{}", fmt::join(air_station_entry(pairs, 8, m), ", "));
}

std::optional<i64> nearest_front_distance(const Match& m, u16 realm, u32 tile) {
  const u32 w = m.map->width;
  const i64 x = tile % w, y = tile / w;
  std::optional<i64> best;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || (a.attacker != realm && a.target != realm)) continue;
    for (const u32 t : sim::front_rows_near(*m.map, a.front, tile, 30)) {
      const i64 dx = static_cast<i64>(t % w) - x, dy = static_cast<i64>(t / w) - y;
      const i64 d = dx * dx + dy * dy;
      if (d <= 900 && (!best || d < *best)) best = d;
    }
  }
  return best;
}

std::vector<FrontCentreEntry> running_front_centres(const Match& m) {
  std::vector<FrontCentreEntry> out;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 1.0 || a.target == 0) continue;
    if (const auto c = sim::attack_front_centre(m, a)) out.push_back({a.attacker, a.target, c->x, c->y});
  }
  return out;
}

std::vector<std::pair<u16, u32>> fortress_sites(const Match& m) {
  std::vector<std::pair<u16, u32>> out;
  for (const sim::Unit& u : m.units) {
    if (u.alive && u.kind == sim::UnitKind::Fortress) out.push_back({u.owner, u.tile});
  }
  return out;
}

bool front_near_tile(const Match& m, const sim::AttackState& attack, u32 tile) { return tile_near_set(m, attack.front, tile); }

std::vector<u16> opponents_near(const Match& m, u16 realm, u32 tile) {
  std::vector<u16> out;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0 || (a.attacker != realm && a.target != realm)) continue;
    if (front_near_tile(m, a, tile)) out.push_back(a.attacker == realm ? a.target : a.attacker);
  }
  return out;
}

std::vector<std::pair<u16, u32>> due_entries(const std::map<u16, u32>& ticks, u32 now) {
  std::vector<std::pair<u16, u32>> out;
  for (const auto& [realm, tick] : ticks)
    if (tick < now) out.push_back({realm, tick});
  return out;
}

std::vector<f32> order_candidates(std::vector<f32> candidates, f32 preferred) {
  // The IEEE total order: a candidate whose distance is not a number goes last.
  std::ranges::stable_sort(candidates, [preferred](f32 a, f32 b) {
    return std::strong_order(std::abs(a - preferred), std::abs(b - preferred)) < 0;
  });
  return candidates;
}

std::vector<NukeBlast> nuke_blasts(std::span<const sim::Event> events) {
  std::vector<NukeBlast> out;
  for (const sim::Event& e : events)
    if (const auto* x = e.get_if<sim::events::NukeExploded>()) out.push_back({x->tile, static_cast<f64>(x->radius)});
  return out;
}

// ---------------------------------------------------------------- run helpers

std::string with_line_break(std::string text) {
  text += '\n';
  return text;
}

void append_seat_orders(std::vector<sim::Intent>& orders, std::vector<sim::Action> actions, u16 realm) {
  for (sim::Action& a : actions) orders.push_back({realm, std::move(a)});
}

std::vector<std::string> realm_pair_names(std::span<const std::optional<std::pair<u16, u16>>> pairs, const Match& m) {
  const auto name = [&m](u16 realm) {
    return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
  };
  std::vector<std::string> out;
  for (const std::optional<std::pair<u16, u16>>& p : pairs)
    if (p) out.push_back(fmt::format("{} ({})", name(p->first), name(p->second)));
  return out;
}

std::vector<std::string> realm_names(std::span<const u16> realms, const Match& m) {
  std::vector<std::string> out;
  out.reserve(realms.size());
  for (const u16 realm : realms) out.push_back(realm < m.players.size() ? m.players[realm].name : std::string("?"));
  return out;
}

std::vector<sim::Breach> fortress_orders_in_force(const Match& m) {
  std::vector<sim::Breach> out;
  for (const sim::Breach& b : m.space->breaches)
    if (m.tick < b.ends && sim::fortress_command_ready(m, b)) out.push_back(b);
  return out;
}

std::vector<u16> team_members(const Match& m, u32 team) {
  std::vector<u16> out;
  for (usize id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (r.in_team && r.team == team) out.push_back(static_cast<u16>(id));
  }
  return out;
}

std::vector<u16> unsided_realms(const Match& m) {
  const sim::Settings& s = m.settings;
  std::vector<u16> out;
  for (usize id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    bool listed = true;
    if (r.outsider) {
      listed = true;
    } else if (r.in_team) {
      listed = false;
    } else if (s.vs_ai || (s.teams != 0 && !s.team_of.empty())) {
      listed = r.kind != sim::RealmKind::Nation;
    }
    if (listed) out.push_back(static_cast<u16>(id));
  }
  return out;
}

std::vector<std::string> tile_coordinate_texts(std::span<const u32> tiles, usize skip, u32 map_width) {
  std::vector<std::string> out;
  if (skip >= tiles.size()) return out;
  out.reserve(tiles.size() - skip);
  for (usize i = skip; i < tiles.size(); ++i) out.push_back(fmt::format("({}, {})", tiles[i] % map_width, tiles[i] / map_width));
  return out;
}

std::vector<std::string> census_pair_lines(const std::map<std::pair<std::string, std::string>, u32>& census) {
  std::vector<std::string> out;
  out.reserve(census.size());
  for (const auto& [key, count] : census) out.push_back(fmt::format("{} \"{}\" {}", key.first, key.second, count));
  return out;
}

}  // namespace wq::report
