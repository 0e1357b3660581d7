#include "wq_app/captures/pickshot/trench.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/map.h"
#include "wq_app/captures/pickshot/sams.h"
#include "wq_app/window/session.h"
#include "wq_base/panic.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/war/trench.h"

namespace wq::app {
namespace {

using sim::TechId;

constexpr std::array<std::string_view, 7> TRENCH_STATES{"chain",    "chain-near", "chain-400",   "chain-far",
                                                 "water-gap", "cut",        "trench-hover"};
constexpr std::array CHAIN_RESEARCH{TechId::Engineering, TechId::Logistics, TechId::Fortification};
constexpr std::array WATER_RESEARCH{TechId::Engineering};
constexpr u32 CHAIN_LENGTH = 3;
constexpr u32 HEADINGS = 16;
constexpr f64 CHAIN_SPACING = 18.0, LINK_MIN = 18.0, LINK_MAX = 45.0;
constexpr u32 TRENCH_SETTLE_TICKS = 105;
constexpr f32 INF = std::numeric_limits<f32>::infinity();

f32 heading_angle(u32 k) { return static_cast<f32>(k) * 6.2831855f * 0.0625f; }

// The tile of the 9 × 9 box about the aim point that the test keeps, nearest
// the aim by its offset, the lower tile of equals.
template <class Keep>
std::optional<u32> best_in_box(const sim::TileMap& map, i64 ax, i64 ay, Keep&& keep) {
  std::optional<u32> best;
  i64 best_d = 0;
  for (i64 dy = -4; dy <= 4; ++dy)
    for (i64 dx = -4; dx <= 4; ++dx) {
      const i64 x = ax + dx, y = ay + dy;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const auto t = static_cast<u32>(y * map.width + x);
      if (!keep(t)) continue;
      const i64 d = dx * dx + dy * dy;
      if (!best || d < best_d || (d == best_d && t < *best)) best = t, best_d = d;
    }
  return best;
}

// A line of the realm's own land between two tiles, walked from the lower.
bool own_land_line(const sim::Match& m, u16 realm, u32 p, u32 q) {
  const std::optional<std::vector<u32>> line = app::land_line(*m.map, std::min(p, q), std::max(p, q));
  return line && std::ranges::all_of(*line, [&](u32 t) { return m.tile_owner[t] == realm; });
}

f32 border_gap(const sim::Match& m, std::span<const u32> border, u32 tile) {
  f32 best = INF;
  for (const u32 b : border) best = std::min(best, static_cast<f32>(sim::tile_distance(*m.map, tile, b)));
  return best;
}

bool post_buildable(const sim::Match& m, u16 realm, u32 t) {
  return m.tile_owner[t] == realm && !sim::build_refusal(m, realm, sim::UnitKind::DefensePost, t);
}

std::string tile_list(const sim::Match& m, std::span<const u32> tiles) {
  std::vector<std::string> pairs;
  for (const u32 t : tiles) pairs.push_back(tile_pair(m, t));
  return fmt::format("[{}]", fmt::join(pairs, ", "));
}

// The nearest front tile of R's running attacks on `me` to the tile.
f64 front_distance(const sim::Match& m, u16 rival, u16 me, u32 tile) {
  f64 best = std::numeric_limits<f64>::infinity();
  for (const sim::AttackState& a : m.attacks) {
    if (a.attacker != rival || a.target != me || a.finished) continue;
    for (const u32 t : a.front) best = std::min(best, sim::tile_distance(*m.map, t, tile));
  }
  return best;
}

// Ticks one at a time until the front comes nearer the tile than `near`; whether it did.
bool wait_for_front(Rig& rig, u16 rival, u16 me, u32 tile, u32 limit, f64 near) {
  for (u32 i = 0; i < limit && !rig.fault; ++i) {
    run_ticks(rig, 1);
    if (front_distance(rig.session.match, rival, me, tile) < near) return true;
  }
  return false;
}

std::optional<SceneFocus> stage_chain(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  const std::optional<u16> first = nearest_rival(m, me, px, pz);
  std::vector<u16> rivals;
  if (first) rivals.push_back(*first);
  for (const u16 r : chain_rivals(m, me, first)) rivals.push_back(r);
  std::optional<u16> rival;
  std::vector<u32> chain;
  for (const u16 r : rivals) {
    const std::optional<MapXY> origin = nearest_border_tile(m, me, r, {px, pz});
    if (!origin) continue;
    auto plan = plan_post_chain(m, me, r, origin->first, origin->second, CHAIN_LENGTH).second;
    if (!plan) continue;
    rival = r;
    chain = std::move(*plan);
    break;
  }
  if (!rival) {
    rig.line("--picks-demo: no room for a chain of three inland from any border");
    return std::nullopt;
  }
  grant_research(rig, me, CHAIN_RESEARCH);
  for (const u32 t : chain) build_post_at(rig, me, t);
  for (const u32 t : chain) order_and_tick(rig, me, sim::Action::PickUpgrade{t, sim::PickKind::Bastion});
  run_ticks(rig, TRENCH_SETTLE_TICKS);
  std::vector<u32> links;
  for (const u32 t : chain) links.push_back(sim::post_trench_links(m, t));
  rig.line(fmt::format("the chain: posts at {}, from the border with {}; {} trenches, links [{}]", tile_list(m, chain),
                       realm_display_name(m, *rival), m.trenches.size(), fmt::join(links, ", ")));
  const u32 end = chain.front();
  if (state == "cut") {
    push_attack(rig, *rival, end, 9'000'000.0, 0.9);
    const bool near = wait_for_front(rig, *rival, me, end, 1500, 2.5);
    const std::optional<u32> slot = slot_on_tile(m, end);
    rig.line(fmt::format("the rival's front {:.1f} tiles from the end post ({}); the post is {}'s",
                         front_distance(m, *rival, me, end), near,
                         slot ? realm_display_name(m, m.units[*slot].owner) : std::string("nobody")));
  } else if (state == "trench-hover") {
    const auto dug = std::ranges::find_if(m.trenches, [end](const sim::PostLink& t) { return t.a == end || t.b == end; });
    if (dug != m.trenches.end() && !dug->tiles.empty())
      rig.line(fmt::format("a trench tile for --hover-tile: {}", tile_pair(m, dug->tiles[dug->tiles.size() / 2])));
  } else {
    push_attack(rig, *rival, end, 250'000.0, 0.5);
    rig.line(fmt::format("the rival's front is at the chain's end: {}", wait_for_front(rig, *rival, me, end, 400, 9.0)));
  }
  SceneFocus f = frame_tiles(m, chain, 80.0f);
  if (state == "cut") {
    const sim::TileMap& map = *m.map;
    const auto c0 = static_cast<f32>(map.x_of(chain[0])), r0 = static_cast<f32>(map.y_of(chain[0]));
    const auto c1 = static_cast<f32>(map.x_of(chain[1])), r1 = static_cast<f32>(map.y_of(chain[1]));
    f = {c0 + 0.5f + 0.1f * (c1 - c0), r0 + 0.5f + 0.1f * (r1 - r0) + 2.0f, 55.0f};
  } else if (state == "chain-400") {
    f.distance = 400.0f;
  } else if (state == "chain-far") {
    f.distance = 650.0f;
  }
  return f;
}

// The realm's third post about p, more than 45 tiles from q.
std::optional<u32> third_post(const sim::Match& m, u16 realm, u32 a, u32 b) {
  const sim::TileMap& map = *m.map;
  for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}})
    for (const f32 radius : {30.0f, 24.0f, 38.0f})
      for (u32 k = 0; k < HEADINGS; ++k) {
        const f32 angle = heading_angle(k);
        const auto ax = static_cast<i64>(std::round(static_cast<f32>(map.x_of(p)) + 0.5f + std::cos(angle) * radius));
        const auto ay = static_cast<i64>(std::round(static_cast<f32>(map.y_of(p)) + 0.5f + std::sin(angle) * radius));
        const std::optional<u32> best = best_in_box(map, ax, ay, [&](u32 t) {
          const f64 d = sim::tile_distance(map, p, t);
          return post_buildable(m, realm, t) && d >= LINK_MIN && d <= LINK_MAX && own_land_line(m, realm, p, t);
        });
        if (best && sim::tile_distance(map, *best, q) > LINK_MAX) return best;
      }
  return std::nullopt;
}

