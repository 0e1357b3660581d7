#include "wq_sim/modes/tour.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/seating.h"

namespace wq::sim {

namespace {

// The side a stage winner counts for: its team when it is a realm in one and
// not an outsider, else itself.
Side winner_side(const Match& match, u16 w) { return realm_side(match, w); }

// A standing's key: its score, and its side with every team before every solo realm.
StandingKey standing_key(const Side& side, u32 score) {
  if (const auto* team = std::get_if<Side::Team>(&side.value)) return {{false, team->team}, score};
  return {{true, std::get<Side::Solo>(side.value).realm}, score};
}

void add_win(std::vector<SideWins>& wins, const Side& side) {
  for (SideWins& w : wins) {
    if (w.side == side) {
      w.wins += 1;
      return;
    }
  }
  wins.push_back(SideWins{side, 1});
}

// The member with the most tiles among the realms that pass `keep`; the lower
// id among equals.
template <class Keep>
std::optional<u16> most_tiles_member(const Match& match, Keep keep) {
  std::optional<u16> best;
  for (u16 id = 1; id < match.players.size(); ++id) {
    if (!keep(id)) continue;
    if (!best || match.players[id].tiles > match.players[*best].tiles) best = id;
  }
  return best;
}

}  // namespace

CircleLand land_in_circle(const Match& match, i64 cx, i64 cy, i64 r) {
  const TileMap& map = *match.map;
  CircleLand out;
  out.by_realm.assign(match.players.size(), 0);
  if (r < 0) return out;
  for (i64 y = cy - r; y <= cy + r; ++y) {
    if (y < 0 || y >= i64{map.height}) continue;
    for (i64 x = cx - r; x <= cx + r; ++x) {
      if (x < 0 || x >= i64{map.width}) continue;
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
      const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      if (!map.is_land(t)) continue;
      out.land += 1;
      const u16 owner = match.tile_owner[t];
      if (owner < out.by_realm.size()) out.by_realm[owner] += 1;
    }
  }
  return out;
}

std::span<const Stage> tour_stages(const Match& match) {
  const Settings& s = match.settings;
  if (s.mode != Mode::TourDeSuisse || !s.starts) return {};
  return s.starts->stages;
}

StageTally tour_stage_tally(const Match& match, u64 stage) {
  const std::span<const Stage> stages = tour_stages(match);
  if (stage >= stages.size()) return {};
  const Stage& st = stages[stage];
  const CircleLand land = land_in_circle(match, st.x, st.y, st.r);
  StageTally tally;
  tally.zone_land = land.land;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const u32 count = land.by_realm[id];
    if (count == 0 || match.players[id].surrendered_at || !is_contender(match, id)) continue;
    const Side side = realm_side(match, id);
    auto it = std::find_if(tally.standings.begin(), tally.standings.end(), [&side](const StageStanding& s) { return s.side == side; });
    if (it == tally.standings.end()) {
      tally.standings.push_back(StageStanding{side, count, id});
      continue;
    }
    it->total += count;
    const u32 best = land.by_realm[it->best];
    if (count > best || (count == best && id < it->best)) it->best = id;
  }
  sort_standings(tally.standings, [](const StageStanding& s) { return standing_key(s.side, s.total); });
  return tally;
}

std::vector<SideWins> teams_and_solos(const Match& match) {
  std::vector<SideWins> wins;
  for (u16 w : match.modes->stage_winners) {
    if (w != 0) add_win(wins, winner_side(match, w));
  }
  sort_standings(wins, [](const SideWins& w) { return standing_key(w.side, w.wins); });
  return wins;
}

u64 count_team_or_realm_members(const Match& match, const Side& side) {
  u64 n = 0;
  for (u16 w : match.modes->stage_winners) {
    if (w != 0 && winner_side(match, w) == side) n += 1;
  }
  return n;
}

