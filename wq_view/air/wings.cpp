// The air wings' step: missiles and wrecks from the tick's events, their ageing,
// the axes of supporting wings with their lanes, and the duels.

#include "wq_view/air/wings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tile_set.h"

namespace wq::view {

namespace {

constexpr f32 WINGS_TAU = 2.0f * std::numbers::pi_v<f32>;
constexpr f32 MISSILE_LIFE = 1.3f;
constexpr u32 MISSILE_TICKS = 20;
constexpr f32 WRECK_LIFE = 6.2f;
constexpr u32 WRECK_TICKS = 80;
constexpr f32 MISSILE_LEAD = 0.7f;  // seconds of a jet's flight a missile aims ahead, and a hit's delay

// x × 131 or y × 977 as an unsigned word, negatives 0 and large values the greatest.
template <class F>
u32 scaled(F v, F factor) {
  const F s = v * factor;
  if (!(s > 0)) return 0;
  if (s >= static_cast<F>(std::numeric_limits<u32>::max())) return std::numeric_limits<u32>::max();
  return static_cast<u32>(s);
}

f32 wing_draw(u32 seed, u32 salt) { return static_cast<f32>(lowbias32(seed ^ salt) & 0xFFFF) / 65535.0f; }

// The nearest jet (neither orphaned nor downed, of `owner` when given) whose wing
// was last seen less than 2.5 tiles from p; the first in id order among equals.
Jet* jet_near(Wings& wings, Vec2 p, std::optional<u16> owner) {
  Jet* best = nullptr;
  f32 best_d = 6.25f;
  for (auto& [id, jet] : wings.jets) {
    if (jet.orphaned || jet.downed || (owner && jet.owner != *owner)) continue;
    const f32 d = dist2(jet.wing_position, p);
    if (d < best_d) best = &jet, best_d = d;
  }
  return best;
}

struct RememberedHit {
  Vec2 point;
  u32 homing = 0;
  f32 aim_height = 0;
  Vec2 aim;
  f32 heading = 0;
};

struct SupportGroup {
  std::vector<u32> ids;
  Vec2 target;
};

struct EngagingWing {
  u32 id = 0;
  Vec2 at;
  u16 owner = 0;
};

u32 ceil_quarter(usize n) { return static_cast<u32>((n + 3) / 4); }

// The lanes of an axis whose anchor, direction, normal, epoch and samples are set.
void build_lanes(WingAxis& axis) {
  f32 lo = 0, hi = 0;
  for (const Vec2 p : axis.samples) {
    const f32 t = (p.x - axis.anchor.x) * axis.direction.x + (p.z - axis.anchor.z) * axis.direction.z;
    lo = std::min(lo, t), hi = std::max(hi, t);
  }
  const u32 by_wings = ceil_quarter(axis.wing_ids.size());
  u32 n = axis.samples.empty() ? by_wings : std::min(static_cast<u32>(std::floor((hi - lo) / 36.0f)) + 1, by_wings);
  n = std::max(n, 1u);
  axis.lanes = collect_axis_lanes(n, [&](u32 i) {
    const f32 along = (static_cast<f32>(i) - static_cast<f32>(n - 1) / 2.0f) * 36.0f;
    const Vec2 e{axis.anchor.x + along * axis.direction.x, axis.anchor.z + along * axis.direction.z};
    Vec2 f = e;
    f32 best = std::numeric_limits<f32>::infinity();
    for (const Vec2 p : axis.samples) {
      const f32 d = dist2(p, e);
      if (d < best) best = d, f = p;
    }
    const u32 k = axis.epoch + i;
    const Vec2 side = (k & 2) == 0 ? axis.direction : Vec2{-axis.direction.x, -axis.direction.z};
    WingLane lane;
    if (k % 2 == 0) {
      lane.start = {f.x - 26.0f * axis.normal.x, f.z - 26.0f * axis.normal.z};
      lane.heading = axis.normal;
      lane.side = side;
      lane.length = 40.0f;
      lane.reach = 26.0f;
    } else {
      lane.start = {f.x + 5.0f * axis.normal.x - 17.0f * side.x, f.z + 5.0f * axis.normal.z - 17.0f * side.z};
      lane.heading = side;
      lane.side = {-axis.normal.x, -axis.normal.z};
      lane.length = 34.0f;
      lane.reach = 17.0f;
    }
    lane.front_point = f;
    lane.radius = 12.0f;
    lane.revision = axis.revision;
    return lane;
  });
}

// The owner count of one neighbour: +1 the enemy's, −1 the realm's own, 0 else.
i32 side_count(const sim::Match& m, i64 x, i64 y, u16 realm, u16 enemy) {
  const sim::TileMap& map = *m.map;
  if (x < 0 || y < 0 || x >= static_cast<i64>(map.width) || y >= static_cast<i64>(map.height)) return 0;
  const u16 owner = m.tile_owner[static_cast<u64>(y) * map.width + static_cast<u64>(x)];
  return owner == enemy ? 1 : owner == realm ? -1 : 0;
}

// Step 7 for one support group.
void update_axis(Wings& wings, const sim::Match& m, std::pair<u32, u16> key, const SupportGroup& group) {
  const auto [attack_id, realm] = key;
  const sim::AttackState* attack = nullptr;
  for (const sim::AttackState& a : m.attacks)
    if (a.id == attack_id && !a.finished) {
      attack = &a;
      break;
    }
  if (attack == nullptr) {
    wings.axes.erase(key);
    return;
  }
  const u16 enemy = attack->attacker == realm ? attack->target : attack->attacker;

  const std::vector<Vec2> samples = sample_front_points(attack->front, *m.map);
  if (samples.empty()) return;
  Vec2 p0 = samples.front();
  f32 best = std::numeric_limits<f32>::infinity();
  for (const Vec2 p : samples) {
    const f32 d = dist2(p, group.target);
    if (d < best) best = d, p0 = p;
  }
  std::vector<Vec2> near90 = points_within(samples, p0, 90.0f);
  const std::vector<Vec2> near45 = points_within(near90, p0, 45.0f);
  const std::vector<Vec2>* fit = near45.size() >= 3 ? &near45 : samples.size() >= 3 ? &samples : nullptr;
  if (fit == nullptr) return;

  Vec2 c;
  for (const Vec2 p : *fit) c.x += p.x, c.z += p.z;
  c.x /= static_cast<f32>(fit->size()), c.z /= static_cast<f32>(fit->size());
  f32 sxx = 0, sxy = 0, syy = 0;
  for (const Vec2 p : *fit) {
    const f32 dx = p.x - c.x, dy = p.z - c.z;
    sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
  }
  const f32 theta = std::atan2(2.0f * sxy, sxx - syy) / 2.0f;
  const Vec2 direction{std::cos(theta), std::sin(theta)};
  i32 gx = 0, gy = 0;
  for (const Vec2 p : *fit) {
    const i64 ix = static_cast<i64>(p.x), iy = static_cast<i64>(p.z);
    gx += side_count(m, ix + 1, iy, realm, enemy) - side_count(m, ix - 1, iy, realm, enemy);
    gy += side_count(m, ix, iy + 1, realm, enemy) - side_count(m, ix, iy - 1, realm, enemy);
  }
  const f32 d = static_cast<f32>(gy) * direction.x - static_cast<f32>(gx) * direction.z;
  const Vec2 normal = d >= 0 ? Vec2{-direction.z, direction.x} : Vec2{direction.z, -direction.x};

  const u32 h = lowbias32((attack_id * 31) ^ realm);
  const u32 epoch = ((h >> 8) & 3) + (h % 300 + m.tick) / 300;

  WingAxis& axis = wings.axes[key];
  axis.enemy = enemy;
  const usize old_count = axis.wing_ids.size();
  axis.wing_ids = group.ids;
  const bool rebuild = axis.lanes.empty() || ceil_quarter(group.ids.size()) != ceil_quarter(old_count) ||
                       axis.epoch != epoch || dist2(axis.anchor, p0) > 144.0f;
  if (!rebuild) return;
  axis.anchor = p0;
  axis.direction = direction;
  axis.normal = normal;
  axis.epoch = epoch;
  ++axis.revision;
  axis.samples = std::move(near90);
  build_lanes(axis);
}

}  // namespace

void advance_wings(Wings& wings, const sim::Match& m, f32 now, std::span<const sim::Event> events) {
  const u32 width = m.map->width;
  const u32 tick = m.tick;
  std::vector<RememberedHit> hits;

  // 1. Missiles of the SAMs that fired at planes and satellites.
  for (const sim::Event& event : events) {
    const auto* fired = event.get_if<sim::events::SamFired>();
    if (fired == nullptr) continue;
    const bool flight = std::holds_alternative<sim::SamAim::Flight>(fired->aim.value);
    const bool satellite = std::holds_alternative<sim::SamAim::Satellite>(fired->aim.value);
    if (!flight && !satellite) continue;
    WingMissile missile;
    missile.from = {static_cast<f32>(fired->tile % width) + 0.5f, static_cast<f32>(fired->tile / width) + 0.5f};
    missile.seed = lowbias32((tick << 4) ^ scaled(fired->y, 977.0) ^ fired->tile ^ scaled(fired->x, 131.0));
    const Vec2 point{static_cast<f32>(fired->x), static_cast<f32>(fired->y)};
    f32 heading = 0;
    const Jet* jet = flight ? jet_near(wings, point, std::nullopt) : nullptr;
    if (jet != nullptr) {
      missile.homing = 1;
      const f32 lead = MISSILE_LEAD * jet->speed;
      missile.aim = {jet->position.x + lead * std::cos(jet->heading), jet->position.z + lead * std::sin(jet->heading)};
      missile.aim_height = jet->altitude;
      heading = jet->heading;
    } else {
      missile.aim = point;
      heading = wing_draw(missile.seed, 0x51) * WINGS_TAU;
    }
    missile.height = flight ? 7.5f : 5.0f;
    missile.born = now;
    missile.born_tick = tick;
    missile.hit = fired->hit ? 1 : 0;
    wings.missiles.push_back(missile);
    if (flight && fired->hit) hits.push_back({point, missile.homing, missile.aim_height, missile.aim, heading});
  }

  // 2. Wrecks of the wings shot down.
  for (const sim::Event& event : events) {
    const auto* hit = event.get_if<sim::events::FlightHit>();
    if (hit == nullptr || !hit->downed) continue;
    const Vec2 point{static_cast<f32>(hit->x), static_cast<f32>(hit->y)};
    WingWreck wreck;
    wreck.seed = lowbias32((tick << 8) ^ scaled(point.x, 131.0f) ^ scaled(point.z, 977.0f));
    Jet* jet = jet_near(wings, point, hit->owner);
    const auto shot = std::find_if(hits.begin(), hits.end(), [&](const RememberedHit& r) {
      return std::abs(r.point.x - point.x) < 0.5f && std::abs(r.point.z - point.z) < 0.5f;
    });
    if (shot != hits.end()) {
      wreck.from_jet = shot->homing;
      wreck.height = shot->aim_height;
      wreck.at = shot->aim;
      wreck.heading = shot->heading;
      wreck.start = now + MISSILE_LEAD;
    } else if (jet != nullptr) {
      wreck.from_jet = 1;
      wreck.height = jet->altitude;
      wreck.at = jet->position;
      wreck.heading = jet->heading;
      wreck.start = now;
    } else {
      wreck.at = point;
      wreck.heading = wing_draw(wreck.seed, 0x51) * WINGS_TAU;
      wreck.start = now;
    }
    if (jet != nullptr) jet->downed = 1;
    wreck.born_tick = tick;
    wreck.owner = hit->owner;
    wings.wrecks.push_back(wreck);
  }

  // 3–4. Ageing on both clocks, then the newest wrecks only.
  std::erase_if(wings.wrecks,
                [&](const WingWreck& w) { return !(now - w.start < WRECK_LIFE && tick - w.born_tick < WRECK_TICKS); });
  std::erase_if(wings.missiles, [&](const WingMissile& w) {
    return !(now - w.born < MISSILE_LIFE && tick - w.born_tick < MISSILE_TICKS);
  });
  if (wings.wrecks.size() > MAX_WING_WRECKS)
    wings.wrecks.erase(wings.wrecks.begin(), wings.wrecks.end() - MAX_WING_WRECKS);

  // 5. The Fighter wings by job.
  std::vector<EngagingWing> engaging;
  std::map<std::pair<u32, u16>, SupportGroup> groups;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& unit = m.units[slot];
    const auto* fighter = unit.data.get_if<sim::UnitData::Fighter>();
    if (!unit.alive || fighter == nullptr) continue;
    const u32 id = sim::unit_id_of(m, static_cast<u32>(slot));
    if (std::holds_alternative<sim::FighterJob::Engage>(fighter->job.value)) {
      engaging.push_back({id, {static_cast<f32>(fighter->x), static_cast<f32>(fighter->y)}, unit.owner});
    } else if (const auto* support = std::get_if<sim::FighterJob::Support>(&fighter->job.value)) {
      const auto [group, made] = groups.try_emplace({support->attack, unit.owner});
      if (made) group->second.target = {static_cast<f32>(fighter->tx), static_cast<f32>(fighter->ty)};
      group->second.ids.push_back(id);
    }
  }

