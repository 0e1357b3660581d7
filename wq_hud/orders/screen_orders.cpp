#include "wq_hud/orders/screen_orders.h"

#include <algorithm>
#include <compare>

#include "wq_base/panic.h"
#include "wq_game/texts/teamsides.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::hud {

std::vector<u16> standings_with_outsiders(const sim::Match& match, std::span<const u16> realms) {
  std::vector<u16> rows(realms.begin(), realms.end());
  for (const sim::Realm& r : match.players) {
    if (r.outsider && r.seated && r.alive && r.tiles > 0 && std::find(rows.begin(), rows.end(), r.id) == rows.end())
      rows.push_back(r.id);
  }
  auto tiles = [&](u16 id) { return id < match.players.size() ? match.players[id].tiles : 0u; };
  std::stable_sort(rows.begin(), rows.end(), [&](u16 a, u16 b) {
    if (tiles(a) != tiles(b)) return tiles(a) > tiles(b);
    return a < b;
  });
  return rows;
}

bool match_has_sides(const sim::Match& match) { return match.settings.vs_ai || match.settings.teams != 0; }

namespace {

struct PlateScore {
  f64 score = 0;
  bool teamed = false;
};

PlateScore plate_score(const sim::Match& match, const std::vector<game::SideTally>& sides, u16 realm) {
  const sim::Realm& r = match.players[realm];
  const sim::LandPercent own = sim::realm_land_percent(match, realm);
  if (!match_has_sides(match) || !r.in_team) return {own.percent, false};
  for (const game::SideTally& s : sides)
    if (s.kind == game::SideTally::Kind::Team && s.team == r.team)
      return {static_cast<f64>(s.land) * 100.0 / own.divisor, true};
  return {0.0, true};
}

}  // namespace

bool team_plate_before(const sim::Match& match, const std::vector<game::SideTally>& sides, u16 a, u16 b) {
  WQ_ASSERT(a < match.players.size() && b < match.players.size(), "the team plate orders realms of the match");
  const PlateScore sa = plate_score(match, sides, a), sb = plate_score(match, sides, b);
  int c = 0;
  if (const std::strong_ordering o = std::strong_order(sa.score, sb.score); o != 0) {
    c = o > 0 ? -1 : 1;
  } else {
    if (sa.teamed) {
      const u8 ta = match.players[a].team, tb = match.players[b].team;
      c = sb.teamed ? (ta < tb ? -1 : ta > tb ? 1 : 0) : 1;
    } else {
      c = sb.teamed ? -1 : 0;
    }
    if (c == 0) {
      const u32 xa = match.players[a].tiles, xb = match.players[b].tiles;
      c = xa > xb ? -1 : xa < xb ? 1 : 0;
    }
  }
  return c == -1 || (c == 0 && a < b);
}

bool team_plate_before(const sim::Match& match, u16 a, u16 b) {
  return team_plate_before(match, game::side_standings(match), a, b);
}

std::vector<u16> team_sorted_realms(const sim::Match& match, std::vector<u16> realms) {
  if (!match_has_sides(match)) return realms;
  const std::vector<game::SideTally> sides = game::side_standings(match);
  std::stable_sort(realms.begin(), realms.end(), [&](u16 a, u16 b) { return team_plate_before(match, sides, a, b); });
  return realms;
}

void stages_strip_order(std::vector<std::pair<sim::Side, u32>>& sides) {
  std::stable_sort(sides.begin(), sides.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
}

}  // namespace wq::hud
