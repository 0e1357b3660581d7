#include "wq_app/captures/capture_run.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/backdrop_capture.h"
#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/framing.h"
#include "wq_app/captures/front_staging.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/netcap.h"
#include "wq_app/captures/nuke_trace.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/captures/perf_play.h"
#include "wq_app/captures/sheets.h"
#include "wq_app/captures/staging.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/headless/match_options.h"
#include "wq_app/headless/narration.h"
#include "wq_app/headless/perf.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/quality/governor.h"
#include "wq_app/window/sound.h"
#include "wq_app/window/quality/thermal.h"
#include "wq_app/window/quality/tier.h"
#include "wq_app/window/screen_lists.h"
#include "wq_app/window/start.h"
#include "wq_app/window/world.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_game/frame_profile.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/replay.h"
#include "wq_platform/platform.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_net/players/netscript.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/game/construct.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view LOG_CAPTURE = "wq_app::window";

void print_stdout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Prints every line of a text of lines.
void say_lines(const CaptureWorld& w, std::string_view text) {
  while (!text.empty()) {
    const usize end = text.find('\n');
    w.say(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The graphics of the capture: each option over the HUD setup's preset for
// the machine kind; the frame cap follows the kind (budget 30, mobile 60).
game::GraphicsChoices capture_graphics(const Options& o, const HudSetup& setup) {
  using game::GpuTier;
  game::GraphicsChoices g = setup.graphics;
  g.render_scale = o.render_scale.value_or(g.render_scale);
  g.ground_detail = o.ground_detail.value_or(g.ground_detail);
  g.ground_shading = o.ground_shading.value_or(g.ground_shading);
  g.antialias = o.aa.value_or(g.antialias);
  g.real_colours = o.real_colours.value_or(true);
  g.blit = o.blit.value_or(g.blit);
  g.reduced_surface = g.reduced_surface && !o.full_surface;
  g.frame_cap = setup.tier == GpuTier::Budget ? 30 : setup.tier == GpuTier::Mobile ? 60 : 0;
  return g;
}

// The perf report of the pre-roll, with `--perf-report` or `--perf-every N`.
struct CapturePerf {
  bool on = false;
  u32 every = 3000;
  PerfReport report;
  PerfLimits limits;
};

// The options of a gate screen's run: a copy that plays no pre-roll.
Options gate_copy(const Options& o) {
  Options copy = o;
  copy.ticks = 0;
  return copy;
}

// Steps 4 to 7: the settings, the map and the world around the match.
Result<void> build_capture_world(CaptureWorld& w, const Options& o, bool gate, const game::GraphicsChoices& graphics) {
  std::optional<game::ReplayFile> replay;
  sim::TileMap map;
  sim::Settings settings;
  if (o.replay) {
    replay = WQ_TRY(game::opening_replay_context(game::read_replay_file(*o.replay), *o.replay));
    // The recording plays its own settings: an option that would set up
    // another match is refused, as every run that plays a replay refuses it.
    WQ_CHECK(replay_matches_options(o, replay->header));
    // The map's loading names the map itself.
    map = WQ_TRY(game::load_replay_map(replay->header, game::assets_dir() / "maps"));
    settings = replay->header.settings;
    w.map_name = replay->header.map;
    w.res = replay->header.res;
  } else {
    // Without the unpacked maps the fault to name is the unpack's, as the
    // headless run names it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(game::map_path(o.map) / "manifest.json", ec))
      if (std::optional<std::string> cause = platform::unpack_failure())
        return tl::unexpected(Error(std::move(*cause))
                                  .context(fmt::format("the maps could not be unpacked, so there is no map called \"{}\"",
                                                       o.map)));
    map = WQ_TRY(with_context(sim::load_map_grid(game::map_path(o.map), o.res), fmt::format("loading map {}", o.map)));
    settings = settings_from_options(o);
    settings.strategy_for = o.strategy;
    settings.humans = capture_humans(o, spawns_by_rule(o, false));
    settings.starts = WQ_TRY(starts_from_options(o, settings));
    settings.outsiders = outsiders_from_options(o, settings);
    settings.spawn_phase_ticks = capture_spawn_ticks(o.spawn_seconds, o.ticks, settings.spawn_phase_ticks);
    if (gate) {
      settings.start_gate = sim::GateRules{.gather = 200, .culture = 600, .reveal = 30};
      settings.humans = {o.name, "Test bot 1", "Test bot 2", "Test bot 3"};
    }
    w.map_name = o.map;
    w.res = o.res;
  }
  sim::Match match = WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), std::move(settings)));
  // What the recording does not hold or does not play, as every run says it.
  if (replay) {
    if (const std::optional<std::string> cut = game::replay_cut_note(*o.replay, *replay)) w.say(*cut);
    const sim::TileMap& grid = *match.map;
    for (const std::string& note : game::replay_order_notes(*replay, match.players.size(), grid.width, grid.height))
      w.say(note);
  }
  RendererThreadInput input{.gpu = *w.gpu,
                            .surface_format = render::gpu::TextureFormat::Rgba8UnormSrgb,
                            .pipeline_cache = std::nullopt,
                            .settings = render_settings(graphics)};
  render::Renderer renderer = renderer_thread_main(input);
  w.session = new_match_session(std::move(renderer), std::move(match), std::nullopt);
  if (replay) {
    w.session->replay_playback = std::move(replay->ticks);
    w.session->replay_last_step = replay->last_tick;
  }
  return {};
}