// The key by which the realms' pairs compete: across regions first, the seat first, the nearer first.
bool gap_key_before(const WaterGapPair& x, bool x_other, const WaterGapPair& y, bool y_other) {
  if (x.same_region != y.same_region) return !x.same_region;
  if (x_other != y_other) return !x_other;
  const auto bits = [](f32 v) {
    const i32 b = std::bit_cast<i32>(v);
    return b < 0 ? b ^ 0x7fffffff : b;
  };
  return bits(x.focus_sum) < bits(y.focus_sum);
}

std::optional<SceneFocus> stage_water_gap(f32 px, f32 pz, Rig& rig, u16 me) {
  sim::Match& m = rig.session.match;
  std::vector<u16> realms{me};
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.id != me && r.seated && r.alive && r.kind != sim::RealmKind::Tribe) realms.push_back(r.id);
  std::optional<std::pair<WaterGapPair, u16>> best;
  for (const u16 r : realms) {
    const std::optional<WaterGapPair> p = find_water_gap_pair(m, r, px, pz);
    if (p && (!best || gap_key_before(*p, r != me, best->first, best->second != me))) best = std::pair{*p, r};
  }
  if (!best) {
    rig.line("--picks-demo water-gap: no realm near has posts to put across water");
    return std::nullopt;
  }
  const u16 realm = best->second;
  const u32 a = best->first.a, b = best->first.b;
  top_up_gold(m, realm);
  grant_research(rig, realm, WATER_RESEARCH);
  build_post_at(rig, realm, a);
  build_post_at(rig, realm, b);
  std::vector<u32> posts{a, b};
  const std::optional<u32> c = third_post(m, realm, a, b);
  if (c) {
    build_post_at(rig, realm, *c);
    posts.push_back(*c);
  }
  for (const u32 t : posts) order_and_tick(rig, realm, sim::Action::PickUpgrade{t, sim::PickKind::Bastion});
  run_ticks(rig, TRENCH_SETTLE_TICKS);
  const bool linked = std::ranges::any_of(m.trenches, [&](const sim::PostLink& t) {
    return (t.a == a && t.b == b) || (t.a == b && t.b == a);
  });
  rig.line(fmt::format("{}'s posts at {} and {}, water between: linked {}; a third at {}: {} trenches",
                       realm_display_name(m, realm), tile_pair(m, a), tile_pair(m, b), linked,
                       c ? fmt::format("Some({})", tile_pair(m, *c)) : std::string("None"), m.trenches.size()));
  return frame_tiles(m, posts, 90.0f);
}

}  // namespace

