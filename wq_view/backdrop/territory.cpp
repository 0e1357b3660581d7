#include "wq_view/backdrop/territory.h"

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"

namespace wq::view::backdrop {

void mark_dirty(BackdropWorld& world, u32 tile) {
  const u32 x = tile % world.width, y = tile / world.width;
  DirtyRect& d = world.dirty;
  if (!d.valid) {
    d = {true, x, y, x + 1, y + 1};
  } else {
    d.x0 = std::min(d.x0, x);
    d.y0 = std::min(d.y0, y);
    d.x1 = std::max(d.x1, x + 1);
    d.y1 = std::max(d.y1, y + 1);
  }
  world.dirty_tiles.push_back(tile);
}

void set_owner(BackdropWorld& world, u32 tile, u16 realm) {
  WQ_ASSERT(realm <= 4, "a backdrop realm is 0 to 4");
  const u16 old = world.owner[tile];
  if (old == realm) return;
  const u32 x = tile % world.width, y = tile / world.width;
  if (old != 0) {
    BackdropRealm& r = world.realm(old);
    r.tile_count -= 1;
    r.sum_x -= x;
    r.sum_y -= y;
  }
  if (realm != 0) {
    BackdropRealm& r = world.realm(realm);
    r.tile_count += 1;
    r.sum_x += x;
    r.sum_y += y;
    u16& gained = world.history[world.tick % HISTORY_ROWS][realm - 1u];
    if (gained != 0xFFFF) gained += 1;
  }
  world.owner[tile] = realm;
  world.marks[tile] = (world.marks[tile] & 0xEFFFu & 0xFFFFu) | (capture_stamp(world.tick) << 16);
  mark_dirty(world, tile);
}

bool realm_holds_share(const BackdropWorld& world, u16 exclude, u16 realm) {
  WQ_ASSERT(realm <= 4, "a backdrop realm is 0 to 4");
  f32 total = 0;
  for (const BackdropRealm& r : world.realms) total += static_cast<f32>(r.tile_count);
  if (realm != 0) return static_cast<f32>(world.realm(realm).tile_count) - 1.0f >= 0.1f * total;
  const f32 floor = (total + 1.0f) * 0.1f;
  for (u16 k = 1; k <= 4; ++k)
    if (k != exclude && static_cast<f32>(world.realm(k).tile_count) < floor) return false;
  return true;
}

bool can_take(const BackdropWorld& world, const Attack& attack, u32 tile) {
  if (world.owner[tile] != attack.defender || !world.is_land(tile)) return false;
  const u32 w = world.width, x = tile % w, y = tile / w;
  const u16 a = attack.attacker;
  return (x > 0 && world.owner[tile - 1] == a) || (x + 1 < w && world.owner[tile + 1] == a) ||
         (y > 0 && world.owner[tile - w] == a) || (y + 1 < world.height && world.owner[tile + w] == a);
}

Point advance_dir(const BackdropWorld& world, u32 tile, u16 realm) {
  const i64 x = tile % world.width, y = tile / world.width;
  i64 n = 0, sx = 0, sy = 0;
  for (i64 dy = -3; dy <= 3; ++dy) {
    for (i64 dx = -3; dx <= 3; ++dx) {
      const i64 px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= world.width || py >= world.height) continue;
      if (world.owner[static_cast<usize>(py * world.width + px)] != realm) continue;
      n += 1;
      sx += dx;
      sy += dy;
    }
  }
  if (n > 0) {
    const f32 vx = -static_cast<f32>(sx) / static_cast<f32>(n), vy = -static_cast<f32>(sy) / static_cast<f32>(n);
    const f32 len = std::sqrt(vx * vx + vy * vy);
    if (len >= 1e-6f) return {vx / len, vy / len};
  }
  return {1.0f, 0.0f};
}

i32 floor_tile(f32 v) { return sat_cast<i32>(std::floor(v)); }

namespace {

// Whether the point lies in a land tile of the realm.
bool on_land_of(const BackdropWorld& world, Point p, u16 realm) {
  const i64 x = floor_tile(p.x), y = floor_tile(p.y);
  if (x < 0 || y < 0 || x >= world.width || y >= world.height) return false;
  const u32 t = static_cast<u32>(y * world.width + x);
  return world.owner[t] == realm && world.is_land(t);
}

}  // namespace

Point landing_point(const BackdropWorld& world, u16 realm, Point point, Point direction, f32 reach) {
  for (f32 k : {1.0f, 0.7f, 0.45f, 0.25f}) {
    const Point q{point.x + direction.x * reach * k, point.y + direction.y * reach * k};
    if (on_land_of(world, q, realm)) return q;
  }
  const Point far{point.x + direction.x * reach, point.y + direction.y * reach};
  const auto found = rim_search(world.width, world.height, floor_tile(far.x), floor_tile(far.y), 3,
                                [&](u32 t) { return world.owner[t] == realm && world.is_land(t); });
  if (found) return tile_centre(world, *found);
  return {point.x + 0.5f * direction.x, point.y + 0.5f * direction.y};
}

std::optional<u32> nearest_land_of(i32 width, i32 height, i32 x, i32 y, i32 largest_radius, u16 first_realm,
                                   u16 second_realm, const BackdropWorld& world) {
  return rim_search(width, height, x, y, largest_radius, [&](u32 t) {
    const u16 o = world.owner[t];
    return (o == first_realm || o == second_realm) && world.is_land(t);
  });
}

}  // namespace wq::view::backdrop
