#include "wq_app/window/create.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "wq_app/cli/options.h"
#include "wq_app/netrun/netform_flow.h"
#include "wq_app/seams/online.h"
#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/settings/notes_and_polls.h"
#include "wq_app/window/campaign_seam.h"
#include "wq_app/window/gpu_idle.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/quality/governor.h"
#include "wq_app/window/replay_watch.h"
#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/check.h"
#include "wq_platform/update/handover.h"
#include "wq_platform/update/notes.h"
#include "wq_platform/update/poll.h"
#include "wq_ui/widgets/theme.h"

namespace wq::app {

namespace gpu = render::gpu;

namespace {

// The options of a run without a window that the window's match has nothing to
// do with, each with why.
struct UnreadInTheWindow {
  std::string_view option;
  std::string_view why;
};
constexpr UnreadInTheWindow NOT_THE_WINDOWS[] = {
    {"--ticks", "--ticks is how long a headless run or a capture plays; the window's match plays until you leave it"},
    {"--report-every", "--report-every goes with --headless: the window's match prints no reports"},
    {"--dev-report", "--dev-report goes with --headless: the window's match prints no reports"},
    {"--sweep-log", "--sweep-log goes with --headless: the window's match keeps no sweep log"},
    {"--perf-report", "--perf-report goes with --headless: the window's match prints no reports"},
    {"--perf-every", "--perf-every goes with --headless or --perf-play: the window's match prints no reports"},
    {"--perf-limit-ms", "--perf-limit-ms goes with --headless or --perf-play: it limits a measured run"},
    {"--perf-limit-mb", "--perf-limit-mb goes with --headless or --perf-play: it limits a measured run"},
    {"--perf-limit-growth-mb", "--perf-limit-growth-mb goes with --headless or --perf-play: it limits a measured run"},
    {"--advised-human", "--advised-human goes with --headless or --capture: the window's seat is yours to play"},
    {"--hud-log", "--hud-log goes with --headless or --playtest: the window's interface is yours to play"},
};

}  // namespace

Result<void> refuse_unpaired_options(const Options& o) {
  // The undrawn start runs for the match that --quick (or what brings it) starts.
  if (o.perf_from > 0 && !o.quick)
    return fail("--perf-from goes with --quick or --perf-play: it runs the first ticks of the match undrawn");
  for (const UnreadInTheWindow& row : NOT_THE_WINDOWS)
    if (o.was_named(row.option)) return fail(std::string(row.why));
  // The window seats one player: its team is the one the list names.
  if (o.team_of.size() > 1)
    return fail("--team-of in the window names your own team alone (one number, as --team-of 1): it seats one player");
  return {};
}

namespace {

// Without an update address no check is made; the log says so once.
void note_no_update_address() {
  static std::once_flag said;
  std::call_once(said, [] {
    log::info("wq_app::update",
              "update check: no update address (--update-url, WQ_UPDATE_URL or Settings), so no check is made");
  });
}

// The window, its context and surface, the GPU, the GUI, the depth target.
Result<void> open_window(WindowState& w, const Options& o) {
  const std::optional<std::pair<u32, u32>> monitor = primary_monitor_size();
  const auto [width, height] = window_size(o, monitor);
  if (const std::optional<std::string> note = phone_fit_note(o, monitor)) log::info(LOG_WINDOW, "{}", *note);
  if (auto roaming = platform::roaming_dir()) w.settings_path = *roaming / "settings.json";
  // Without a config folder nothing of the player's is kept: said, once.
  if (!w.settings_path)
    log::warn(LOG_WINDOW, "no config folder is known (HOME is not set): the settings, the lobby's choices and the "
                          "game's own replays are not saved this run");
  if (w.settings_path) {
    // A damaged file is kept beside it and said once, before any group reads it.
    check_settings_file(*w.settings_path);
    w.graphics_settings = read_graphics_settings(*w.settings_path);
  }
  const bool full = opens_full_screen(o, w.graphics_settings);
  if (full) log::info(LOG_WINDOW, "window: full screen (Settings' Fullscreen; F11 or --windowed for a window)");

  WindowAttributes attributes{.width = width, .height = height, .full_screen = full};
  attributes.min_size = window_min_size(o);
  auto window = SdlWindow::create(attributes);
  if (!window) return tl::unexpected(std::move(window).error().context("creating window"));
  w.window = std::move(*window);

  auto gl = SdlGlContext::create(w.window);
  if (!gl) return tl::unexpected(std::move(gl).error().context("creating surface"));
  w.gl = std::move(*gl);
  w.instance.emplace(w.gl);
  gpu::Surface surface = w.instance->create_surface();
  w.gpu = WQ_TRY(render::open_gpu(*w.instance));

  const auto [iw, ih] = w.window->inner_size();
  // A window system may give a window of its own size: said, so that a run that
  // asked for one size is not read as having had it.
  if (const auto [lw, lh] = w.window->logical_size(); !full && (lw != width || lh != height))
    log::info(LOG_WINDOW, "window: asked for {}x{}, the window system gave {}x{}", width, height, lw, lh);
  const gpu::SurfaceCapabilities caps = surface.capabilities(w.gpu.adapter);
  w.surface_config.format = surface_format(caps);
  w.surface_config.alpha_mode = caps.alpha_modes.front();
  w.surface_config.usage = gpu::TextureUsage::RenderAttachment;
  if (o.window_shot && caps.usages.contains(gpu::TextureUsage::CopySrc))
    w.surface_config.usage = w.surface_config.usage | gpu::TextureUsage::CopySrc;
  w.surface_config.width = std::max(iw, 1u);
  w.surface_config.height = std::max(ih, 1u);
  w.surface_config.present_mode = gpu::PresentMode::AutoVsync;
  w.surface_config.desired_maximum_frame_latency = 2;
  surface.configure(w.gpu.device, w.surface_config);
  w.surface = std::move(surface);
  w.reported_size = {w.surface_config.width, w.surface_config.height};

  // The interface: the program's fonts and look; the window sets its zoom.
  w.gui = std::make_unique<ui::Context>();
  ui::install_fonts(*w.gui, ui::FontSources::standard(game::assets_dir()));
  const f32 native = o.phone ? phone_pixels_per_point(iw, *o.phone) : w.window->scale_factor();
  w.layout.touch_layouts = o.touch || o.phone.has_value();
  // The scripted fingers: the match script with --touch-match, else the gestures.
  if (o.touch_demo || o.touch_match) w.touch_script = script::TouchScript{.match_script = o.touch_match};
  const LayoutClass first = layout_class_for(iw / std::max(native, 0.1f), {.touch_layouts = w.layout.touch_layouts});
  apply_gui_zoom(*w.gui, native, iw, ih, o.phone, first, game::UiSize::Normal, false);
  w.gui_painter = std::make_unique<ui::GuiRenderer>(w.gpu.device, w.surface_config.format);
  w.depth = render::depth_target(w.gpu, w.surface_config.width, w.surface_config.height, 1);
  return {};
}

// The start state's first half: the tier, the graphics, the match choices and the HUD.
void start_state(WindowState& w, const Options& o) {
  const std::optional<std::filesystem::path> lobby_file =
      w.settings_path ? std::optional(w.settings_path->parent_path() / "lobby.json") : std::nullopt;
  // Read once, so that a damaged file is said once; its map must be one that can be played.
  std::vector<std::string> maps = game::list_map_folders();
  const LobbyPrefs lobby_read = lobby_file ? load_lobby_prefs(*lobby_file, maps) : first_game_prefs();
  std::optional<LobbyPrefs> lobby;
  if (!o.setup_given) lobby = lobby_read;

  const std::string adapter = render::adapter_name(w.gpu.adapter);
  w.tier = tier_in_force(machine_tier(adapter, o.machine), w.graphics_settings, o.machine.has_value());
  const u32 cap = start_frame_cap(w.tier.tier, w.graphics_settings, o);
  // A software rasteriser cannot draw the full ground at a playable rate.
  const bool software = software_rasteriser(adapter) && !o.machine;
  StartGraphics g = start_graphics(w.tier.tier, w.graphics_settings, o, cap, software);
  if (software)
    log::info(LOG_WINDOW, "graphics: {} draws on the processor: the Budget ground (scale 0.5, coarse ground, budget "
              "shading, one-tap blit) unless the settings or the options choose otherwise", adapter);
  w.quality = g.quality;

  // The window opens on the front end; a replay or a skipped lobby starts its match below.
  const bool menu_flag = true;
  game::MatchChoices choices = match_choices(o, lobby, lobby_read);
  w.hud = hud::new_hud(std::move(maps), std::move(choices), menu_flag);
  hud::Hud& hud = w.hud;
  if (o.lobby_section || o.lobby_popover) {
    const auto name = [](const std::optional<std::string>& n) { return n ? std::optional<std::string_view>(*n) : std::nullopt; };
    hud::select_match_panel_page(hud, name(o.lobby_section), name(o.lobby_popover));
  }
  fill_campaign_seam(hud.campaign_page_state, platform::roaming_dir());
  hud.graphics = g.choices;
  hud.quality = g.quality;
  hud.board_allowed = board_fetch_allowed(o);
  hud.net_config_file = o.net_config;
  hud.board = std::make_shared<hud::BoardUpkeep>();
  hud.board->enabled = hud.board_allowed;
  hud.board->net_config = o.net_config;
  hud.board->roaming = platform::roaming_dir();
  if (auto banner = game::mode_banner(o.mode);
      banner && std::ranges::find(hud.mode_banners, *banner) == hud.mode_banners.end())
    hud.mode_banners.push_back(*banner);
  hud.tier = w.tier.tier;
  w.thermal_script.entries = o.thermal_script;
  hud.detected_tier = w.tier.detected;
  hud.tier_reason = w.tier.reason;
  hud.settings_tier = w.tier.settings_tier;
  hud.show_fps = w.graphics_settings && w.graphics_settings->show_fps;
  hud.full_screen_applied = w.window->full_screen();
  hud.full_screen_chosen = !w.graphics_settings || w.graphics_settings->fullscreen;
  if (w.graphics_settings) hud.real_look = w.graphics_settings->real_look;

  // 4x multisampling needs the surface's format and the depth format.
  auto four = [&](gpu::TextureFormat f) {
    auto counts = w.gpu.adapter.texture_format_sample_counts(f);
    return std::ranges::find(counts, 4u) != counts.end();
  };
  hud.antialias_available = four(w.surface_config.format) && four(gpu::TextureFormat::Depth32Float);
  if (!hud.antialias_available) hud.graphics.antialias = false;
  w.applied_graphics = hud.graphics;

  // The renderer, on its own thread, with the pipeline cache's file where the
  // device keeps one.
  w.pipeline_cache = pipeline_cache_path(w.gpu, platform::roaming_dir());
  RendererThreadInput input{.gpu = w.gpu,
                            .surface_format = w.surface_config.format,
                            .pipeline_cache = w.pipeline_cache,
                            .settings = render_settings(hud.graphics)};
  w.renderer_slot = start_renderer_thread(std::move(input), w.gl->create_shared_context());
}

// The start state's second half: the frame clock, audio, backdrop, settings groups,
// and the outside services' addresses.
Result<void> start_services(WindowState& w, const Options& o) {
  log::info(LOG_WINDOW, "{}", frames_line(w.surface_config.present_mode, w.applied_graphics.frame_cap, w.applied_graphics.frame_cap));
  w.frame_timer = create_frame_timer();
  w.audio = start_audio(o.mute);
  w.backdrop = view::backdrop::backdrop_new(
      game::assets_dir() / "maps", o.backdrop,
      o.backdrop_scene ? std::optional<u64>(*o.backdrop_scene) : std::nullopt, o.backdrop_seed);

  const Instant now = Clock::now();
  w.frame.started_at = now;
  w.frame.previous_frame = now;
  w.frame.fps_window_start = now;
  const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
  const i64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count();
  w.random_state = ns > 0 ? static_cast<u64>(ns) | 1 : 1;
  w.options = o;
  if (const auto interval = frame_interval_for_cap(w.applied_graphics.frame_cap))
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*interval);
  w.pacing.next_frame_due = now;

