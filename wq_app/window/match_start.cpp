#include "wq_app/window/match_start.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "wq_app/headless/match_options.h"
#include "wq_app/headless/progress.h"
#include "wq_app/headless/run.h"
#include "wq_app/window/quality/governor.h"
#include "wq_base/log.h"
#include "wq_base/memory_purpose.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/replay.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_render/gpu.h"
#include "wq_sim/detmath.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using Seconds = std::chrono::duration<f64>;

u8 ground_level(game::GroundShading s) { return static_cast<u8>(s); }

std::string graphics_text(const game::GraphicsChoices& g) {
  auto on = [](bool b) { return b ? "on" : "off"; };
  static constexpr std::string_view DETAIL[] = {"full", "high", "medium", "low", "coarse"};
  static constexpr std::string_view SHADING[] = {"full", "mobile", "budget"};
  return fmt::format(
      "scale {:.2f}, ground detail {}, ground shading {}, models {}, shadows {}, trails {}, "
      "antialiasing {}, real colours {}, blit {}, frame cap {}",
      g.render_scale, DETAIL[static_cast<usize>(g.ground_detail)], SHADING[static_cast<usize>(g.ground_shading)],
      on(g.models), on(g.shadows), on(g.trails), on(g.antialias), on(g.real_colours),
      g.blit == game::BlitFilter::OneTap ? "one tap" : "smooth", g.frame_cap);
}

}  // namespace

std::string_view resolution_word(sim::Resolution r) {
  switch (r) {
    case sim::Resolution::Full: return "full";
    case sim::Resolution::Quarter: return "4x";
    case sim::Resolution::Sixteenth: return "16x";
  }
  return "full";
}

game::MatchSetup quick_setup(const WindowState& w) { return game::match_setup_of(w.hud.match_choices, w.applied_graphics); }

sim::Settings settings_from_choices(sim::Settings s, const game::MatchChoices& c) {
  s.seed = c.seed;
  s.bots = c.tribes;
  s.nations = c.nations;
  s.difficulty = c.difficulty;
  s.infinite_gold = c.infinite_gold;
  s.teams = c.sides == game::Sides::Teams ? c.team_count : 0;
  s.ai_teams = c.ai_on_own && c.sides == game::Sides::Teams ? sim::AiTeams::Own : sim::AiTeams::Join;
  s.team_of.clear();
  s.side_win_percent.reset();
  if (s.teams > 0) {
    const u64 h = c.your_team && *c.your_team < s.teams
                      ? *c.your_team
                      : sim::splitmix_finalise((c.seed ^ 0x7EA4u) + 0x9E3779B97F4A7C15ull) % s.teams;
    s.team_of = {static_cast<u8>(h)};
    s.side_win_percent = 75.0;
  }
  s.vs_ai = c.sides == game::Sides::HumansVsAi;
  if (s.vs_ai) s.side_win_percent = 60.0;
  s.instant_build = c.instant_build;
  s.instant_research = c.instant_research;
  if (c.match_minutes) {
    s.match_ticks = static_cast<u32>(std::min<u64>(u64{*c.match_minutes} * 600, UINT32_MAX));
  } else {
    s.match_ticks = c.map == "world" && game::map_nations(c.map) >= 72 && c.nations >= 72 ? 18000 : 0;
  }
  s.hegemony = c.extra_win;
  s.mode = c.mode;
  s.cultures = c.cultures;
  s.early_grace_ticks = 0;
  if (c.starting_protection) s.early_grace_ticks = c.difficulty == sim::Difficulty::Easy ? 1800 : c.difficulty == sim::Difficulty::Medium ? 900 : 0;
  if (c.no_nukes && std::ranges::find(s.disabled, sim::UnitKind::MissileSilo) == s.disabled.end())
    s.disabled.push_back(sim::UnitKind::MissileSilo);
  // The invaders of the map's Neighbours plan (none in any other mode). The
  // start places depend on the seated humans: `start_match` lays them in.
  const u64 arrival_ticks = c.arrival_secs ? u64{*c.arrival_secs} * 10 : u64{c.arrival_minute} * 600;
  s.outsiders = game::map_mode_plan(c.map, static_cast<u32>(c.resolution), s.mode,
                                    static_cast<u32>(std::min<u64>(arrival_ticks, INT32_MAX)),
                                    c.strength == sim::Strength::Brutal);
  s.peace_on_arrival = s.mode == sim::Mode::Neighbours && c.peace_on_arrival && !s.vs_ai;
  return s;
}

