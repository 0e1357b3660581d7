#include "wq_game/setup/settings_check.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/setup/sides.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/scenario.h"

namespace wq::game {

bool team_count_allowed(u64 teams) { return teams == 0 || teams == 2 || teams == 3 || teams == 4; }

std::optional<std::string> disable_refusal(sim::UnitKind kind) {
  if (std::find(SWITCHABLE_KINDS.begin(), SWITCHABLE_KINDS.end(), kind) != SWITCHABLE_KINDS.end()) return std::nullopt;
  std::vector<std::string_view> names;
  for (sim::UnitKind k : SWITCHABLE_KINDS) names.push_back(game::unit_kind_display_name(k));
  return fmt::format("--disable: nothing switches off the {}{}; these can be: {}", game::unit_kind_display_name(kind),
                     kind == sim::UnitKind::Nuke ? " (switch off the Missile Silo to stop bombs)" : "",
                     fmt::join(names, ", "));
}

namespace {

// The mode's own rule on sides, as its lobby has it.
std::optional<std::string_view> mode_sides_refusal(sim::Mode mode, Sides sides, u8 teams) {
  const ModeLobbyRules& rules = mode_lobby_rules(static_cast<u8>(mode));
  switch (sides) {
    case Sides::FreeForAll: return std::nullopt;
    case Sides::Teams:
      if (std::find(rules.team_counts.begin(), rules.team_counts.end(), teams) != rules.team_counts.end())
        return std::nullopt;
      return rules.teams_refusal;
    case Sides::HumansVsAi: break;
  }
  return rules.vs_ai_refusal;
}

Result<void> check_share(std::string_view key, f64 value) {
  if (value >= WIN_PERCENT_LOW && value <= WIN_PERCENT_HIGH) return {};
  return fail(fmt::format("{} takes {} to {}, not {}", key, fmt_display(WIN_PERCENT_LOW), fmt_display(WIN_PERCENT_HIGH),
                          fmt_display(value)));
}

// ---- the scenario's beats

// Calls `visit` on every condition of the tree, the tree's root included.
template <class Visit>
void walk_conds(const sim::Cond& c, Visit& visit) {
  visit(c);
  if (const auto* all = std::get_if<sim::Cond::All>(&c.value))
    for (const sim::Cond& part : all->conds) walk_conds(part, visit);
  if (const auto* any = std::get_if<sim::Cond::Any>(&c.value))
    for (const sim::Cond& part : any->conds) walk_conds(part, visit);
  if (const auto* no = std::get_if<sim::Cond::Not>(&c.value)) walk_conds(*no->cond, visit);
}

// Every condition of the scenario: the beats' and the seats'.
template <class Visit>
void each_cond(const sim::Scenario& s, Visit&& visit) {
  for (const sim::Beat& b : s.beats) walk_conds(b.when, visit);
  for (const sim::SeatSpec& seat : s.seats) {
    for (const std::optional<sim::Cond>* c : {&seat.enter_when, &seat.ai.asleep_until, &seat.ai.peaceful_until})
      if (*c) walk_conds(**c, visit);
  }
}

Result<void> check_beats(const sim::Scenario& s) {
  std::set<std::string_view> ids;
  for (const sim::Beat& b : s.beats)
    if (!ids.insert(b.id).second) return fail(fmt::format("the scenario has two beats called \"{}\"", b.id));
  std::optional<std::string> missing;
  each_cond(s, [&](const sim::Cond& c) {
    const auto* fired = std::get_if<sim::Cond::Fired>(&c.value);
    if (fired != nullptr && !missing && !ids.contains(fired->id)) missing = fired->id;
  });
  if (missing) return fail(fmt::format("the scenario waits for the beat \"{}\", which it does not have", *missing));
  return {};
}

// ---- the scenario on the map

i32 scale_of(sim::Resolution res) { return res == sim::Resolution::Sixteenth ? 4 : res == sim::Resolution::Quarter ? 2 : 1; }

// The positions and lengths of a scenario against one map, each refusal naming
// what it found.
struct MapFit {
  const sim::TileMap& map;
  i32 scale = 1;
  std::optional<std::string> fault;

  void place(const sim::Position& p, std::string_view what) {
    if (fault) return;
    const i32 x = p.x / scale, y = p.y / scale;  // truncated toward zero, as the match divides them
    if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height)
      fault = fmt::format("{} at [{}, {}] lies off the {}x{} map", what, p.x, p.y, map.width, map.height);
  }
  void length(u32 r, std::string_view what) {
    if (fault) return;
    const u64 scaled = r == 0 ? 0 : std::max<u64>(r / static_cast<u32>(scale), 1);
    const u64 larger = std::max(map.width, map.height);
    if (scaled > larger) fault = fmt::format("{} of {} is more than the {}x{} map holds", what, r, map.width, map.height);
  }
  void start(const sim::Start& s, std::string_view who) {
    length(s.reach, fmt::format("{}'s reach", who));
    for (const sim::StructureEntry& e : s.structures) place(e.at, fmt::format("{}'s {}", who, game::unit_kind_display_name(e.kind)));
  }
};

}  // namespace

