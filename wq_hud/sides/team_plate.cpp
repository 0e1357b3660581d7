#include "wq_hud/sides/team_plate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <string_view>

#include "wq_game/texts/teamsides.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/sides.h"

namespace wq::hud {

namespace {

bool has_sides(const sim::Match& m) { return m.settings.vs_ai || m.settings.teams > 0; }

// A team's share of the land in percent: its side entry's tiles over the land
// that shares count against; a team without an entry holds 0.
f64 team_share(const sim::Match& m, u8 team, f64 land) {
  for (const game::SideTally& s : game::side_standings(m))
    if (s.kind == game::SideTally::Kind::Team && s.team == team) return static_cast<f64>(s.land) * 100.0 / land;
  return 0.0;
}

}  // namespace

std::string versus_ai_result_line(bool humans_won, bool solo, u32 percent, bool at_bell, bool wiped_out) {
  const std::string_view tail = at_bell ? " at the bell" : "";
  if (humans_won) {
    const std::string_view head = solo ? "YOU WIN" : "HUMANS WIN";
    if (wiped_out) return fmt::format("{} · no nation is left", head);
    return fmt::format("{}{} · {}% of the land{}", head, tail, percent, solo ? "" : " together");
  }
  if (wiped_out) return "THE AI WINS · no human realm is left";
  return fmt::format("THE AI WINS{} · {}% of the land together", tail, percent);
}

std::optional<std::string> team_win_headline(const sim::Match& m, u16 winner, bool at_the_bell) {
  if (!has_sides(m) || winner >= m.players.size() || !m.players[winner].in_team) return std::nullopt;
  const u8 team = m.players[winner].team;
  const f64 share = std::floor(std::max(team_share(m, team, sim::realm_land_percent(m, winner).divisor), 0.0));
  const u64 pct = static_cast<u64>(std::min(share, 4294967295.0));
  if (m.settings.vs_ai) {
    usize humans = 0;  // realm 0 is Nobody, no player
    for (usize r = 1; r < m.players.size(); ++r) humans += m.players[r].kind == sim::RealmKind::Player ? 1 : 0;
    return versus_ai_result_line(team == 0, humans == 1, static_cast<u32>(pct), at_the_bell,
                                 m.end_reason == static_cast<u8>(sim::WinReason::NoneLeft));
  }
  return game::team_win_line(team, share, at_the_bell);
}

}  // namespace wq::hud
