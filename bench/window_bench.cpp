// The windowed game's frames on this machine's GL (llvmpipe here): the real window
// on a virtual X server (or SDL's offscreen driver) at 1280 x 720, the quick bot match of the default start, of
// `--map world --res 4x --bots 100` and of the world at its full grid. After 120
// frames to warm up, 600 frames are measured one by one from the frame profile's
// "frame cpu" stage (the frame's own work, so that neither a frame cap nor the wait
// for the surface hides it), and the match's ticks are counted against the wall clock. A last run adds
// 500 structures of every kind to the default match's realms after the warm-up. Two
// front-heavy runs stage a war in the default match (a tribe attacks a neighbour
// with three times its troops, again whenever its attack ends and every 10 ticks,
// on a tile of the border as it stands then) and put the camera at
// distance 200 over its front (else over the attack with the most front tiles),
// refusing to measure when no front squads come; the counter front_frames is the
// share of measured frames that had squads to draw, and a run where the front
// left the camera for most of them is refused. With the default (low)
// meshes and with `--quality high`, where the front's figures are drawn; with
// JX_FRONT_TRACE set they print the front trace's line on stderr at the end.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "velmora/window_tests/virtual_display.h"
#include "wq_app/cli/parser.h"
#include "wq_app/window/loop.h"
#include "wq_app/window/session.h"
#include "wq_game/frame_profile.h"
#include "wq_platform/platform.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_view/fronts/front_trace.h"