std::pair<f32, std::optional<std::vector<u32>>> plan_post_chain(const sim::Match& m, u16 me, u16 rival, f32 ox,
                                                                f32 oy, u32 count) {
  WQ_ASSERT(m.map && m.map->width != 0);
  const sim::TileMap& map = *m.map;
  const std::span<const u32> border = sim::border_tiles(m, rival);
  f32 kept_score = 0;
  std::optional<std::vector<u32>> kept;
  for (u32 k = 0; k < HEADINGS; ++k) {
    const f32 angle = heading_angle(k);
    const f32 c = std::cos(angle), s = std::sin(angle);
    std::vector<u32> chain;
    for (u32 j = 0; j < count; ++j) {
      const f32 step = 8.0f + 40.0f * static_cast<f32>(j);
      const auto ax = static_cast<i64>(std::round(ox + c * step));
      const auto ay = static_cast<i64>(std::round(oy + s * step));
      const f32 clearance = j == 0 ? 5.0f : 10.0f;
      const std::optional<u32> pick = best_in_box(map, ax, ay, [&](u32 t) {
        if (m.tile_owner[t] != me) return false;
        if (!border.empty() && border_gap(m, border, t) < clearance) return false;
        if (sim::build_refusal(m, me, sim::UnitKind::DefensePost, t)) return false;
        if (!std::ranges::all_of(chain, [&](u32 p) { return sim::tile_distance(map, p, t) >= CHAIN_SPACING; }))
          return false;
        if (chain.empty()) return true;
        const f64 d = sim::tile_distance(map, chain.back(), t);
        return d >= LINK_MIN && d <= LINK_MAX && own_land_line(m, me, chain.back(), t);
      });
      if (!pick) break;
      chain.push_back(*pick);
    }
    if (chain.size() < count) continue;
    f32 depth = INF;
    for (usize i = 1; i < chain.size() && !border.empty(); ++i) depth = std::min(depth, border_gap(m, border, chain[i]));
    const f32 score = depth + (std::abs(c) * 0.84f >= std::abs(s) ? 1000.0f : 0.0f);
    if (!kept || score > kept_score) kept_score = score, kept = std::move(chain);
  }
  return {kept ? kept_score : 0.0f, std::move(kept)};
}

std::vector<u16> chain_rivals(const sim::Match& m, u16 me, std::optional<u16> first) {
  std::vector<u16> out;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.id != me && r.id != first && r.seated && r.alive && r.kind != sim::RealmKind::Tribe &&
        sim::borders_realm(m, me, r.id))
      out.push_back(r.id);
  return out;
}