Result<void> check_team_choices(const SidesChoice& c) {
  if (c.teams == 0 && (!c.team_of.empty() || c.ai_teams == sim::AiTeams::Own))
    return fail("--team-of and --ai-teams go with --teams");
  for (u8 team : c.team_of)
    if (team >= c.teams) return fail(fmt::format("--team-of: team {} with --teams {} (0 is the first)", team, c.teams));
  if (c.vs_ai && c.teams != 0) return fail("--vs-ai and --teams are one choice, never two");
  return {};
}

Result<void> check_sides(const SidesChoice& c) {
  WQ_CHECK(check_team_choices(c));
  if (c.peace_on_arrival && (c.mode != sim::Mode::Neighbours || c.vs_ai))
    return fail("--peace-on-arrival is for --mode neighbours only, never with --vs-ai (its sides never ally)");
  const Sides sides = c.vs_ai ? Sides::HumansVsAi : c.teams != 0 ? Sides::Teams : Sides::FreeForAll;
  if (auto refusal = mode_sides_refusal(c.mode, sides, c.teams))
    return fail(fmt::format("{} in {}: {}", c.vs_ai ? std::string("--vs-ai") : fmt::format("--teams {}", c.teams),
                            mode_name(static_cast<u8>(c.mode)), *refusal));
  return {};
}

Result<void> check_match_settings(const sim::Settings& s) {
  if (!team_count_allowed(s.teams)) return fail(fmt::format("--teams takes {}, not {}", TEAM_COUNTS_TEXT, s.teams));
  for (sim::UnitKind kind : s.disabled)
    if (auto refusal = disable_refusal(kind)) return fail(*refusal);
  WQ_CHECK(check_sides({s.teams, s.team_of, s.ai_teams, s.vs_ai, s.mode, s.peace_on_arrival}));
  WQ_CHECK(check_share("win_percent", s.win_percent));
  if (s.side_win_percent) WQ_CHECK(check_share("side_win_percent", *s.side_win_percent));
  if (s.scenario) WQ_CHECK(check_beats(*s.scenario));
  return {};
}

// The fixed places' circles are in the match's own tiles: a radius past the
// map's larger side says nothing more than one that covers it, and the stage
// scores walk every tile of its square, so it is refused rather than walked.
namespace {
Result<void> check_starts_on_map(const sim::Starts& st, const sim::TileMap& map) {
  const i64 larger = std::max(map.width, map.height);
  const auto radius = [&](i32 r, std::string_view what) -> Result<void> {
    if (r <= larger) return {};
    return fail(fmt::format("{} has a radius of {}, more than the {}x{} map holds", what, r, map.width, map.height));
  };
  for (const sim::Stage& stage : st.stages) WQ_CHECK(radius(stage.r, fmt::format("the stage {}", stage.name)));
  for (const sim::Zone& zone : st.zones) WQ_CHECK(radius(zone.r, fmt::format("the start zone at [{}, {}]", zone.x, zone.y)));
  for (const sim::Circle& c : st.forbidden) WQ_CHECK(radius(c.r, fmt::format("the no-start circle at [{}, {}]", c.x, c.y)));
  if (st.ring_r) WQ_CHECK(radius(*st.ring_r, "the storm's ring"));
  return {};
}
}  // namespace

Result<void> check_settings_on_map(const sim::Settings& s, const sim::TileMap& map) {
  if (s.starts) WQ_CHECK(check_starts_on_map(*s.starts, map));
  if (!s.scenario) return {};
  const sim::Scenario& sc = *s.scenario;
  MapFit fit{map, scale_of(sc.res), std::nullopt};
  const std::string human = fmt::format("the human {}", sc.human.name);
  if (sc.human.at) fit.place(*sc.human.at, human);
  if (sc.human.spawn_ring) {
    fit.place(sc.human.spawn_ring->at, fmt::format("{}'s spawn ring", human));
    fit.length(sc.human.spawn_ring->r, fmt::format("{}'s spawn ring", human));
  }
  fit.start(sc.human.start, human);
  for (const sim::SeatSpec& seat : sc.seats) {
    const std::string who = fmt::format("the seat {}", seat.name);
    fit.place(seat.at, who);
    fit.start(seat.start, who);
  }
  for (const sim::Ring& ring : sc.wild) {
    fit.place(ring.at, "a wild circle");
    fit.length(ring.r, "a wild circle's radius");
  }
  each_cond(sc, [&fit](const sim::Cond& c) {
    if (const auto* owns = std::get_if<sim::Cond::Owns>(&c.value)) fit.place(owns->at, "an Owns condition");
    if (const auto* region = std::get_if<sim::Cond::RegionPermille>(&c.value)) {
      fit.place(region->at, "a RegionPermille condition");
      fit.length(region->radius, "a RegionPermille condition's radius");
    }
  });
  for (const sim::Beat& b : sc.beats) {
    for (const sim::Effect& e : b.then) {
      if (const auto* grant = std::get_if<sim::Effect::Grant>(&e.value))
        fit.place(grant->at, fmt::format("the beat {}'s {}", b.id, game::unit_kind_display_name(grant->kind)));
      if (const auto* act = std::get_if<sim::Effect::Act>(&e.value); act != nullptr && act->at) {
        if (const auto* tile = std::get_if<sim::Spot::Tile>(&act->at->value))
          fit.place(tile->at, fmt::format("the beat {}'s order", b.id));
      }
    }
  }
  if (fit.fault) return fail(*fit.fault);
  return {};
}

}  // namespace wq::game