  // 6–7. The axes.
  std::erase_if(wings.axes, [&](const auto& entry) { return !groups.contains(entry.first); });
  for (const auto& [key, group] : groups) update_axis(wings, m, key, group);

  // 8. Duels, afresh each step.
  wings.duels.clear();
  for (usize a = 0; a < engaging.size(); ++a) {
    const EngagingWing& wa = engaging[a];
    if (wings.duels.contains(wa.id)) continue;
    const EngagingWing* best = nullptr;
    f32 best_d = 400.0f;
    for (usize b = 0; b < engaging.size(); ++b) {
      const EngagingWing& wb = engaging[b];
      if (b == a || wings.duels.contains(wb.id) || !sim::realms_at_war(m, wa.owner, wb.owner)) continue;
      const f32 d = dist2(wa.at, wb.at);
      if (d < best_d) best = &wb, best_d = d;
    }
    if (best == nullptr) continue;
    wings.duels[wa.id] = best->id;
    wings.duels[best->id] = wa.id;
  }
}

void gather_axis_fronts(Wings& wings, const AxisFronts& fronts) {
  for (auto& [key, axis] : wings.axes) {
    axis.front_points.clear();
    fronts(axis.enemy, key.second, axis.front_points);
    const f32 reach = 18.0f * static_cast<f32>(axis.lanes.size()) + 40.0f;
    std::erase_if(axis.front_points, [&](Vec2 p) { return !(dist2(p, axis.anchor) < reach * reach); });
    if (axis.front_points.size() > 48) axis.front_points.resize(48);
  }
}

