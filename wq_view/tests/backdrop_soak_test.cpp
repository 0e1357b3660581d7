// The backdrop playing by itself: both scenes, several seeds, Live and Calm,
// 420 world seconds each with the driver's input (the camera's focus drifting
// about the scene's point of interest, reach 60). The world's invariants hold
// after every step, the runs together show every beat and shot their scenes
// allow (a sink needs warships, a bomb a silo), the same run twice gives the
// same world, and once a world minute the world's counters go to
// test-out/backdrop/soak.txt with a summary line per run.
#include <gtest/gtest.h>

#include "wq_base/number_items.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/step.h"

namespace wq::view::backdrop {
namespace {

namespace fs = std::filesystem;

const fs::path SOAK_MAPS = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";
constexpr u32 SOAK_STEPS = 420 * 5;

// The driver's input at a world second: the focus drifting about the scene's point.
StepInput driver_input(const BackdropWorld& w) {
  const Point f = backdrop_scene(w.scene).focus;
  const f32 t = w.now();
  return {1, {f.x + 40.0f * std::sin(t / 23.0f), f.y + 25.0f * std::cos(t / 31.0f)}, 60.0f};
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The checks of one step; the owner grid of the step before lets the tallies be
// checked against the tiles that changed.
struct Watch {
  std::vector<u16> owner;
  std::array<i64, 4> count{}, sx{}, sy{};

  explicit Watch(const BackdropWorld& w) : owner(w.owner) {
    for (u32 t = 0; t < owner.size(); ++t) {
      if (owner[t] == 0) continue;
      count[owner[t] - 1u] += 1;
      sx[owner[t] - 1u] += t % w.width;
      sy[owner[t] - 1u] += t / w.width;
    }
  }

  // The first broken invariant, or "".
  std::string check(const BackdropWorld& w) {
    for (u32 t = 0; t < owner.size(); ++t) {
      if (owner[t] == w.owner[t]) continue;
      if (const u16 o = owner[t]) {
        count[o - 1u] -= 1;
        sx[o - 1u] -= t % w.width;
        sy[o - 1u] -= t / w.width;
      }
      if (const u16 o = w.owner[t]) {
        if (o > 4) return fmt::format("owner {} at tile {}", o, t);
        if (!w.is_land(t)) return fmt::format("water owned at tile {}", t);
        count[o - 1u] += 1;
        sx[o - 1u] += t % w.width;
        sy[o - 1u] += t / w.width;
      }
      owner[t] = w.owner[t];
    }
    for (u16 k = 1; k <= 4; ++k) {
      const BackdropRealm& r = w.realm(k);
      if (r.tile_count != count[k - 1u] || r.sum_x != sx[k - 1u] || r.sum_y != sy[k - 1u])
        return fmt::format("the tallies of realm {}", k);
    }
    const usize n = w.owner.size();
    std::set<u32> ids;
    for (const Attack& a : w.attacks) {
      for (u32 t : a.border)
        if (t >= n) return "a border tile out of the crop";
      for (const FrontUnit& u : a.units) {
        if (!ids.insert(u.id).second) return fmt::format("unit id {} twice", u.id);
        if (!finite(u.pos) || !finite(u.goal) || !std::isfinite(u.heading)) return fmt::format("unit {} at NaN", u.id);
      }
    }
    for (const LeavingUnit& u : w.leaving)
      if (!finite(u.unit.pos)) return "a leaving unit at NaN";
    for (const Wreck& u : w.wrecks)
      if (!finite(u.unit.pos)) return "a wreck at NaN";
    for (const Boat& b : w.boats)
      if (b.crossing >= w.crossings.size()) return "a boat off its crossing";
    for (const SinkEntry& s : w.stage.sinks)
      if (s.fleet >= w.fleets.size()) return "a sink of no fleet";
    for (const BeatEvent& e : w.stage.events)
      if (const SinkBeat* s = std::get_if<SinkBeat>(&e.payload); s && s->warship >= w.warships.size())
        return "a sink of no warship";
    for (u32 t : w.dirty_tiles)
      if (t >= n) return "a dirty tile out of the crop";
    return "";
  }
};

std::string counts_line(const BackdropWorld& w) {
  u64 units = 0;
  for (const Attack& a : w.attacks) units += a.units.size();
  const CountEntry entries[] = {{"fronts", w.attacks.size()},   {"units", units},
                                {"shells", w.shells.size()},    {"tracers", w.tracers.size()},
                                {"wrecks", w.wrecks.size()},    {"boats", w.boats.size()},
                                {"landings", w.landings.size()}, {"events", w.stage.events.size()},
                                {"captions", w.stage.captions.size()}};
  return nonzero_counts_line(entries);
}

struct Seen {
  std::set<u8> events, shots;
  u32 kills = 0, landing_attacks = 0, coalitions = 0;
};

struct SoakRun {
  u64 scene;
  u32 seed;
  bool calm;
};

// Builds and plays one run; the counter lines go to `out`.
BackdropWorld soak(const SoakRun& run, Seen& seen, std::ostream* out) {
  const Result<BuiltScene> built =
      build_scene(SOAK_MAPS, run.scene, run.seed, run.calm ? game::BackdropMode::Calm : game::BackdropMode::Live);
  EXPECT_TRUE(built) << built.error().chained();
  if (!built) return {};
  BackdropWorld w = built->world;
  Watch watch(w);
  std::set<std::pair<u32, f32>> kill_shots;
  u32 last_serial = 0;
  for (u32 i = 1; i <= SOAK_STEPS; ++i) {
    step_world(w, driver_input(w));
    const std::string broken = watch.check(w);
    if (!broken.empty()) {
      ADD_FAILURE() << backdrop_scene(run.scene).option << " seed " << run.seed << " at " << w.now() << " s: " << broken;
      return w;
    }
    for (const BeatEvent& e : w.stage.events) seen.events.insert(e.kind);  // a bomb turns to kind 1 when it lands
    if (w.stage.shot.serial != last_serial) {
      last_serial = w.stage.shot.serial;
      seen.shots.insert(w.stage.shot.kind);
    }
    for (const Tracer& t : w.tracers)
      if (t.kill) kill_shots.insert({t.shooter, t.at});
    for (const Attack& a : w.attacks) {
      seen.landing_attacks += a.kind == static_cast<u8>(AttackKind::Landing) && a.started == w.tick ? 1 : 0;
      seen.coalitions += a.kind == static_cast<u8>(AttackKind::Coalition) && a.started == w.tick ? 1 : 0;
    }
    if (out && i % 300 == 0)
      *out << fmt::format("{} seed {} {} {:3.0f} s: {}\n", backdrop_scene(run.scene).option, run.seed,
                          run.calm ? "calm" : "live", w.now(), counts_line(w));
  }
  seen.kills = static_cast<u32>(kill_shots.size());
  return w;
}

TEST(BackdropSoak, ScenesPlayByThemselves) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "test-out" / "backdrop";
  fs::create_directories(dir);
  std::ofstream out(dir / "soak.txt");
  const SoakRun runs[] = {{0, 7, false}, {0, 5, false}, {1, 11, false}, {0, 2, true}, {1, 7, true}};
  Seen live, calm;
  std::set<u8> shots;
  BackdropWorld first;
  for (const SoakRun& run : runs) {
    Seen seen;
    BackdropWorld end = soak(run, seen, &out);
    if (&run == &runs[0]) first = std::move(end);
    Seen& into = run.calm ? calm : live;
    into.events.insert(seen.events.begin(), seen.events.end());
    shots.insert(seen.shots.begin(), seen.shots.end());
    into.kills += seen.kills;
    into.landing_attacks += seen.landing_attacks;
    into.coalitions += seen.coalitions;
    std::string kinds, shot_kinds;
    for (u8 k : seen.events) kinds += fmt::format(" {}", k);
    for (u8 k : seen.shots) shot_kinds += fmt::format(" {}", k);
    out << fmt::format("{} seed {} {}: event kinds{}, shot kinds{}, kills {}, landing attacks {}, coalition attacks {}\n",
                       backdrop_scene(run.scene).option, run.seed, run.calm ? "calm" : "live", kinds, shot_kinds,
                       seen.kills, seen.landing_attacks, seen.coalitions);
  }
  // Live: every beat (bombs in flight and landed, landings, sinks, fighters,
  // cards), kills, landings that started attacks, coalitions; every shot kind
  // over all the runs.
  EXPECT_EQ(live.events, (std::set<u8>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(shots, (std::set<u8>{0, 1, 2, 3, 4}));
  EXPECT_GT(live.kills, 0u);
  EXPECT_GT(live.landing_attacks, 0u);
  EXPECT_GT(live.coalitions, 0u);
  // Calm: no sink and no bomb, and nothing killed.
  EXPECT_EQ(calm.events.count(0) + calm.events.count(1) + calm.events.count(3), 0u);
  EXPECT_EQ(calm.kills, 0u);
  EXPECT_TRUE(calm.events.count(2)) << "landings still come";
  // The same run again gives the same world.
  Seen again;
  EXPECT_TRUE(soak(runs[0], again, nullptr) == first);
  EXPECT_EQ(first.tick, 30u + SOAK_STEPS);
}

}  // namespace
}  // namespace wq::view::backdrop