namespace {

using namespace wq;
using namespace wq::app;

constexpr u32 WARM_UP = 120;
constexpr u32 MEASURED = 600;

// Adds up to `count` finished structures, of the building kinds in turn, on free
// land tiles of the living realms (every 7th such tile).
void stage_structures(sim::Match& m, u32 count) {
  static constexpr sim::UnitKind KINDS[] = {
      sim::UnitKind::City,    sim::UnitKind::Port,    sim::UnitKind::DefensePost, sim::UnitKind::MissileSilo,
      sim::UnitKind::SamLauncher, sim::UnitKind::Factory, sim::UnitKind::Airport, sim::UnitKind::Reactor,
      sim::UnitKind::Laboratory, sim::UnitKind::LaunchPad};
  u32 placed = 0, seen = 0;
  for (u32 t = 0; t < m.map->tile_count() && placed < count; ++t) {
    const u16 owner = m.tile_owner[t];
    if (owner == 0 || !m.map->is_land(t) || m.tile_unit[t] != 0 || ++seen % 7 != 0) continue;
    sim::Unit u;
    u.kind = KINDS[placed % std::size(KINDS)];
    u.tile = t;
    u.owner = owner;
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Structure{.level = 1 + placed % 3};
    m.units.push_back(std::move(u));
    m.tile_unit[t] = static_cast<u32>(m.units.size());
    ++placed;
  }
}

u64 stage_nanos(wq::game::FrameStage stage) {
  for (const wq::game::FrameProfileRow& row : wq::game::frame_profile_rows())
    if (row.stage == static_cast<u8>(stage)) return row.nanos;
  return 0;
}
u64 frame_cpu_nanos() { return stage_nanos(wq::game::FrameStage::FrameCpu); }

// The CPU time of every thread of the process (llvmpipe's rasterisers included).
f64 window_bench_process_cpu_seconds() { return static_cast<f64>(std::clock()) / CLOCKS_PER_SEC; }

// The frame stages reported beside the frame time.
struct ShownStage {
  wq::game::FrameStage stage;
  std::string_view counter;
};
constexpr ShownStage SHOWN_STAGES[] = {
    {wq::game::FrameStage::SimTick, "sim_ms"},         {wq::game::FrameStage::HudFrame, "hud_ms"},
    {wq::game::FrameStage::Render, "record_world_ms"}, {wq::game::FrameStage::Submit, "submit_ms"},
    {wq::game::FrameStage::Present, "present_ms"},     {wq::game::FrameStage::SurfaceWait, "surface_wait_ms"},
};

// The camera at distance 200 over the centre of the staged war's front (its
// latest attack) while it runs, else of the attack with the most front tiles;
// whether there was one.
bool aim_at_front(WindowState& w, std::optional<std::pair<u16, u16>> staged) {
  const sim::Match& m = w.session->match;
  const auto& fronts = w.session->view.attack_fronts;
  auto centre = fronts.end();
  if (staged)
    for (const sim::AttackState& a : m.attacks)
      if (!a.finished && a.attacker == staged->first && a.target == staged->second && fronts.contains(a.id))
        centre = fronts.find(a.id);
  if (centre == fronts.end()) {
    const sim::AttackState* busiest = nullptr;
    for (const sim::AttackState& a : m.attacks) {
      if (!a.finished && a.target != 0 && (busiest == nullptr || a.front.size() > busiest->front.size())) busiest = &a;
    }
    if (busiest == nullptr) return false;
    centre = fronts.find(busiest->id);
    if (centre == fronts.end()) return false;
  }
  w.camera.target.x = centre->second.first;
  w.camera.target.z = centre->second.second;
  w.camera.distance = 200.0f;
  w.camera_motion.zoom_target.reset();
  return true;
}

// A frame that runs at least one tick (the match ticks by wall time, so fast
// frames would pass few).
void tick_frame(WindowedRun& r, WindowState& w) {
  w.session->tick_clock = std::max(w.session->tick_clock, TICK_SECONDS);
  r.step(false);
}

// The staged war's attacker gets three times its target's troops (a war that
// lasts, not a rout) and attacks again.
// A land tile of `target` beside the attacker's border as it stands now (the
// tile of the first order may have changed hands), when the two still touch.
std::optional<u32> front_tile(const sim::Match& m, u16 attacker, u16 target) {
  for (const u32 t : sim::border_tiles(m, attacker)) {
    const sim::NeighbourList around = sim::neighbour_list(*m.map, t);
    for (const u32 n : sim::neighbour_slice(around))
      if (m.tile_owner[n] == target && m.map->is_land(n)) return n;
  }
  return std::nullopt;
}

void feed_war(WindowState& w, std::pair<u16, u32> order, u16 target) {
  sim::Match& m = w.session->match;
  if (target == 0) target = m.tile_owner[order.second];
  const std::optional<u32> tile = target != 0 ? front_tile(m, order.first, target) : std::nullopt;
  if (!tile) return;
  sim::Realm& attacker = m.players[order.first];
  attacker.troops = std::max(attacker.troops, 3 * m.players[target].troops);
  w.session->pending.push_back({order.first, sim::actions::Attack{*tile}});
}

// The war of the front runs: past the spawn phase, a tribe (at war with anyone
// from the start) attacks the realm with the most land that a tribe borders
// until the attack has a front of four tiles or more that the view follows. The
// war's attacker, a tile and the realm it attacks, when it came.
struct StagedWar {
  std::pair<u16, u32> order;
  u16 target = 0;
  std::pair<u16, u16> sides() const { return {order.first, target}; }
};
std::optional<StagedWar> stage_front(WindowedRun& r, WindowState& w) {
  sim::Match& m = w.session->match;
  for (u32 i = 0; i < 3000 && m.spawn_phase && !r.finished(); ++i) tick_frame(r, w);
  const sim::TileMap& map = *m.map;
  std::optional<std::pair<u16, u32>> order;
  for (u32 i = 0; i < 4000 && !order && !r.finished(); ++i) {
    tick_frame(r, w);
    // Of the realms a tribe borders, the one with the most land: a war on it
    // lasts the run.
    for (u32 t = 0; t + 1 < map.tile_count(); ++t) {
      const u16 a = m.tile_owner[t], b = m.tile_owner[t + 1];
      if (a == 0 || b == 0 || a == b || t % map.width + 1 >= map.width || !map.is_land(t) || !map.is_land(t + 1))
        continue;
      std::optional<std::pair<u16, u32>> pair;
      if (m.players[a].kind == sim::RealmKind::Tribe) pair = {a, t + 1};
      else if (m.players[b].kind == sim::RealmKind::Tribe) pair = {b, t};
      if (pair && (!order || m.players[m.tile_owner[pair->second]].tiles > m.players[m.tile_owner[order->second]].tiles))
        order = pair;
    }
  }
  if (!order) return std::nullopt;
  auto war = [&]() -> std::optional<StagedWar> {
    for (const sim::AttackState& a : m.attacks)
      if (!a.finished && a.attacker == order->first && a.target != 0 && a.front.size() >= 4 &&
          w.session->view.attack_fronts.contains(a.id))
        return StagedWar{*order, a.target};
    return std::nullopt;
  };
  for (u32 i = 0; i < 3000 && !war() && !r.finished(); ++i) {
    if (i % 50 == 0) feed_war(w, *order, 0);
    tick_frame(r, w);
  }
  return war();
}

// Whether the staged war's attacker still has an attack running on its target.
bool war_runs(const sim::Match& m, const StagedWar& war) {
  return std::ranges::any_of(m.attacks, [&](const sim::AttackState& a) {
    return !a.finished && a.attacker == war.order.first && a.target == war.target;
  });
}

// WQ_BENCH_VIDEO=offscreen draws through SDL's offscreen driver instead of a
// window on a virtual X server (no X round trips in the figures).
bool offscreen_video() {
  const char* video = std::getenv("WQ_BENCH_VIDEO");
  return video != nullptr && std::string_view(video) == "offscreen";
}

void window_frames(benchmark::State& state, std::vector<std::string> match, u32 structures = 0,
                   bool on_front = false) {
  std::optional<velmora_e2e::VirtualDisplay> x;
  if (offscreen_video()) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  } else {
    x.emplace();
    if (x->display().empty()) {
      state.SkipWithError(x->error().c_str());
      return;
    }
    ::setenv("DISPLAY", x->display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("wq-window-bench-" + std::to_string(::getpid()));
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // The maps of this checkout, wherever the bench is started from (as the game's
  // start-up points at the folder its bundle was unpacked into).
  wq::platform::set_unpacked_assets_root(std::filesystem::path(WQ_SOURCE_DIR) / "assets");
  wq::game::switch_profiling_on();
  std::vector<std::string> args{"--windowed", "--quick", "--size", "1280x720", "--no-replay"};
  args.insert(args.end(), match.begin(), match.end());
  auto parsed = parse_arguments(args);
  if (!parsed) {
    state.SkipWithError("the options do not read");
    return;
  }
  for (auto _ : state) {
    auto run = WindowedRun::start(std::get<Options>(*parsed));
    if (!run) {
      state.SkipWithError(("the window did not open: " + run.error().chained()).c_str());
      return;
    }
    if (!(*run)->app().window_state) {
      const auto why = (*run)->result();
      state.SkipWithError(why ? "the window did not open" : ("the window did not open: " + why.error().chained()).c_str());
      return;
    }
    WindowedRun& r = **run;
    for (u32 i = 0; i < WARM_UP; ++i) r.step(false);
    WindowState& w = *r.app().window_state;
    if (structures > 0) {
      // Near enough that they stand as models, not as far dots.
      stage_structures(w.session->match, structures);
      w.camera.distance = 200.0f;
      w.camera_motion.zoom_target.reset();
      for (u32 i = 0; i < WARM_UP; ++i) r.step(false);
    }
    std::optional<StagedWar> staged;
    if (on_front) {
      // A war of its own, its front followed while warming up: a front run
      // that shows no front squads measures the wrong scene.
      staged = stage_front(r, w);
      if (!staged || !aim_at_front(w, staged->sides())) {
        state.SkipWithError("no front came to measure");
        return;
      }
      for (u32 i = 0; i < WARM_UP; ++i) {
        aim_at_front(w, staged->sides());
        r.step(false);
      }
      // The squads come to a front as the view walks them in.
      for (u32 i = 0; i < 20 * WARM_UP && w.session->view.fronts.squads.empty() && !r.finished(); ++i) {
        aim_at_front(w, staged->sides());
        r.step(false);
      }
      if (w.session->view.fronts.squads.empty()) {
        state.SkipWithError("the front run's camera shows no front squads");
        return;
      }
    }
    std::vector<f64> ms;
    const u32 first_tick = w.session->match.tick;
    const auto start = std::chrono::steady_clock::now();
    const f64 cpu_start = window_bench_process_cpu_seconds();
    // The per-minute play line empties the profile's rows: a frame that saw it
    // counts from zero.
    auto grown = [](u64 before, u64 after) { return static_cast<f64>(after >= before ? after - before : after); };
    f64 builder_nanos = 0;
    std::array<f64, std::size(SHOWN_STAGES)> stage_totals{};
    (void)w.gpu.device.take_pass_times();
    w.gpu.device.time_passes(true);
    u32 front_frames = 0;
    u32 fed_at = w.session->match.tick;
    for (u32 i = 0; i < MEASURED && !r.finished(); ++i) {
      if (staged) {
        // The war goes on: its attacker gets troops and attacks again whenever
        // its attack has ended, and every 10 ticks (a slow frame passes a tick,
        // and one push lasts a few dozen).
        if (!war_runs(w.session->match, *staged) || w.session->match.tick >= fed_at + 10) {
          feed_war(w, staged->order, staged->target);
          fed_at = w.session->match.tick;
        }
        aim_at_front(w, staged->sides());
      }
      if (!w.session->view.fronts.squads.empty()) ++front_frames;
      const u64 before = frame_cpu_nanos(), builder_before = stage_nanos(wq::game::FrameStage::Instances);
      std::array<u64, std::size(SHOWN_STAGES)> stages_before{};
      for (usize k = 0; k < std::size(SHOWN_STAGES); ++k) stages_before[k] = stage_nanos(SHOWN_STAGES[k].stage);
      r.step(false);
      ms.push_back(grown(before, frame_cpu_nanos()) / 1e6);
      builder_nanos += grown(builder_before, stage_nanos(wq::game::FrameStage::Instances));
      for (usize k = 0; k < std::size(SHOWN_STAGES); ++k)
        stage_totals[k] += grown(stages_before[k], stage_nanos(SHOWN_STAGES[k].stage));
    }
    w.gpu.device.time_passes(false);
    const f64 cpu_seconds = window_bench_process_cpu_seconds() - cpu_start;
    const f64 seconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    const u32 ticks = w.session->match.tick - first_tick;
    std::sort(ms.begin(), ms.end());
    f64 sum = 0;
    for (f64 v : ms) sum += v;
    const f64 mean = ms.empty() ? 0 : sum / static_cast<f64>(ms.size());
    state.counters["mean_ms"] = mean;
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    state.counters["fps"] = mean > 0 ? 1000.0 / mean : 0;
    state.counters["ticks_a_second"] = static_cast<f64>(ticks) / seconds;
    state.counters["instances"] = static_cast<f64>(w.session->view.instances.size());
    // The world instance builder's share of a frame (with the fronts' upkeep around it).
    const f64 frames = static_cast<f64>(std::max<usize>(ms.size(), 1));
    state.counters["builder_ms"] = builder_nanos / 1e6 / frames;
    state.counters["process_cpu_ms"] = cpu_seconds * 1e3 / frames;
    state.counters["front_squads"] = static_cast<f64>(w.session->view.fronts.squads.size());
    // The share of the measured frames that had front squads to draw: a front
    // run that lost its front for most of the time measured another scene.
    state.counters["front_frames"] = static_cast<f64>(front_frames) / frames;
    if (on_front && 2 * front_frames < ms.size())
      state.SkipWithError("the front left the camera in most measured frames");
    if (on_front && w.session->view.fronts.trace)
      std::fprintf(stderr, "front trace: %s\n", wq::view::front_trace_summary(*w.session->view.fronts.trace).c_str());
    // Where a frame's time goes: its stages, and each pass's replay into GL (cpu)
    // and its time between the GPU's timestamps (gpu), per frame.
    for (usize k = 0; k < std::size(SHOWN_STAGES); ++k)
      state.counters[std::string(SHOWN_STAGES[k].counter)] = stage_totals[k] / 1e6 / frames;
    for (const render::gpu::PassTime& t : w.gpu.device.take_pass_times()) {
      std::string name = t.label;
      std::ranges::replace(name, ' ', '_');
      state.counters["pass_" + name + "_cpu_ms"] = static_cast<f64>(t.cpu_ns) / 1e6 / frames;
      // The timestamps that came back stand for every pass of the label.
      if (t.gpu_passes > 0)
        state.counters["pass_" + name + "_gpu_ms"] =
            static_cast<f64>(t.gpu_ns) / 1e6 / t.gpu_passes * static_cast<f64>(t.passes) / frames;
    }
  }
  std::filesystem::remove_all(config);
}

void BM_window_default(benchmark::State& state) { window_frames(state, {}); }
void BM_window_world_4x(benchmark::State& state) {
  window_frames(state, {"--map", "world", "--res", "4x", "--bots", "100"});
}
void BM_window_world_full(benchmark::State& state) { window_frames(state, {"--map", "world", "--res", "full"}); }

void BM_window_500_structures(benchmark::State& state) { window_frames(state, {}, 500); }
void BM_window_front(benchmark::State& state) { window_frames(state, {}, 0, true); }
void BM_window_front_high(benchmark::State& state) { window_frames(state, {"--quality", "high"}, 0, true); }

BENCHMARK(BM_window_default)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_world_4x)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_world_full)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_500_structures)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_front)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_front_high)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // llvmpipe's rasteriser threads set the frame rate as much as the cores do.
  const char* threads = std::getenv("LP_NUM_THREADS");
  benchmark::AddCustomContext("LP_NUM_THREADS", threads != nullptr ? threads : "unset (one a core)");
  benchmark::AddCustomContext("video", offscreen_video() ? "SDL offscreen" : "Xvfb");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