void front_points_between(const FrontLayer& layer, u16 enemy, u16 realm, std::vector<Vec2>& points) {
  for (const FrontSquad& s : layer.squads)
    if (s.realm == enemy && s.enemy == realm && s.kind == SQUAD_ARTILLERY && s.state != SQUAD_LEAVING)
      points.push_back(s.position);
}

void wing_census(const Wings& wings, std::vector<std::pair<std::string, u64>>& out) {
  u64 lanes = 0;
  for (const auto& [key, axis] : wings.axes) lanes += axis.wing_ids.size();
  out.emplace_back("wing wrecks", wings.wrecks.size());
  out.emplace_back("wing missiles", wings.missiles.size());
  out.emplace_back("wing axes", wings.axes.size());
  out.emplace_back("wing lanes", lanes);
  out.emplace_back("wing duels", wings.duels.size());
  out.emplace_back("wing jets", wings.jets.size());
}

// ---- what the air wings keep for a frame

std::map<u32, WingPose> wing_pose_snapshot(const std::map<u32, Jet>& jets) {
  std::map<u32, WingPose> out;
  for (const auto& [id, jet] : jets) out.insert_or_assign(id, WingPose{jet.position, jet.altitude, jet.heading});
  return out;
}

std::map<u32, Vec2> fighter_position_index(std::span<const FighterEntry> fighters) {
  std::map<u32, Vec2> out;
  for (const FighterEntry& f : fighters) out.insert_or_assign(f.id, f.position);
  return out;
}

