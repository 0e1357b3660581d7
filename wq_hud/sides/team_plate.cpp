#include "wq_hud/sides/team_plate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <string_view>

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

f64 realm_score(const sim::Match& m, u16 r) {
  if (r < m.players.size() && m.players[r].in_team) return team_share(m, m.players[r].team);
  return sim::realm_land_percent(m, r).percent;
}

std::string_view team_colour_word(u8 team) {
  switch (team) {
    case 0: return "Red";
    case 1: return "Blue";
    case 2: return "Green";
    default: return "Purple";
  }
}

}  // namespace

std::vector<u16> team_sorted_realms(const sim::Match& m, std::span<const u16> realms) {
  std::vector<u16> out(realms.begin(), realms.end());
  if (!has_sides(m)) return out;
  struct Key {
    f64 score;
    bool in_team;
    u8 team;
    u32 tiles;
    u16 id;
  };
  std::vector<Key> keys;
  keys.reserve(out.size());
  for (u16 r : out) {
    const bool valid = r < m.players.size();
    keys.push_back({realm_score(m, r), valid && m.players[r].in_team, valid ? m.players[r].team : u8{0},
                    valid ? m.players[r].tiles : 0u, r});
  }
  std::ranges::sort(keys, [](const Key& a, const Key& b) {
    if (const auto c = std::strong_order(b.score, a.score); c != 0) return c < 0;
    if (a.in_team != b.in_team) return !a.in_team;
    if (a.team != b.team) return a.team < b.team;
    if (a.tiles != b.tiles) return a.tiles > b.tiles;
    return a.id < b.id;
  });
  for (usize i = 0; i < keys.size(); ++i) out[i] = keys[i].id;
  return out;
}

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
  return fmt::format("TEAM {} wins{} · {}% of the land together", team_colour_word(team), bell, pct);
}

}  // namespace wq::hud
