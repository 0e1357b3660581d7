// The invaders' arrivals drawn (see arrivals.h).

#include "wq_view/arrivals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <variant>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/map.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_view/draw/marks.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using Rgba = std::array<f32, 4>;
namespace entries = sim::entries;

constexpr f32 ARRIVALS_TAU = 2.0f * std::numbers::pi_v<f32>;
constexpr Rgba WHITE_BLUE{0.95f, 0.97f, 1.0f, 1.0f};
// The pods fall along this direction (and lie turned to match it).
constexpr Vec3 FALL{0.2052f, 0.9397f, -0.2736f};
constexpr f32 POD_YAW = 2.2142975f, POD_PITCH = 0.34906578f;

f32 hash_angle(u32 x) { return static_cast<f32>(effect_hash16(x)) / 65535.0f * ARRIVALS_TAU; }
Rgba alpha(Rgba c, f32 a) { return {c[0], c[1], c[2], a}; }

Instance tilted(Instance i, f32 pitch, f32 roll) {
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

struct Draw {
  const sim::Match& m;
  const ArrivalFrame& f;
  std::vector<Instance>& out;

  f32 ground(f32 x, f32 z) const { return std::max(f.ground(x, z), 0.0f); }
  std::pair<f32, f32> centre(u32 tile) const {
    return {static_cast<f32>(tile % m.map->width) + 0.5f, static_cast<f32>(tile / m.map->width) + 0.5f};
  }
  Vec3 over(std::pair<f32, f32> c, f32 lift) const { return {c.first, ground(c.first, c.second) + lift, c.second}; }
  bool full() const { return f.effects == 0; }
};

void draw_island(Draw& d, const RisingIsland& isle, bool announced) {
  const f32 t = d.f.time, rr = isle.radius, u = d.f.ring_unit, big_t = static_cast<f32>(isle.tick);
  const Vec3 c = d.over(isle.centre, 0.15f);
  if (announced && big_t > t) {
    const f32 r = std::clamp((t - (big_t - 600.0f)) / 600.0f, 0.0f, 1.0f);
    const f32 w = std::max(0.12f * rr, 3.0f * u), s = (0.75f * r + 0.3f) * rr;
    d.out.push_back(Instance::ring(c, alpha(WHITE_BLUE, 0.25f + 0.4f * r), s, w));
    if (d.full()) {
      d.out.push_back(Instance::ring(c, alpha(WHITE_BLUE, 0.15f + 0.2f * r), 0.35f * s, 0.6f * w));
      Instance band = Instance::band(c, alpha(WHITE_BLUE, 0.15f + 0.3f * r), 0.68f * s, 0.45f * w);
      band.yaw = 0.012f * t;
      d.out.push_back(band);
    }
    const u32 n = d.full() ? 10 : 4;
    for (u32 j = 0; j < n; ++j) {
      const f32 v = (25.0f * static_cast<f32>(j) / static_cast<f32>(n) + t) / 25.0f;
      const f32 k = std::floor(v), fr = v - k;
      const u32 seed = static_cast<u32>(static_cast<i64>(k)) * 0x28B7BD67u + j * 0x9E3779B9u;
      const f32 angle = hash_angle(seed ^ 0x794D70BDu);
      const f32 reach = std::sqrt(static_cast<f32>(effect_hash16(seed ^ 0xF29AC17Au)) / 65535.0f) * (0.75f * r + 0.15f) * rr;
      const f32 q = (0.6f * fr + 0.4f) * std::max(0.09f * rr, 0.7f);
      const Vec3 at = d.over({isle.centre.first + reach * std::cos(angle), isle.centre.second + reach * std::sin(angle)}, 0.15f);
      d.out.push_back(Instance::ring(at, alpha(WHITE_BLUE, 0.65f * (1.0f - fr * fr)), q, std::max(0.4f * q, 1.5f * u)));
    }
  }
  if (big_t <= t && t < big_t + 60.0f) {
    const f32 a = (t - big_t) / 60.0f;
    const bool early = std::floor(t) - big_t < 20.0f;
    const f32 base = early ? 0.45f : 0.85f, factor = early ? 0.5f : 1.0f;
    const f32 w = std::max(0.14f * rr * factor * (1.0f - 0.5f * a), 3.0f * u * factor);
    d.out.push_back(Instance::ring(c, alpha(WHITE_BLUE, (1.0f - a) * base), (1.02f + 0.4f * a) * rr, w));
    if (d.full())
      d.out.push_back(Instance::ring(c, alpha(WHITE_BLUE, (1.0f - a) * base * 0.55f / 0.85f), (0.92f + 0.18f * a) * rr, 0.6f * w));
  }
  if (t >= big_t) {
    const usize most = d.full() ? isle.tiles.size() : std::min<usize>(isle.tiles.size(), 3);
    for (usize i = 0; i < most; ++i) {
      const u32 tile = isle.tiles[i];
      if (d.m.tile_owner[tile] != isle.realm) continue;
      const auto [x, z] = d.centre(tile);
      d.out.push_back(world_mesh(Mesh::Pillar, {x, d.f.ground(x, z), z}, hash_angle((tile * 0x9E3779B9u) ^ 0x511DB52Eu),
                                 {1, 1, 1, 1}, 0.9f * d.f.figure));
    }
  }
}

void draw_landings(Draw& d, const sim::LiveOutsider& o, const Rgba& colour, f32 size) {
  const f32 t = d.f.time, arrival = static_cast<f32>(o.arrival_tick), s = d.f.figure, u = d.f.ring_unit;
  const f32 w = std::max(0.08f * size, 3.0f * u), beam = std::max(0.45f * size, 1.3f * s);
  const std::vector<u32>& sites = sim::outsider_sites(o);
  for (usize i = 0; i < sites.size(); ++i) {
    const f32 fi = static_cast<f32>(i);
    const auto c = d.centre(sites[i]);
    if (sim::outsider_warned(o) && arrival > t) {
      const f32 g = 0.5f + 0.5f * std::sin(0.9f * fi + 0.3f * t);
      d.out.push_back(Instance::ring(d.over(c, 0.3f), alpha(colour, 0.45f + 0.4f * g), (0.92f + 0.12f * g) * size, w));
    }
    if (t < arrival - 40.0f || t >= arrival + 110.0f) continue;
    f32 h = 0, tilt = 0, scale = 2.6f * s, unload = 0;
    if (t <= arrival) {
      const f32 e = (arrival - t) / 40.0f;
      h = 26.0f - 22.8f * (1.0f - e * e * e);
      tilt = 0.22f * e;
      unload = t < arrival - 20.0f ? 0.0f : std::min((t - (arrival - 20.0f)) / 3.0f, 1.0f);
    } else if (t <= arrival + 80.0f) {
      const f32 e = t - arrival;
      h = 3.2f + 0.25f * std::sin(0.15f * e);
      unload = std::max(0.0f, 1.0f - e / 5.0f);
    } else {
      const f32 b = (t - arrival - 80.0f) / 30.0f;
      h = 3.2f + 33.2f * b * b;
      tilt = 0.18f * b;
      scale = (1.0f - b) * 2.6f * s;
    }
    const f32 psi = 1.7f * fi + 0.05f * t;
    d.out.push_back(tilted(world_mesh(Mesh::Saucer, d.over(c, h * s), psi, colour, scale), tilt * std::sin(psi),
                           tilt * std::cos(psi)));
    if (unload <= 0.0f) continue;
    const f32 height = h * s, flicker = 0.85f + 0.15f * std::sin(fi + 2.3f * t);
    const u32 steps = static_cast<u32>(std::ceil(height / (0.9f * s)));
    const u32 n = steps < 3 ? 3 : std::min(steps, d.full() ? 10u : 3u);
    for (u32 k = 0; k < n; ++k) {
      const f32 share = (static_cast<f32>(k) + 0.5f) / static_cast<f32>(n);
      d.out.push_back(world_mesh(Mesh::Blast, d.over(c, share * height), 0, {0.45f, 1.0f, 0.3f, -0.8f * unload * flicker},
                                 std::max(beam + share * (0.78f * s - beam), 0.6f * height / static_cast<f32>(n))));
    }
    d.out.push_back(world_mesh(Mesh::Disc, d.over(c, 0.2f), 0, {0.45f, 1.0f, 0.3f, -0.45f * unload * flicker}, 0.85f * size));
    d.out.push_back(Instance::ring(d.over(c, 0.3f), alpha(colour, 0.8f * unload), (0.55f + 0.45f * unload) * size, w));
  }
}

void draw_drop(Draw& d, const sim::LiveOutsider& o, const Rgba& colour, f32 size, f32 ring) {
  const f32 t = d.f.time, arrival = static_cast<f32>(o.arrival_tick), s = d.f.figure;
  const f32 reach = size + ring, w = std::max(0.05f * reach, 3.0f * d.f.ring_unit);
  const f32 pulse = 0.5f + 0.5f * std::sin(0.2f * t);
  const std::vector<u32>& sites = sim::outsider_sites(o);
  if (sim::outsider_warned(o) && arrival > t && !sites.empty()) {
    const Vec3 c = d.over(d.centre(sites.front()), 0.3f);
    d.out.push_back(Instance::ring(c, alpha(colour, 0.22f + 0.12f * pulse), reach, w));
    if (d.full()) {
      d.out.push_back(Instance::ring(c, {0.52f, 0.34f, 0.78f, 0.3f + 0.15f * pulse}, reach + 1.2f * w, 0.6f * w));
      Instance band = Instance::band(c, alpha(colour, 0.3f), 0.35f * reach, 0.8f * w);
      band.yaw = -0.02f * t;
      d.out.push_back(band);
    }
  }
  if (t < arrival - 30.0f || t >= arrival + 200.0f) return;
  const f32 pod = 0.9f * s;
  for (usize j = 0; j < sites.size(); ++j) {
    const u32 tile = sites[j];
    const auto c = d.centre(tile);
    if (t < arrival) {
      const f32 f = (t - (arrival - 30.0f)) / 30.0f;
      const f32 lift = 19.1552f * (1.0f - f * f) * s;
      const Vec3 g = d.over(c, 0.0f);
      const auto along = [&](f32 k) { return Vec3{g.x + FALL.x * k, g.y + FALL.y * k, g.z + FALL.z * k}; };
      d.out.push_back(tilted(world_mesh(Mesh::DropPod, along(lift), POD_YAW, colour, pod), POD_PITCH, 0.0f));
      d.out.push_back(world_mesh(Mesh::Blast, along(lift), 0, {1.0f, 0.55f, 0.2f, -1.3f}, 0.405f * s));
      if (d.full())
        for (u32 i = 0; i < 6; ++i) {
          const f32 fi = static_cast<f32>(i);
          d.out.push_back(world_mesh(Mesh::Blast, along(lift + 0.85f * (fi + 1.0f) * pod), 0,
                                     {1.0f, 0.55f - 0.07f * fi, 0.16f - 0.028f * fi, -1.1f + 0.176f * fi},
                                     (0.42f - 0.06f * fi) * pod));
        }
      continue;
    }
    const u32 sj = static_cast<u32>(j) * 0x85EBCA6Bu, v = tile * 0x9E3779B9u;
    const f32 pitch = (static_cast<f32>(effect_hash16(std::rotl(sj, 13) ^ v)) / 65535.0f - 0.5f) * 0.2f;
    d.out.push_back(tilted(world_mesh(Mesh::DropPod, d.over(c, 0.0f), hash_angle(v ^ 0x6BE83238u) + POD_YAW, colour,
                                      std::min((arrival + 200.0f - t) / 5.0f, 1.0f) * pod),
                           pitch, 0.0f));
    if (t < arrival + 6.0f) {
      const f32 e = (t - arrival) / 6.0f;
      d.out.push_back(world_mesh(Mesh::Blast, d.over(c, 0.5f), 0, {1.0f, 0.9f, 0.7f, -1.5f * (1.0f - e)}, (0.35f + 0.35f * e) * size));
    }
    if (t < arrival + 15.0f) {
      const f32 g = (t - arrival) / 15.0f;
      d.out.push_back(Instance::ring(d.over(c, 0.2f), {0.58f, 0.52f, 0.44f, 0.75f * (1.0f - g)}, (0.4f + 0.9f * g) * size,
                                     std::max((1.0f - 0.5f * g) * 0.25f * size, 3.0f * d.f.ring_unit)));
    }
  }
}

}  // namespace

