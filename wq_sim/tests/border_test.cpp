// Realms' border lists against the owner plane: after any run of owner changes
// every walk gives exactly the tiles that touch another owner, ascending, and
// the land walked from a border reaches every tile of the realm. What a realm
// keeps beside its list is what a fresh look would find.

#include "wq_sim/game/border.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/encircle_walks.h"

namespace wq::sim {
namespace {

// The border of a realm read off the owner plane tile by tile.
std::vector<u32> border_by_scan(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  std::vector<u32> out;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != realm) continue;
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (m.tile_owner[n] != realm) {
        out.push_back(t);
        break;
      }
    }
  }
  return out;
}

std::vector<u32> listed(const Match& m, u16 realm) {
  const std::span<const u32> tiles = border_tiles(m, realm);
  return {tiles.begin(), tiles.end()};
}

void expect_exact(const Match& m, const char* when) {
  for (u16 r = 1; r < m.players.size(); ++r) {
    const std::vector<u32> want = border_by_scan(m, r);
    EXPECT_EQ(listed(m, r), want) << when << ", realm " << r;
    for (u32 t = 0; t < m.map->tile_count(); ++t) {
      ASSERT_EQ(on_border(m, r, t), std::binary_search(want.begin(), want.end(), t))
          << when << ", realm " << r << ", tile " << t;
    }
  }
}

// No tile of another realm lies beside one of the realm's border tiles.
bool alone_by_scan(const Match& m, u16 realm) {
  for (u32 t : border_by_scan(m, realm)) {
    const NeighbourList around = neighbour_list(*m.map, t);
    for (u32 n : neighbour_slice(around)) {
      if (m.tile_owner[n] != 0 && m.tile_owner[n] != realm) return false;
    }
  }
  return true;
}

// Where a realm still keeps chains or the finding that it is alone, they are
// what a fresh look gives; then every realm keeps a fresh look's.
void expect_kept_fresh(const Match& m, const char* when) {
  EncircleScratch fresh;
  for (u16 r = 1; r < m.players.size(); ++r) {
    border_chains(fresh, m, r);
    if (const KeptChains* kept = kept_border_chains(m, r)) {
      EXPECT_EQ(kept->tiles, fresh.chain_tiles) << when << ", realm " << r;
      EXPECT_EQ(kept->chains, fresh.chains) << when << ", realm " << r;
    }
    const bool alone = alone_by_scan(m, r);
    EXPECT_TRUE(alone || !kept_alone(m, r)) << when << ", realm " << r;
    keep_border_chains(m, r, fresh.chain_tiles, fresh.chains);
    if (alone) keep_alone(m, r);
  }
}

// Owner changes drawn from a seeded stream: single tiles, squares that fill a
// realm's inside, tiles handed back and forth, and stretches with no walk at
// all, so that the lists settle after a few notes, after many, and through
// their own limit. The wide map's notes take three bytes; within a band of
// rows their top byte is the same for all while the lower ones differ.
TEST(Border, FollowsAnyRunOfOwnerChanges) {
  struct Case {
    const char* name;
    u32 width, height;
    u64 seed;
    u32 first_row, rows;
  };
  const Case cases[] = {
      {"a small map, anywhere", 37, 23, 11, 0, 23},
      {"a wide map, anywhere", 300, 300, 7, 0, 300},
      {"a wide map, in a band of rows", 300, 300, 5, 220, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = testing::hand_built_match(c.width, c.height, 5);
    MatchRng rng = MatchRng::seeded(c.seed);
    const u32 n = m.map->tile_count();
    const u32 w = m.map->width;
    const u32 band_start = c.first_row * w, band = c.rows * w;
    for (u32 round = 0; round < 60; ++round) {
      const u64 kind = rng.below(4);
      const u64 changes = rng.below(round % 10 == 9 ? 2000 : 40);
      for (u64 k = 0; k < changes; ++k) {
        const u32 tile = band_start + static_cast<u32>(rng.below(band));
        const u16 owner = static_cast<u16>(rng.below(6));
        if (kind == 0) {
          tile_owner_change(m, tile, owner);
        } else if (kind == 1) {
          // A 3 × 3 square: its middle ends inside.
          for (u32 dy = 0; dy < 3; ++dy) {
            for (u32 dx = 0; dx < 3; ++dx) {
              const u32 t = tile + dy * w + dx;
              if (t < n && t % w >= dx) tile_owner_change(m, t, owner);
            }
          }
        } else if (kind == 2) {
          // Back and forth before anyone looks.
          tile_owner_change(m, tile, owner);
          tile_owner_change(m, tile, static_cast<u16>((owner + 1) % 6));
          tile_owner_change(m, tile, owner);
        } else {
          tile_owner_change(m, tile, 0);
        }
      }
      if (round % 3 != 2) expect_exact(m, "after a round");
      if (round % 2 == 0) expect_kept_fresh(m, "after a round");
    }
    expect_exact(m, "at the end");
    expect_kept_fresh(m, "at the end");

    Match rebuilt = m;
    rebuild_borders(rebuilt);
    for (u16 r = 1; r < m.players.size(); ++r) EXPECT_EQ(listed(rebuilt, r), listed(m, r));
  }
}

// Pieces of one realm: a block, a hole inside another realm's block and a
// lone tile in a corner; all of them are reached from the border.
TEST(Border, LandFromBorderReachesEveryPiece) {
  Match m = testing::hand_built_match(16, 12, 2);
  const u32 w = m.map->width;
  for (u32 y = 2; y < 9; ++y) {
    for (u32 x = 2; x < 9; ++x) tile_owner_change(m, y * w + x, 1);
  }
  tile_owner_change(m, 5 * w + 5, 2);  // enclosed by realm 1
  for (u32 y = 3; y < 6; ++y) {
    for (u32 x = 11; x < 14; ++x) tile_owner_change(m, y * w + x, 2);
  }
  tile_owner_change(m, 0, 2);

  std::vector<u32> land = land_from_border(m, 2);
  EXPECT_EQ(land.size(), m.players[2].tiles);
  // The border tiles come first, ascending; the middle of the 3 × 3 block last.
  EXPECT_EQ(land.back(), 4 * w + 12);
  std::sort(land.begin(), land.end());
  std::vector<u32> want;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] == 2) want.push_back(t);
  }
  EXPECT_EQ(land, want);
  EXPECT_EQ(land_from_border(m, 1).size(), m.players[1].tiles);
}

}  // namespace
}  // namespace wq::sim
