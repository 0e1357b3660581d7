#pragma once
// Hand-built matches for the tests of the match record and its state hash, and
// a comparison of two word streams that finds the one place where they differ.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"

namespace wq::sim::testing {

// A match over a synthetic map of the given size with realm 0 "Nobody" and
// `realms` seated, living players named "R1", "R2" ...; every per-tile array
// sized to the map and everything else empty.
inline Match hand_built_match(u32 width, u32 height, u16 realms, u64 seed = 7) {
  Match m;
  m.map = std::make_shared<const TileMap>(synthetic_map(width, height));
  size_tile_state(m);
  m.rng = MatchRng::seeded(seed);
  Realm nobody;
  nobody.name = "Nobody";
  nobody.kind = RealmKind::Tribe;
  m.players.push_back(nobody);
  for (u16 id = 1; id <= realms; ++id) {
    Realm r;
    r.id = id;
    r.name = "R" + std::to_string(id);
    r.slot = static_cast<u16>(id - 1);
    r.seated = true;
    r.alive = true;
    r.troop_ratio = 0.8;
    r.attack_ratio = 0.2;
    m.players.push_back(r);
  }
  m.realm_rules.resize(m.players.size());
  m.culture_requests.assign(m.players.size(), NO_BYTE);
  return m;
}

// Hands a tile to a realm, keeping the tile count.
// The index of the tile at column x, row y.
inline u32 tile_at(const Match& m, u32 x, u32 y) { return y * m.map->width + x; }

inline void give_tile(Match& m, u32 tile, u16 realm) {
  m.tile_owner[tile] = realm;
  m.players[realm].tiles += 1;
}

inline std::vector<u64> words_of(const Match& m) {
  WordLog log;
  write_match_state(m, log);
  return log.words;
}

template <class Block>
std::vector<u64> block_words(Block&& block) {
  WordLog log;
  block(log);
  return log.words;
}

// Where two streams differ: after their common beginning and before their
// common end, `removed` stands in the first and `added` in the second.
struct StreamChange {
  usize at = 0;
  std::vector<u64> removed;
  std::vector<u64> added;
};

inline StreamChange stream_change(const std::vector<u64>& before, const std::vector<u64>& after) {
  const usize shorter = std::min(before.size(), after.size());
  usize head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  usize tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  StreamChange c;
  c.at = head;
  c.removed.assign(before.begin() + static_cast<std::ptrdiff_t>(head),
                   before.end() - static_cast<std::ptrdiff_t>(tail));
  c.added.assign(after.begin() + static_cast<std::ptrdiff_t>(head), after.end() - static_cast<std::ptrdiff_t>(tail));
  return c;
}

}  // namespace wq::sim::testing
