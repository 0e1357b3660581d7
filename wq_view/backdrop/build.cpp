#include "wq_view/backdrop/build.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/numeric.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/map.h"
#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/sea.h"
#include "wq_view/backdrop/sites.h"
#include "wq_view/backdrop/step.h"

namespace wq::view::backdrop {

namespace {

constexpr std::string_view WORLD_LOG = "wq_app::backdrop_world";

const std::array<BackdropScene, 2> SCENES{{
    {"gulf",
     "THE GULF OF CORINTH",
     "greece",
     {{{"Attica", 347, 183}, {"Central Greece", 333, 110}, {"Western Greece", 106, 142}, {"Peloponnese", 148, 326}}},
     {160, 420, 480, 400},
     {240, 230},
     0.35f},
    {"irish",
     "THE IRISH SEA",
     "britannia",
     {{{"Meath", 63, 267}, {"Dumfries and Galloway", 223, 120}, {"Cumbria", 275, 164}, {"North Yorkshire", 359, 221}}},
     {200, 380, 480, 400},
     {170, 220},
     0.0f},
}};

// A generator state from a value and a salt: mix32(v ^ salt), 0x12345678 for 0.
u32 salted_state(u32 v, u32 salt) { return (v ^ salt) == 0 ? 0x12345678u : mix32(v ^ salt); }

f32 noise_octave(f32 x, f32 y, f32 s, u32 q) {
  const i32 gx = sat_cast<i32>(std::floor(x / s)), gy = sat_cast<i32>(std::floor(y / s));
  const f32 fx = x / s - static_cast<f32>(gx), fy = y / s - static_cast<f32>(gy);
  auto lattice = [&](i32 i, i32 j) {
    return unit_of(mix32(q ^ (static_cast<u32>(i) * 0x27D4EB2Du) ^ (static_cast<u32>(j) * 0x165667B1u)));
  };
  const f32 wx = fx * fx * (3.0f - 2.0f * fx), wy = fy * fy * (3.0f - 2.0f * fy);
  const f32 h00 = lattice(gx, gy), h10 = lattice(gx + 1, gy), h01 = lattice(gx, gy + 1), h11 = lattice(gx + 1, gy + 1);
  const f32 top = h00 + (h10 - h00) * wx, bottom = h01 + (h11 - h01) * wx;
  return top + (bottom - top) * wy;
}

// Step 5: a shortest-path search from the four seats at once over the land.
void grow_territories(const BackdropWorld& w, const std::vector<u32>& cost, std::vector<u32>& dist,
                      std::vector<u16>& grown) {
  using Entry = std::pair<u32, u32>;  // (distance, tile)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  for (u16 k = 1; k <= 4; ++k) {
    const SceneRegion& r = w.realm(k).region;
    if (r.x < 0 || r.y < 0 || static_cast<u32>(r.x) >= w.width || static_cast<u32>(r.y) >= w.height) continue;
    const u32 t = static_cast<u32>(r.y) * w.width + static_cast<u32>(r.x);
    if (!w.is_land(t)) continue;
    dist[t] = 0;
    grown[t] = k;
    queue.push({0, t});
  }
  while (!queue.empty()) {
    const auto [d, t] = queue.top();
    queue.pop();
    if (d > dist[t]) continue;
    const u32 x = t % w.width, y = t / w.width;
    auto relax = [&](u32 n) {
      if (!w.is_land(n)) return;
      const u32 nd = d + cost[n];
      if (nd >= dist[n]) return;
      dist[n] = nd;
      grown[n] = grown[t];
      queue.push({nd, n});
    };
    if (x > 0) relax(t - 1);
    if (x + 1 < w.width) relax(t + 1);
    if (y > 0) relax(t - w.width);
    if (y + 1 < w.height) relax(t + w.width);
  }
}

// Step 7: keeps the land nearest its seats by cost over each realm's reach, so
// that about `share` of the land is held.
void trim_territories(BackdropWorld& w, const std::vector<u32>& dist, const std::vector<u16>& grown,
                      const std::array<f32, 4>& reach, f32 share) {
  struct Key {
    f32 key;
    u32 tile;
  };
  std::vector<Key> keys;
  std::vector<f32> key_of(grown.size(), 0.0f);
  for (u32 t = 0; t < grown.size(); ++t) {
    if (grown[t] == 0) continue;
    const f32 k = static_cast<f32>(dist[t]) * (1.0f / 256.0f) / reach[grown[t] - 1u];
    key_of[t] = k;
    keys.push_back({k, t});
  }
  const u32 n = sat_cast<u32>(static_cast<f32>(w.land_tiles) * share);
  const usize m = std::min<usize>(n, keys.size());
  f32 threshold = -1.0f;
  if (n >= keys.size()) {
    threshold = std::numeric_limits<f32>::infinity();
  } else if (m > 0) {
    auto less = [](const Key& a, const Key& b) { return a.key != b.key ? a.key < b.key : a.tile < b.tile; };
    std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(m - 1), keys.end(), less);
    threshold = keys[m - 1].key;
  }
  for (u32 t = 0; t < grown.size(); ++t) w.owner[t] = grown[t] != 0 && key_of[t] <= threshold ? grown[t] : 0;
}