Jet& add_wing_jet(std::map<u32, Jet>& jets, u32 id, Jet jet) {
  const auto [at, made] = jets.try_emplace(id, std::move(jet));
  if (!made) panic("a second jet is filed for one fighter wing");
  return at->second;
}

std::vector<Vec2> sample_front_points(const sim::TileSet& front, const sim::TileMap& map) {
  constexpr usize MOST = 128;
  std::vector<Vec2> out;
  if (map.width == 0) return out;
  const usize step = std::max<usize>(front.size() / MOST, 1);
  usize at = 0;
  for (const u32 tile : front) {
    if (out.size() == MOST) break;
    if (at++ % step != 0) continue;
    out.push_back({static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f});
  }
  return out;
}

std::vector<Vec2> points_within(std::span<const Vec2> points, Vec2 centre, f32 radius) {
  std::vector<Vec2> out;
  for (const Vec2 p : points) {
    const f32 dx = p.x - centre.x, dz = p.z - centre.z;
    if (dx * dx + dz * dz < radius * radius) out.push_back(p);
  }
  return out;
}

std::vector<WingLane> collect_axis_lanes(u32 n, const std::function<WingLane(u32 lane)>& build) {
  std::vector<WingLane> out;
  out.reserve(n);
  for (u32 i = 0; i < n; ++i) out.push_back(build(i));
  return out;
}

}  // namespace wq::view
