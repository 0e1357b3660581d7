#include "wq_app/headless/summary.h"

#include <algorithm>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_report/neighbours_text.h"
#include "wq_report/report_lists.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/picks/picks.h"

namespace wq::app {
namespace {

using sim::RealmKind;

// "{} seats ({} humans, {} nations, {} tribes; {} alive)".
std::string seats_summary(const sim::Match& match, const std::vector<u16>& realms) {
  usize humans = 0, nations = 0, tribes = 0, alive = 0;
  for (u16 id : realms) {
    const sim::Realm& r = match.players[id];
    if (r.kind == RealmKind::Player) ++humans;
    if (r.kind == RealmKind::Nation) ++nations;
    if (r.kind == RealmKind::Tribe) ++tribes;
    if (r.alive) ++alive;
  }
  return fmt::format("{} seats ({} humans, {} nations, {} tribes; {} alive)", realms.size(), humans, nations, tribes,
                     alive);
}

std::string share_text(u64 tiles, u64 base) {
  return fmt_fixed(100.0 * static_cast<f64>(tiles) / static_cast<f64>(base), 1);
}

}  // namespace

std::string_view culture_name(sim::Culture culture) {
  switch (culture) {
    case sim::Culture::None: return "none";
    case sim::Culture::Egypt: return "Egypt";
    case sim::Culture::Poland: return "Poland";
    case sim::Culture::Switzerland: return "Switzerland";
    case sim::Culture::Greece: return "Greece";
    case sim::Culture::Usa: return "USA";
    case sim::Culture::NorthKorea: return "North Korea";
  }
  return "none";
}

std::string_view win_way_text(u8 reason) {
  switch (reason) {
    case 1: return "at the bell";
    case 2: return "by hegemony";
    case 3: return "with no rival side left";
    case 4: return "by the clock";
    case 5: return "the last standing";
    case 6: return "by three stages";
    case 7: return "it fell: no human or nation left";
    default: return "by land";
  }
}

u64 side_land_base(const sim::Match& match) {
  u64 base = match.map->land_tiles;
  if (match.settings.mode == sim::Mode::Neighbours) base = base > match.land_reserve ? base - match.land_reserve : 0;
  return std::max<u64>(base, 1);
}

std::string summary_part_one(u32 final_tick, f64 elapsed_seconds, const TickTiming& ticks, const PhaseTiming& phases,
                             u32 report_every) {
  const f64 divisor = final_tick == 0 ? 1.0 : static_cast<f64>(final_tick);
  std::string out;
  if (report_every != 0) out += fmt::format("=== final report at tick {} ({}) ===\n", final_tick, game_time(final_tick));
  out += fmt::format("{} ticks in {}s: mean {} ms, max {} ms, {} ticks over 10 ms\n", final_tick,
                     fmt_fixed(elapsed_seconds, 2), fmt_fixed(ticks.sum_ms / divisor, 2), fmt_fixed(ticks.max_ms, 2),
                     ticks.over_10ms);
  out += "phase max ms:";
  for (usize i = 0; i < PHASE_COUNT; ++i)
    out += fmt::format(" {} {}", PHASE_NAMES[i], fmt_fixed(static_cast<f64>(phases.max_ms[i]), 1));
  out += "\nphase mean ms:";
  for (usize i = 0; i < PHASE_COUNT; ++i) out += fmt::format(" {} {}", PHASE_NAMES[i], fmt_fixed(phases.sum_ms[i] / divisor, 3));
  out += "\n";
  return out;
}

std::string realm_choices_line(const sim::Match& match) {
  std::vector<std::string> parts;
  for (sim::UnitKind kind : CHOICE_KINDS) {
    // Per path, in path order: realms that fixed it, and of them those still waiting.
    report::PickTally counts;
    for (u32 id = 1; id < match.players.size(); ++id) {
      const u8 pick = sim::realm_pick_choice(match, id, kind);
      if (pick == sim::NO_BYTE) continue;
      auto& [count, reserved] = counts[pick];
      ++count;
      if (sim::realm_choice_waiting(match, id, kind) == pick) ++reserved;
    }
    if (counts.empty()) continue;
    parts.push_back(fmt::format("{}: {}", game::unit_kind_display_name(kind),
                                fmt::join(report::pick_count_lines(counts), ", ")));
  }
  return fmt::format("realm choices: {}\n", parts.empty() ? std::string("none") : fmt::format("{}", fmt::join(parts, "; ")));
}

std::string sides_lines(const sim::Match& match) {
  const sim::Settings& s = match.settings;
  if (!s.vs_ai && s.teams == 0) return {};
  std::string deal;
  if (s.vs_ai) {
    deal = fmt::format("Humans vs AI, {} waves sent", match.modes->vs_ai_state.waves_sent);
  } else if (!s.team_of.empty()) {
    deal = fmt::format("dealt by choice, AI {}", s.ai_teams == sim::AiTeams::Own ? "own" : "joins");
  } else {
    deal = "dealt round-robin";
  }
  const u32 side_count = s.vs_ai ? 2 : s.teams;
  const f64 share = s.side_win_percent.value_or(s.vs_ai ? 60.0 : 95.0);
  const u64 base = side_land_base(match);
  std::string out = fmt::format("teams: {} {}, a side wins at {}% of the land\n", side_count, deal, fmt_fixed(share, 0));

  std::vector<u16> own;
  u64 own_tiles = 0;
  for (const report::Side& side : report::match_sides(match)) {
    if (!side.team) {
      own.push_back(side.id);
      own_tiles += side.land;
      continue;
    }
    out += fmt::format("  team {}: {}, {}% of the land\n", side.id, seats_summary(match, report::team_members(match, side.id)),
                       share_text(side.land, base));
  }
  if (!own.empty())
    out += fmt::format("  on their own: {}, {}% of the land\n", seats_summary(match, own), share_text(own_tiles, base));

  // The outsiders, on no side either, are left out of the count.
  std::vector<u16> none;
  u64 none_tiles = 0;
  for (const u16 id : report::unsided_realms(match)) {
    const sim::Realm& r = match.players[id];
    if (r.outsider) continue;
    none.push_back(id);
    none_tiles += r.tiles;
  }
  if (!none.empty())
    out += fmt::format("  on no side: {}, {}% of the land\n", seats_summary(match, none), share_text(none_tiles, base));
  return out;
}

std::string summary_part_two(const sim::Match& match) { return realm_choices_line(match) + sides_lines(match); }

std::string summary_part_three(const sim::Match& match, std::span<const sim::CultureFor> culture_for,
                               const RunNarration& narration, u32 final_tick) {
  std::string out;
  for (const sim::CultureFor& entry : culture_for) {
    if (entry.first == "*") continue;
    for (u32 id = 1; id < match.players.size(); ++id) {
      const sim::Realm& r = match.players[id];
      if (!ascii_iequals(r.name, entry.first)) continue;
      out += fmt::format("named realm {}: culture {}, land {}%, {}\n", r.name, culture_name(r.culture),
                         fmt_fixed(sim::realm_land_percent(match, id).percent, 2), r.alive ? "alive" : "dead");
      break;
    }
  }
  out += ending_block(narration, match);
  if (match.winner) {
    const u16 winner = *match.winner;
    const std::optional<std::string> note = report::land_win_text(match, final_tick);
    const f64 land = winner < match.players.size() ? sim::realm_land_percent(match, winner).percent : 0.0;
    out += fmt::format("winner: {} ({}) at tick {} ({}) with {}% of the land{}\n", realm_name(match, winner),
                       win_way_text(match.end_reason), final_tick, game_time(final_tick), fmt_fixed(land, 1),
                       note ? "; " + *note : std::string());
  }
  out += fmt::format("hash {:016x}\n", sim::match_state_hash(match));
  return out;
}

}  // namespace wq::app
