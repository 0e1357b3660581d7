#include <gtest/gtest.h>

#include <string>

#include "wq_base/numfmt.h"
#include "wq_sim/war/attack_cost.h"

namespace wq::sim {
namespace {

// The synthetic island of the balance check: plains, 60,000 defenders on 6,000
// tiles, an attack of 150,000 on a 100-tile front from 6,000 tiles.
TileAttack island(u32 posts) {
  TileAttack a;
  a.post_loss_factor = 5.0;
  a.post_time_factor = 3.0;
  a.defender_troops = 60'000.0;
  a.defender_tiles = 6'000;
  a.attacker_troops = 150'000.0;
  a.front_width = 100;
  a.attacker_tiles = 6'000;
  a.post_count = posts;
  return a;
}

std::string figures(const TileCost& c) {
  return fmt_fixed(c.attacker_loss, 1) + " / " + fmt_fixed(c.defender_loss, 1) + " / " + fmt_fixed(c.ticks_per_tile, 3);
}

TEST(AttackTileCost, IslandFigures) {
  EXPECT_EQ(figures(neutral_attack_tile_cost(island(0))), "10.6 / 15.8 / 0.022");
  // The number of posts does not scale their effect.
  EXPECT_EQ(figures(neutral_attack_tile_cost(island(1))), "53.1 / 15.8 / 0.066");
  EXPECT_EQ(figures(neutral_attack_tile_cost(island(3))), "53.1 / 15.8 / 0.066");
  EXPECT_FALSE(neutral_attack_tile_cost(island(0)).clamped);
}

TEST(AttackTileCost, FreeLand) {
  TileAttack a = island(3);
  a.defender_state = DEFENDER_NOBODY;
  a.defender_troops = 1e9;
  // Posts and the loss scale are ignored: 80 / 5 for a player, 80 / 10 for a tribe.
  AttackModifiers mods;
  mods.loss_scale = 3.0;
  TileCost c = attack_tile_cost(a, 0.3, mods);
  EXPECT_EQ(c.attacker_loss, 16.0);
  EXPECT_EQ(c.defender_loss, 0.0);
  EXPECT_FALSE(c.clamped);
  // 16.5 × 2000 / 150,000 = 0.22 is raised to 5, over twice the front.
  EXPECT_EQ(c.ticks_per_tile, 5.0 / 200.0);
  a.attacker_kind = 1;
  a.attacker_troops = 10.0;  // 3300 is cut to 100
  a.front_width = 0;         // counts as 1
  mods.pace = 2.0;
  c = attack_tile_cost(a, 0.0, mods);
  EXPECT_EQ(c.attacker_loss, 8.0);
  EXPECT_EQ(c.ticks_per_tile, 100.0 / 2.0 / 2.0);
  // A positive air edge lowers the loss; a negative one does not raise it.
  a.edge = 1.0;
  EXPECT_EQ(attack_tile_cost(a, 0.0, {}).attacker_loss, (1.0 - 0.3) * 80.0 / 10.0);
  a.edge = -1.0;
  EXPECT_EQ(attack_tile_cost(a, 0.0, {}).attacker_loss, 8.0);
  // The breach and ring rules leave free land alone.
  EXPECT_EQ(adjusted_attack_tile_cost(a, 0.0, true, true, {}), attack_tile_cost(a, 0.0, {}));
}

TEST(AttackTileCost, WaterCostsNothing) {
  for (const u8 terrain : {TERRAIN_WATER, TERRAIN_OCEAN}) {
    TileAttack a = island(2);
    a.terrain = terrain;
    const TileCost c = neutral_attack_tile_cost(a);
    EXPECT_EQ(c.attacker_loss, 0.0);
    EXPECT_EQ(c.ticks_per_tile, 0.0);
  }
}

TEST(AttackTileCost, TerrainClasses) {
  struct Case {
    u8 terrain;
    u8 want;
  };
  for (const Case& c : {Case{0x80, TERRAIN_PLAINS}, Case{0x89, TERRAIN_PLAINS}, Case{0x8A, TERRAIN_HIGHLAND},
                        Case{0x93, TERRAIN_HIGHLAND}, Case{0x94, TERRAIN_MOUNTAIN}, Case{0xDF, TERRAIN_MOUNTAIN},
                        Case{0x00, TERRAIN_WATER}, Case{0x05, TERRAIN_WATER}, Case{0x20, TERRAIN_OCEAN}}) {
    EXPECT_EQ(terrain_class(c.terrain), c.want) << int{c.terrain};
  }
}

TEST(AttackTileCost, FloorsAndBounds) {
  // An attacker below 1 troop counts as 1 and a defender without tiles as 1 tile.
  TileAttack a = island(0);
  a.attacker_troops = 0.25;
  a.defender_tiles = 0;
  TileAttack b = a;
  b.attacker_troops = 1.0;
  b.defender_tiles = 1;
  const TileCost ca = neutral_attack_tile_cost(a);
  const TileCost cb = neutral_attack_tile_cost(b);
  EXPECT_EQ(ca.attacker_loss, cb.attacker_loss);
  EXPECT_EQ(ca.defender_loss, cb.defender_loss);

  // The overrun factor stays within 1 and 4: the defender's loss per troop per tile.
  TileAttack weak = island(0);
  weak.defender_tiles = 1;
  weak.defender_troops = 150'000.0 / 100.0;  // ratio 1/100: factor 4
  EXPECT_EQ(neutral_attack_tile_cost(weak).defender_loss, 4.0 * 1500.0);
  weak.defender_troops = 150'000.0 * 3.0;  // ratio 3: factor raised to 1
  EXPECT_EQ(neutral_attack_tile_cost(weak).defender_loss, 450'000.0);

  // No defenders: the strength factor and the time divisor take their floors.
  TileAttack empty = island(0);
  empty.defender_troops = 0.0;
  const TileCost ce = neutral_attack_tile_cost(empty);
  EXPECT_EQ(ce.defender_loss, 0.0);
  EXPECT_GT(ce.attacker_loss, 0.0);
  EXPECT_GT(ce.ticks_per_tile, 0.0);
}

TEST(AttackTileCost, CombinedMultipliersAreClamped) {
  TileAttack a = island(0);
  a.edge = 1.5;  // e = 0.45
  // 1 × (1 - 0.3) × 0.55 = 0.385 and 1 × 1.3 × 1.45 = 1.885: both clamped.
  const TileCost edged = attack_tile_cost(a, 0.3, {});
  EXPECT_TRUE(edged.clamped);
  a.edge = 0.0;
  AttackModifiers mods;
  mods.attacker_loss = 0.55;
  mods.defender_loss = 1.45;
  const TileCost at_bounds = attack_tile_cost(a, 0.0, mods);
  EXPECT_FALSE(at_bounds.clamped);
  EXPECT_EQ(edged.defender_loss, at_bounds.defender_loss);
  EXPECT_EQ(edged.attacker_loss, at_bounds.attacker_loss);
  // The edge beyond ±1.5 counts as ±1.5.
  a.edge = 9.0;
  EXPECT_EQ(attack_tile_cost(a, 0.3, {}), edged);
}

TEST(AttackTileCost, DefenderAndTileRules) {
  const TileCost plain = neutral_attack_tile_cost(island(0));

  TileAttack tribe = island(0);
  tribe.defender_kind = 1;
  EXPECT_DOUBLE_EQ(neutral_attack_tile_cost(tribe).attacker_loss, plain.attacker_loss * 0.7);
  tribe.attacker_kind = 1;  // a tribe on a tribe pays in full
  EXPECT_EQ(neutral_attack_tile_cost(tribe).attacker_loss, plain.attacker_loss);

  TileAttack marked = island(0);
  marked.defender_state = DEFENDER_MARKED;
  const TileCost cm = neutral_attack_tile_cost(marked);
  EXPECT_DOUBLE_EQ(cm.attacker_loss, plain.attacker_loss * 0.5);
  EXPECT_DOUBLE_EQ(cm.ticks_per_tile, plain.ticks_per_tile * 0.8);

  TileAttack fallout = island(0);
  fallout.fallout = 1;
  fallout.fallout_share = 0.5;  // factor 5 - 1 = 4
  const TileCost cf = neutral_attack_tile_cost(fallout);
  EXPECT_DOUBLE_EQ(cf.attacker_loss, plain.attacker_loss * 4.0);
  EXPECT_DOUBLE_EQ(cf.ticks_per_tile, plain.ticks_per_tile * 4.0);

  // Half a post weight applies half of the posts' factors (3 and 2).
  AttackModifiers half;
  half.post_weight = 0.5;
  const TileCost ch = attack_tile_cost(island(1), 0.0, half);
  EXPECT_DOUBLE_EQ(ch.attacker_loss, plain.attacker_loss * 3.0);
  EXPECT_DOUBLE_EQ(ch.ticks_per_tile, plain.ticks_per_tile * 2.0);

  // Air focus above 1 divides the time, up to 1.5 with the pace divisor.
  TileAttack air = island(0);
  air.air_focus = 1.2;
  EXPECT_DOUBLE_EQ(neutral_attack_tile_cost(air).ticks_per_tile, plain.ticks_per_tile / 1.2);
  AttackModifiers pace;
  pace.pace = 1.4;
  EXPECT_DOUBLE_EQ(attack_tile_cost(air, 0.0, pace).ticks_per_tile, plain.ticks_per_tile / 1.5);
}

TEST(AttackTileCost, BreachAndRing) {
  const TileAttack a = island(0);
  const TileCost plain = neutral_attack_tile_cost(a);
  const TileCost zone = adjusted_attack_tile_cost(a, 0.0, true, true, {});
  EXPECT_EQ(zone.attacker_loss, plain.attacker_loss * 0.33);
  EXPECT_EQ(zone.ticks_per_tile, plain.ticks_per_tile * 0.5);
  const TileCost ring = adjusted_attack_tile_cost(a, 0.0, false, true, {});
  EXPECT_EQ(ring.attacker_loss, plain.attacker_loss);
  EXPECT_EQ(ring.ticks_per_tile, plain.ticks_per_tile * 0.6);
  EXPECT_EQ(adjusted_attack_tile_cost(a, 0.0, false, false, {}), plain);
}

}  // namespace
}  // namespace wq::sim