  const std::filesystem::path settings = w.settings_path.value_or(std::filesystem::path());
  hud::UpdateSection& section = w.hud.update_section;
  std::optional<std::string> update_url_setting, poll_url_setting;
  if (w.settings_path) {
    w.sound = read_audio_settings(settings);
    w.game_keyboard = read_game_keyboard(settings) || o.game_keyboard;
    w.quick_attack = read_quick_attack(settings);
    section.checks_on = read_update_check(settings);
    update_url_setting = read_update_url(settings);
    poll_url_setting = read_poll_url(settings);
  } else {
    w.game_keyboard = o.game_keyboard;
  }
  if (o.type_demo) w.type_demo = TimedDemo{};
  if (o.chat_demo) w.chat_demo = TimedDemo{};
  if (o.pages_demo) w.pages_demo = TimedDemo{};
  if (o.screens_demo) w.screens_demo = TimedDemo{};
  w.away_times = o.away_demo;

  // The outside services' addresses (none built in), the self-update's section,
  // the release notes and the community poll.
  const bool automated = automated_run(o);
  const std::optional<std::string> update = update_address_from_options(o, update_url_setting);
  w.hud.update_url = update_url_setting.value_or("");
  w.hud.update_url_locked = platform::update_address(o.update_url, env_text("WQ_UPDATE_URL")).has_value();
  section.checker = platform::new_update_checker(update);
  section.base_address = update;
  section.launcher = platform::find_launcher();
  if (!update) note_no_update_address();
  hud::ReleaseNotesState& notes = w.hud.release_notes;
  notes.url = platform::release_notes_address(update, update.has_value(), env_text("WQ_DEVLOG_URL"), true);
  notes.auto_present = !automated;
  if (w.settings_path) load_release_notes_state(notes, settings);
  if (section.checks_on) hud::start_release_notes_fetch(notes);
  const std::optional<std::string> poll_env = env_text("WQ_POLL_URL");
  w.hud.poll_url = poll_url_setting.value_or("");
  w.hud.poll_url_locked = poll_env && !trim(*poll_env).empty();
  const std::optional<std::string> endpoint =
      platform::poll_endpoint(poll_env, poll_url_setting, automated, env_is_one("WQ_NO_POLLS"));
  // An address given for this run that the polls cannot take is said, not dropped unsaid.
  if (w.hud.poll_url_locked && !endpoint && !env_is_one("WQ_NO_POLLS"))
    log::warn(LOG_WINDOW,
              "WQ_POLL_URL {} is not an address the community polls take (http or https, without \"?\", \"#\", "
              "\"@\" or control characters): no poll is shown",
              debug_quoted(trim(*poll_env)));
  load_poll_state(w.hud.poll, endpoint, platform::roaming_dir());
  if (section.checks_on) platform::start_update_check(section.checker);