std::optional<u16> tour_leader(const Match& match) {
  struct Land {
    Side side;
    u64 land = 0;
  };
  const auto running = [&match](u16 id) {
    const Realm& r = match.players[id];
    return r.seated && r.alive && !r.surrendered_at && is_contender(match, id);
  };
  std::vector<Land> sides;
  for (u16 id = 1; id < match.players.size(); ++id) {
    if (!running(id)) continue;
    const Side side = realm_side(match, id);
    auto it = std::find_if(sides.begin(), sides.end(), [&side](const Land& l) { return l.side == side; });
    if (it == sides.end()) {
      sides.push_back(Land{side, match.players[id].tiles});
    } else {
      it->land += match.players[id].tiles;
    }
  }
  if (sides.empty()) return std::nullopt;
  const Land* lead = &sides.front();
  u64 lead_wins = count_team_or_realm_members(match, lead->side);
  for (usize i = 1; i < sides.size(); ++i) {
    const u64 wins = count_team_or_realm_members(match, sides[i].side);
    const bool more = std::pair(wins, sides[i].land) > std::pair(lead_wins, lead->land);
    const bool even = std::pair(wins, sides[i].land) == std::pair(lead_wins, lead->land) && sides[i].side < lead->side;
    if (more || even) {
      lead = &sides[i];
      lead_wins = wins;
    }
  }
  if (const auto* solo = std::get_if<Side::Solo>(&lead->side.value)) return solo->realm;
  return most_tiles_member(match, [&](u16 id) { return running(id) && realm_in_side(match, id, lead->side); });
}

bool border_near_stage(const Match& match, u16 realm, u64 stage) {
  const std::span<const Stage> stages = tour_stages(match);
  if (stage >= stages.size()) return false;
  WQ_ASSERT(realm < match.players.size(), "a stage's reach asked of a realm past the realm list");
  const Stage& st = stages[stage];
  const i64 reach = i64{st.r} * (match.settings.difficulty == Difficulty::Easy ? 3 : 5);
  const TileMap& map = *match.map;
  for (u32 t : border_tiles(match, realm)) {
    const i64 dx = i64{map.x_of(t)} - st.x, dy = i64{map.y_of(t)} - st.y;
    if (dx * dx + dy * dy <= reach * reach) return true;
  }
  return false;
}

u64 stage_switch(const Match& match, u16 realm, const StageTarget& target) {
  const u64 n = tour_stages(match).size();
  if (n < 2 || target.ticks_left > 300 || target.stage_number > 7) return target.stage;
  const StageTally tally = tour_stage_tally(match, target.stage);
  const Side own = realm_side(match, realm);
  if (tally.standings.empty() || tally.standings.front().side == own) return target.stage;
  const f64 land = static_cast<f64>(std::max<u64>(tally.zone_land, 1));
  if (static_cast<f64>(tally.standings.front().total) / land < 0.6) return target.stage;
  for (const StageStanding& s : tally.standings) {
    if (s.side == own && static_cast<f64>(s.total) / land >= 0.2) return target.stage;
  }
  return (target.stage + 1) % n;
}

void tour_clock(Match& match) {
  const std::span<const Stage> stages = tour_stages(match);
  const u32 t = match.tick;
  if (match.winner || stages.empty() || t == 0 || t > STAGE_LAST_TICK || t % STAGE_TICKS != 0) return;
  const u32 number = t / STAGE_TICKS;
  const u64 index = (number - 1) % stages.size();
  const StageTally tally = tour_stage_tally(match, index);
  const std::vector<StageStanding>& s = tally.standings;
  const u16 taker = s.size() == 1 || (s.size() > 1 && s[0].total != s[1].total) ? s[0].best : 0;
  match.modes->stage_winners.push_back(taker);
  match.events.push_back(events::StageWon{.stage = static_cast<u8>(number), .name = stages[index].name, .winner = taker});
  if (taker == 0) return;
  const Side side = realm_side(match, taker);
  if (count_team_or_realm_members(match, side) < 3) return;
  u16 winner = taker;
  if (const auto* team = std::get_if<Side::Team>(&side.value)) {
    const auto member = most_tiles_member(match, [&](u16 id) {
      const Realm& r = match.players[id];
      return r.seated && !r.surrendered_at && realm_in_side(match, id, Side{Side::Team{team->team}});
    });
    winner = member.value_or(taker);
  }
  declare_winner(match, winner, WinReason::Stages);
}

}  // namespace wq::sim
