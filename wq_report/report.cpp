// The report block: its frame, the world and realm lines, the economy lines and
// the shared entries. The other sections are in report_sections.cpp.
#include "wq_report/report.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "wq_base/number_items.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_text.h"
#include "wq_sim/bots/nation_build.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"

namespace wq::report {

using sim::Match;
using sim::UnitKind;

namespace {

constexpr usize TOP_ROWS = 8;
constexpr std::array<std::string_view, 3> REPORT_KIND_NAMES{"Human", "Bot", "Nation"};

// Seated and living realms other than Nobody: the realms the research and lab
// lines count.
bool report_counted(const sim::Realm& r) { return r.id != 0 && r.alive && r.seated; }

f64 land_percent(const Match& m, u16 realm) { return sim::realm_land_percent(m, realm).percent; }

// The research tree in its listed order (the bit numbers differ).
constexpr std::array<sim::TechId, sim::TECH_COUNT> RESEARCH_TREE{
    sim::TechId::Enrichment,   sim::TechId::Rocketry,      sim::TechId::Aviation,       sim::TechId::Logistics,
    sim::TechId::Engineering,  sim::TechId::WarningShots,  sim::TechId::Thermonuclear,  sim::TechId::Satellites,
    sim::TechId::AntiSatellite, sim::TechId::JetAge,       sim::TechId::Fortification,  sim::TechId::Mirv,
    sim::TechId::LaserSatellite, sim::TechId::Propaganda,  sim::TechId::Wanderburg,     sim::TechId::Heritage};

// The heritage table's order.
constexpr std::array<sim::Culture, 6> HERITAGE_ORDER{sim::Culture::Egypt,  sim::Culture::Switzerland,
                                                     sim::Culture::Poland, sim::Culture::Greece,
                                                     sim::Culture::Usa,    sim::Culture::NorthKorea};

f64 income_a_minute(const sim::Realm& r) { return sim::income_per_minute(r.workers, r.kind); }

// Two characters: blanks without a live Wanderburg, "F " with one, "F" and the
// count with more.
std::string wanderburg_mark(u32 count) {
  if (count == 0) return "  ";
  if (count == 1) return "F ";
  return fmt::format("F{}", count);
}

}  // namespace

// ---------------------------------------------------------------- entries

std::vector<std::string> heritage_census(const Match& m, sim::TechId heritage) {
  std::vector<std::string> out;
  for (const sim::Culture c : HERITAGE_ORDER) {
    u32 n = 0;
    for (const sim::Realm& r : m.players) n += report_counted(r) && r.culture == c && knows_research(m, r.id, heritage) ? 1 : 0;
    out.push_back(fmt::format("{} {}", sim::culture_heritage(c)->name, n));
  }
  return out;
}

std::vector<std::string> research_census_entries(const Match& m) {
  std::vector<std::string> out;
  for (const sim::TechId tech : RESEARCH_TREE) {
    if (tech == sim::TechId::Heritage) {
      out.push_back(fmt::format("{}", fmt::join(heritage_census(m, tech), ", ")));
      continue;
    }
    u32 n = 0;
    for (const sim::Realm& r : m.players) n += report_counted(r) && knows_research(m, r.id, tech) ? 1 : 0;
    out.push_back(fmt::format("{} {}", sim::research_project_name(tech, sim::Culture::None), n));
  }
  return out;
}

std::optional<SavingGoal> nation_saving_goal(const Match& m, u16 realm) {
  if (!is_nation(m, realm) || m.players[realm].outsider) return std::nullopt;
  const bool hostile = sim::has_foreign_land_neighbour(m, realm, sim::land_neighbours(m, realm));
  const std::optional<sim::SavingsGoal> goal = sim::savings_goal(m, realm, hostile);
  if (!goal) return std::nullopt;
  return SavingGoal{realm, goal->kind, goal->amount};
}

std::string saving_goals_line(const Match& m, usize candidates, std::span<const SavingGoal> savers) {
  const std::vector<std::string> listed = saving_goal_entry(savers, TOP_ROWS, m);
  return fmt::format("saving goals: {} of {} nations saving now{}\n", savers.size(), candidates,
                     savers.empty() ? std::string() : fmt::format(": {}", fmt::join(listed, ", ")));
}

std::string units_label(const Match& m, const std::optional<std::span<const QueueSize>>& queues) {
  const u64 live = static_cast<u64>(std::count_if(m.units.begin(), m.units.end(), [](const sim::Unit& u) { return u.alive; }));
  std::string text = fmt::format("units {} ({} alive) {}", m.units.size(), live, queues ? nonzero_counts_line(*queues) : "");
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.pop_back();
  return text;
}

// ---------------------------------------------------------------- section 1

void append_standings_lines(std::string& out, const Match& m) {
  const std::vector<u16> standings = sim::standings_realm_ids(m);
  u64 alive = 0, tiles = 0, live = 0;
  for (const sim::Realm& r : m.players) {
    if (r.id != 0 && r.alive) alive += 1;
    tiles += r.tiles;
  }
  std::map<u16, u32> fortresses;
  for (const sim::Unit& u : m.units) {
    if (!u.alive) continue;
    live += 1;
    if (u.kind == UnitKind::Fortress) fortresses[u.owner] += 1;
  }
  out += fmt::format("players {}, alive {}, land owned {}%, units {}, attacks {}, fallout {}\n", m.players.size() - 1,
                     alive, fmt_fixed(static_cast<f64>(tiles) * 100.0 / static_cast<f64>(m.map->land_tiles), 1), live,
                     m.attacks.size(), m.fallout_tiles);
  for (usize i = 0; i < standings.size() && i < TOP_ROWS; ++i) {
    const sim::Realm& r = m.players[standings[i]];
    const auto f = fortresses.find(r.id);
    out += fmt::format("  {} {} {}%  troops {}  gold {}  {}\n", pad(r.name, 28, true),
                       wanderburg_mark(f != fortresses.end() ? f->second : 0), pad(fmt_fixed(land_percent(m, r.id), 2), 6, false),
                       pad(fmt_fixed(r.troops, 0), 9, false), pad(fmt_fixed(r.gold, 0), 10, false),
                       REPORT_KIND_NAMES[static_cast<usize>(r.kind)]);
  }
}

void append_world_lines(std::string& out, const Match& m, const RunStats& s) {
  append_standings_lines(out, m);
  const std::vector<u16> standings = sim::standings_realm_ids(m);
  std::map<std::string_view, u64> by_kind;
  for (const sim::Unit& u : m.units) {
    if (u.alive) by_kind[sim::unit_kind_display_name(u.kind)] += 1;
  }
  std::vector<std::string> held;
  for (const u16 id : standings) held.push_back(fmt::format("{} {}%", m.players[id].name, fmt_fixed(land_percent(m, id), 2)));
  out += fmt::format("land held: {}\n", fmt::join(held, ", "));

  const auto& e = s.encircled;
  out += fmt::format(
      "encircled: {} pockets, {} tiles, {} realms taken whole (tribes {}/{}/{}, nations {}/{}/{}, humans {}/{}/{})\n",
      e[0].pockets + e[1].pockets + e[2].pockets, e[0].tiles + e[1].tiles + e[2].tiles,
      e[0].taken_whole + e[1].taken_whole + e[2].taken_whole, e[0].pockets, e[0].tiles, e[0].taken_whole,
      e[1].pockets, e[1].tiles, e[1].taken_whole, e[2].pockets, e[2].tiles, e[2].taken_whole);
  for (const Pocket& p : s.largest_pockets) {
    out += fmt::format("  {} tiles of {} to {} at {}, tick {} ({})\n", p.tiles, listed_realm_name(m, p.victim),
                       listed_realm_name(m, p.by), tile_position(m, p.at), p.tick, clock_text(p.tick));
  }
  const u64 rails = m.rails.size();
  const u64 rails_to_airports = static_cast<u64>(std::count_if(m.rails.begin(), m.rails.end(), [&m](const sim::Rail& rail) {
    const auto airport = [&m](u32 slot) { return slot < m.units.size() && m.units[slot].kind == UnitKind::Airport; };
    return airport(rail.from) || airport(rail.to);
  }));
  out += fmt::format("units by kind: {}; rails {}\n", map_form(by_kind), rails);
  out += fmt::format("trains: {} stops, {} of them at airports; rails to an airport {}\n", s.train_stops,
                     s.train_stops_at_airports, rails_to_airports);

  u64 known = 0;
  std::vector<f64> gold;
  std::map<u32, u64> lab_power;
  u64 researching = 0, realms = 0;
  for (const sim::Realm& r : m.players) {
    if (!report_counted(r)) continue;
    realms += 1;
    for (const sim::TechId t : RESEARCH_TREE) known += knows_research(m, r.id, t) ? 1 : 0;
    gold.push_back(r.gold);
    lab_power[sim::count_labs(m, r.id)] += 1;
    if (r.id < m.realm_rules.size() && m.realm_rules[r.id].current != sim::NO_BYTE) researching += 1;
  }
  out += fmt::format("research: {} projects finished, {} known in total; who knows what: {}\n", s.projects_finished,
                     known, fmt::join(research_census_entries(m), ", "));
  sort_samples(gold);
  const f64 median = gold.empty() ? 0.0 : gold[gold.size() / 2];
  const f64 richest = gold.empty() ? 0.0 : gold.back();
  out += fmt::format("labs: median gold {}M, richest {}M, lab power {}, {} of {} researching now\n",
                     fmt_fixed(median / 1'000'000.0, 1), fmt_fixed(richest / 1'000'000.0, 1), map_form(lab_power),
                     researching, realms);

  std::map<std::string_view, u64> orbit;
  for (const sim::Unit& u : m.units) {
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!u.alive || u.kind != UnitKind::Satellite || sat == nullptr) continue;
    orbit[sat->kind == sim::SatKind::Laser ? "Laser Satellite" : "Propaganda Satellite"] += 1;
  }
  out += fmt::format("orbit now: {}\n", map_form(orbit));
  out += fmt::format("space: {} satellites up, {} shot down, {} laser strikes, {} beams, {} fortresses\n",
                     s.satellites_up, s.satellites_shot_down, s.laser_strikes, s.beams, live_units_of(m, UnitKind::Fortress));
}