bool water_within(const sim::TileMap& map, u32 tile, u32 radius) {
  const i64 cx = map.x_of(tile), cy = map.y_of(tile), r = radius;
  for (i64 y = std::max<i64>(0, cy - r); y <= std::min<i64>(map.height - 1, cy + r); ++y)
    for (i64 x = std::max<i64>(0, cx - r); x <= std::min<i64>(map.width - 1, cx + r); ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && (map.terrain[y * map.width + x] & sim::LAND_BIT) == 0)
        return true;
  return false;
}

std::vector<u32> water_post_sites(const sim::Match& m, u16 realm, f32 fx, f32 fy) {
  WQ_ASSERT(m.map && m.map->width != 0);
  const sim::TileMap& map = *m.map;
  std::vector<u32> sites;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    const u32 x = map.x_of(t), y = map.y_of(t);
    if ((x + y) % 2 != 0 || m.tile_owner[t] != realm) continue;
    if (std::hypot(static_cast<f32>(x) - fx, static_cast<f32>(y) - fy) >= 250.0f) continue;
    if (sim::build_refusal(m, realm, sim::UnitKind::DefensePost, t) || !water_within(map, t, 6)) continue;
    sites.push_back(t);
  }
  return sites;
}

std::vector<u32> water_steps(const sim::Match& m, u32 a, u32 b) {
  const sim::TileMap& map = *m.map;
  const i64 ax = map.x_of(a), ay = map.y_of(a), bx = map.x_of(b), by = map.y_of(b);
  const i64 n = std::max(std::abs(bx - ax), std::abs(by - ay));
  std::vector<u32> steps;
  for (i64 s = 1; s < n; ++s) {
    const i64 x = ax + static_cast<i64>(std::round(static_cast<f32>(s) * static_cast<f32>(bx - ax) / static_cast<f32>(n)));
    const i64 y = ay + static_cast<i64>(std::round(static_cast<f32>(s) * static_cast<f32>(by - ay) / static_cast<f32>(n)));
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
    if ((map.terrain[y * map.width + x] & sim::LAND_BIT) == 0) steps.push_back(static_cast<u32>(s));
  }
  return steps;
}

std::optional<WaterGapPair> find_water_gap_pair(const sim::Match& m, u16 realm, f32 fx, f32 fy) {
  const sim::TileMap& map = *m.map;
  const std::vector<u32> sites = water_post_sites(m, realm, fx, fy);
  const auto from_focus = [&](u32 t) {
    return std::hypot(static_cast<f32>(map.x_of(t)) - fx, static_cast<f32>(map.y_of(t)) - fy);
  };
  std::optional<WaterGapPair> best;
  for (usize i = 0; i < sites.size(); ++i)
    for (usize j = i + 1; j < sites.size(); ++j) {
      const u32 a = sites[i], b = sites[j];
      const f64 d = sim::tile_distance(map, a, b);
      if (d < 25.0 || d > 40.0) continue;
      if (app::land_line(map, a, b)) continue;
      const std::vector<u32> steps = water_steps(m, a, b);
      const u32 n = std::max(std::abs(static_cast<i64>(map.x_of(b)) - map.x_of(a)),
                             std::abs(static_cast<i64>(map.y_of(b)) - map.y_of(a)));
      if (steps.size() < 2 || steps.size() > 12) continue;
      if (!std::ranges::all_of(steps, [n](u32 s) { return n <= 5 * s && 5 * s <= 4 * n; })) continue;
      const WaterGapPair p{sim::same_region(map.land_labels, a, b), from_focus(a) + from_focus(b), a, b};
      if (!best || p.same_region < best->same_region ||
          (p.same_region == best->same_region && p.focus_sum < best->focus_sum))
        best = p;
    }
  return best;
}

std::optional<f32> trench_distance(std::string_view state, f32 distance, bool phone) {
  if (std::ranges::find(TRENCH_STATES, state) == TRENCH_STATES.end()) return std::nullopt;
  if (state == "chain-400" || state == "chain-far") return distance;
  return phone ? distance * 0.6f : distance;
}

PickshotFrame stage_trench(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (std::ranges::find(TRENCH_STATES, state) == TRENCH_STATES.end()) return not_mine();
  top_up_gold(rig.session.match, me);
  const std::optional<SceneFocus> f =
      state == "water-gap" ? stage_water_gap(px, pz, rig, me) : stage_chain(state, px, pz, rig, me);
  if (rig.fault || !f) return failed();
  rig.line(fmt::format("framed at {}, {:.0f} tiles out", fmt::format("({}, {})", f->x, f->z), f->distance));
  return {FrameKind::Staged, *f};
}

}  // namespace wq::app
