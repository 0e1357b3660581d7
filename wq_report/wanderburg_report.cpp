// The Wanderburg section of a report block: what was bought, rolled off and
// lost, the two lasers' lines, then (with any hull seen) the guns, marches,
// yards, discs, breaches, sieges and exchanges, and one line per hull.
#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "wq_base/number_items.h"
#include "wq_base/numfmt.h"
#include "wq_report/report_lists.h"
#include "wq_report/report_text.h"
#include "wq_report/wanderburg_tally.h"
#include "wq_sim/fortress/fortress.h"

namespace wq::report {

using sim::Match;

namespace {

constexpr f64 YARD_DISTANCE = 60.0;
constexpr f64 SIEGE_CAP = 75.0;
constexpr u32 BURN_WINDOW_SECONDS = 60;
constexpr std::array<std::string_view, 2> LASER_KINDS{"satellite", "wanderburg"};
constexpr std::array<std::pair<u32, u32>, 7> RUN_TILES{
    {{1, 1}, {2, 4}, {5, 8}, {9, 16}, {17, 24}, {25, 47}, {48, std::numeric_limits<u32>::max()}}};

std::string_view wanderburg_report_name_of(const Match& m, u16 id) {
  return id < m.players.size() ? std::string_view(m.players[id].name) : std::string_view("?");
}

std::optional<u32> bought_at(const HullRecord& h) {
  return h.built_in_run ? std::optional<u32>(h.first_seen) : std::nullopt;
}

// "first at t{} by {}" over the hulls with a tick, the smallest tick (the first record on a tie).
template <class TickOf>
std::string first_at(const Match& m, const WanderburgTally& t, TickOf tick_of) {
  const HullRecord* first = nullptr;
  std::optional<u32> best;
  for (const HullRecord& h : t.hulls) {
    const std::optional<u32> tick = tick_of(h);
    if (tick && (!best || *tick < *best)) {
      best = tick;
      first = &h;
    }
  }
  return first == nullptr ? std::string("none yet") : fmt::format("first at t{} by {}", *best, wanderburg_report_name_of(m, first->builder));
}

std::string ratio_or_dash(f64 part, f64 whole, int decimals) {
  return whole == 0.0 ? std::string("-") : fmt_fixed(part / whole, decimals);
}

// The shots the hull's ready time allows, each level's time in its own reload
// periods, and never fewer than it fired: the ready time holds only the ticks a
// loaded gun waited, not the reloads between its shots, nor the part periods
// a refit leaves at two levels.
u32 possible_shots(const HullRecord& h) {
  const u32 periods = h.ready_ticks[0] / sim::level_period(1) + h.ready_ticks[1] / sim::level_period(2) +
                      h.ready_ticks[2] / sim::level_period(3) + 1;
  return std::max(periods, h.shots);
}

template <class Field>
u32 sum_over(const WanderburgTally& t, Field field) {
  u32 sum = 0;
  for (const HullRecord& h : t.hulls) sum += field(h);
  return sum;
}

std::string strike_total_text(const StrikeTotal& s) { return fmt::format("{} ({} plating)", s.count, report_amount(s.damage)); }

std::string retakes_text(const WanderburgTally& t) {
  if (t.retakes.empty()) return "none";
  std::string out;
  for (const auto& [key, watch] : t.retakes) {
    if (!out.empty()) out += "; ";
    out += fmt::format("{} from {} at t{}: best {} to 1, {} pushes", std::get<0>(key), std::get<1>(key),
                       std::get<2>(key), fmt_fixed(watch.largest_share, 2), watch.tries);
  }
  return out;
}

std::string per_strike_text(const LaserTally& l) {
  if (l.killed_per_strike.empty()) return "no strikes";
  std::vector<f64> sorted = l.killed_per_strike;
  sort_samples(sorted);
  const usize n = sorted.size();
  const f64 median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
  return fmt::format("min {} median {} mean {} max {}", report_amount(sorted.front()), report_amount(median),
                     report_amount(l.killed / static_cast<f64>(n)), report_amount(sorted.back()));
}

std::string run_tiles_text(const LaserTally& l) {
  return fmt::format("{}", fmt::join(range_value_items(RUN_TILES, l.strike_tiles), " "));
}

std::string quickest_text(const std::optional<u32>& ticks) {
  return ticks ? fmt::format("{} ticks", *ticks) : std::string("none");
}

std::string facing_text(const WanderburgTally& t, usize i) {
  return fmt::format("{} hull-ticks at its front, forced it back to mend within 5:00 in {} of {} arrivals",
                     t.facing_ticks[i], t.facing_forced_back[i], t.facing_arrivals[i]);
}

std::string hull_line(const Match& m, usize position, const HullRecord& h) {
  const std::optional<u32> bought = bought_at(h);
  return fmt::format(
      "  hull {} {}'s ({}{}): {} ticks, stunned {}, cold from a bomb {}, on hold {}; struck {}; fired {} of {} "
      "possible, {} aimed; pressed {} (assault {}, erosion {}) wearing {}, mending {}, walking {}, at a front {}, "
      "leading {}, {} tiles from it, level {}; captured {}; {}\n",
      position + 1, wanderburg_report_name_of(m, h.builder), bought ? fmt::format("built t{}", *bought) : std::string("first seen"),
      h.owner != h.builder ? fmt::format(", now {}'s", wanderburg_report_name_of(m, h.owner)) : std::string(), h.ticks,
      h.stunned_ticks, h.cold_ticks, h.hold_ticks, h.struck, h.shots, possible_shots(h), h.aimed_shots,
      h.pressed_ticks, h.assault_ticks, h.erosion_ticks, fmt_fixed(h.wear, 0), h.mending_ticks, h.walking_ticks,
      h.front_ticks, h.leading_ticks, ratio_or_dash(h.front_distance_sum, h.distance_samples, 1), h.level,
      h.captures.size(), h.fate ? fmt::format("{} at t{}", *h.fate, h.end_tick) : std::string("alive"));
}

void append_laser_lines(std::string& out, const WanderburgTally& t) {
  for (usize k = 0; k < t.lasers.size(); ++k) out += laser_kind_line(k, t.lasers[k]);
  out += fmt::format("laser structures: satellites destroyed {}; wanderburgs destroyed {} and knocked {} down a level\n",
                     kind_counts_text(t.lasers[0].flattened_by_kind), kind_counts_text(t.lasers[1].flattened_by_kind),
                     kind_counts_text(t.lasers[1].levels_lost_by_kind));
  out += fmt::format(
      "laser hostility: {} aims or hunts refused at peace, {} aims lapsed ({} of them at peace), {} hunts lapsed at "
      "peace; {} attacks by a realm on one whose laser burned it within the last {} s, {} of them on one it was not "
      "at war with when burned\n",
      t.refused_at_peace, t.aims_lapsed, t.aims_lapsed_at_peace, t.hunts_lapsed, t.attacks_on_burner,
      BURN_WINDOW_SECONDS, t.attacks_on_burner_at_peace);
}

}  // namespace

std::string laser_kind_line(usize kind, const LaserTally& l) {
  const f64 q = l.killed, r = l.planned, z = l.killed_on_ground, s = l.planned_on_ground;
  return fmt::format(
      "{} lasers: {} started ({} on carriers, {} on ground), {} ended, burned {} of {} planned ({} found nothing: "
      "carriers {} of {}, ground {} of {}); per strike {}; run tiles {}\n",
      LASER_KINDS[kind], l.sweeps_started, l.sweeps_on_carriers, l.sweeps_on_ground, l.strikes_ended, report_amount(q),
      report_amount(r), report_amount(std::max(r - q, 0.0)), report_amount(std::max((r - s) - (q - z), 0.0)),
      report_amount(std::max(r - s, 0.0)), report_amount(std::max(s - z, 0.0)), report_amount(s), per_strike_text(l),
      run_tiles_text(l));
}

std::string kind_counts_text(const std::map<sim::UnitKind, u32>& counts) {
  if (counts.empty()) return "0";
  u32 total = 0;
  std::string entries;
  for (const auto& [kind, n] : counts) {
    total += n;
    if (!entries.empty()) entries += ", ";
    entries += fmt::format("{} {}", sim::unit_kind_display_name(kind), n);
  }
  return fmt::format("{} ({})", total, entries);
}

void wanderburg_report(std::string& out, const Match& m, const WanderburgTally& t) {
  u64 bought = 0, alive = 0;
  std::map<u16, u32> alive_by_owner;
  for (const HullRecord& h : t.hulls) {
    bought += h.built_in_run ? 1 : 0;
    if (!h.fate) {
      ++alive;
      ++alive_by_owner[h.owner];
    }
  }
  u64 holding_two = 0;
  for (const auto& [owner, n] : alive_by_owner) holding_two += n >= 2 ? 1 : 0;
  out += fmt::format("wanderburg: {} built ({}), {} alive, realms holding two {} now, {} at most, {} realm-ticks\n",
                     bought, first_at(m, t, bought_at), alive, holding_two, t.most_realms_holding_two,
                     t.realm_ticks_holding_two);
  out += fmt::format(
      "wanderburg losses: {} captured ({} with their realm, {} flipped back within 600 ticks), {} went down with their "
      "realm, {} destroyed by another realm's bombs ({} atom, {} hydrogen, {} MIRV warhead), {} by their own realm's "
      "bomb, {} by warships' shells, {} by orbital lasers, {} by another hull's gun, {} scuttled, {} wrecked by a "
      "captor that had one ({} with their realm), {} other, {} scrapped on their yard ({} with their realm)\n",
      t.captured, t.captured_with_realm, t.flipped_back, t.lost_with_realm, t.lost_atom + t.lost_hydrogen + t.lost_mirv,
      t.lost_atom, t.lost_hydrogen, t.lost_mirv, t.lost_own_bomb, t.lost_shells, t.lost_orbital, t.lost_hull_gun,
      t.lost_scuttled, t.lost_to_captor, t.lost_to_conqueror, t.lost_other, t.scrapped_on_yard, t.scrapped_with_realm);
  out += fmt::format(
      "wanderburg claims: {} taken back in the cold ({} by nations), {} prizes set on fire by a captor that had one, "
      "{} fires put out, {} went up; {} wrecked at once by a conqueror that had one (no fuse)\n",
      t.retaken_cold, t.retaken_cold_by_nations, t.set_on_fire, t.fires_put_out, t.lost_to_captor - t.lost_to_conqueror,
      t.lost_to_conqueror);
  out += fmt::format("wanderburg retakes tried: {}\n", retakes_text(t));
  const u32 cold = sum_over(t, [](const HullRecord& h) { return h.cold_ticks; });
  out += fmt::format(
      "wanderburg strikes: atom blasts {}, hydrogen {}, MIRV warheads {}, warships' shells {}, orbital sweeps {}, hull "
      "guns {}; {} hull-ticks cold from a bomb\n",
      strike_total_text(t.strikes[0]), strike_total_text(t.strikes[1]), strike_total_text(t.strikes[2]),
      strike_total_text(t.strikes[3]), strike_total_text(t.strikes[4]), strike_total_text(t.strikes[5]), cold);
  append_laser_lines(out, t);
  if (t.hulls.empty()) return;

  const u32 fired = sum_over(t, [](const HullRecord& h) { return h.shots; });
  const u32 possible = sum_over(t, possible_shots);
  if (possible != 0) {
    out += fmt::format("wanderburg guns: {} shots of {} possible ({}%)\n", fired, possible,
                       fmt_fixed(static_cast<f64>(fired) * 100.0 / static_cast<f64>(possible), 0));
    out += fmt::format(
        "wanderburg picks: {} on attacks on its owner, {} on its owner's pushes, {} on others' fights, {} aimed; {} s "
        "a ready gun held its shot for want of one worth its floor; {} hull-seconds at Support\n",
        t.picked_shots[0], t.picked_shots[1], t.picked_shots[2], t.picked_shots[3], t.held_for_want_seconds,
        t.support_seconds);
  }
  const u32 front = sum_over(t, [](const HullRecord& h) { return h.front_ticks; });
  out += fmt::format(
      "wanderburg marches: {} sent, {} halted; refused {} across the sea and {} with no way through; {} of {} built on "
      "the landmass of their owner's main front; {} hull-ticks at a front\n",
      t.marches_sent, t.marches_halted, t.refused_sea, t.refused_no_way, t.built_on_front_landmass, t.built, front);
  u32 spearhead_tiles = 0;
  for (const auto& [attack, tiles] : t.spearhead_tiles) spearhead_tiles += tiles;
  out += fmt::format("wanderburg spearheads: {} sent, {} tiles taken, {} attack-ticks under way\n",
                     static_cast<u64>(t.spearhead_tiles.size()), spearhead_tiles, t.spearhead_attack_ticks);
  const auto rolled_first = [](const HullRecord& h) {
    return h.built_in_run && h.rolled_off_at ? h.rolled_off_at : std::nullopt;
  };
  out += fmt::format(
      "wanderburg yards: {} bought, {} rolled off ({}), {} scrapped on the yard ({} with their realm); {} hull-ticks "
      "assembling, {} refitting; refits bought to level 2 {} and to level 3 {}, finished {} and {}\n",
      bought, t.rolled_off, first_at(m, t, rolled_first), t.scrapped_on_yard, t.scrapped_with_realm,
      sum_over(t, [](const HullRecord& h) { return h.assembling_ticks; }),
      sum_over(t, [](const HullRecord& h) { return h.refitting_ticks; }), t.refits_bought[0], t.refits_bought[1],
      t.refits_finished[0], t.refits_finished[1]);
  const u32 ticks = sum_over(t, [](const HullRecord& h) { return h.ticks; });
  const u32 yard = sum_over(t, [](const HullRecord& h) { return h.assembling_ticks + h.refitting_ticks; });
  const u32 calm = sum_over(t, [](const HullRecord& h) { return h.standing_no_fight_ticks; });
  const u32 fighting = sum_over(t, [](const HullRecord& h) { return h.standing_in_fight_ticks; });
  const f64 off_yard = std::max<f64>(ticks > yard ? ticks - yard : 0, 1.0);
  const f64 all_ticks = std::max<f64>(ticks, 1.0);
  out += fmt::format(
      "wanderburg yards laid {} tiles or more from the ground of every realm not their owner's friend: {} of {}; at a "
      "front {}% of the hull-ticks off the yard; standing with no front in its disc {}% with its owner in no fight on "
      "its landmass, {}% in one\n",
      fmt_display(YARD_DISTANCE), t.yards_far, t.yards_far + t.yards_near, fmt_fixed(front * 100.0 / off_yard, 0),
      fmt_fixed(calm * 100.0 / all_ticks, 0), fmt_fixed(fighting * 100.0 / all_ticks, 0));
  f64 distance = 0.0;
  u32 samples = 0;
  for (const HullRecord& h : t.hulls) {
    distance += h.front_distance_sum;
    samples += h.distance_samples;
  }
  out += fmt::format(
      "wanderburg stand-off: at a front {}% of its hull-ticks, leading its owner's attacks {} hull-ticks; at a front it "
      "stood {} tiles from the nearest tile of it on average (sampled once a second); {} shots on an aim\n",
      fmt_fixed(front * 100.0 / all_ticks, 0), sum_over(t, [](const HullRecord& h) { return h.leading_ticks; }),
      ratio_or_dash(distance, samples, 1), sum_over(t, [](const HullRecord& h) { return h.aimed_shots; }));
  out += fmt::format(
      "wanderburg discs: {} attack-ticks led by their realm's hull (front in its disc), {} attack-ticks against a "
      "hull's realm in its disc, {} claim-ticks of unclaimed land led\n",
      t.led_attack_ticks, t.against_hull_ticks, t.led_claim_ticks);
  out += fmt::format(
      "wanderburg breaches: {} cut, {} tiles taken inside one by the realm that cut it while it was open\n",
      t.breaches_cut, t.breach_tiles);
  out += fmt::format(
      "wanderburg breaches by push: {} cut with a push by the cutter on the realm cut running, {} tiles ({} a cut); {} "
      "cut without, {} tiles ({} a cut)\n",
      t.breaches_with_push, t.breach_tiles_with_push, ratio_or_dash(t.breach_tiles_with_push, t.breaches_with_push, 0),
      t.breaches_without_push, t.breach_tiles_without_push,
      ratio_or_dash(t.breach_tiles_without_push, t.breaches_without_push, 0));
  out += fmt::format(
      "wanderburg reach: {} hull-ticks with a hull of a realm not allied within gun reach, {} of them of a realm at "
      "war or embargoed\n",
      t.hulls_in_reach, t.hulls_in_reach_hostile);
  out += fmt::format(
      "wanderburg facing realms (by their land against the owner's): half or more {}; a tenth to a half {}; under a "
      "tenth {}\n",
      facing_text(t, 2), facing_text(t, 1), facing_text(t, 0));
  const auto [in_lost, in_killed] = t.exchange_inside;
  const auto [out_lost, out_killed] = t.exchange_outside;
  const f64 inside = in_lost > 0.0 ? in_killed / in_lost : 0.0;
  const f64 outside = out_lost > 0.0 ? out_killed / out_lost : 0.0;
  out += fmt::format(
      "wanderburg exchange: a warm hull's realm kills {} for each one it loses on tiles inside the disc ({} "
      "attack-ticks), {} outside ({} attack-ticks), inside/outside {}\n",
      in_lost > 0.0 ? fmt_fixed(inside, 2) : "-", t.exchange_ticks_inside, out_lost > 0.0 ? fmt_fixed(outside, 2) : "-",
      t.exchange_ticks_outside, in_lost > 0.0 && out_lost > 0.0 && outside > 0.0 ? fmt_fixed(inside / outside, 2) : "-");
  out += fmt::format(
      "wanderburg sieges: {} hull-ticks worn by an assault at the disc, {} by erosion alone ({} of them on its owner's "
      "ground behind its push), {} waiting out the quiet to mend; worn down: {} taken and {} wrecked by an assault, {} "
      "and {} by erosion alone\n",
      sum_over(t, [](const HullRecord& h) { return h.assault_ticks; }),
      sum_over(t, [](const HullRecord& h) { return h.erosion_ticks; }),
      sum_over(t, [](const HullRecord& h) { return h.erosion_behind_push_ticks; }),
      sum_over(t, [](const HullRecord& h) { return h.quiet_ticks; }), t.taken_by_assault, t.wrecked_by_assault,
      t.taken_by_erosion, t.wrecked_by_erosion);
  out += fmt::format(
      "wanderburg ceilings: most worn by a siege in one tick {} (the cap is {}), quickest fall to a siege from whole "
      "plating {}, and {} with strikes on the way\n",
      fmt_fixed(t.most_worn_in_a_tick, 1), fmt_fixed(SIEGE_CAP, 0), quickest_text(t.quickest_fall[0]),
      quickest_text(t.quickest_fall[1]));
  for (usize i = 0; i < t.hulls.size(); ++i) out += hull_line(m, i, t.hulls[i]);
}

}  // namespace wq::report
