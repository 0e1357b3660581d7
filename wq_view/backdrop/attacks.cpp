#include "wq_view/backdrop/attacks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_view/backdrop/random.h"

namespace wq::view::backdrop {

namespace {

// The heap order: the parent is never larger than a child by (priority, tile).
bool frontier_after(const FrontierEntry& a, const FrontierEntry& b) {
  return a.priority != b.priority ? a.priority > b.priority : a.tile > b.tile;
}

f32 attack_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

f32 tiles_of(const BackdropWorld& w, u16 realm) {
  return realm >= 1 && realm <= 4 ? static_cast<f32>(w.realm(realm).tile_count) : 0.0f;
}

}  // namespace

void push_frontier(Attack& attack, FrontierEntry entry) {
  attack.frontier.push_back(entry);
  std::push_heap(attack.frontier.begin(), attack.frontier.end(), frontier_after);
}

std::optional<FrontierEntry> pop_frontier(Attack& attack) {
  if (attack.frontier.empty()) return std::nullopt;
  std::pop_heap(attack.frontier.begin(), attack.frontier.end(), frontier_after);
  const FrontierEntry e = attack.frontier.back();
  attack.frontier.pop_back();
  return e;
}

void schedule_front_tile(const BackdropWorld& world, Attack& attack, u32 tile) {
  const u32 w = world.width, x = tile % w, y = tile / w;
  const u16 a = attack.attacker;
  u32 h = 0;
  if (x > 0 && world.owner[tile - 1] == a) ++h;
  if (x + 1 < w && world.owner[tile + 1] == a) ++h;
  if (y > 0 && world.owner[tile - w] == a) ++h;
  if (y + 1 < world.height && world.owner[tile + w] == a) ++h;
  const u32 m = xorshift32(attack.frontier_rng);
  const u32 k = world.tiles[tile] & 0x1Fu;
  const f64 t = k < 10 ? 0.5 : (k < 20 ? 0.75 : 1.0);
  const f64 u = (1.0 - 0.5 * static_cast<f64>(h) + t) * static_cast<f64>(m % 7 + 10);
  const i64 priority = sat_cast<i64>((static_cast<f64>(world.tick) + u) * 1024.0);
  push_frontier(attack, {priority, tile});
}

std::pair<f32, f32> attack_rate_bounds(const BackdropWorld& world, AttackKind kind, u16 attacker, u16 defender,
                                       f32 rate_scale) {
  f32 total = 0;
  for (const BackdropRealm& r : world.realms) total += static_cast<f32>(r.tile_count);
  if (total == 0) total = 1;
  const f32 m = world.calm ? 0.6f : 1.0f;
  const f32 base = rate_scale * 5.0f;
  constexpr f32 inf = std::numeric_limits<f32>::infinity();
  switch (kind) {
    case AttackKind::Coalition: {
      if ((world.coalition.state & 1u) == 0) return {base, inf};
      const u32 left = world.coalition.ends_at > world.tick ? world.coalition.ends_at - world.tick : 0;
      const f32 t = static_cast<f32>(left) * 0.2f;
      const f32 r = (tiles_of(world, defender) - 0.335f * total) / std::max(t, 20.0f) * 0.5f;
      const f32 g = m * std::min(r, 80.0f);
      return {std::isnan(g) ? base : std::max(base, g), inf};
    }
    case AttackKind::FollowUp: {
      const u32 left = world.follow_up_until > world.tick ? world.follow_up_until - world.tick : 0;
      const f32 t = static_cast<f32>(left) * 0.2f;
      const f32 r = (0.42f * total - tiles_of(world, attacker)) / std::max(t, 30.0f);
      const f32 g = m * std::min(r, 80.0f);
      const f32 lo = std::isnan(g) ? base : std::max(base, g);
      return {lo, lo * 1.25f};
    }
    case AttackKind::Bot:
    case AttackKind::Landing: break;
  }
  return {base, inf};
}

bool launch_attack(BackdropWorld& world, u16 attacker, u16 defender, const StepInput& focus, AttackKind kind) {
  const u32 w = world.width, h = world.height;
  const bool focused = focus.has_focus();
  // 1-2. The front, and a uniform choice of target among its tiles of the best class.
  std::vector<u32> front;
  bool all_in_reach = true;
  int best_class = -1;
  u32 best_count = 0;
  u32 target = 0;
  const f32 x1 = static_cast<f32>(w) - 80.0f, y1 = static_cast<f32>(h) - 60.0f;
  for (u32 t = 0; t < world.owner.size(); ++t) {
    if (world.owner[t] != defender || !world.is_land(t)) continue;
    const u32 x = t % w, y = t / w;
    const bool touches = (x > 0 && world.owner[t - 1] == attacker) || (x + 1 < w && world.owner[t + 1] == attacker) ||
                         (y > 0 && world.owner[t - w] == attacker) || (y + 1 < h && world.owner[t + w] == attacker);
    if (!touches) continue;
    front.push_back(t);
    const Point c = tile_centre(world, t);
    const bool in_reach = focused && attack_span(c, focus.focus) <= focus.reach;
    all_in_reach = all_in_reach && in_reach;
    int cls = 0;
    if (in_reach) cls = 2;
    else if (c.x >= 80.0f && c.x <= x1 && c.y >= 60.0f && c.y <= y1) cls = 1;
    if (cls > best_class) {
      best_class = cls;
      best_count = 0;
    }
    if (cls == best_class) {
      best_count += 1;
      if (xorshift32(world.rng) % best_count == 0) target = t;
    }
  }
  // 3. Refusals.
  if (front.empty()) return false;
  if (kind == AttackKind::FollowUp && best_class == 0) return false;
  // 4. Trimming around the target.
  const Point tc = tile_centre(world, target);
  if (!(focused && all_in_reach))
    std::erase_if(front, [&](u32 t) { return attack_span(tile_centre(world, t), tc) > 60.0f; });
  const u32 n = static_cast<u32>(front.size());
  // 5. Rates.
  BackdropRealm& a = world.realm(attacker);
  f32 scale = (world.calm ? 0.6f : 1.0f) * (draw_unit(world.rng) * 0.59999996f + 0.7f);
  if (a.card_played) {
    scale *= 1.5f;
    a.card_played = false;
  }
  const auto [rate_min, rate_max] = attack_rate_bounds(world, kind, attacker, defender, scale);
  // 6. Budget.
  const f32 u_budget = draw_unit(world.rng);
  u32 budget = 0xFFFFFFFFu;
  if (kind == AttackKind::Bot || kind == AttackKind::Landing)
    budget = sat_cast<u32>(static_cast<f32>(std::max<u32>(n, 30)) * (u_budget * 6.0f + 4.0f));
  // 7. Identity and streams.
  Attack attack;
  attack.id = world.next_attack_id++;
  const u32 r3 = xorshift32(world.rng), r4 = xorshift32(world.rng), r5 = xorshift32(world.rng);
  attack.shell_gap = unit_of(r3) * 0.70000005f + 0.9f;
  attack.frontier_rng = seed_state(r4);
  attack.next_shell = world.now() + unit_of(r5) * attack.shell_gap;
  attack.unit_rng = seed_state(mix32(attack.id ^ TAG_SQAD));
  // 8. The record.
  attack.border = front;
  attack.centre = tc;
  attack.rate_scale = scale;
  attack.rate_min = rate_min;
  attack.rate_max = rate_max;
  attack.budget = budget;
  attack.started = world.tick;
  attack.last_kill = -std::numeric_limits<f32>::infinity();
  attack.attacker = attacker;
  attack.defender = defender;
  attack.kind = static_cast<u8>(kind);
  // 9-10.
  for (u32 t : attack.border) schedule_front_tile(world, attack, t);
  world.attacks.push_back(std::move(attack));
  // 11. The bot's bookkeeping.
  if (kind == AttackKind::Bot) {
    world.bot_last = world.tick;
    world.last_bot_attack = BotAttack{attacker, defender};
    const f32 u = draw_unit(world.rng);
    world.bot_next = world.tick + sat_cast<u32>((u * 6.0f + 8.0f) / 0.2f);
  }
  return true;
}

}  // namespace wq::view::backdrop
