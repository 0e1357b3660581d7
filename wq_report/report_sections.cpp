// The report block's sections on the air war, the airlift and boats, nuclear
// results and SAMs, the navy, and the attacks and the nations' conduct.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_report/report.h"
#include "wq_report/report_text.h"
#include "wq_report/run_stats.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/research.h"

namespace wq::report {

using sim::Match;
using sim::UnitKind;

namespace {

constexpr std::array<std::string_view, 4> WARHEADS{"atom", "hydrogen", "MIRV", "warhead"};
constexpr std::array<std::string_view, 4> TIERS{"leader", "top quarter", "middle half", "bottom quarter"};
constexpr usize BLOCKADE_LINES = 4;

std::string f(f64 v, int decimals) { return fmt_fixed(v, decimals); }

u32 sam_level(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

f64 own_sam_reach(u32 level) { return 170.0 - 480.0 / static_cast<f64>(std::max<u32>(level, 1) + 5); }

bool level2_asat_sam(const Match& m, const sim::Unit& u) {
  if (!u.alive || u.kind != UnitKind::SamLauncher) return false;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  if (s == nullptr || s->level < 2 || s->pending != 0) return false;
  return knows_research(m, u.owner, sim::TechId::AntiSatellite);
}

// tile_distance(a, b) <= reach, the square root taken only within a tile of the
// edge: the squared distance decides every other pair the same way, the
// simulation's square root being far closer than a tile to the true one.
bool within_reach(const Match& m, u32 a, u32 b, f64 reach) {
  const u32 w = m.map->width;
  const i64 dx = static_cast<i64>(a % w) - static_cast<i64>(b % w);
  const i64 dy = static_cast<i64>(a / w) - static_cast<i64>(b / w);
  const f64 squared = static_cast<f64>(dx * dx + dy * dy);
  if (squared > (reach + 1.0) * (reach + 1.0)) return false;
  if (reach >= 1.0 && squared < (reach - 1.0) * (reach - 1.0)) return true;
  return tile_distance(m, a, b) <= reach;
}

}  // namespace

// ---------------------------------------------------------------- section 2

void append_air_lines(std::string& out, const Match& m, const RunStats& s) {
  out += fmt::format("nuclear: {} reactors, {} silos, {} warheads delivered, {} lost on the way, {} launched, {} meltdowns\n",
                     live_units_of(m, UnitKind::Reactor), live_units_of(m, UnitKind::MissileSilo), s.warheads_delivered,
                     s.warheads_lost, s.nukes_launched, s.meltdowns);
  out += fmt::format(
      "air: {} SAM shots, {} hits, {} planes lost, {} flights downed, {} cargo planes shot down, cover on {} "
      "attack-ticks averaging {}\n",
      s.sam_shots_planes, s.sam_hits_planes, s.planes_lost, s.flights_downed, s.cargo_planes_shot_down,
      s.cover_attack_ticks, f(mean_or_0(s.cover_sum, s.cover_attack_ticks), 2));
  const auto& c = s.side_cover;
  const std::string pace = s.focused_attack_ticks != 0
                               ? f(s.focused_air_pace_sum / static_cast<f64>(s.focused_attack_ticks), 4)
                               : std::string("none");
  out += fmt::format(
      "air focus: planes lost {} to SAMs, {} in dogfights; mean own-side cover on focused fronts {} over {} "
      "side-ticks, on the focusing realm's other fronts {} over {}, with no focus {} over {}; sweeps {} "
      "flight-seconds, contested {} airport-seconds; bomber sorties {} launched, {} hit, {} down; focused mean combat "
      "air pace {} over {} attack-ticks\n",
      s.planes_lost_to_sams, s.planes_lost - s.planes_lost_to_sams, f(mean_or_0(c[0].cover_sum, c[0].side_ticks), 2),
      c[0].side_ticks, f(mean_or_0(c[1].cover_sum, c[1].side_ticks), 2), c[1].side_ticks,
      f(mean_or_0(c[2].cover_sum, c[2].side_ticks), 2), c[2].side_ticks,
      f(static_cast<f64>(s.sweep_fighter_ticks) / 10.0, 1), f(static_cast<f64>(s.contested_airport_ticks) / 10.0, 1),
      s.bombers_launched, s.bombers_hit, s.bombers_down, pace, s.focused_attack_ticks);
  out += fmt::format(
      "air fronts: fronts in reach with no wing on station while their realm had a free wing: {}% of front-ticks ({}% "
      "past a push's first 10 s, over {} side-ticks); planes on station past need: {} (mean)\n",
      f(percent_or_0(s.fronts_unserved, s.fronts_in_reach), 0),
      f(percent_or_0(s.fronts_unserved_late, s.fronts_in_reach_late), 0), s.fronts_in_reach_late,
      f(mean_or_0(s.planes_past_need_sum, s.station_samples), 1));
  out += fmt::format("air stock: fighters in the hangar {}% of all, {}% at airports with a front of their realm's in reach\n",
                     f(s.all_planes > 0.0 ? s.hangar_planes * 100.0 / s.all_planes : 0.0, 0),
                     f(s.front_all_planes > 0.0 ? s.front_hangar_planes * 100.0 / s.front_all_planes : 0.0, 0));
}

// ---------------------------------------------------------------- section 4

void append_airlift_lines(std::string& out, const RunStats& s) {
  out += fmt::format(
      "airlift: {} drops launched, {} refused, {} SAM cuts, {} landed, {} sent home; airheads {} raised, {} "
      "reinforced, {} linked up ({} within 120 s), {} lost to a taken tile, {} bombed\n",
      s.drops_launched, s.airlift_refused, s.airlift_sam_cuts, s.airlift_landed, s.airlift_sent_home,
      s.airheads_raised, s.airheads_reinforced, s.airheads_linked, s.airheads_linked_fast, s.airheads_lost,
      s.airheads_bombed);
  u64 outlived = 0, ticks = 0, tiles = 0;
  u32 most = 0;
  for (const auto& [id, l] : s.landing_attacks) {
    outlived += l.ticks > 1 ? 1 : 0;
    ticks += l.ticks;
    tiles += l.tiles_taken;
    most = std::max(most, l.tiles_taken);
  }
  out += fmt::format(
      "boats: {} landed, {} landing attacks, {} outlived their landing tick, lasting {} ticks on average; {} tiles "
      "taken past the beachheads (at most {} by one)\n",
      s.boats_landed, s.landing_attacks.size(), outlived,
      f(mean_or_0(static_cast<f64>(ticks), static_cast<f64>(s.landing_attacks.size())), 1), tiles, most);
}

// ---------------------------------------------------------------- section 6

void append_nuclear_lines(std::string& out, const Match& m, const RunStats& s) {
  std::vector<std::string> launched, killed, rolls;
  u64 all_rolls = 0, all_hits = 0;
  for (usize k = 0; k < WARHEADS.size(); ++k) {
    if (s.launches_by_kind[k] != 0) launched.push_back(fmt::format("{} {}", WARHEADS[k], s.launches_by_kind[k]));
    if (s.killed_by_kind[k] > 0.0) killed.push_back(fmt::format("{} {}", WARHEADS[k], report_amount(s.killed_by_kind[k])));
    const ShotCount& r = s.sam_shots_bombs[k];
    all_rolls += r.shots;
    all_hits += r.hits;
    if (r.shots != 0) rolls.push_back(fmt::format("{} {}/{}", WARHEADS[k], r.hits, r.shots));
  }
  out += fmt::format(
      "nuke launches by kind: [{}]; population killed by kind: [{}]; SAM rolls at bombs {} ({} hit): [{}]\n",
      fmt::join(launched, ", "), fmt::join(killed, ", "), all_rolls, all_hits, fmt::join(rolls, ", "));

  std::vector<std::string> fates, bursts;
  for (usize k = 0; k < WARHEADS.size(); ++k) {
    if (s.launches_by_kind[k] + s.intercepted_by_kind[k] + s.bursts_by_kind[k] != 0) {
      fates.push_back(fmt::format("{} {} intercepted / {} detonated / {} aborted", WARHEADS[k], s.intercepted_by_kind[k],
                                  s.bursts_by_kind[k], s.aborted_by_kind[k]));
    }
    const u32 n = s.bursts_by_kind[k];
    if (n != 0) {
      bursts.push_back(fmt::format("{} {}% of the army hit, {} a burst", WARHEADS[k],
                                   f(s.burst_share_by_kind[k].sum * 100.0 / n, 1), report_amount(s.killed_by_kind[k] / n)));
    }
  }
  out += fmt::format("nuke fates by kind: [{}]\n", fmt::join(fates, ", "));
  out += fmt::format(
      "bombs' toll: {} SAMs flattened, {} tiles off the realms they fell on; nations launched {} of {} atom and "
      "hydrogen bombs\n",
      s.sams_flattened, report_amount(static_cast<f64>(s.tiles_off_realms)), s.nation_bomb_launches,
      s.launches_by_kind[0] + s.launches_by_kind[1]);
  out += fmt::format(
      "nuke bursts by kind: [{}] (review 4.6's targets: an atom on the median realm 30-45% of its troops, a hydrogen "
      "bomb on the leader 35-50%)\n",
      fmt::join(bursts, ", "));

  std::vector<std::string> per_target;
  for (usize k = 0; k < WARHEADS.size(); ++k) {
    for (usize t = 0; t < TIERS.size(); ++t) {
      u64 n = 0;
      f64 share = 0.0, hit = 0.0, before = 0.0;
      for (const BurstRecord& b : s.bursts) {
        if (static_cast<usize>(b.kind) != k || static_cast<usize>(b.tier) != t) continue;
        n += 1;
        share += b.killed_share;
        hit += b.tiles_lost;
        before += b.tiles_before;
      }
      if (n == 0) continue;
      const f64 c = static_cast<f64>(n);
      per_target.push_back(fmt::format("{} on the {} x{}: {}% of its army, {} of {} tiles", WARHEADS[k], TIERS[t], n,
                                       f(share / c * 100.0, 1), report_amount(hit / c), report_amount(before / c)));
    }
  }
  out += fmt::format("nuke bursts per target: [{}]\n", fmt::join(per_target, "; "));
  out += fmt::format("MIRV splits {}: {} warheads placed on the target's land, {} of them deleted by SAM zones\n",
                     s.mirv_splits, s.mirv_placed, s.mirv_stopped);
  out += fmt::format("MIRV rains: [{}]\n", fmt::join(mirv_rain_entry(s.mirv_rains, m), "; "));
  out += fmt::format(
      "SAM shots by target kind: planes {} ({} hit), bombs {} ({} hit), cargo planes {} ({} hit), satellites {} ({} "
      "hit)\n",
      s.sam_shots_planes, s.sam_hits_planes, all_rolls, all_hits, s.sam_shots_cargo, s.sam_hits_cargo,
      s.sam_shots_satellites, s.sam_hits_satellites);
  out += fmt::format("sam: bombs={} rolls={} third={} twice={} burst={} burst_unshot_covered={} plane_shots={}\n",
                     s.bombs_ended, s.sam_rolls, s.third_party_rolls, s.rolled_twice, s.bombs_burst,
                     s.burst_unshot_covered, s.cargo_plane_shots);
}

// ---------------------------------------------------------------- section 7

std::string short_troop_number(f64 x) {
  std::string s = report_amount(x);
  for (usize at = s.find(".0K"); at != std::string::npos; at = s.find(".0K", at)) s.replace(at, 3, "K");
  return s;
}

std::string troop_train_entry(const TroopTrainLine& t) {
  const sim::HeritageProject* h = sim::culture_heritage(static_cast<sim::Culture>(t.culture));
  return fmt::format("{}{} {} stop{}, {} troops, largest stop {}",
                     t.culture == 0 ? std::string_view("no culture") : sim::culture_name(t.culture),
                     t.heritage && h != nullptr ? fmt::format(" ({})", h->name) : std::string(), t.count,
                     t.count == 1 ? "" : "s", short_troop_number(t.troops_sum), short_troop_number(t.largest));
}

void append_navy_lines(std::string& out, const Match& m, const RunStats& s) {
  const u64 standing = m.navy->blockades.size();
  out += fmt::format(
      "warships: {} afloat, {} ports; {} sunk, {} captured; {} turned home to mend, {} docked, {} mended whole; {} "
      "merchants taken; {} blockades begun, {} standing\n",
      live_units_of(m, UnitKind::Warship), live_units_of(m, UnitKind::Port), s.warships_sunk, s.warships_captured,
      s.warships_turned_home, s.warships_docked, s.warships_mended, s.merchants_taken, s.blockades_begun, standing);
  const f64 launched = s.guard_boats_launched;
  const f64 samples = static_cast<f64>(s.patrol_sample_count);
  out += fmt::format(
      "navy guard: boats {} launched ({}), {} landed ({}, {}%), {} sunk by others ({}, {}%); {} merchants taken; "
      "warships {} bought, {} sunk, {} turned home; {} blockades; patrol distance mean {} max {}, excursion max {}, {} "
      "past its own leash; chasing {}% of the time\n",
      s.guard_boats_launched, report_amount(s.guard_boat_troops_launched), s.guard_boats_landed,
      report_amount(s.guard_boat_troops_landed), f(percent_or_0(s.guard_boats_landed, launched), 0), s.guard_boats_sunk,
      report_amount(s.guard_boat_troops_sunk), f(percent_or_0(s.guard_boats_sunk, launched), 0), s.guard_merchants_taken,
      s.guard_warships_bought, s.guard_warships_sunk, s.guard_warships_turned_home, s.guard_blockades,
      f(mean_or_0(s.patrol_distance_sum, samples), 1), f(s.patrol_distance_max, 1), f(s.patrol_excursion_max, 1),
      f(s.patrol_past_leash_max, 1), f(percent_or_0(static_cast<f64>(s.patrol_chasing), samples), 1));

  std::vector<TroopTrainLine> lines = s.troop_trains;
  order_troop_train_groups(lines);
  std::vector<std::string> items;
  for (const TroopTrainLine& l : lines) items.push_back(troop_train_entry(l));
  out += fmt::format("troop trains: {}\n", items.empty() ? std::string("none") : fmt::format("{}", fmt::join(items, "; ")));
  usize listed = 0;
  for (const auto& [port, by] : m.navy->blockades) {
    if (listed++ == BLOCKADE_LINES) break;
    const u16 holder = port < m.tile_owner.size() ? m.tile_owner[port] : 0;
    out += fmt::format("  blockade: {}'s port at {} by {}\n", listed_realm_name(m, holder), tile_position(m, port),
                       listed_realm_name(m, by));
  }
}

// ---------------------------------------------------------------- section 8

void append_conduct_lines(std::string& out, const Match& m, const RunStats& s) {
  out += fmt::format("attacks: {} started, {} retreated, {} collided head-on\n", s.attacks_started, s.attacks_retreated,
                     s.attacks_collided);
  std::vector<std::string> victims;
  for (const auto& [id, n] : s.beams_by_victim) victims.push_back(fmt::format("{} {}", listed_realm_name(m, id), n));
  out += fmt::format("propaganda beams: {} total, by victim [{}]\n", s.beams, fmt::join(victims, ", "));
  out += fmt::format(
      "propaganda beams: {} told {} s ahead, {} from Auto by players' craft, {} from Auto by nations', {} martial law\n",
      s.beams_told_ahead, 15, s.beams_auto_players, s.beams_auto_nations, s.martial_laws);
  out += fmt::format("propaganda beams: {} landed on another realm within 10 s of the one before\n",
                     s.beams_switched_victim);
  out += fmt::format("combat shape: mean pressed front {} over {} attack-ticks, {} tile-ticks at the swing cap\n",
                     f(mean_or_0(s.pressed_front_sum, s.attack_ticks), 1), s.attack_ticks, s.swing_capped_tile_ticks);
  out += fmt::format(
      "laser runs: {} told, {} landed, {} intercepted, {} called off, {} still to fire; {} craft strikes nobody was "
      "told of\n",
      s.runs_told, s.runs_landed, s.runs_intercepted, s.runs_called_off, s.laser_runs.size(), s.strikes_untold);
  out += fmt::format(
      "runs called off: {} re-aimed after the craft's aim lapsed, {} re-aimed with no lapse; with no new aim, {} the "
      "two no longer hostile at the shot, {} nothing to burn\n",
      s.called_off_reaimed_after_lapse, s.called_off_reaimed_no_lapse, s.called_off_no_longer_hostile,
      s.called_off_nothing_to_burn);
  const u64 settled = u64{s.asat_landed} + s.asat_intercepted;
  out += fmt::format(
      "designated runs: {} of {} landed ({} intercepted); on a realm with a level-2 ASAT SAM: {} of {} landed ({}% of "
      "those settled), {} intercepted\n",
      s.designated_landed, s.designated_told, s.designated_intercepted, s.asat_landed, s.asat_told,
      f(settled == 0 ? 0.0 : s.asat_landed * 100.0 / static_cast<f64>(settled), 0), s.asat_intercepted);
  out += fmt::format("craft aims lapsed: {} not hostile any more, {} the ground changed hands\n",
                     s.aims_lapsed_not_hostile, s.aims_lapsed_ground_changed);
  const f64 realm_ticks = static_cast<f64>(s.war_laser_realm_ticks);
  out += fmt::format("craft strikes after 20:00: {} over {} realm-minutes at war with a laser up: {} per realm per 5 min\n",
                     s.strikes_after_20, f(realm_ticks / 600.0, 1),
                     f(realm_ticks == 0.0 ? 0.0 : s.strikes_after_20 / (realm_ticks / 3000.0), 2));
  const auto& r = s.nation_retreats;
  out += fmt::format(
      "nation retreats: {} ({} under a laser, {} in the grace, {} at the quarter); {} troops home, {} lost pulling "
      "back\n",
      r[0] + r[1] + r[2], r[0], r[1], r[2], report_amount(s.retreat_troops_home), report_amount(s.retreat_troops_lost));
  out += fmt::format("nation alliances broken: {}, {} followed by a push on the ex-ally within 2 min\n",
                     s.nation_alliances_broken, s.pushes_on_ex_ally);
  out += fmt::format("airports resting under SAM fire: {}, flying again: {}; planes lost to SAMs {}\n",
                     s.airports_resting, s.airports_flying_again, s.airport_line_planes_lost_to_sams);
  out += fmt::format("nation embargoes on a laser's target: {}; nations' craft strikes fired between pushes: {}\n",
                     s.nation_embargoes, s.nation_strikes_between_pushes);
  out += fmt::format("nation bombs by ready SAM discs crossed: {} none, {} one, {} two or more\n",
                     s.nation_bomb_discs[0], s.nation_bomb_discs[1], s.nation_bomb_discs[2]);

  // SAM cover of the nations' own cities and silos.
  u64 assets = 0, covered = 0;
  for (const sim::Unit& a : m.units) {
    if (!a.alive || (a.kind != UnitKind::City && a.kind != UnitKind::MissileSilo)) continue;
    if (a.owner >= m.players.size() || m.players[a.owner].kind != sim::RealmKind::Nation) continue;
    assets += 1;
    const bool cover = std::any_of(m.units.begin(), m.units.end(), [&](const sim::Unit& sam) {
      return sam.alive && sam.kind == UnitKind::SamLauncher && sam.owner == a.owner &&
             within_reach(m, sam.tile, a.tile, own_sam_reach(sam_level(sam)));
    });
    covered += cover ? 1 : 0;
  }
  out += fmt::format("nation SAMs built: {}; nations' cities and silos under a SAM of their own: {} of {} ({}%)\n",
                     s.nation_sams_built, covered, assets,
                     f(assets == 0 ? 0.0 : static_cast<f64>(covered) * 100.0 / static_cast<f64>(assets), 0));

  // Land within 90 tiles of the realms' own level-2 ASAT SAMs.
  // Per owner, the column and row of each SAM, so that a tile's distance to it
  // is two differences: within 89 tiles is near, beyond 91 is not, in between
  // the square root decides, as `tile_distance` takes it.
  std::vector<std::vector<std::pair<i64, i64>>> asat_spots(m.players.size());
  const u32 w = m.map->width;
  for (const sim::Unit& u : m.units) {
    if (level2_asat_sam(m, u) && u.owner < asat_spots.size()) asat_spots[u.owner].emplace_back(u.tile % w, u.tile / w);
  }
  const auto near_90 = [](i64 dx, i64 dy) {
    const i64 squared = dx * dx + dy * dy;
    if (squared > 91 * 91) return false;
    if (squared < 89 * 89) return true;
    return sim::det_sqrt(static_cast<f64>(squared)) <= 90.0;
  };
  std::vector<u64> land(m.players.size(), 0), one(m.players.size(), 0), two(m.players.size(), 0);
  const usize count = m.map->tile_count();
  for (u32 t = 0; t < count; ++t) {
    const u16 o = m.tile_owner[t];
    if (o == 0 || !m.map->is_land(t) || o >= m.players.size()) continue;
    land[o] += 1;
    const std::vector<std::pair<i64, i64>>& sams = asat_spots[o];
    if (sams.empty()) continue;
    const i64 x = t % w, y = t / w;
    u32 near = 0;
    // Only "one or more" and "two or more" are told apart.
    for (usize i = 0; i < sams.size() && near < 2; ++i) near += near_90(sams[i].first - x, sams[i].second - y) ? 1 : 0;
    if (near >= 1) one[o] += 1;
    if (near >= 2) two[o] += 1;
  }
  f64 weight = 0.0, w_one = 0.0, w_two = 0.0;
  std::vector<std::string> by_realm;
  for (const u16 id : sim::standings_realm_ids(m)) {
    if (land[id] == 0) continue;
    const f64 share1 = static_cast<f64>(one[id]) * 100.0 / static_cast<f64>(land[id]);
    const f64 share2 = static_cast<f64>(two[id]) * 100.0 / static_cast<f64>(land[id]);
    const f64 tiles = m.players[id].tiles;
    weight += tiles;
    w_one += tiles * share1;
    w_two += tiles * share2;
    if (share1 > 0.0 && by_realm.size() < 8)
      by_realm.push_back(fmt::format("{} {}%/{}%", m.players[id].name, f(share1, 1), f(share2, 1)));
  }
  out += fmt::format("land within 90 tiles of 1+/2+ own level-2 ASAT SAMs: world {}%/{}%; by realm [{}]\n",
                     f(weight == 0.0 ? 0.0 : w_one / weight, 1), f(weight == 0.0 ? 0.0 : w_two / weight, 1),
                     fmt::join(by_realm, ", "));
}

}  // namespace wq::report
