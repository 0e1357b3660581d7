#include "wq_view/backdrop/step.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/boats.h"
#include "wq_view/backdrop/fire.h"
#include "wq_view/backdrop/formation.h"
#include "wq_view/backdrop/launches.h"
#include "wq_view/backdrop/stage.h"
#include "wq_view/backdrop/territory.h"
#include "wq_view/backdrop/units.h"

namespace wq::view::backdrop {

namespace {

constexpr f32 NEAR_GAIN = 28.0f;  // tiles from an attack's centre that count as near

void check_world(const BackdropWorld& world) {
  const usize n = usize{world.width} * world.height;
  if (world.width == 0) panic("the backdrop world has no width");
  if (world.tiles.size() < n || world.owner.size() < n || world.marks.size() < n)
    panic(fmt::format("the backdrop world's grids are shorter than its {}x{} tiles", world.width, world.height));
  if (world.history.size() < HISTORY_ROWS)
    panic(fmt::format("the backdrop world has {} history rows, not {}", world.history.size(), HISTORY_ROWS));
}

// ---------------------------------------------------------------- phase 1

void advance_clock(BackdropWorld& world, const StepInput& input) {
  world.tick += 1;
  world.input = input;
  world.history[world.tick % HISTORY_ROWS] = {0, 0, 0, 0};
  world.dirty_tiles.clear();
}

// ---------------------------------------------------------------- phase 2

f32 gain_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Whether one of the tile's neighbours is the attacker's and was not taken in this tick.
bool touches_older_land(const BackdropWorld& world, u32 tile, u16 attacker, u32 stamp) {
  const u32 w = world.width, x = tile % w, y = tile / w;
  auto older = [&](u32 n) { return world.owner[n] == attacker && (world.marks[n] >> 16) != stamp; };
  return (x > 0 && older(tile - 1)) || (x + 1 < w && older(tile + 1)) || (y > 0 && older(tile - w)) ||
         (y + 1 < world.height && older(tile + w));
}

// Moves the attack's centre a quarter of the way to the mean of its recent gains,
// near ones first.
void follow_gains(Attack& attack) {
  auto mean_of = [&](const std::array<Gain, 20>& slots) -> std::optional<Point> {
    f32 sx = 0, sy = 0;
    u32 count = 0;
    for (u64 k = 0; k < 10; ++k) {
      const Gain& g = slots[(attack.slot + 20 - 9 + k) % 20];
      sx += g.sum_x;
      sy += g.sum_y;
      count += g.count;
    }
    if (count == 0) return std::nullopt;
    return Point{sx / static_cast<f32>(count), sy / static_cast<f32>(count)};
  };
  std::optional<Point> m = mean_of(attack.near_gains);
  if (!m) m = mean_of(attack.gains);
  if (!m) return;
  attack.centre.x += (m->x - attack.centre.x) * 0.25f;
  attack.centre.y += (m->y - attack.centre.y) * 0.25f;
}

void rebuild_border(const BackdropWorld& world, Attack& attack) {
  attack.border.clear();
  for (const FrontierEntry& e : attack.frontier)
    if (can_take(world, attack, e.tile)) attack.border.push_back(e.tile);
  std::sort(attack.border.begin(), attack.border.end());
  attack.border.erase(std::unique(attack.border.begin(), attack.border.end()), attack.border.end());
}

void expand_attack(BackdropWorld& world, Attack& attack) {
  attack.slot = world.tick % 20;
  attack.gains[attack.slot] = {};
  attack.near_gains[attack.slot] = {};
  if (!realm_holds_share(world, attack.attacker, attack.defender)) {
    attack.done = true;
    return;
  }
  const AttackKind kind = static_cast<AttackKind>(attack.kind);
  if (attack.kind >= 2) {
    const auto [lo, hi] = attack_rate_bounds(world, kind, attack.attacker, attack.defender, attack.rate_scale);
    attack.rate_min = lo;
    attack.rate_max = hi;
  }
  const f32 wanted = static_cast<f32>(attack.border.size()) * 0.25f * attack.rate_scale;
  const f32 rate = std::min(std::max(wanted, attack.rate_min), attack.rate_max);
  const f32 inc = rate * 0.2f;
  attack.carry += inc;
  const u32 left = attack.budget > attack.taken ? attack.budget - attack.taken : 0;
  const u32 n_max = std::min(left, sat_cast<u32>(std::floor(attack.carry)));

  const u32 stamp = capture_stamp(world.tick);
  const u32 w = world.width;
  std::vector<u32> pending;
  u32 n = 0;
  Gain sum;
  while (n < n_max) {
    if (!realm_holds_share(world, attack.attacker, attack.defender)) {
      attack.done = true;
      break;
    }
    const std::optional<FrontierEntry> e = pop_frontier(attack);
    if (!e) break;
    const u32 t = e->tile;
    if (!can_take(world, attack, t)) continue;
    if (!touches_older_land(world, t, attack.attacker, stamp)) continue;
    set_owner(world, t, attack.attacker);
    const u32 x = t % w, y = t / w;
    auto pend = [&](u32 nb) {
      if (world.is_land(nb) && world.owner[nb] == attack.defender) pending.push_back(nb);
    };
    if (x > 0) pend(t - 1);
    if (x + 1 < w) pend(t + 1);
    if (y > 0) pend(t - w);
    if (y + 1 < world.height) pend(t + w);
    n += 1;
    const Point c = tile_centre(world, t);
    sum.sum_x += c.x;
    sum.sum_y += c.y;
    if (gain_span(c, attack.centre) <= NEAR_GAIN) {
      Gain& near = attack.near_gains[attack.slot];
      near.sum_x += c.x;
      near.sum_y += c.y;
      near.count += 1;
    }
  }
  for (u32 t : pending)
    if (world.owner[t] == attack.defender) schedule_front_tile(world, attack, t);
  const f32 rest = attack.carry - static_cast<f32>(n);
  attack.carry = std::isnan(rest) ? rest : std::min(rest, inc + 1.0f);
  sum.count = n;
  attack.gains[attack.slot] = sum;
  attack.taken += n;
  follow_gains(attack);
  rebuild_border(world, attack);
  if (attack.taken >= attack.budget) attack.done = true;
  if (attack.kind < 2 && world.tick - attack.started > 149) attack.done = true;
  if (attack.border.empty()) attack.done = true;
}

void expand_attacks(BackdropWorld& world) {
  std::vector<Attack> attacks = std::move(world.attacks);
  world.attacks.clear();
  for (Attack& a : attacks)
    if (!a.done) expand_attack(world, a);
  world.attacks = std::move(attacks);
}

// ---------------------------------------------------------------- phases 3 and 4

void release_units(BackdropWorld& world) {
  const f32 now = world.now();
  for (const Attack& a : world.attacks) {
    if (!a.done) continue;
    for (const FrontUnit& u : a.units) world.leaving.push_back(leave(u, a.attacker, now));
  }
}

void retire_attacks(BackdropWorld& world) {
  std::erase_if(world.attacks, [](const Attack& a) { return a.done; });
}

// ---------------------------------------------------------------- phase 5

void move_boats(BackdropWorld& world) {
  const f32 now = world.now();
  std::erase_if(world.landings, [&](const LandingMark& m) { return now - m.at >= 5.0f; });
  std::vector<LandingOrder> arrived;
  advance_boats(world.boats, world.crossings, now, arrived);
  land_boats(world, arrived);
}

// ---------------------------------------------------------------- phase 7

void flag_fronts(BackdropWorld& world) {
  std::vector<u32> front;
  for (const Attack& a : world.attacks) front.insert(front.end(), a.border.begin(), a.border.end());
  std::sort(front.begin(), front.end());
  front.erase(std::unique(front.begin(), front.end()), front.end());
  for (u32 t : world.front_tiles) {
    if (std::binary_search(front.begin(), front.end(), t)) continue;
    if ((world.marks[t] & MARK_FRONT) == 0) continue;
    world.marks[t] &= ~MARK_FRONT;
    mark_dirty(world, t);
  }
  for (u32 t : front) {
    if ((world.marks[t] & MARK_FRONT) != 0) continue;
    world.marks[t] |= MARK_FRONT;
    mark_dirty(world, t);
  }
  world.front_tiles = std::move(front);
}

// ---------------------------------------------------------------- phases 11 and 12

void age_fallout(BackdropWorld& world) {
  std::vector<MarkUpdate> updates;
  decay_fallout(world.fallout, world.marks, world.tick, updates);
  for (const MarkUpdate& u : updates) {
    world.marks[u.tile] = u.word;
    mark_dirty(world, u.tile);
  }
}

void play_story(BackdropWorld& world) {
  BackdropStage stage = std::move(world.stage);
  world.stage = BackdropStage{};
  stage_step(stage, world);
  world.stage = std::move(stage);
}

}  // namespace

void step_world(BackdropWorld& world, const StepInput& input) {
  check_world(world);
  advance_clock(world, input);
  expand_attacks(world);
  release_units(world);
  retire_attacks(world);
  move_boats(world);
  launch_new_attacks(world);
  flag_fronts(world);
  fire_shells(world);
  form_units(world);
  StepFire fire = fire_units(world);
  upkeep_effects(world, std::move(fire));
  age_fallout(world);
  play_story(world);
}

}  // namespace wq::view::backdrop