// ---------------------------------------------------------------- section 5

void append_economy_lines(std::string& out, const Match& m, const RunStats& s) {
  const std::vector<u16> standings = sim::standings_realm_ids(m);
  EarnedGold world;
  for (const auto& [id, g] : s.earned) {
    world.income += g.income;
    world.trade += g.trade;
    world.planes += g.planes;
    world.trains += g.trains;
    world.conquest += g.conquest;
    world.captured += g.captured;
  }
  out += fmt::format(
      "gold earned (world): income {} trade {} planes {} trains {} conquest {} captured-structure value {} "
      "(Wanderburgs apart: {} taken)\n",
      report_amount(world.income), report_amount(world.trade), report_amount(world.planes), report_amount(world.trains),
      report_amount(world.conquest), report_amount(world.captured), s.wanderburgs_taken);
  for (usize i = 0; i < standings.size() && i < TOP_ROWS; ++i) {
    const auto it = s.earned.find(standings[i]);
    const EarnedGold g = it != s.earned.end() ? it->second : EarnedGold{};
    out += fmt::format("  {} earned: income {} trade {} planes {} trains {} conquest {} captured {}\n",
                       pad(m.players[standings[i]].name, 20, true), report_amount(g.income), report_amount(g.trade),
                       report_amount(g.planes), report_amount(g.trains), report_amount(g.conquest), report_amount(g.captured));
  }

  std::vector<std::string> structures, launches, satellites;
  for (const auto& [kind, amount] : s.spent_by_kind) {
    if (sim::is_building_kind(kind))
      structures.push_back(fmt::format("{} {}", sim::unit_kind_display_name(kind), report_amount(amount)));
  }
  constexpr std::array<std::string_view, 4> WARHEADS{"atom", "hydrogen", "MIRV", "warhead"};
  for (usize k = 0; k < WARHEADS.size(); ++k) {
    if (s.launch_spent_by_kind[k] > 0.0)
      launches.push_back(fmt::format("{} {}", WARHEADS[k], report_amount(s.launch_spent_by_kind[k])));
  }
  for (const auto& [kind, amount] : s.launch_spent) {
    satellites.push_back(fmt::format("{} {}", kind == sim::SatKind::Laser ? "Laser Satellite" : "Propaganda Satellite",
                                     report_amount(amount)));
  }
  out += fmt::format(
      "gold spent by kind: structures [{}], nuke launches [{}], satellites [{}], fortress refits {}, research fees {}\n",
      fmt::join(structures, ", "), fmt::join(launches, ", "), fmt::join(satellites, ", "),
      report_amount(s.fortress_refit_spent), report_amount(s.research_fees));

  // Saving candidates: living, seated tribes and nations, in id order.
  std::vector<u16> candidates;
  std::vector<SavingGoal> savers;
  std::map<u16, SavingGoal> goal_of;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || !r.alive || !r.seated || r.kind == sim::RealmKind::Player) continue;
    candidates.push_back(r.id);
    if (const auto g = nation_saving_goal(m, r.id)) {
      savers.push_back(*g);
      goal_of[r.id] = *g;
    }
  }
  out += saving_goals_line(m, candidates.size(), savers);

  std::vector<u16> earners;
  u64 tribes = 0;
  for (const u16 id : standings) {
    if (m.players[id].kind == sim::RealmKind::Tribe)
      tribes += 1;
    else
      earners.push_back(id);
  }
  if (!standings.empty()) {
    const sim::Realm& leader = m.players[standings[0]];
    const u16 top = sim::top_earner(m, earners.empty() ? standings[0] : earners[0],
                                    earners.empty() ? std::span<const u16>{} : std::span<const u16>(earners).subspan(1));
    std::vector<f64> incomes;
    for (const u16 id : earners) incomes.push_back(income_a_minute(m.players[id]));
    std::stable_sort(incomes.begin(), incomes.end());
    out += fmt::format("income a minute (workers): land leader {} {}, top earner {} {}, median realm {}\n", leader.name,
                       report_amount(income_a_minute(leader)), m.players[top].name,
                       report_amount(income_a_minute(m.players[top])),
                       report_amount(incomes.empty() ? 0.0 : incomes[incomes.size() / 2]));
  }

  std::vector<f64> minutes;
  std::vector<std::string> over;
  u64 no_goal = 0;
  for (const u16 id : earners) {
    const f64 in_hand = sim::gold_in_minutes(m, id);
    minutes.push_back(in_hand);
    if (!(in_hand > 10.0)) continue;
    const auto g = goal_of.find(id);
    std::string goal = "no goal";
    if (g != goal_of.end())
      goal = fmt::format("saving for {} {}", sim::unit_kind_display_name(g->second.kind), report_amount(g->second.amount));
    else
      no_goal += 1;
    over.push_back(fmt::format("{} {} min ({})", m.players[id].name, fmt_fixed(in_hand, 1), goal));
  }
  std::stable_sort(minutes.begin(), minutes.end());
  out += fmt::format(
      "gold in hand: median realm {} min of its own income; {} over 10 min [{}], {} of them with no goal; {} tribes "
      "apart\n",
      fmt_fixed(minutes.empty() ? 0.0 : minutes[minutes.size() / 2], 1), over.size(), fmt::join(over, ", "), no_goal,
      tribes);

  const std::vector<u32> levels = sim::city_levels_by_realm(m);
  u32 world_levels = 0, most = 0;
  u16 most_realm = 0;
  for (const u16 id : earners) {
    const u32 l = id < levels.size() ? levels[id] : 0;
    world_levels += l;
    if (most_realm == 0 || l >= most) {
      most = l;
      most_realm = id;
    }
  }
  out += fmt::format("city levels held: world {}{}; next MIRV {} ({} launched)\n", world_levels,
                     earners.empty() ? std::string() : fmt::format(", most {} {}", m.players[most_realm].name, most),
                     report_amount(sim::nuke_price(m, 0, sim::NukeKind::Mirv)), m.mirvs_fired);
}

