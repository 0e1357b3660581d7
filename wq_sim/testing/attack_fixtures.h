#pragma once
// Matches drawn by hand for the land-war tests: a map from a picture of rows
// ('.' plains, '^' highland, 'M' mountain, '~' ocean, '-' inland water), realms
// given rectangles of land through the one door of tile ownership (so borders
// and tile counts are kept), structures and Wanderburgs placed by hand, and the
// events of a kind.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim::testing {

inline TileMap map_from_rows(const std::vector<std::string>& rows) {
  const u32 height = static_cast<u32>(rows.size());
  const u32 width = height == 0 ? 0 : static_cast<u32>(rows[0].size());
  std::vector<u8> bytes;
  for (const std::string& row : rows) {
    for (const char c : row) {
      switch (c) {
        case '^':
          bytes.push_back(LAND_BIT | 12);
          break;
        case 'M':
          bytes.push_back(LAND_BIT | 24);
          break;
        case '~':
          bytes.push_back(OCEAN_BIT | 3);
          break;
        case '-':
          bytes.push_back(3);
          break;
        default:
          bytes.push_back(LAND_BIT | 2);
          break;
      }
    }
  }
  auto built = build_tile_map("drawn", width, height, std::move(bytes), {});
  WQ_ASSERT(built.has_value(), "a drawn map has rows of one length");
  return std::move(*built);
}

// Plains everywhere.
inline TileMap open_map(u32 width, u32 height) {
  return map_from_rows(std::vector<std::string>(height, std::string(width, '.')));
}

// A match over the map with `realms` seated, living players "R1", "R2" ...
// with 10,000 troops each, attack ratio 0.2 and no opening peace.
inline Match war_match(TileMap map, u16 realms, u64 seed = 7) {
  Match m = hand_built_match(1, 1, realms, seed);
  m.map = std::make_shared<const TileMap>(std::move(map));
  size_tile_state(m);
  m.settings.spawn_immunity_ticks = 0;
  m.settings.early_grace_ticks = 0;
  for (usize r = 1; r < m.players.size(); ++r) m.players[r].troops = 10'000.0;
  return m;
}

inline u32 at(const Match& m, u32 x, u32 y) { return y * m.map->width + x; }

// Hands every tile of the rectangle (x0..x1, y0..y1) to the realm.
inline void claim_rect(Match& m, u16 realm, u32 x0, u32 y0, u32 x1, u32 y1) {
  for (u32 y = y0; y <= y1; ++y)
    for (u32 x = x0; x <= x1; ++x) tile_owner_change(m, at(m, x, y), realm);
}

// A unit appended by hand, linked from its tile when it is a building.
inline u32 put_unit(Match& m, u16 owner, UnitKind kind, u32 tile, UnitData data) {
  Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.tile = tile;
  u.owner = owner;
  u.kind = kind;
  u.data = std::move(data);
  m.units.push_back(std::move(u));
  if (is_tile_linked_kind(kind)) m.tile_unit[tile] = static_cast<u32>(m.units.size());
  return static_cast<u32>(m.units.size() - 1);
}

inline u32 put_post(Match& m, u16 owner, u32 tile, u32 level = 1, u32 pending = 0) {
  UnitData::Structure s;
  s.level = level;
  s.pending = pending;
  return put_unit(m, owner, UnitKind::DefensePost, tile, s);
}

// A Wanderburg at full health, ready now.
inline u32 put_wanderburg(Match& m, u16 owner, u32 tile) {
  UnitData::Fortress f;
  f.health = 40'000.0;
  return put_unit(m, owner, UnitKind::Fortress, tile, f);
}

template <class T>
std::vector<T> collect(const Match& m) {
  std::vector<T> out;
  for (const Event& e : m.events)
    if (const T* x = e.get_if<T>()) out.push_back(*x);
  return out;
}

// The names of the tick's events in order.
inline std::vector<std::string_view> event_names(const Match& m) {
  std::vector<std::string_view> out;
  for (const Event& e : m.events) out.push_back(e.name());
  return out;
}

inline u32 owned_by(const Match& m, u16 realm) {
  u32 n = 0;
  for (u16 o : m.tile_owner) n += o == realm ? 1 : 0;
  return n;
}

}  // namespace wq::sim::testing