view::ViewGraphics view_graphics(const game::GraphicsChoices& c) {
  return view::ViewGraphics{.render_scale = c.render_scale,
                            .renderer_level = static_cast<u8>(c.ground_detail),
                            .fronts_level = static_cast<u8>(c.battle),
                            .ground_detail = ground_level(c.ground_shading),
                            .model_detail = c.models ? u8{1} : u8{0},
                            .renderer_switch = c.shadows ? u8{1} : u8{0},
                            .trails = c.trails ? u8{1} : u8{0},
                            .antialias = c.antialias ? u8{1} : u8{0},
                            .look = c.real_colours ? u8{1} : u8{0},
                            .terrain_style = 0,
                            .shadow_budget = c.reduced_surface ? u8{1} : u8{0},
                            .one_tap_blit = c.blit == game::BlitFilter::OneTap ? u8{1} : u8{0}};
}

LobbyPrefs lobby_prefs_of(const game::MatchChoices& c, LobbyPrefs p) {
  p.map = c.map;
  p.res = c.resolution;
  p.nations = c.nations;
  p.bots = c.tribes;
  p.difficulty = c.difficulty;
  p.early_grace = c.starting_protection;
  p.cultures = c.cultures;
  p.deal3 = c.deal;
  p.sides = c.sides;
  p.teams = c.team_count;
  p.extra_win = c.extra_win ? 1 : 0;
  p.mode = c.mode;
  p.arrival = static_cast<u8>(std::min<u32>(c.arrival_minute, 255));
  p.strength = c.strength;
  p.peace = c.peace_on_arrival;
  p.culture = c.culture;
  return p;
}

SetUpTimings& window_set_up_timings() {
  static SetUpTimings timings;
  return timings;
}

Result<sim::Settings> window_match_settings(const Options& o, const game::MatchSetup& setup) {
  sim::Settings s = settings_from_choices(settings_from_options(o), setup.choices);
  s.strategy_for = o.strategy;
  if (!o.spectate) s.humans = {setup.player_name};
  if (o.invasion_gap_secs && s.outsiders) respace_invasions(*s.outsiders, *o.invasion_gap_secs);
  // The fixed starts of the command line are for its map: a match the menus
  // moved to another map takes that map's own.
  if ((o.starts || o.starts_file) && setup.map == o.map) {
    Options at = o;
    at.res = setup.res;
    s.starts = WQ_TRY(starts_from_options(at, s));
  }
  if (!s.starts) s.starts = game::mode_places_for(setup.map, static_cast<u32>(setup.res), s);
  return s;
}

AdvanceServices offline_advance_services(WindowState& w) {
  AdvanceServices services{&w.hud, &w.audio};
  if (w.hash_log && !w.online)
    services.after_tick = [&w](MatchSession& s, std::span<const sim::Event>) {
      if (!w.hash_log) return;
      const Result<void> wrote =
          net::append_hash_log_line(*w.hash_log, step_number(s.match), sim::match_state_hash(s.match));
      if (wrote) return;
      log::warn(LOG_WINDOW, "the hash log {} stops: {}", w.options.hash_log ? w.options.hash_log->string() : "",
                wrote.error().chained());
      w.hash_log.reset();
      note_lost_output(w, wrote.error().context("writing the hash log " +
                                                (w.options.hash_log ? w.options.hash_log->string() : std::string())));
    };
  return services;
}