// Step 8: the spawn picks of `--seat`, or realm 1 on the window's spawn tile.
void spawn_picks(CaptureWorld& w, const Options& o) {
  if (o.replay) return;
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  for (usize k = 0; k < o.seats.size(); ++k) {
    const TileXY at = o.seats[k];
    if (at.x < 0 || at.y < 0 || static_cast<u32>(at.x) >= map.width || static_cast<u32>(at.y) >= map.height) continue;
    w.session->pending.push_back(
        sim::Intent{static_cast<u16>(k + 1), sim::Action::Spawn{static_cast<u32>(at.x) + static_cast<u32>(at.y) * map.width}});
  }
  if (spawns_by_rule(o, false) && m.players.size() > 1)
    if (const std::optional<u32> tile = net::pick_spawn_tile(m, 1, 0.5, 0.5))
      w.session->pending.push_back(sim::Intent{1, sim::Action::Spawn{*tile}});
}

// Steps 9 to 12: the sound, the HUD, the view's graphics and the HUD's extras.
Result<void> dress_world(CaptureWorld& w, const Options& o, game::GraphicsChoices graphics) {
  w.audio = start_audio(true);
  if (o.sound_log) WQ_CHECK(write_audio_trace_header(w.audio, *o.sound_log));
  game::MatchChoices choices = match_choices(o, std::nullopt, first_game_prefs());
  choices.deal = o.deal3;
  w.hud = hud::new_hud(game::list_map_folders(), std::move(choices), false);
  w.hud.tier = w.tier;
  // The capture opens no output device: Settings' sound rows say there is no
  // sound this run, unless --sound-live draws them as with a device.
  w.hud.sound_unavailable = !o.sound_live;
  w.hud.graphics = graphics;

  view::View& v = w.view();
  u8 look = 2;
  if (o.real_look) {
    game::set_flag_key(w.hud.real_look, w.map_name, *o.real_look);
    look = *o.real_look ? 1 : 0;
  }
  view::load_climate(v, w.match(), w.map_name, look);
  view::ViewGraphics applied = view_graphics(graphics);
  view::apply_graphics(v, *w.gpu, applied);

  const bool phone_class = w.tier == game::GpuTier::Mobile || w.tier == game::GpuTier::Budget;
  v.packed_uploads = phone_class && !o.no_packed_uploads;
  if (phone_class && !o.thermal_script.empty()) {
    const ThermalDryRun run = dry_run_thermal_script(graphics.render_scale, graphics.frame_cap, 0.4f, o.thermal_script,
                                                     300.0, 0.8f);
    for (const std::string& line : run.lines) w.say(line);
    const LadderStep& step = run.governor.current();
    w.hud.graphics.render_scale = step.scale;
    w.hud.graphics.frame_cap = step.frame_cap;
    if (run.governor.index != 0) w.hud.governor_note = governor_notice(step, run.governor.last_step_hot.value_or(false));
  }

  // The parser keeps the gauges within 5 % .. 100 % and 1 % .. 100 %.
  if (o.gauges) {
    w.hud.troop_share = o.gauges->x;
    w.hud.attack_share = o.gauges->y;
  }
  const sim::TileMap& map = *w.match().map;
  if (o.sound_log) {
    const render::Camera whole = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
    w.session->camera_snapshot = CameraSnapshot{whole, w.size.first, w.size.second};
  }
  return {};
}

