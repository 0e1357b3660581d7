#include "wq_view/backdrop/launches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "wq_base/numeric.h"
#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/territory.h"
#include "wq_view/backdrop/units.h"

namespace wq::view::backdrop {

namespace {

f32 launch_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The counts of ten slots of a gain ring ending at the attack's slot.
u32 recent_count(const Attack& a, const std::array<Gain, 20>& ring) {
  u32 n = 0;
  for (u64 k = 0; k < 10; ++k) n += ring[(a.slot + 20 - 9 + k) % 20].count;
  return n;
}

bool running(const Attack& a, AttackKind kind) { return !a.done && a.kind == static_cast<u8>(kind); }

// The realms in contact with c over land, most contact first, ties to the lower realm.
std::vector<u16> realms_in_contact(const ContactTable& c, u16 realm) {
  std::vector<std::pair<u32, u16>> list;
  for (u16 i = 1; i <= 4; ++i) {
    if (i == realm) continue;
    const u32 count = c[realm - 1u][i].count + c[i - 1u][realm].count;
    if (count != 0) list.emplace_back(count, i);
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<u16> out;
  for (const auto& e : list) out.push_back(e.second);
  return out;
}

// The base weight of a contact: contact near the crop's edge counts a fifth.
f32 contact_weight(const Contact& c) {
  return static_cast<f32>(c.count - c.inner) * 0.2f + static_cast<f32>(c.inner);
}

Point contact_centre(const Contact& c) {
  return {c.sum_x / static_cast<f32>(c.count), c.sum_y / static_cast<f32>(c.count)};
}

// ---------------------------------------------------------------- landings

void land_boat(BackdropWorld& world, const LandingOrder& order) {
  world.landings.push_back({order.point, 0, order.heading, order.at, order.tile, order.realm});
  const usize mark = world.landings.size() - 1;
  const u16 realm = order.realm, defender = world.owner[order.tile];
  if (defender == realm) return;
  if (land_share(world, realm) > 0.45f) return;
  if (!realm_holds_share(world, realm, defender)) return;
  set_owner(world, order.tile, realm);

  const f32 now = world.now();
  Attack a;
  a.id = world.next_attack_id++;
  const f32 u1 = draw_unit(world.rng);
  const u32 x2 = xorshift32(world.rng);
  a.shell_gap = u1 * 0.70000005f + 0.9f;
  a.next_shell = now + a.shell_gap;
  a.frontier_rng = seed_state(x2);
  a.unit_rng = seed_state(mix32(a.id ^ TAG_SQAD));
  a.rate_scale = 1.2f;
  a.rate_min = 6.0f;
  a.rate_max = std::numeric_limits<f32>::infinity();
  a.budget = 80;
  a.taken = 1;
  a.started = world.tick;
  a.last_kill = -std::numeric_limits<f32>::infinity();
  const Point tc = tile_centre(world, order.tile);
  a.centre = tc;
  a.kind = static_cast<u8>(AttackKind::Landing);
  a.attacker = realm;
  a.defender = defender;

  const u32 w = world.width, t = order.tile, x = t % w, y = t / w;
  auto front = [&](u32 n) {
    if (world.is_land(n) && world.owner[n] == defender) {
      schedule_front_tile(world, a, n);
      a.border.push_back(n);
    }
  };
  if (x > 0) front(t - 1);
  if (x + 1 < w) front(t + 1);
  if (y > 0) front(t - w);
  if (y + 1 < world.height) front(t + w);
  std::sort(a.border.begin(), a.border.end());

  const u32 lead = (mix32(a.id ^ TAG_UNLD) & 1u) + 2u, n = lead + 1;
  const Point facing{std::cos(order.heading), std::sin(order.heading)};
  const Point to_tile{tc.x - order.point.x, tc.y - order.point.y};
  const f32 gap = std::sqrt(to_tile.x * to_tile.x + to_tile.y * to_tile.y);
  const Point d = gap <= 0.001f ? facing : Point{to_tile.x / gap, to_tile.y / gap};
  const Point start{order.point.x + 1.5f * facing.x, order.point.y + 1.5f * facing.y};
  const std::vector<Point> goals = formation_points(tc, d, {-d.y, d.x}, n, 0, n, realm, defender, world);
  for (u32 i = 0; i < n; ++i) {
    FrontUnit u;
    u.id = world.next_unit_id++;
    const u32 h = (a.id * 0x9E3779B9u) ^ u.id;
    u.push_dir = d;
    u.prev_pos = u.pos = start;
    u.heading = u.prev_heading = order.heading;
    u.goal = goals[i];
    u.active_from = order.at + 0.5f + 0.35f * static_cast<f32>(i);
    u.rejoin_at = order.at + 4.0f;
    u.arrived_at = order.at + 4.0f;
    u.fire_key = mix32(h);
    u.next_fire = u.active_from + 1.0f + 2.5f * jitter(h);
    u.realm = realm;
    u.role = static_cast<u8>(i < lead ? UnitRole::Squad : UnitRole::Tank);
    a.units.push_back(u);
  }
  world.landings[mark].attack_id = a.id;
  world.attacks.push_back(std::move(a));
}

// ---------------------------------------------------------------- the coalition

void run_coalition(BackdropWorld& world) {
  Coalition& c = world.coalition;
  if ((c.state & 1u) != 0 && world.tick >= c.ends_at) {
    c.state = 0;
    for (Attack& a : world.attacks)
      if (a.kind == static_cast<u8>(AttackKind::Coalition)) a.done = true;
    pick_follow_up(world, c.target);
  }
  if ((c.state & 1u) == 0) {
    u16 leader = 1;
    for (u16 r = 2; r <= 4; ++r)
      if (world.realm(r).tile_count > world.realm(leader).tile_count) leader = r;
    if (land_share(world, leader) > 0.4f) {
      const std::vector<u16> allies = realms_in_contact(contact_table(world), leader);
      c.ally_a = allies.size() > 0 ? allies[0] : 0;
      c.ally_b = allies.size() > 1 ? allies[1] : 0;
      const f32 u = draw_unit(world.rng);
      c.ends_at = world.tick + sat_cast<u32>((u * 30.0f + 60.0f) / 0.2f);
      c.state = 1;
      c.target = leader;
      world.follow_up = 0;
      for (Attack& a : world.attacks)
        if (a.kind == static_cast<u8>(AttackKind::FollowUp)) a.done = true;
    }
  }
  if ((c.state & 1u) == 0) return;
  for (int side = 0; side < 2; ++side) {
    u16& ally = side == 0 ? c.ally_a : c.ally_b;
    const u16 other = side == 0 ? c.ally_b : c.ally_a;
    if (ally == 0 || land_share(world, ally) > 0.45f) continue;
    const u32 need = other == 0 ? 2 : 1;
    u32 count = 0;
    for (const Attack& a : world.attacks)
      if (running(a, AttackKind::Coalition) && a.attacker == ally && a.defender == c.target) ++count;
    while (count < need) {
      if (!launch_attack(world, ally, c.target, world.input, AttackKind::Coalition)) {
        ally = 0;
        break;
      }
      ++count;
    }
  }
}

// ---------------------------------------------------------------- the follow-up realm

void run_follow_up(BackdropWorld& world, const std::array<bool, 4>& open_land) {
  const u16 realm = world.follow_up;
  if ((world.coalition.state & 1u) != 0 || realm == 0 || world.tick < world.follow_up_next) return;
  if (land_share(world, realm) > 0.45f) return;
  for (const Attack& a : world.attacks)
    if (running(a, AttackKind::FollowUp)) return;
  std::vector<TargetWeight> list = follow_up_weights(world, contact_table(world), open_land);
  while (!list.empty()) {
    std::vector<f32> w;
    for (const TargetWeight& e : list) w.push_back(e.weight);
    const usize pick = roulette_pick(w, world.rng);
    if (launch_attack(world, realm, list[pick].target, world.input, AttackKind::FollowUp)) return;
    list[pick] = list.back();
    list.pop_back();
  }
  world.follow_up_next = world.tick + 25;
}

// ---------------------------------------------------------------- the bot

enum class BotMode { None, Normal, View };

BotMode bot_mode(const BackdropWorld& world) {
  u32 active = 0;
  for (const Attack& a : world.attacks) active += running(a, AttackKind::Bot) ? 1 : 0;
  const u32 most = world.calm ? 1 : 2;
  if (active > most) return BotMode::None;
  if (world.tick >= world.bot_next && active < most) return BotMode::Normal;
  const StepInput& in = world.input;
  if (world.tick < std::max(world.bot_last, world.bot_busy_at) + 15 || !in.has_focus()) return BotMode::None;
  for (const Attack& a : world.attacks) {
    if (a.done) continue;
    if (recent_count(a, a.near_gains) > 0 && launch_span(a.centre, in.focus) <= 0.75f * in.reach) return BotMode::None;
  }
  return BotMode::View;
}

bool retaliate(BackdropWorld& world, const std::array<bool, 4>& open_land) {
  if (!world.last_bot_attack) return false;
  const u16 x = world.last_bot_attack->attacker, y = world.last_bot_attack->target;
  if (y == 0 || x == world.follow_up) return false;
  if (draw_unit(world.rng) >= 0.35f) return false;
  if (y == world.follow_up || world.realm(y).tile_count == 0 || land_share(world, y) > 0.45f) return false;
  const Coalition& c = world.coalition;
  if ((c.state & 1u) != 0 && (y == c.target || y == c.ally_a || y == c.ally_b || x == c.target)) return false;
  if (!(x == 0 ? open_land[y - 1u] : land_share(world, x) > 0.105f)) return false;
  if (contact_table(world)[y - 1u][x].count == 0) return false;
  return launch_attack(world, y, x, world.input, AttackKind::Bot);
}

bool bot_pairs(BackdropWorld& world, const std::array<bool, 4>& open_land, bool view) {
  const std::vector<TargetWeight> pairs = bot_pair_weights(world, contact_table(world), open_land, view);
  std::vector<f32> weights;
  f32 total = -0.0f;
  for (const TargetWeight& p : pairs) {
    weights.push_back(p.weight);
    total += p.weight;
  }
  if (!(total > 0)) return false;
  const TargetWeight& pick = pairs[roulette_pick(weights, world.rng)];
  return launch_attack(world, pick.attacker, pick.target, world.input, AttackKind::Bot);
}

void run_bot(BackdropWorld& world, const std::array<bool, 4>& open_land) {
  const BotMode mode = bot_mode(world);
  if (mode == BotMode::None) return;
  if (mode == BotMode::Normal && retaliate(world, open_land)) return;
  if (bot_pairs(world, open_land, mode == BotMode::View)) return;
  if (mode == BotMode::View) world.bot_busy_at = world.tick;
  else world.bot_next = world.tick + 5;
}

}  // namespace

f32 land_share(const BackdropWorld& world, u16 realm) {
  u32 total = 0;
  for (const BackdropRealm& r : world.realms) total += r.tile_count;
  const f32 tiles = realm >= 1 && realm <= 4 ? static_cast<f32>(world.realm(realm).tile_count) : 0.0f;
  return tiles / static_cast<f32>(std::max<u32>(total, 1));
}

usize roulette_pick(const std::vector<f32>& weights, u32& rng) {
  f32 total = -0.0f;
  for (f32 w : weights) total += w;
  f32 u = draw_unit(rng) * total;
  for (usize i = 0; i < weights.size(); ++i) {
    if (weights[i] > u) return i;
    u -= weights[i];
  }
  return weights.size() - 1;
}

void land_boats(BackdropWorld& world, const std::vector<LandingOrder>& orders) {
  for (const LandingOrder& o : orders) land_boat(world, o);
}

std::array<bool, 4> unclaimed_permissions(const BackdropWorld& world) {
  std::array<bool, 4> open_land{};
  for (u16 r = 1; r <= 4; ++r) open_land[r - 1u] = realm_holds_share(world, r, 0);
  return open_land;
}

std::vector<TargetWeight> follow_up_weights(const BackdropWorld& world, const ContactTable& contacts,
                                            const std::array<bool, 4>& open_land) {
  const u16 realm = world.follow_up;
  const StepInput& in = world.input;
  const f32 now = world.now();
  auto weights_for = [&](bool realms) {
    std::vector<TargetWeight> list;
    for (u16 b = realms ? 1 : 0; b <= (realms ? 4 : 0); ++b) {
      if (b == realm) continue;
      if (b == 0 && !open_land[realm - 1u]) continue;
      if (b != 0 && land_share(world, b) <= 0.105f) continue;
      const Contact& c = contacts[realm - 1u][b];
      if (c.count == 0) continue;
      f32 w = contact_weight(c);
      if (in.has_focus() && launch_span(contact_centre(c), in.focus) <= in.reach) w *= 3.0f;
      if (b == 0) w *= now < 60.0f ? 4.0f : 0.3f;
      if (w > 0) list.push_back({w, realm, b});
    }
    return list;
  };
  std::vector<TargetWeight> list = weights_for(true);
  if (list.empty()) list = weights_for(false);
  return list;
}

std::vector<TargetWeight> bot_pair_weights(const BackdropWorld& world, const ContactTable& contacts,
                                           const std::array<bool, 4>& open_land, bool view) {
  const StepInput& in = world.input;
  const Coalition& co = world.coalition;
  const bool armed = (co.state & 1u) != 0;
  const f32 now = world.now();
  std::vector<TargetWeight> out;
  for (u16 a = 1; a <= 4; ++a) {
    if (a == world.follow_up || world.realm(a).tile_count == 0 || land_share(world, a) > 0.45f) continue;
    if (armed && a == co.target) continue;
    for (u16 t = 0; t <= 4; ++t) {
      if (t == a) continue;
      if (armed && (a == co.ally_a || a == co.ally_b || t == co.target)) continue;
      if (t == 0 && !open_land[a - 1u]) continue;
      if (t != 0 && land_share(world, t) <= 0.105f) continue;
      const Contact& c = contacts[a - 1u][t];
      if (c.count == 0) continue;
      const f32 base = contact_weight(c);
      const f32 mult = t == 0 ? (now < 60.0f ? 4.0f : 0.3f) : 1.0f;
      // The follow-up realm's land weighs a tenth; follow_up 0 is no realm, not
      // the unclaimed land.
      const bool of_follow_up = t != 0 && t == world.follow_up;
      f32 w = 0;
      if (in.has_focus()) {
        const f32 d = launch_span(contact_centre(c), in.focus);
        w = (d <= in.reach ? base * 3.0f : base) * mult;
        if (w <= 0) continue;
        if (of_follow_up) w *= 0.1f;
        if (view && (of_follow_up || d > in.reach)) continue;
      } else {
        w = base * mult;
        if (w <= 0) continue;
        if (of_follow_up) w *= 0.1f;
      }
      out.push_back({w, a, t});
    }
  }
  return out;
}

void launch_new_attacks(BackdropWorld& world) {
  const std::array<bool, 4> open_land = unclaimed_permissions(world);
  run_coalition(world);
  run_follow_up(world, open_land);
  run_bot(world, open_land);
}

}  // namespace wq::view::backdrop