u32 effect_hash16(u32 x) {
  const u32 y = (x ^ (x >> 15)) * 0x2C1B3C6Du;
  return (y ^ (y >> 12)) & 0xFFFFu;
}

void draw_invader_arrivals(const sim::Match& m, const std::optional<RisingIsland>& island, const ArrivalFrame& f,
                           std::vector<Instance>& out) {
  if (m.settings.mode != sim::Mode::Neighbours || !m.settings.outsiders) return;
  const std::vector<sim::Outsider>& cast = m.settings.outsiders->cast;
  Draw d{m, f, out};
  for (usize i = 0; i < m.modes->outsider_state.size() && i < cast.size(); ++i) {
    const sim::LiveOutsider& o = m.modes->outsider_state[i];
    if (o.realm >= m.players.size()) continue;
    const Rgba colour = f.colour(o.realm);
    const auto& how = cast[i].how.value;
    if (std::holds_alternative<entries::Island>(how)) {
      if (island && island->realm == o.realm) draw_island(d, *island, sim::outsider_warned(o));
    } else if (const auto* l = std::get_if<entries::Landings>(&how)) {
      draw_landings(d, o, colour, static_cast<f32>(l->r));
    } else if (const auto* p = std::get_if<entries::Drop>(&how)) {
      draw_drop(d, o, colour, static_cast<f32>(p->r), static_cast<f32>(p->ring));
    }
  }
}

std::span<const u8> effective_terrain(const sim::Match& m, std::vector<u8>& copy) {
  const std::vector<u8>& own = m.map->terrain;
  if (m.risen_tiles.empty()) return own;
  copy.assign(own.begin(), own.end());
  for (const sim::TileChange& c : m.risen_tiles) copy[c.tile] = c.former;
  return copy;
}

}  // namespace wq::view
