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

// The land that shares count against: the match's, never 0.
f64 land_count(const sim::Match& m) { return std::max<f64>(1.0, static_cast<f64>(sim::land_total(m))); }

// A team's share of the land in percent: the tiles of the realms that stand on it.
f64 team_share(const sim::Match& m, u8 team) {
  const sim::Side side{sim::Side::Team{team}};
  f64 tiles = 0;
  for (u16 r = 1; r < m.players.size(); ++r)
    if (sim::realm_in_side(m, r, side) && m.players[r].in_team && m.players[r].team == team) tiles += m.players[r].tiles;
  return tiles * 100.0 / land_count(m);
}

}  // namespace

std::optional<std::string> team_win_headline(const sim::Match& m, u16 winner, bool at_the_bell) {
  if (!has_sides(m) || winner >= m.players.size() || !m.players[winner].in_team) return std::nullopt;
  const u8 team = m.players[winner].team;
  const f64 share = std::floor(std::max(team_share(m, team), 0.0));
  const u64 pct = static_cast<u64>(std::min(share, 4294967295.0));
  const std::string_view bell = at_the_bell ? " at the bell" : "";
  if (m.settings.vs_ai) {
    usize humans = 0;  // realm 0 is Nobody, no player
    for (usize r = 1; r < m.players.size(); ++r) humans += m.players[r].kind == sim::RealmKind::Player ? 1 : 0;
    const bool humans_side = team == 0;
    const std::string_view headline = !humans_side ? "THE AI WINS" : humans == 1 ? "YOU WIN" : "HUMANS WIN";
    const std::string_view together = humans_side && humans == 1 ? "" : " together";
    if (m.end_reason == static_cast<u8>(sim::WinReason::NoneLeft))
      return fmt::format("{} · {}", headline, humans_side ? "no nation is left" : "no human realm is left");
    return fmt::format("{}{} · {}% of the land{}", headline, bell, pct, together);
  }
  return game::team_win_line(team, share, at_the_bell);
}

}  // namespace wq::hud