// `--ghost X,Y`: the spawn ghost's tile, when the HUD has a human player and
// the match has start zones.
std::optional<u32> ghost_tile(const CaptureWorld& w, const Options& o) {
  if (!o.ghost || !w.hud_player) return std::nullopt;
  const sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  if (o.ghost->x < 0 || o.ghost->y < 0 || static_cast<u32>(o.ghost->x) >= map.width ||
      static_cast<u32>(o.ghost->y) >= map.height)
    return std::nullopt;
  if (*w.hud_player >= m.players.size() || m.players[*w.hud_player].kind != sim::RealmKind::Player) return std::nullopt;
  if (!m.settings.starts || m.settings.starts->zones.empty()) return std::nullopt;
  return static_cast<u32>(o.ghost->x) + static_cast<u32>(o.ghost->y) * map.width;
}

// Step 14: the pre-roll.
void pre_roll(CaptureWorld& w, const Options& o, CapturePerf& perf) {
  const auto started = Clock::now();
  std::optional<u16> advised;
  if (o.advised_human && !o.replay)
    for (u16 id = 1; id < w.match().players.size(); ++id)
      if (w.match().players[id].kind == sim::RealmKind::Player) {
        advised = id;
        break;
      }
  bool expanding = false;
  for (u32 pass = 0; pass < o.ticks; ++pass) {
    end_run_if_stop_asked(LOG_CAPTURE);
    sim::Match& m = w.match();
    if (advised && advice_due(m.tick, *advised))
      for (sim::Action& a : sim::bot_orders_for(m, *advised)) w.session->pending.push_back({*advised, std::move(a)});
    const auto tick_started = Clock::now();
    std::vector<sim::Event> events;
    if (o.vs_ai)
      capture_tick(w, [&events](MatchSession&, std::span<const sim::Event> e) { events.assign(e.begin(), e.end()); });
    else
      capture_tick(w);
    if (o.vs_ai)
      for (const sim::Event& e : events) {
        if (e.get_if<sim::events::SpawnPhaseEnded>() && !expanding) {
          expanding = true;
          for (const u16 id : player_realm_ids(m)) w.session->pending.push_back({id, sim::Action::SetAutoExpand{true}});
        }
        if (const auto* wave = e.get_if<sim::events::WaveComing>())
          log::info(LOG_CAPTURE, "wave announced at tick {}: leaves at tick {}, from {} at {} through {}", m.tick,
                    wave->at, realm_names_text(m, wave->from), realm_names_text(m, wave->to),
                    realm_names_text(m, wave_through_realms(m, wave->at)));
      }
    // The orbit layer steps by the tick (the rows and flags were kept by the tick).
    orbit_step(w);
    if (perf.on) {
      const f64 ms = std::chrono::duration<f64, std::milli>(Clock::now() - tick_started).count();
      perf.report.current.ticks.add(ms);
      if (m.tick != 0 && m.tick % perf.every == 0) {
        say_lines(w, frame_budget_report(perf.report, m.tick, holdings_text(w.view(), w.hud, w.session->sound_mixer),
                                         process_memory()));
        game::print_frame_profile(fmt::format("lanes to tick {}", m.tick));
      }
    }
  }
  const f64 seconds = std::chrono::duration<f64>(Clock::now() - started).count();
  log::info(LOG_CAPTURE, "{} ticks in {:.2f}s", o.ticks, seconds);
}