Result<void> start_match(WindowState& w, const game::MatchSetup& setup) {
  // An online session starts its matches from the relay.
  if (w.online) return {};
  cancel_fast_forward(w);
  hud::reset_hud_for_match(w.hud);
  const auto started = std::chrono::steady_clock::now();

  // A large map's load and a large match say how they go, on the console.
  SetUpProgress progress([](std::string_view line) { log::info(LOG_WINDOW, "{}", line); },
                         window_set_up_timings().first, window_set_up_timings().every);
  progress.stage(fmt::format("loading the map {}", setup.map));
  std::optional<MemoryPurpose> purpose(std::in_place, fmt::format("loading the map {}", setup.map));
  sim::TileMap map = WQ_TRY(
      with_context(sim::load_map_grid(game::map_path(setup.map), setup.res), fmt::format("loading map {}", setup.map)));
  const auto map_read = std::chrono::steady_clock::now();
  sim::Settings settings = WQ_TRY(window_match_settings(w.options, setup));
  const bool seated = !settings.humans.empty();
  // The match is built before anything of the old one is let go, so that a
  // refusal leaves the old session and the renderer where they were.
  purpose.reset();
  purpose.emplace(fmt::format("building the match on {}", setup.map));
  progress.stage(fmt::format("building the match on {}", setup.map));
  sim::Match match = WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), std::move(settings)));
  purpose.reset();
  progress.done();
  // The set-up is kept once the match could be built from it: a set-up the
  // start refuses is never written back for the next start to refuse again.
  if (const std::optional<std::filesystem::path>& path = w.saved_settings.lobby_path) {
    const LobbyPrefs prefs = lobby_prefs_of(setup.choices, load_lobby_prefs(*path));
    if (Result<void> saved = save_lobby_prefs(prefs, *path); !saved)
      log::warn(LOG_WINDOW, "could not save {}: {}", path->string(), saved.error().chained());
  }

  // The run's hash log, made by its first match, takes each match's ticks in turn.
  if (w.options.hash_log) {
    if (!w.hash_log) w.hash_log = WQ_TRY(net::create_hash_log(*w.options.hash_log));
    net::start_hash_log_match(*w.hash_log);
  }

  // The lobby's choices are kept by the lobby (its file comes with the lobby).
  close_match(w);
  render::Renderer renderer = w.renderer_slot.take(w.gpu, w.surface_config.format);
  renderer.set_instances({});
  renderer.set_lines({});
  std::unique_ptr<MatchSession> session =
      new_match_session(std::move(renderer), std::move(match), seated ? std::optional<u16>(1) : std::nullopt);

  const auto ready = std::chrono::steady_clock::now();
  const f64 total = Seconds(ready - started).count(), read = Seconds(map_read - started).count();
  log::info(LOG_WINDOW, "match {} {} ready in {:.2f} s: map read {:.2f} s, game and view {:.2f} s", setup.map,
            resolution_word(setup.res), total, read, total - read);

  if (!w.options.no_replay) {
    if (const std::optional<std::filesystem::path>& named = w.options.record_replay) {
      start_replay_recording(*session, *named, setup.map, setup.res);
    } else {
      start_replay_recording(*session, setup.replay_key, setup.map, setup.res);
    }
  }
  install_match_session(w, std::move(session), setup.map, setup.graphics);
  if (setup.choices.cultures) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const bool before_epoch = since.count() < 0;
    const u64 nanos =
        before_epoch ? 0 : static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
    w.hud.culture_choice = player_culture_for(setup.choices.culture, nanos, before_epoch);
  }
  // The undrawn start runs once, for the first match of the run.
  if (w.options.quick && w.options.perf_from > 0) run_undrawn_start(w, std::exchange(w.options.perf_from, 0));
  return {};
}

