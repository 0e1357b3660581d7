#include "wq_sim/modes/whiteout.h"

#include <algorithm>

#include "wq_sim/endgame.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {

namespace {

i64 sq_from(const TileMap& map, u32 tile, const StormView& storm) {
  const i64 dx = i64{map.x_of(tile)} - storm.cx, dy = i64{map.y_of(tile)} - storm.cy;
  return dx * dx + dy * dy;
}

bool clock_running(const Match& match) { return !match.winner || match.playing_on; }

bool is_ship(UnitKind kind) {
  return kind == UnitKind::Warship || kind == UnitKind::Transport || kind == UnitKind::TradeShip;
}

// Live contenders with land, ascending: (tiles, realm).
std::vector<std::pair<u32, u16>> live_contenders(const Match& match) {
  std::vector<std::pair<u32, u16>> out;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.alive && r.tiles > 0 && !r.surrendered_at && is_contender(match, id)) out.emplace_back(r.tiles, id);
  }
  return out;
}

}  // namespace

std::optional<StormView> whiteout_storm_view(const Match& match) {
  const Settings& s = match.settings;
  if (s.mode != Mode::Whiteout || !s.starts || !s.starts->objective || !s.starts->ring_r || *s.starts->ring_r <= 0) {
    return std::nullopt;
  }
  return StormView{s.starts->objective->x, s.starts->objective->y, *s.starts->ring_r};
}

std::pair<bool, u32> storm_countdown(const Match& match) {
  if (!whiteout_storm_view(match) || !clock_running(match)) return {false, 0};
  const u32 t = match.tick;
  return {t < STORM_LAST_STEP_TICK, std::min<u32>(t / STORM_STEP_TICKS, 9) * STORM_STEP_TICKS + STORM_STEP_TICKS - t};
}

bool storm_shrink_warning(const Match& match) {
  if (!whiteout_storm_view(match) || !clock_running(match) || match.tick >= STORM_LAST_STEP_TICK) return false;
  const u32 t = match.tick;
  return (t / STORM_STEP_TICKS) * STORM_STEP_TICKS + STORM_STEP_TICKS - t <= 200;
}

u32 match_minutes_capped(const Match& match) { return std::min<u32>(match.tick / STORM_STEP_TICKS, 9); }

u32 storm_stages_left(const Match& match) { return 9 - match_minutes_capped(match); }

std::vector<u32> storm_outside_tiles(const Match& match, const StormView& storm, u32 stage) {
  const TileMap& map = *match.map;
  const i64 r = i64{storm.radius} * (10 - i64{std::min<u32>(stage, 10)}) / 10;
  const i64 r2 = r * r;
  std::vector<u32> out;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (map.is_land(t) && match.closed_mask[t] == 0 && sq_from(map, t, storm) > r2) out.push_back(t);
  }
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = match.units[i];
    if (u.alive && is_ship(u.kind) && !map.is_land(u.tile) && sq_from(map, u.tile, storm) > r2) out.push_back(u.tile);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<u16> eye_owners(const Match& match, const StormView& storm) {
  const TileMap& map = *match.map;
  const i64 e = storm.radius / 10;
  std::vector<u16> owners;
  for (i64 dy = -e; dy <= e; ++dy) {
    for (i64 dx = -e; dx <= e; ++dx) {
      if (dx * dx + dy * dy > e * e) continue;
      const i64 x = storm.cx + dx, y = storm.cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
      const u16 owner = match.tile_owner[t];
      if (!map.is_land(t) || owner == 0) continue;
      if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
  }
  std::sort(owners.begin(), owners.end());
  return owners;
}

bool outside_whiteout_ring(const Match& match, u32 tile) {
  const std::optional<StormView> storm = whiteout_storm_view(match);
  if (!storm || match.tick >= STORM_LAST_STEP_TICK) return false;
  if (match.closed_on != 0 && match.closed_mask[tile] != 0) return false;
  const i64 m = match.tick / STORM_STEP_TICKS;
  const i64 r = i64{storm->radius} * (9 - m) / 10;
  return r * r < sq_from(*match.map, tile, *storm);
}

void close_first_ring(Match& match) {
  const std::optional<StormView> storm = whiteout_storm_view(match);
  if (!storm) return;
  const std::vector<u32> tiles = storm_outside_tiles(match, *storm, 0);
  close_tiles(match, tiles);
}

void whiteout_clock(Match& match) {
  const std::optional<StormView> storm = whiteout_storm_view(match);
  const u32 t = match.tick;
  if (!storm || t == 0 || t > STORM_LAST_STEP_TICK || t % STORM_STEP_TICKS != 0) return;
  const std::vector<std::pair<u32, u16>> before = live_contenders(match);
  const std::vector<u32> tiles = storm_outside_tiles(match, *storm, t / STORM_STEP_TICKS);
  close_tiles(match, tiles);
  if (!live_contenders(match).empty() || match.winner || before.empty()) return;
  // The most tiles before the step; the lower id among equals.
  std::pair<u32, u16> best = before.front();
  for (const auto& entry : before) {
    if (entry.first > best.first) best = entry;
  }
  declare_winner(match, best.second, WinReason::LastStanding);
}

}  // namespace wq::sim
