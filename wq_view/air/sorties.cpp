// The air sorties over the world (see sorties.h).

#include "wq_view/air/sorties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_view/air/airlift_flights.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"

namespace wq::view {
namespace {

namespace ev = sim::events;
using render::Instance;
using render::Mesh;
using render::Vec3;
using Colour = std::array<f32, 4>;

constexpr f32 SORTIES_PI = std::numbers::pi_v<f32>;
constexpr f32 CRUISE = 8.5f;  // a craft's height over the ground at full climb
constexpr u32 STRIKE_LEAD = 100;
constexpr Colour BLUE{0.361f, 0.769f, 1.0f, 1.0f};
constexpr Colour GREEN{0.369f, 0.89f, 0.435f, 1.0f};


std::pair<f32, f32> centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

u32 lead_start(u32 tick) { return tick > STRIKE_LEAD ? tick - STRIKE_LEAD : 0; }

Sortie sortie_between(const sim::TileMap& map, u32 kind, u32 from, u32 to, u32 start, u32 arrival, u16 realm) {
  Sortie s{.kind = kind, .start = start, .arrival = arrival, .realm = realm};
  std::tie(s.launch_x, s.launch_z) = centre_of(map, from);
  std::tie(s.target_x, s.target_z) = centre_of(map, to);
  return s;
}

// The run's end: the flight of the realm at the tile that arrives now becomes
// the end's kind; without one a sortie that started 100 ticks ago is added.
void end_run(std::vector<Sortie>& bombers, const sim::Match& m, u16 realm, u32 from, u32 tile,
             std::optional<u32> sam) {
  const sim::TileMap& map = *m.map;
  const auto [tx, tz] = centre_of(map, tile);
  auto it = std::find_if(bombers.begin(), bombers.end(), [&](const Sortie& s) {
    return s.realm == realm && s.kind == 0 && s.arrival >= m.tick && s.target_x == tx && s.target_z == tz;
  });
  if (it == bombers.end()) {
    bombers.push_back(sortie_between(map, 0, from, tile, lead_start(m.tick), m.tick, realm));
    it = bombers.end() - 1;
  }
  it->arrival = m.tick;
  if (sam) {
    it->kind = 1;
    std::tie(it->shooter_x, it->shooter_z) = centre_of(map, *sam);
  }
}

u32 linger_of(const Sortie& s) {
  if (s.kind == 2) return 4;
  return (s.kind & 1) != 0 ? 22 : 90;
}

// 16 bits of a 32-bit mix.
u32 mix16(u32 x) {
  u32 y = x ^ (x >> 15);
  y *= 739982445u;
  return (y ^ (y >> 12)) & 0xFFFFu;
}

void push_transport(f32 x, f32 z, f32 h, f32 yaw, const Colour& c, f32 scale, bool detailed, std::vector<Instance>& out) {
  out.push_back(world_mesh(detailed ? Mesh::Bomber : Mesh::Plane, {x, h, z}, yaw, c, scale));
}

Instance with_attitude(Instance i, f32 pitch, f32 roll) {
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

// A shot at a craft in the air: a short line ending at the share t of the way, and
// a glow at its head.
void push_tracer(Vec3 from, Vec3 to, f32 t, f32 scale, std::vector<Instance>& instances,
                 std::vector<render::WorldLine>& lines) {
  auto at = [&](f32 k) { return Vec3{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k}; };
  lines.push_back({at(std::max(t - 0.2f, 0.0f)), at(t), {1.0f, 0.9f, 0.7f, 0.9f}});
  instances.push_back(world_mesh(Mesh::Flash, at(t), 0, {1.0f, 0.8f, 0.4f, -1.6f}, 0.6f * scale));
}

// The airhead test: a land tile held by a realm the flying realm may aim at.
bool airhead_tile(const sim::Match& m, u16 realm, u32 tile) {
  if (!m.map->is_land(tile)) return false;
  const u16 owner = m.tile_owner[tile];
  if (owner == 0 || owner == realm || owner >= m.players.size()) return false;
  return !sim::check_aim_target(m, realm, owner).has_value();
}

}  // namespace

void note_sorties(std::vector<Sortie>& bombers, const sim::Match& m, std::span<const sim::Event> events) {
  const sim::TileMap& map = *m.map;
  // The bombers in the air, one a realm.
  for (const auto& [realm, state] : m.air->air_strikes) {
    if (!state.strike || state.strike->at <= m.tick) continue;
    const u32 at = state.strike->at;
    const bool known = std::any_of(bombers.begin(), bombers.end(),
                                   [&](const Sortie& s) { return s.realm == realm && s.arrival == at && s.kind == 0; });
    if (!known)
      bombers.push_back(sortie_between(map, 0, state.strike->from, state.strike->tile, lead_start(at), at, realm));
  }
  for (const sim::Event& e : events) {
    if (const auto* hit = e.get_if<ev::BomberHit>()) {
      end_run(bombers, m, hit->owner, hit->from, hit->tile, std::nullopt);
    } else if (const auto* down = e.get_if<ev::BomberDown>()) {
      end_run(bombers, m, down->owner, down->from, down->tile, down->sam);
    } else if (const auto* struck = e.get_if<ev::DeliveryStruck>()) {
      end_run(bombers, m, struck->player, struck->from, struck->tile, std::nullopt);
    } else if (const auto* shot = e.get_if<ev::DeliveryShotDown>()) {
      end_run(bombers, m, shot->player, shot->from, shot->tile, shot->sam);
    }
  }
  std::erase_if(bombers, [&](const Sortie& s) { return s.start > m.tick || u64{s.arrival} + linger_of(s) < m.tick; });
}

void update_bomber_trails(BomberTrails& t, const sim::Match& m, std::span<const sim::Event> events) {
  if (m.settings.part3_off.heritage) {
    t.trails.clear();
    t.last_tick.reset();
    return;
  }
  if (!t.seed || *t.seed != m.settings.seed || (t.last_tick && m.tick < *t.last_tick) || m.tick == 0) {
    t.trails.clear();
    t.seed = m.settings.seed;
  }
  if (t.last_tick && *t.last_tick == m.tick) return;
  t.last_tick = m.tick;
  const sim::TileMap& map = *m.map;
  auto run = [&](u16 owner, u16 victim, u32 from, u32 tile) {
    BomberTrail r{.start = lead_start(m.tick), .end = m.tick, .owner = owner, .victim = victim};
    std::tie(r.origin_x, r.origin_z) = centre_of(map, from);
    std::tie(r.target_x, r.target_z) = centre_of(map, tile);
    return r;
  };
  for (const sim::Event& e : events) {
    if (const auto* down = e.get_if<ev::BomberDown>()) {
      BomberTrail r = run(down->owner, down->victim, down->from, down->tile);
      r.shot_down = 1;
      std::tie(r.sam_x, r.sam_z) = centre_of(map, down->sam);
      r.sam_owner = down->sam < m.tile_owner.size() ? m.tile_owner[down->sam] : 0;
      t.trails.push_back(r);
    } else if (const auto* hit = e.get_if<ev::BomberHit>()) {
      t.trails.push_back(run(hit->owner, hit->victim, hit->from, hit->tile));
    }
  }
  std::erase_if(t.trails, [&](const BomberTrail& r) { return u64{r.end} + 90 < m.tick; });
  const usize realms = m.players.empty() ? 0 : m.players.size() - 1;
  if (t.trails.size() > realms) t.trails.erase(t.trails.begin(), t.trails.end() - static_cast<std::ptrdiff_t>(realms));
}

void update_delivery_marks(std::vector<DeliveryMark>& marks, const sim::Match& m, std::span<const sim::Event> events) {
  const sim::TileMap& map = *m.map;
  const auto mark = [&](u32 kind, u16 realm, u32 from, u32 tile, u32 start, u32 end) {
    DeliveryMark d{.kind = kind, .start = start, .end = end, .realm = realm};
    std::tie(d.origin_x, d.origin_z) = centre_of(map, from);
    std::tie(d.target_x, d.target_z) = centre_of(map, tile);
    return d;
  };
  for (usize r = 0; r < m.players.size(); ++r) {
    const std::optional<sim::CultureItem>& item = m.players[r].item_running;
    if (!item || item->kind != sim::ItemKind::FreedomDelivery || item->aim.variant != 3 || item->ends <= m.tick) continue;
    const u16 realm = static_cast<u16>(r);
    const bool known = std::any_of(marks.begin(), marks.end(),
                                   [&](const DeliveryMark& d) { return d.realm == realm && d.end == item->ends; });
    if (!known) marks.push_back(mark(DeliveryMark::IN_FLIGHT, realm, item->aim.c, item->aim.a, item->started, item->ends));
  }
  const auto end_flight = [&](u32 kind, u16 realm, u32 from, u32 tile, std::optional<u32> sam) {
    const auto [tx, tz] = centre_of(map, tile);
    auto it = std::find_if(marks.begin(), marks.end(), [&](const DeliveryMark& d) {
      return d.kind == DeliveryMark::IN_FLIGHT && d.realm == realm && d.target_x == tx && d.target_z == tz;
    });
    if (it == marks.end()) {
      marks.push_back(mark(kind, realm, from, tile, lead_start(m.tick), m.tick));
      it = marks.end() - 1;
    }
    it->kind = kind;
    it->end = m.tick;
    if (sam) std::tie(it->sam_x, it->sam_z) = centre_of(map, *sam);
  };
  for (const sim::Event& e : events) {
    if (const auto* struck = e.get_if<ev::DeliveryStruck>()) {
      end_flight(DeliveryMark::STRUCK, struck->player, struck->from, struck->tile, std::nullopt);
    } else if (const auto* shot = e.get_if<ev::DeliveryShotDown>()) {
      end_flight(DeliveryMark::SHOT_DOWN, shot->player, shot->from, shot->tile, shot->sam);
    }
  }
}

std::vector<Sortie> delivery_sorties(std::span<const DeliveryMark> marks, u32 tick) {
  std::vector<Sortie> out;
  for (const DeliveryMark& d : marks) {
    if (d.kind != DeliveryMark::IN_FLIGHT || d.start > tick || d.end <= tick) continue;
    out.push_back({.kind = 0,
                   .launch_x = d.origin_x,
                   .launch_z = d.origin_z,
                   .target_x = d.target_x,
                   .target_z = d.target_z,
                   .start = d.start,
                   .arrival = d.end,
                   .realm = d.realm});
  }
  return out;
}

render::Vec3 arc_point(const FlightArc& a, const GroundHeight& ground, f32 t) {
  const f32 s = a.length > 0.001f ? std::clamp(t / a.length, 0.0f, 1.0f) : 1.0f;
  const f32 x = a.x0 + (a.x1 - a.x0) * s, z = a.z0 + (a.z1 - a.z0) * s;
  return {x, 4.0f * a.height * t * (1.0f - t) + (0.5f - 0.4f * t) * a.base + std::max(ground(x, z), 0.0f), z};
}

std::vector<StrikeFlash> collect_strike_flashes(const BomberTrails& t, const sim::Match& m, std::optional<u16> viewer) {
  std::vector<StrikeFlash> out;
  for (const BomberTrail& r : t.trails) {
    if (r.shot_down != 1) continue;
    const f32 age = static_cast<f32>(m.tick > r.end ? m.tick - r.end : 0) / 10.0f;
    if (!(age < 1.6f)) continue;
    u8 relation = 2;
    if (viewer) {
      if (*viewer == r.owner)
        relation = 1;
      else if (*viewer == r.victim || sim::realms_are_friends(m, *viewer, r.sam_owner))
        relation = 0;
    }
    out.push_back({r.target_x, r.target_z, age, relation});
  }
  return out;
}

void push_prop_group(f32 x, f32 z, f32 y, f32 yaw, f32 e, std::array<f32, 4> colour, std::vector<Instance>& instances) {
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  struct Vehicle {
    f32 forward, right, drop, scale;
  };
  const Vehicle column[] = {{0, 0, 0, 1}, {-1.5f, 1.35f, 0.2f, 0.9f}, {-1.5f, -1.35f, 0.2f, 0.9f}};
  for (const Vehicle& v : column) {
    const f32 px = x + (v.forward * c - v.right * s) * e, pz = z + (v.forward * s + v.right * c) * e;
    const f32 h = y - v.drop * e;
    auto behind = [&](f32 k) { return std::pair{px - k * e * c, pz - k * e * s}; };
    instances.push_back(world_mesh(Mesh::Fighter, {px, h, pz}, yaw, colour, v.scale * e));
    const auto [gx, gz] = behind(1.0f);
    instances.push_back(world_mesh(Mesh::Flash, {gx, h + 0.1f * e, gz}, yaw, {1.0f, 0.62f, 0.25f, 0.85f}, 0.22f * e));
    const auto [ax, az] = behind(1.6f);
    instances.push_back(world_mesh(Mesh::Contrail, {ax, h - 0.05f, az}, yaw, {1, 1, 1, 0.35f}, 0.9f * e));
    const auto [bx, bz] = behind(2.9f);
    instances.push_back(world_mesh(Mesh::Contrail, {bx, h - 0.05f, bz}, yaw, {1, 1, 1, 0.2f}, 0.9f * e));
  }
}

void push_sorties(std::span<const Sortie> sorties, bool airlift_style, u32 tick, f32 fraction, bool detailed,
                  f32 craft_scale, const RealmColour& colour, const GroundHeight& ground_at,
                  std::vector<Instance>& instances, std::vector<render::WorldLine>& lines) {
  const f32 now = static_cast<f32>(tick) + std::min(fraction, 1.0f);
  const f32 craft_now = static_cast<f32>(tick) + std::min(fraction, 0.95f);
  const f32 cs = craft_scale, big = 1.35f * cs;
  auto ground = [&](f32 x, f32 z) { return std::max(ground_at(x, z), 0.0f); };
  auto craft = [&](f32 x, f32 z, f32 h, f32 yaw, const Colour& c) {
    if (airlift_style)
      push_transport(x, z, h, yaw, c, big, detailed, instances);
    else
      push_prop_group(x, z, h, yaw, big, c, instances);
  };
  for (const Sortie& s : sorties) {
    const Colour c = colour(s.realm);
    const f32 dx = s.target_x - s.launch_x, dz = s.target_z - s.launch_z;
    const f32 heading = std::atan2(dz, dx);
    const f32 arrival = static_cast<f32>(s.arrival);
    if (craft_now < arrival) {
      const f32 from = airlift_style ? arrival - 100.0f : static_cast<f32>(s.start);
      const f32 span = airlift_style ? 100.0f : std::max(arrival - static_cast<f32>(s.start), 1.0f);
      const f32 h = clamp01((craft_now - from) / span);
      const f32 x = s.launch_x + dx * h, z = s.launch_z + dz * h;
      const f32 y = std::min(std::max(6.0f * h, 0.15f), 1.0f) * CRUISE + ground(x, z);
      craft(x, z, y, heading, c);
      if (airlift_style) {
        const f32 b = std::max(h - 0.04f, 0.0f);
        const f32 bx = s.launch_x + dx * b, bz = s.launch_z + dz * b;
        const f32 by = std::min(std::max(6.0f * b, 0.15f), 1.0f) * CRUISE + ground(bx, bz);
        lines.push_back({{bx, by, bz}, {x, y, z}, with_alpha(c, 0.5f)});
      }
      continue;
    }
    const f32 a = now - arrival;
    if (airlift_style && s.kind == 2) continue;
    if ((s.kind & 1) != 0) {
      const f32 f = clamp01(a / 22.0f);
      const f32 h = (1.0f - f * f) * CRUISE + ground(s.target_x, s.target_z) + 0.3f;
      const f32 cx = std::cos(heading), cz = std::sin(heading);
      for (u32 i = airlift_style ? 1 : 0; i < 3; ++i) {
        const f32 across = (static_cast<f32>(i) - 1.0f) * 1.6f * big, along = 5.0f * f;
        const f32 x = s.target_x + along * cx - across * cz, z = s.target_z + along * cz + across * cx;
        const Mesh mesh = airlift_style ? (detailed ? Mesh::Bomber : Mesh::Plane) : Mesh::Fighter;
        const f32 roll = i % 2 == 0 ? 5.0f * f : -5.0f * f;
        instances.push_back(with_attitude(world_mesh(mesh, {x, h, z}, heading + f, c, 0.9f * big), -0.9f * f, roll));
        instances.push_back(world_mesh(Mesh::Flash, {x, h + 0.2f, z}, 0, {1.0f, 0.5f, 0.15f, -1.2f}, 0.7f * cs));
        instances.push_back(world_mesh(Mesh::Soot, {x, h + 0.6f, z}, 0, {0.12f, 0.1f, 0.09f, 0.7f * (1.0f - f)}, (f + 0.5f) * cs));
      }
      continue;
    }
    // Ten bursts spread over the target, then the flight home.
    const u32 w = s.arrival ^ (u32{s.realm} * 0x9E3779B1u);
    for (u32 i = 0; i < 10; ++i) {
      const f32 e = a - 1.1f * static_cast<f32>(i);
      if (!(e >= 0.0f && e < 9.6f)) continue;
      const f32 k = e / 9.6f;
      const u32 g = 0x9E3779B9u + i * 0x3C6EF372u;
      const f32 bx = static_cast<f32>(mix16((g - 0x9E3779B9u) ^ w)) / 32767.5f - 1.0f;
      const f32 bz = static_cast<f32>(mix16(g ^ w)) / 32767.5f - 1.0f;
      const f32 x = s.target_x + 12.0f * bx, z = s.target_z + 12.0f * bz;
      const f32 y = ground(x, z);
      instances.push_back(world_mesh(Mesh::Flash, {x, y + 0.8f, z}, 0, {1.0f, 0.62f, 0.25f, -std::max(1.8f * (1.0f - k), 0.0f)}, 2.6f * cs));
      instances.push_back(world_mesh(Mesh::Blast, {x, y, z}, 0, {1.0f, 0.6f, 0.2f, 0.5f * (1.0f - k)}, (0.4f + 1.4f * k) * cs));
      instances.push_back(world_mesh(Mesh::Soot, {x, y + 0.6f + 2.4f * k, z}, 0, {0.2f, 0.17f, 0.15f, 0.6f * (1.0f - k)}, (1.0f + 2.0f * k) * cs));
    }
    const f32 g = clamp01(a / 90.0f);
    const f32 x = s.target_x - dx * g, z = s.target_z - dz * g;
    craft(x, z, std::min(std::max((1.0f - g) * 6.0f, 0.15f), 1.0f) * CRUISE + ground(x, z), heading + SORTIES_PI, c);
  }
  for (const Sortie& s : sorties) {
    if ((s.kind & 1) == 0) continue;
    const f32 arrival = static_cast<f32>(s.arrival);
    if (!(arrival - now <= 6.0f && now - arrival < 3.0f)) continue;
    const f32 l = now - (arrival - 6.0f);
    push_tracer({s.shooter_x, ground(s.shooter_x, s.shooter_z), s.shooter_z},
                {s.target_x, ground(s.target_x, s.target_z) + CRUISE, s.target_z}, std::min(l / 6.0f, 1.0f), cs,
                instances, lines);
  }
}

std::vector<Sortie> airlift_sorties(std::span<const Sortie> own, const sim::Match& match) {
  std::vector<Sortie> out(own.begin(), own.end());
  std::vector<const sim::AirliftFlight*> drops;
  for (const sim::AirliftFlight& d : match.air->drop_records)
    if (d.arrive >= match.tick) drops.push_back(&d);
  std::ranges::stable_sort(drops, {}, [](const sim::AirliftFlight* d) { return d->owner; });
  for (const sim::AirliftFlight* d : drops)
    out.push_back(sortie_between(*match.map, 2, d->from, d->to, lead_start(d->arrive), d->arrive, d->owner));
  return out;
}

void push_airlift_sorties(std::span<const Sortie> own, const sim::Match& match, f32 fraction, bool detailed,
                          f32 craft_scale, const RealmColour& colour, const GroundHeight& ground,
                          std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines) {
  const std::vector<Sortie> sorties = airlift_sorties(own, match);
  push_sorties(sorties, true, match.tick, fraction, detailed, craft_scale, colour, ground, instances, lines);
}

AirheadMarks airhead_marks_of(const AirliftOverlay& overlay, const sim::Match& m, std::optional<u16> realm,
                              std::optional<AirheadAim> aim) {
  AirheadMarks marks;
  if (!overlay.active) return marks;
  for (const AirliftOverlay::Airport& a : overlay.airports) marks.reach.push_back({a.x, a.z, a.chosen});
  if (!aim || !realm || aim->tile >= m.map->tile_count()) return marks;
  const bool lands = overlay.landing.kind != 2;
  const auto [x, z] = lands ? std::pair{overlay.landing.x, overlay.landing.z} : centre_of(*m.map, aim->tile);
  marks.target = AirheadMarks::Target{.x = x,
                                      .z = z,
                                      .realm = *realm,
                                      .valid = aim->valid,
                                      .wide = lands && overlay.landing.sets_up_hub != 0};
  return marks;
}

void push_airhead_marks(const AirheadMarks& marks, const sim::Match& m, const GroundHeight& ground_at, f32 width,
                        std::vector<Instance>& instances) {
  auto ground = [&](f32 x, f32 z) { return std::max(ground_at(x, z), 0.0f); };
  const f32 d = std::max(2.2f * width, 0.5f);
  for (const AirheadMarks::Reach& r : marks.reach) {
    const Vec3 at{r.x, ground(r.x, r.z) + 0.2f, r.z};
    instances.push_back(Instance::band(at, {0.05f, 0.04f, 0.04f, 0.7f}, 200.0f + 0.6f * d, 2.4f * d));
    instances.push_back(Instance::band(at, with_alpha(BLUE, r.highlighted ? 0.95f : 0.65f), 200.0f, d));
  }
  if (!marks.target) return;
  const AirheadMarks::Target& t = *marks.target;
  const Vec3 at{t.x, ground(t.x, t.z) + 0.15f, t.z};
  const sim::TileMap& map = *m.map;
  if (!t.valid && t.x >= 0 && t.z >= 0 && t.x < static_cast<f32>(map.width) && t.z < static_cast<f32>(map.height)) {
    const i64 cx = static_cast<i64>(t.x), cz = static_cast<i64>(t.z);
    for (i64 z = cz - 3; z <= cz + 3; ++z)
      for (i64 x = cx - 3; x <= cx + 3; ++x) {
        if (x < 0 || z < 0 || x >= i64{map.width} || z >= i64{map.height}) continue;
        if ((x - cx) * (x - cx) + (z - cz) * (z - cz) > 9) continue;
        const u32 tile = static_cast<u32>(z * map.width + x);
        if (!airhead_tile(m, t.realm, tile)) continue;
        const f32 px = static_cast<f32>(x) + 0.5f, pz = static_cast<f32>(z) + 0.5f;
        instances.push_back(world_mesh(Mesh::Disc, {px, ground(px, pz) + 0.15f, pz}, 0, with_alpha(BLUE, 0.34f), 0.78f));
      }
  }
  push_target_ring(instances, at, with_alpha(t.valid ? GREEN : BLUE, 0.95f), std::max(1.8f * width, 0.45f));
  if (t.wide) instances.push_back(Instance::band(at, with_alpha(BLUE, 0.45f), 30.0f, std::max(1.8f * width, 0.45f)));
}

}  // namespace wq::view