// ---------------------------------------------------------------- the block

void write_report_block(std::string& out, const Match& m, const RunStats& s, const WanderburgTally& wanderburgs) {
  append_world_lines(out, m, s);
  append_air_lines(out, m, s);
  air_idle_report(out, s.air_idle);
  append_airlift_lines(out, s);
  append_economy_lines(out, m, s);
  append_nuclear_lines(out, m, s);
  append_navy_lines(out, m, s);
  append_conduct_lines(out, m, s);
  wanderburg_report(out, m, wanderburgs);
}

// ---------------------------------------------------------------- end of the run

std::map<std::pair<u16, u16>, u32> air_station_planes(const Match& m) {
  std::map<std::pair<u16, u16>, u32> sums;
  for (const sim::Unit& u : m.units) {
    const auto* job = on_station_job(u);
    if (job == nullptr) continue;
    const auto a = std::find_if(m.attacks.begin(), m.attacks.end(),
                                [job](const sim::AttackState& x) { return x.id == job->attack && !x.finished; });
    if (a == m.attacks.end()) continue;
    const u16 foe = a->attacker == u.owner ? a->target : a->attacker;
    sums[{u.owner, foe}] += u.data.get_if<sim::UnitData::Fighter>()->planes;
  }
  return sums;
}

void air_on_station_report(std::string& out, const Match& m) {
  const std::vector<AirStationPair> pairs = air_station_pairs(air_station_planes(m));
  if (pairs.empty()) return;
  out += fmt::format("air on station at tick {}: {}\n", m.tick, air_station_text(pairs, m));
}