Result<void> run(const Options& options, const std::filesystem::path& path, const CaptureEnv& env) {
  // A word `--focus-kind` does not know would frame the city instead, unsaid.
  if (options.focus_kind && focus_word_kind(*options.focus_kind) != 0 && !game::unit_kind_from_name(*options.focus_kind))
    return fail(fmt::format("--focus-kind: no kind \"{}\" (a structure's name such as Airport, or front or air)",
                            *options.focus_kind));
  // A cursor off the picture points at nothing the picture shows.
  if (const std::optional<PointXY>& at = options.hover) {
    const auto [width, height] = capture_size(options);
    if (!(at->x >= 0 && at->y >= 0 && at->x <= static_cast<f32>(width) && at->y <= static_cast<f32>(height)))
      return fail(fmt::format("--hover X,Y: {},{} is off the {}x{} picture", at->x, at->y, width, height));
  }
  // 1. The starts file.
  WQ_CHECK(apply_starts_file(options));
  // 2. The GPU, opened for the whole run.
  const std::unique_ptr<CaptureGpu> gpu = WQ_TRY(CaptureGpu::open());
  WQ_CHECK(check_capture_size(options, gpu->gpu()));
  const auto out = env.out ? env.out : std::function<void(std::string_view)>(print_stdout);
  // 3. The captures that need no match.
  if (WQ_TRY(early_capture(gpu->gpu(), options, path, out))) return {};

  // 6. A gate screen plays no pre-roll: every later step reads the copy.
  const bool gate = options.capture_screen && gate_screen_code(*options.capture_screen) && !options.replay;
  // A front-end page or the culture screen is the interface itself: it is
  // drawn as with `--hud`.
  const bool page = options.capture_front || options.capture_lobby || options.lobby || options.culture_screen;
  Options staged = gate ? gate_copy(options) : Options{};
  if (!gate && page) staged = options;
  if (page) staged.hud = true;
  // A front page draws the menu's backdrop, never the match under it: the
  // match plays neither pre-roll nor settle ticks.
  const bool front_page = capture_front_page(options) && !options.culture_screen;
  if (front_page) staged.ticks = 0;
  const Options& o = gate || page ? staged : options;

  CaptureWorld w;
  w.gpu = &gpu->gpu();
  w.out = out;
  w.size = capture_size(o);
  // 10. The machine tier from the adapter's name and `--machine`.
  const HudSetup machine = hud_setup_from_options(o, render::adapter_name(gpu->gpu().adapter));
  w.tier = machine.tier;
  const game::GraphicsChoices graphics = capture_graphics(o, machine);
  // 4, 5, 7. The replay or the fresh match, its map and the world.
  WQ_CHECK(build_capture_world(w, o, gate, graphics));
  // A camera aimed off the map frames nothing of it.
  if (o.focus) {
    const sim::TileMap& map = *w.match().map;
    if (!(o.focus->x >= 0 && o.focus->y >= 0 && o.focus->x <= static_cast<f32>(map.width) &&
          o.focus->y <= static_cast<f32>(map.height)))
      return fail(fmt::format("--focus X,Y,DIST[,PITCH[,YAW]]: the tile {},{} is off the {}x{} map", o.focus->x,
                              o.focus->y, map.width, map.height));
  }
  // 8. The spawn picks.
  spawn_picks(w, o);
  if (env.watch) env.watch(w, "built");
  // 9 to 12. Sound, HUD, view and graphics, the HUD's extras.
  WQ_CHECK(dress_world(w, o, graphics));

  // 13. The measured play run takes the built world instead.
  if (o.perf_play) return perf_play_run(o, w, path, o.perf_every.value_or(3000));
  // 14. The pre-roll.
  CapturePerf perf{.on = o.perf_every.has_value(), .every = std::max<u32>(o.perf_every.value_or(3000), 1),
                   .limits = {o.perf_limit_ms, o.perf_limit_mb, o.perf_limit_growth_mb}};
  pre_roll(w, o, perf);
  // 15. After the pre-roll.
  std::optional<std::string> perf_error;
  if (perf.on) {
    say_lines(w, budget_verdict(perf.report, w.match().tick, holdings_text(w.view(), w.hud, w.session->sound_mixer),
                                process_memory()));
    // The limits report's lines (the capture run gives no fallback), and its
    // verdict for the end of the run.
    if (const std::optional<std::string> lines = perf_limits_text(FrameBudgetVerdict{&perf.report, perf.limits}, std::nullopt))
      say_lines(w, *lines);
    perf_error = perf_limits_report(perf.report, perf.limits).error;
  }
  game::print_frame_profile(fmt::format("{} ticks of {} at {}", o.ticks, o.map, resolution_word(o.res)));
  w.target = render::capture_target(w.gpu->device, w.size.first, w.size.second);

  // 16. The framing, the settle ticks, the staged scenes.
  frame_capture(w, o, gate || front_page);
  // The nuke trace stages nothing more: it takes the framed world.
  if (o.nuke_trace) return run_nuke_trace(o, w, path);
  stage_scenes(w, o);
  if (w.staging_fault) return fail(*w.staging_fault);
  // 17. The HUD player, settled once the selection scenes have run (in the scenes' row 12).
  // Row 13: the touch states bring the camera over their target first.
  if (o.hud) touch_state_camera(w, o);

  // 18. The frame: the world alone, then with `--hud` the interface over the world drawn again.
  prepare_capture_view(w, o);
  capture_frame(*w.target, *w.gpu, *w.session, w.camera, 5.0f);
  std::unique_ptr<ui::Context> gui;
  std::unique_ptr<ui::GuiRenderer> painter;
  CaptureFrameInputs inputs;
  f32 pixels_per_point = 1;
  if (o.hud) {
    const CaptureInterfaceScale scale = capture_interface_scale(o);
    pixels_per_point = scale.pixels_per_point;
    gui = std::make_unique<ui::Context>();
    painter = std::make_unique<ui::GuiRenderer>(w.gpu->device, w.target->color.format());
    // Row 13: the interface's set-up with the pointer; row 14: the cursor's
    // chips, the front end and the screens, the probes.
    InterfaceSetup setup = stage_interface(w, o, scale, *gui);
    stage_cursor_modes(w, o, scale, setup.pointer, setup.base);
    stage_front_and_screens(w, o, scale, setup.base, setup.reticle);
    if (w.staging_fault) return fail(*w.staging_fault);
    stage_start_gate(w, o);
    stage_interface_probes(w, o, scale, setup.pointer);
    ui::RawInput base = std::move(setup.base);
    if (const std::optional<u32> ghost = ghost_tile(w, o))
      update_start_view(*w.session, w.camera, 0.0f, scale.points.first, scale.points.second, ghost);
    prepare_capture_view(w, o);
    inputs = CaptureFrameInputs{.gpu = w.gpu,
                                .target = &*w.target,
                                .base = std::move(base),
                                .session = w.session.get(),
                                .camera = w.camera,
                                .width = scale.points.first,
                                .height = scale.points.second};
    // The world drawn under the interface: the backdrop's scene, else the match.
    if (!draw_capture_backdrop(w, inputs, *gui, *painter)) capture_frame(*w.target, *w.gpu, *w.session, w.camera, 5.0f);
    // The story's samples, settled, drawn over the match (no chapter runs).
    if (o.story_demo) hud::story::story_sample_items(w.hud.story, *o.story_demo, o.touch || o.phone.has_value(), true);
    static constexpr f64 STEPS[] = {0.0, 0.5, 1.0, 1.5};
    draw_capture_interface(w, *gui, *painter, inputs.base, w.camera, scale.points, 0.0f, STEPS);
    // Where the drawn research chip came to lie.
    if (w.hud.research_chip_rect)
      w.say(research_chip_line(*w.hud.research_chip_rect, w.hud.chip_items.value_or(std::vector<hud::ChipItem>{})));
  }
  if (env.watch) env.watch(w, "drawn");
  // The backdrop's strip, after the capture's own picture.
  const auto strip = [&]() -> Result<void> {
    if (!gui) return {};
    return write_backdrop_strip(w, o, path, inputs, *gui, *painter);
  };
  // The animation frames after the closing lines, the interface drawn again on each.
  const auto anim = [&]() -> Result<void> {
    const AnimInterface ui{.inputs = &inputs, .gui = gui.get(), .painter = painter.get(),
                           .pixels_per_point = pixels_per_point};
    WQ_CHECK(write_anim_strip(w, o, path, gui ? &ui : nullptr));
    if (env.watch) env.watch(w, "animated");
    return {};
  };
  WQ_CHECK(write_capture_outputs(w, o, path, o.hud, perf_error, strip, anim));
  // The sound log's lines are all written, or the run fails with why.
  return finish_audio_trace(w.audio);
}

}  // namespace