  game::BackdropMode backdrop =
      (w.settings_path ? read_backdrop_setting(settings) : std::nullopt).value_or(game::BackdropMode::Live);
  if (o.backdrop_given) backdrop = o.backdrop;
  view::backdrop::backdrop_set_mode(w.backdrop, backdrop);
  const std::optional<game::UiSize> saved_ui_size = w.settings_path ? read_ui_size(settings) : std::nullopt;
  w.layout.ui_size = o.ui_size.value_or(saved_ui_size.value_or(game::UiSize::Normal));
  if (o.mute) w.sound.muted = true;
  if (o.sound_log) WQ_CHECK(write_audio_trace_header(w.audio, *o.sound_log));

  w.saved_settings = saved_settings_at_start(o, w, saved_ui_size.has_value());
  w.net_config = load_net_config(o);
  w.net_form_path = net_form_file(o, platform::roaming_dir());
  w.hud.net = std::make_shared<hud::LobbyUiState>();
  // The page shows the configuration just read.
  w.hud.net->form = net_form_page(net::NetForm{w.net_config.server, w.net_config.name, w.net_config.key});
  mirror_settings_at_start(w);
  // The start path: --relay connects with the command line's name (a refused
  // form ends the start with its sentence), and a lobby option without it with
  // the Multiplayer page's saved address; a replay is watched from its start;
  // --campaign opens the campaign page, and a chapter it names ends the start
  // (this build holds none); a skipped lobby starts the match at once; else the
  // front end shows.
  if (o.relay || o.join_lobby || o.create_lobby || o.start_at) return start_online_from_options(w);
  if (o.replay) return watch_replay_from(w, *o.replay, false, 0);
  if (o.campaign) {
    if (!o.campaign->empty()) return fail(hud::campaign::no_campaign_mission(*o.campaign));
    w.hud.menu_page = 4;  // the campaign page
    return {};
  }
  if (o.quick) return start_match(w, quick_setup(w));
  return {};
}

}  // namespace