// Step 16: the first attack, between the pair with the longest land contact.
void open_war(BackdropWorld& w) {
  const ContactTable c = contact_table(w);
  static constexpr std::array<std::pair<u16, u16>, 6> pairs{{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}};
  std::optional<std::pair<u16, u16>> chosen;
  u32 best = 0;
  for (const auto& [a, b] : pairs) {
    const u32 contact = c[a - 1u][b].count + c[b - 1u][a].count;
    if (contact > best) {
      best = contact;
      chosen = std::pair{a, b};
    }
  }
  if (!chosen) return;
  auto [a, b] = *chosen;
  if (w.realm(b).tile_count > w.realm(a).tile_count) std::swap(a, b);
  const StepInput focus{1, backdrop_scene(w.scene).focus, 90.0f};
  launch_attack(w, a, b, focus, AttackKind::Bot);
}

f32 still_span(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

const std::array<BackdropScene, 2>& backdrop_scenes() { return SCENES; }
const BackdropScene& backdrop_scene(u64 index) { return SCENES[index & 1u]; }

u32 deal_state(u64 scene, u32 seed) { return salted_state(seed ^ (static_cast<u32>(scene) * 0x85EBCA6Bu), 0x9E3779B9u); }

Deal deal_realms(u32& state) {
  Deal d{{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3}};
  for (u32 i = 5; i >= 1; --i) std::swap(d.cultures[i], d.cultures[xorshift32(state) % (i + 1)]);
  for (u32 i = 3; i >= 1; --i) std::swap(d.regions[i], d.regions[xorshift32(state) % (i + 1)]);
  return d;
}

f32 value_noise(f32 x, f32 y, f32 cell, u32 seed) {
  return (noise_octave(x, y, cell, seed) + 0.5f * noise_octave(x, y, cell / 2.0f, seed + 0x9E3779B9u) +
          0.25f * noise_octave(x, y, cell / 4.0f, seed + 0x3C6EF372u)) /
         1.75f;
}

BackdropStage new_stage(const BackdropWorld& world) {
  BackdropStage stage;
  u32 h = salted_state(world.seed ^ (static_cast<u32>(world.scene) * 0x27D4EB2Fu), 0x2E9027A4u);
  const u32 r1 = xorshift32(h), r2 = xorshift32(h), r3 = xorshift32(h), r4 = xorshift32(h);
  stage.rng = r4;
  stage.next_sea = 4.0f + 6.0f * unit_of(r4);
  stage.next_air = 3.0f + 4.0f * unit_of(r1);
  stage.next_bomb = 55.0f + 20.0f * unit_of(r3);
  stage.next_card = 24.0f + 14.0f * unit_of(r2);
  stage.shot.rng = salted_state(world.seed ^ (static_cast<u32>(world.scene) * 0x2545F491u), 0xCD7F36EDu);
  return stage;
}

BackdropWorld build_world(u64 scene, u32 seed, u32 width, u32 height, std::vector<u8> tiles, u32 map_rows,
                          bool calm) {
  BackdropWorld w;
  w.scene = scene;
  w.seed = seed;
  w.width = width;
  w.height = height;
  w.map_rows = map_rows;
  w.calm = calm;
  w.tiles = std::move(tiles);
  const usize n = usize{width} * height;
  w.tiles.resize(n, 0);
  // 1-2. The deal.
  u32 state = deal_state(scene, seed);
  const Deal deal = deal_realms(state);
  const BackdropScene& s = backdrop_scene(scene);
  for (u16 k = 1; k <= 4; ++k) {
    w.realm(k).region = s.regions[deal.regions[k - 1u]];
    w.realm(k).culture = deal.cultures[k - 1u];
  }
  // 3. Land.
  w.land_tiles = static_cast<u32>(std::count_if(w.tiles.begin(), w.tiles.end(), [](u8 b) { return (b & LAND) != 0; }));
  // 4. Step costs.
  const u32 noise_seed = xorshift32(state);
  std::vector<u32> cost(n);
  for (u32 i = 0; i < n; ++i) {
    const f32 v = value_noise(static_cast<f32>(i % width), static_cast<f32>(i / width), 24.0f, noise_seed);
    cost[i] = 256u + sat_cast<u32>(v * 154.0f);
  }
  // 5. Growth.
  std::vector<u32> dist(n, 0xFFFFFFFFu);
  std::vector<u16> grown(n, 0);
  grow_territories(w, cost, dist, grown);
  // 6. Reach and share.
  std::array<f32, 4> reach{};
  for (f32& r : reach) r = 70.0f + 25.0f * draw_unit(state);
  const f32 share = 0.64f + 0.12f * draw_unit(state);
  // 7. Trim.
  w.owner.assign(n, 0);
  trim_territories(w, dist, grown, reach, share);
  // 8. Heights.
  w.terrain = render::Heightfield::build(width, height, w.tiles).value_or(render::Heightfield{});
  // 9. Realms.
  for (u16 k = 1; k <= 4; ++k) {
    BackdropRealm& r = w.realm(k);
    const sim::CultureCard* card = sim::culture_by_id(r.culture);
    for (usize c = 0; c < 3; ++c) r.colour[c] = card ? static_cast<f32>(card->colour[c]) / 255.0f : 200.0f / 255.0f;
  }
  for (u32 t = 0; t < n; ++t)
    if (w.owner[t] != 0) w.realm(w.owner[t]).tile_count += 1;
  // 10. Grids and lists.
  w.marks.assign(n, 0);
  for (u32 t = 0; t < n; ++t)
    if (w.owner[t] != 0) w.marks[t] = 0x00010000u;
  w.history.assign(HISTORY_ROWS, {0, 0, 0, 0});
  w.rng = state;
  // 11. Sums.
  for (u32 t = 0; t < n; ++t) {
    if (w.owner[t] == 0) continue;
    w.realm(w.owner[t]).sum_x += t % width;
    w.realm(w.owner[t]).sum_y += t / width;
  }
  // 12-13. Sites and the sea.
  const WaterMap water = place_realm_sites(w);
  if (water.shared != 0) lay_sea_routes(w, water.labels, water.shared);
  // 14-15. The stage and the follow-up realm.
  w.stage = new_stage(w);
  pick_follow_up(w, 0);
  // 16. The opening attack.
  open_war(w);
  // 17. The first boat.
  if (!w.crossings.empty()) {
    const u64 i = xorshift32(w.rng) % w.crossings.size();
    w.boats.push_back({i, 0.35f * w.crossings[i].length(), 0.0f});
  }
  // 18. Warm-up.
  for (int i = 0; i < 30; ++i) step_world(w, StepInput{});
  // 19. Finish.
  w.dirty = {true, 0, 0, width, height};
  w.dirty_tiles.clear();
  return w;
}

Result<Crop> load_crop(const std::filesystem::path& maps, u64 scene) {
  const BackdropScene& s = backdrop_scene(scene);
  Result<sim::TileMap> grid = sim::load_map_grid(maps / s.map, sim::Resolution::Quarter);
  if (!grid) return tl::unexpected(std::move(grid).error());
  const CropRect& c = s.crop;
  if (u64{c.x} + c.width > grid->width || u64{c.y} + c.height > grid->height)
    return fail(fmt::format("backdrop: {} does not fit {} ({}x{})", s.title, s.map, grid->width, grid->height));
  Crop crop;
  crop.width = c.width;
  crop.height = c.height;
  crop.map_rows = grid->height;
  crop.tiles.resize(usize{c.width} * c.height);
  for (u32 y = 0; y < c.height; ++y) {
    const auto row = grid->terrain.begin() + static_cast<std::ptrdiff_t>(usize{c.y + y} * grid->width + c.x);
    std::copy(row, row + c.width, crop.tiles.begin() + static_cast<std::ptrdiff_t>(usize{y} * c.width));
  }
  return crop;
}

std::optional<std::string> poor_scene_reason(const BackdropWorld& world) {
  const f32 s = static_cast<f32>(world.land_tiles) / static_cast<f32>(u64{world.width} * world.height);
  if (!(s >= 0.35f && s <= 0.65f)) return fmt::format("land {}% of the crop", static_cast<i64>(std::round(s * 100.0f)));
  for (const BackdropRealm& r : world.realms) {
    const SceneRegion& g = r.region;
    const bool inside = g.x >= 0 && g.y >= 0 && static_cast<u32>(g.x) < world.width && static_cast<u32>(g.y) < world.height;
    if (!inside || !world.is_land(static_cast<u32>(g.y) * world.width + static_cast<u32>(g.x)))
      return fmt::format("{} is not on land", g.name);
  }
  const auto on_water = std::count_if(world.realms.begin(), world.realms.end(),
                                      [](const BackdropRealm& r) { return r.shore_count != 0; });
  if (on_water < 2) return std::string("fewer than two realms on the shared water");
  const bool route = std::any_of(world.crossings.begin(), world.crossings.end(),
                                 [](const SeaRoute& c) { return c.sea_tiles >= 20 && c.sea_tiles <= 160; });
  if (!route) return std::string("no crossing of 20 to 160 tiles");
  return std::nullopt;
}

f32 still_score(const BackdropWorld& world, Point focus, f32 radius) {
  const f32 now = world.now();
  f32 score = 0;
  for (const Boat& b : world.boats) {
    if (world.crossings[b.crossing].length() > b.distance + (now - b.start) * 2.4f) {
      score = 2;
      break;
    }
  }
  for (const Attack& a : world.attacks) {
    if (a.done) continue;
    const f32 progress = static_cast<f32>(a.taken) / static_cast<f32>(std::max<u32>(a.budget, 1));
    if (progress >= 0.25f && progress < 0.75f) score += still_span(a.centre, focus) <= radius ? 1.5f : 0.5f;
    score += std::min(static_cast<f32>(a.units.size()) / 20.0f, 0.5f);
  }
  return score;
}

void step_to(BackdropWorld& world, f32 moment, const StepInput& input) {
  while (world.now() + 0.2f <= moment + 0.0001f) step_world(world, input);
}

f32 still_moment(BackdropWorld world, Point focus) {
  const StepInput input{1, focus, 80.0f};
  f32 best = still_score(world, focus, 80.0f);
  f32 moment = 0;
  for (int m = 1; m <= 90; ++m) {
    step_to(world, static_cast<f32>(m), input);
    const f32 score = still_score(world, focus, 80.0f);
    if (score > best) {
      best = score;
      moment = static_cast<f32>(m);
    }
  }
  return moment;
}

Result<BuiltScene> build_scene(const std::filesystem::path& maps, u64 scene, u32 seed, game::BackdropMode mode) {
  scene &= 1u;
  Result<Crop> crop = load_crop(maps, scene);
  if (!crop) return tl::unexpected(std::move(crop).error());
  const BackdropScene& s = backdrop_scene(scene);
  if (mode == game::BackdropMode::Still) {
    const f32 moment =
        still_moment(build_world(scene, seed, crop->width, crop->height, crop->tiles, crop->map_rows, false), s.focus);
    BuiltScene out{build_world(scene, seed, crop->width, crop->height, std::move(crop->tiles), crop->map_rows, false),
                   moment};
    step_to(out.world, moment, StepInput{1, s.focus, 80.0f});
    return out;
  }
  const bool calm = mode == game::BackdropMode::Calm;
  BuiltScene out{build_world(scene, seed, crop->width, crop->height, std::move(crop->tiles), crop->map_rows, calm), 0};
  if (const std::optional<std::string> reason = poor_scene_reason(out.world))
    log::warn(WORLD_LOG, "backdrop: {} seed {} is a poor scene: {}", s.title, seed, *reason);
  return out;
}

}  // namespace wq::view::backdrop