std::optional<FrontFocus> player_front_focus(const sim::Match& match, std::optional<u16> player) {
  const auto first = [&](bool of_player) -> const sim::AttackState* {
    for (const sim::AttackState& a : match.attacks) {
      if (a.finished || a.target == 0 || a.front.size() == 0) continue;
      if (of_player && (!player || (a.attacker != *player && a.target != *player))) continue;
      return &a;
    }
    return nullptr;
  };
  const sim::AttackState* attack = first(true);
  if (!attack) attack = first(false);
  if (!attack) return std::nullopt;
  const auto [x, z] = *front_tiles_centre(*match.map, *attack);
  return FrontFocus{attack->attacker, attack->target, x, z};
}

std::optional<std::pair<f32, f32>> front_tiles_centre(const sim::TileMap& map, const sim::AttackState& attack) {
  if (attack.front.size() == 0) return std::nullopt;
  f64 x = 0, z = 0;
  for (const u32 t : attack.front) {
    x += map.x_of(t) + 0.5;
    z += map.y_of(t) + 0.5;
  }
  const f64 n = static_cast<f64>(attack.front.size());
  return std::pair{static_cast<f32>(x / n), static_cast<f32>(z / n)};
}

void run_undrawn_start(WindowState& w, u32 ticks) {
  if (!w.session) return;
  MatchSession& s = *w.session;
  const AdvanceServices services = offline_advance_services(w);
  const auto started = std::chrono::steady_clock::now();
  for (u32 k = 0; k < ticks && !s.match.winner; ++k) {
    const f32 game_seconds = static_cast<f32>(s.match.tick) * TICK_SECONDS;
    advance_match(s, TICK_SECONDS, game_seconds, w.frame.seconds, services);
    while (s.deferred) run_deferred_tick_work(s, services);
    view::refresh_atlantis_and_flags(s.view, s.match);
    s.view.viewer = s.local_realm;
    view::step_view_orbit(s.view, s.match, static_cast<f32>(s.match.tick) * TICK_SECONDS);
  }
  log::info(LOG_WINDOW, "perf from tick {}: run undrawn in {:.1f} s", ticks,
            Seconds(std::chrono::steady_clock::now() - started).count());
  const std::string player = s.local_realm ? fmt::format("{}", *s.local_realm) : std::string("none");
  if (const std::optional<FrontFocus> front = player_front_focus(s.match, s.local_realm)) {
    w.camera.target = view::ground_height_at(s.view, front->x, front->z);
    w.camera.distance = 160.0f;
    log::info(LOG_WINDOW, "perf from: the camera on the front of realms {} and {} at {:.0f},{:.0f} (the player: {})",
              front->attacker, front->target, front->x, front->z, player);
  } else {
    log::info(LOG_WINDOW, "perf from: no front, the camera on the whole map (the player: {})", player);
  }
  // The first drawn frame does not see the undrawn start's time.
  const Instant now = Clock::now();
  w.frame.previous_frame = now;
  w.frame.fps_window_start = now;
  w.frame.fps_window_frames = 0;
}