namespace {

// The first tile of the row 30 above the tile's (or of the top row).
u32 rows_start(const Match& m, u32 tile) {
  const u32 w = m.map->width;
  return static_cast<u32>(std::max<i64>(static_cast<i64>(tile / w) - 30, 0)) * w;
}

// Some tile from `it` on, up to the row 30 below the tile's, lies within 30 tiles of it.
template <class It>
bool near_from(const Match& m, It it, It last, u32 tile) {
  const u32 w = m.map->width, h = m.map->height;
  const i64 x = tile % w, y = tile / w;
  const u64 end = static_cast<u64>(std::min<i64>(y + 31, h)) * w;
  for (; it != last && *it < end; ++it) {
    const i64 dx = static_cast<i64>(*it % w) - x, dy = static_cast<i64>(*it / w) - y;
    if (dx * dx + dy * dy <= 900) return true;
  }
  return false;
}

}  // namespace

bool tile_near_set(const Match& m, const std::set<u32>& tiles, u32 tile) {
  return near_from(m, tiles.lower_bound(rows_start(m, tile)), tiles.end(), tile);
}

bool tile_near_set(const Match& m, const sim::TileSet& tiles, u32 tile) {
  return near_from(m, std::lower_bound(tiles.begin(), tiles.end(), rows_start(m, tile)), tiles.end(), tile);
}

}  // namespace wq::report
