// The invader census lines.
#include "wq_report/invader_census.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "wq_report/neighbours_text.h"
#include "wq_report/report_text.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/outsiders/outsider_turn.h"

namespace wq::report {

using sim::Match;

namespace {

constexpr std::string_view SOURCE_EPOCH = "after_s18_rules_observer";

std::string underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}


std::string realm_name(const Match& m, u16 realm) {
  return realm < m.players.size() ? underscored(m.players[realm].name) : fmt::format("{}", realm);
}

std::string optional_id(const std::optional<u16>& id) { return id ? fmt::format("{}", *id) : std::string("-"); }

std::string names(const Match& m, const std::vector<u16>& realms) {
  if (realms.empty()) return "-";
  std::vector<std::string> out;
  for (const u16 r : realms) out.push_back(realm_name(m, r));
  return fmt::format("{}", fmt::join(out, ","));
}

// "tiles/share of the land/share of its own ground".
std::string land_text(const Match& m, u32 tiles, usize own) {
  const f64 t = static_cast<f64>(tiles);
  return fmt::format("{}/{}%/{}%", tiles, fmt_fixed(report_land_share(m, tiles), 1),
                     fmt_fixed(t * 100.0 / static_cast<f64>(own == 0 ? 1 : own), 0));
}

}  // namespace

TroopSplit realm_troop_split(const Match& m, u16 realm) {
  TroopSplit out;
  if (realm < m.players.size()) out.home = m.players[realm].troops;
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker == realm && !a.finished) out.fronts += std::max(a.troops, 0.0);
  }
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != realm) continue;
    if (const auto* t = u.data.get_if<sim::UnitData::Transport>()) out.sea += t->troops;
  }
  return out;
}

namespace {

std::string invader_census_lines(InvaderRecords& records, const Match& m, usize k, std::string_view end, u32 end_tick,
                                const std::optional<std::string>& killer) {
  if (k >= m.modes->outsider_state.size() || k >= records.fights.size()) return {};
  Fight& f = records.fights[k];
  if (f.census_printed) return {};
  f.census_printed = true;
  const sim::LiveOutsider& o = m.modes->outsider_state[k];
  const u16 realm = o.realm;
  const sim::Realm* r = realm < m.players.size() ? &m.players[realm] : nullptr;
  const bool placed = r != nullptr && r->seated;
  const u32 tiles = r != nullptr ? r->tiles : 0;

  const TroopSplit troops = realm_troop_split(m, realm);
  const InvaderPeak peak = k < records.peaks.size() ? records.peaks[k] : InvaderPeak{};
  const u32 put_out = k < records.put_out.size() ? records.put_out[k] : 0;
  const u32 projects = realm < m.realm_rules.size() ? static_cast<u32>(std::popcount(m.realm_rules[realm].research)) : 0;
  const f64 army = sim::outsider_troops_at_arrival(o);
  const std::string name = r != nullptr ? underscored(r->name) : fmt::format("{}", realm);

  std::string out = fmt::format(
      "invader: {} came={} end={}@{}{} held={} land={} most={}@{} home={} fronts={} sea={} sent_humans={} "
      "sent_nations={} sent_tribes={} first={} first_rule={} first_weakest={} first3={} first3_hunted={} put_out={} "
      "fell_from={} army={} projects={} bombs={} planes={} landed_on={} warned_on={} first_id={} first_focus={} "
      "first_expected={} first_rule_expected={} first3_standing_sent={} first3_standing_hunted={} "
      "phase=after_ai_before_invader source_epoch={} landing_check=source_events_and_gameplay_state own_min={} "
      "crushed={} donated={}\n",
      name, placed ? game_time(o.arrival_tick) : std::string("-"), end, game_time(end_tick),
      killer ? fmt::format("-by-{}", *killer) : std::string(),
      placed ? fmt_fixed(static_cast<f64>(end_tick > o.arrival_tick ? end_tick - o.arrival_tick : 0) / 600.0, 2) : std::string("-"),
      land_text(m, tiles, o.home_tiles.size()), land_text(m, peak.tiles, o.home_tiles.size()), game_time(peak.tick),
      fmt_fixed(troops.home, 0), fmt_fixed(troops.fronts, 0), fmt_fixed(troops.sea, 0), fmt_fixed(f.sent_humans, 0),
      fmt_fixed(f.sent_nations, 0), fmt_fixed(f.sent_tribes, 0),
      f.first ? fmt::format("{}@{}", realm_name(m, f.first->target), game_time(f.first->tick)) : std::string("-"),
      f.first ? std::string(1, f.first->letter) : std::string("-"),
      f.first_weakest ? (*f.first_weakest ? "1" : "0") : "-", f.turn_letters.empty() ? std::string("-") : f.turn_letters,
      f.first3_sent > 0.0 ? fmt_fixed(f.first3_hunted / f.first3_sent, 2) : std::string("-"), put_out, f.tiles_now,
      fmt_fixed(army, 0), projects, f.bombs, f.planes, names(m, f.landed_on), names(m, f.warned_on),
      optional_id(f.first_id), optional_id(f.first_focus), optional_id(f.first_expected),
      optional_id(f.first_rule_expected), fmt_fixed(f.first3_standing_sent, 0),
      f.first3_standing_sent > 0.0 ? fmt_fixed(f.first3_standing_hunted / f.first3_standing_sent, 6) : std::string("-"),
      SOURCE_EPOCH, fmt_fixed(f.army / 1000.0, 0), f.crushed, fmt_fixed(f.donated / 1000.0, 0));
  // The granted total follows the flow line: the troops the invaders' clock gave it.
  out += fmt::format("{} source_epoch={} own={}\n", invader_flow_line(f.flow, name, army, end_tick), SOURCE_EPOCH,
                     fmt_fixed(f.flow.granted / 1000.0, 0));
  return out;
}

}  // namespace

void invader_census_line(std::string& out, InvaderRecords& records, const Match& m, usize k, std::string_view end, u32 end_tick,
                                const std::optional<std::string>& killer) { out += invader_census_lines(records, m, k, end, end_tick, killer); }

}  // namespace wq::report