void install_match_session(WindowState& w, std::unique_ptr<MatchSession> session, const std::string& map_name,
                           const game::GraphicsChoices& graphics) {
  hud::story::reset_advisor(w.hud.story);  // the advisor starts every match silent
  u8 look = 2;
  if (auto it = w.hud.real_look.find(map_name); it != w.hud.real_look.end()) look = it->second ? 1 : 0;
  view::View& view = session->view;
  view.gpu().set_ground_detail(ground_level(graphics.ground_shading));
  view::load_climate(view, session->match, map_name, look);
  view::ViewGraphics applied = view_graphics(graphics);
  view::apply_graphics(view, w.gpu, applied);
  w.pacing.frame_interval.reset();
  if (const auto interval = frame_interval_for_cap(graphics.frame_cap))
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*interval);
  // Mobile and budget machines walk a ladder of render scales and frame caps.
  w.heat_governor.reset();
  if (w.hud.tier == game::GpuTier::Mobile || w.hud.tier == game::GpuTier::Budget)
    w.heat_governor.emplace(LadderStep{graphics.render_scale, graphics.frame_cap}, 0.4f);
  w.match_started_at = Clock::now();
  w.frame.governor_last_run.reset();
  w.hud.governor_note.reset();
  log::info(LOG_WINDOW, "graphics {} ({})", graphics_text(graphics), render::adapter_name(w.gpu.adapter));
  const sim::TileMap& map = *session->match.map;
  w.camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  w.camera_motion = CameraMotion{};
  cancel_fast_forward(w);
  session->view.viewer = session->local_realm;
  // The HUD's share sliders start from the realm's shares.
  session->slider_request = SliderRequest::Pull;
  w.session = std::move(session);
  w.run_label = map_name;
  w.hud.menu_flag = false;
  w.frame.front_end_shown = false;
  w.paused = false;
  w.hud.culture_choice = 255;  // until the start sets it
  w.hud.forced_deal.reset();   // a start from the relay gives its own
  w.hud.culture_sent_tick.reset();
  hud::push_feed_message(w.hud, "Choose your start", {242, 245, 248}, 2, w.frame.seconds);
}

namespace {
constexpr u8 PLAYABLE_CULTURES = 6;  // Egypt, Poland, Switzerland, Greece, USA, North Korea
}  // namespace

u8 player_culture_for(u8 choice, u64 nanos, bool before_epoch) {
  if (choice >= 1 && choice <= PLAYABLE_CULTURES) return choice;
  const u64 x = sim::splitmix_finalise(nanos + (before_epoch ? 0x9E3779B97F4A7C16ull : 0x9E3779B97F4A7C15ull));
  return static_cast<u8>(1 + x % PLAYABLE_CULTURES);
}

void resend_culture_choice(hud::Hud& hud, MatchSession& session, bool can_send) {
  const sim::Match& m = session.match;
  if (!session.local_realm || *session.local_realm >= m.players.size()) return;
  if (hud.culture_choice < 1 || hud.culture_choice > PLAYABLE_CULTURES || !m.settings.cultures || !m.spawn_phase) return;
  if (m.players[*session.local_realm].culture != sim::Culture::None) {
    hud.culture_choice = 255;
    hud.culture_sent_tick.reset();
    return;
  }
  // At the start gate only its choosing phase takes the pick (online, it goes
  // to the relay with the frame's orders).
  if (m.gate && m.gate->phase != 1 && m.gate->phase < 3) return;
  if (!can_send) return;
  // Counted on the match's whole clock, the start gate's turns included.
  const u32 now = tick_number(m);
  if (hud.culture_sent_tick && now < *hud.culture_sent_tick + 20) return;
  session.pending.push_back(sim::Intent{
      .player = *session.local_realm,
      .action = sim::Action::ChooseCulture{.culture = static_cast<sim::Culture>(hud.culture_choice)}});
  hud.culture_sent_tick = now;
}

void close_match(WindowState& w) {
  // A match left while the closing film still runs counts the film as seen.
  if (w.hud.cutscene) {
    w.hud.cutscene.reset();
    if (w.hud.mission_run) hud::campaign::mark_finale_seen(*w.hud.mission_run);
  }
  hud::reset_hud_for_match(w.hud);
  stop_match_voices(w.audio);
  if (!w.session) return;
  std::unique_ptr<MatchSession> session = std::move(w.session);
  w.heat_governor.reset();
  // The renderer waits in the slot for the next match; the pipelines made during
  // this one (other ground levels, sample counts, the blit) reach the cache file.
  render::Renderer renderer = view::take_renderer(session->view);
  if (w.pipeline_cache) {
    if (auto saved = render::save_pipeline_cache(renderer.pipeline_cache, *w.pipeline_cache); !saved)
      log::warn(LOG_WINDOW, "pipeline cache not saved: {}", saved.error().chained());
  }
  w.renderer_slot.put_back(std::move(renderer));
  w.renderer_back = true;
}

}  // namespace wq::app