Result<std::unique_ptr<WindowState>> create_window(const Options& options) {
  auto w = std::make_unique<WindowState>();
  WQ_CHECK(open_window(*w, options));
  start_state(*w, options);
  WQ_CHECK(start_services(*w, options));
  w->frame.front_end_shown = w->hud.menu_flag;
  return w;
}

void update_layout_class(WindowState& w) {
  const auto [width, height] = w.window->inner_size();
  const f32 scale = w.options.phone ? phone_pixels_per_point(width, *w.options.phone) : w.window->scale_factor();
  LayoutState& l = w.layout;
  const f32 points = layout_width_points(width, scale, l.ui_size_mode);
  // The phone's overlay pages are the pages over the game that Escape closes;
  // screen 3 is the Orbit screen.
  l.layout_class = layout_class_for(points, {.touch_layouts = l.touch_layouts,
                                             .menu_flag = w.hud.menu_flag,
                                             .match_runs = l.match_runs,
                                             .overlay_page = w.hud.open_overlay.has_value(),
                                             .orbit_open = w.hud.open_sheet == 3});
  if (!l.touch_variant_locked && l.touch_variant == l.touch_variant_auto) {
    l.touch_variant = touch_variant_for(l.layout_class);
    l.touch_variant_auto = l.touch_variant;
  }
  apply_gui_zoom(*w.gui, scale, width, height, w.options.phone, l.layout_class, l.ui_size, w.hud.menu_flag);
  l.ui_zoom = desktop_ui_zoom(width, height, scale, l.ui_size_mode, l.layout_class, w.hud.menu_flag);
}