std::optional<u8> gate_screen_code(std::string_view word) {
  if (ascii_iequals(word, "gate-wait")) return 0;
  if (ascii_iequals(word, "gate-culture")) return 1;
  if (ascii_iequals(word, "gate-reveal")) return 2;
  return std::nullopt;
}

u32 capture_spawn_ticks(u32 spawn_seconds, u32 pre_roll, u32 settings_ticks) {
  const u64 wanted = u64{spawn_seconds} * 10;
  if (spawn_seconds != 10 && pre_roll < wanted) return static_cast<u32>(std::min<u64>(wanted, UINT32_MAX));
  return std::min<u32>(settings_ticks, 3);
}

bool advice_due(u32 tick, u16 realm) { return (u64{tick} + 3u * u64{realm}) % 10 == 0; }

bool spawns_by_rule(const Options& o, bool replay) {
  if (!o.seats.empty() || replay || o.replay) return false;
  const bool long_spawn = o.spawn_seconds != 10 && u64{o.ticks} < u64{o.spawn_seconds} * 10;
  return o.gauges.has_value() || (o.hud_as_player && long_spawn);
}

std::vector<std::string> capture_humans(const Options& o, bool spawn_rule) {
  std::vector<std::string> humans;
  if (!o.seats.empty()) {
    humans = seat_player_names(1, static_cast<u32>(o.seats.size()));
  } else if (o.advised_human || spawn_rule) {
    humans.push_back(o.name);
  }
  return humans;
}

Result<void> capture_run(const Options& options, const std::filesystem::path& path) {
  // SIGINT and SIGTERM stop the run between two ticks or two frames.
  const StopSignals signals;
  return capture_run(options, path, CaptureEnv{});
}

Result<void> capture_run(const Options& options, const std::filesystem::path& path, const CaptureEnv& env) {
  return run(options, path, env);
}

}  // namespace wq::app