void resize_surface(WindowState& w, u32 width, u32 height) {
  w.surface_config.width = std::max(width, 1u);
  w.surface_config.height = std::max(height, 1u);
  if (w.surface) {
    // A failed wait is not a reason to keep the old size.
    (void)wait_gpu_idle(w.gpu.device);
    w.surface->configure(w.gpu.device, w.surface_config);
    w.depth = render::depth_target(w.gpu, w.surface_config.width, w.surface_config.height, 1);
  }
  w.gui_pass.has_cached_output = false;
  const auto [sw, sh] = w.window->inner_size();
  const bool reduced = sw != w.surface_config.width || sh != w.surface_config.height;
  log::info(LOG_WINDOW, "surface: {}x{} for a {}x{} screen{}", w.surface_config.width, w.surface_config.height, sw, sh,
            reduced ? " (a budget phone's, scaled up by the phone)" : "");
}

void on_window_resized(WindowState& w, u32 width, u32 height) {
  if (width == 0 || height == 0) return;
  const std::pair<u32, u32> size{width, height};
  const bool surface_size = width == w.surface_config.width && height == w.surface_config.height;
  if (surface_size && size != w.reported_size) {
    log::info(LOG_WINDOW, "window: {}x{} is the surface's own size, the screen stays {}x{}", width, height,
              w.reported_size.first, w.reported_size.second);
    return;
  }
  w.reported_size = size;
  update_layout_class(w);
  resize_surface(w, width, height);
}

}  // namespace wq::app
