#include "wq_app/window/start.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "wq_app/settings/config.h"
#include "wq_base/log.h"
#include "wq_base/numeric.h"
#include "wq_base/text.h"
#include "wq_game/setup/sides.h"
#include "wq_platform/update/check.h"

namespace wq::app {
namespace {

constexpr std::string_view START_LOG = "wq_app::window";

// Rounds half away from zero and saturates into the u32 range (negative and
// not-a-number give 0).
u32 round_u32(f64 v) { return sat_cast<u32>(std::round(v)); }

}  // namespace

// ---- the window

std::pair<u32, u32> phone_pixels(const PhoneScreen& phone) {
  return {round_u32(static_cast<f64>(phone.width) * phone.density),
          round_u32(static_cast<f64>(phone.height) * phone.density)};
}

std::pair<u32, u32> window_size(const Options& o, std::optional<std::pair<u32, u32>> monitor) {
  if (!o.phone) return o.size;
  const auto [pw, ph] = phone_pixels(*o.phone);
  if (!monitor || pw == 0 || ph == 0) return {pw, ph};
  const f64 wr = 0.9 * monitor->first / pw;
  const f64 hr = 0.85 * monitor->second / ph;
  // A pair without an order (a not-a-number) takes the width's ratio.
  f64 g = hr < wr ? hr : wr;
  g = std::min(g, 1.0);
  return {round_u32(pw * g), round_u32(ph * g)};
}

std::optional<std::string> phone_fit_note(const Options& o, std::optional<std::pair<u32, u32>> monitor) {
  if (!o.phone || !monitor) return std::nullopt;
  const std::pair<u32, u32> phone = phone_pixels(*o.phone), window = window_size(o, monitor);
  if (window == phone) return std::nullopt;
  return fmt::format("window: the phone's {}x{} pixels do not fit 90% of the width and 85% of the height of the "
                     "{}x{} monitor, so the window is {}x{}, drawn at the phone's scale",
                     phone.first, phone.second, monitor->first, monitor->second, window.first, window.second);
}

std::optional<std::pair<u32, u32>> window_min_size(const Options& o) {
  if (o.phone) return std::nullopt;
  std::pair<u32, u32> least{960, 540};
  if (o.size_given) least = {std::min(least.first, o.size.first), std::min(least.second, o.size.second)};
  return least;
}

f32 phone_pixels_per_point(u32 inner_width, const PhoneScreen& phone) {
  const u32 pw = std::max(phone_pixels(phone).first, 1u);
  return static_cast<f32>(static_cast<f64>(inner_width) * phone.density / pw);
}

f32 phone_pixel_scale(const PhoneScreen& phone) {
  const auto [pw, ph] = phone_pixels(phone);
  const f64 fit = std::min(static_cast<f64>(pw) / 1280.0, static_cast<f64>(ph) / 720.0);
  return static_cast<f32>(std::min(std::max<f64>(phone.density, 1.0), std::max(1.0, fit)));
}

bool opens_full_screen(const Options& o, const std::optional<GraphicsSettings>& settings) {
  const bool wanted = !settings || settings->fullscreen;
  const bool demo = o.exit_after_frames || o.type_demo || o.pages_demo || o.chat_demo || o.screens_demo ||
                    o.touch_demo || o.window_shot || o.touch_match || !o.away_demo.empty();
  const bool kept_windowed = o.capture || o.headless || o.touch || o.phone || o.windowed || o.size_given;
  return wanted && !demo && !kept_windowed;
}

render::gpu::TextureFormat surface_format(const render::gpu::SurfaceCapabilities& caps) {
  for (auto f : caps.formats)
    if (render::gpu::is_srgb(f)) return f;
  return caps.formats.front();
}

// ---- the start state

TierInForce tier_in_force(const TierChoice& detected, const std::optional<GraphicsSettings>& settings,
                          bool machine_given) {
  TierInForce t{detected.tier, detected.tier, detected.reason, std::nullopt};
  const bool phone_kind = detected.tier == game::GpuTier::Mobile || detected.tier == game::GpuTier::Budget;
  if (settings && settings->tier && phone_kind && !machine_given) {
    t.tier = *settings->tier;
    t.settings_tier = settings->tier;
    log::info(START_LOG, "tier: {} (chosen in Settings; the phone itself says {})", tier_name(t.tier),
              tier_name(detected.tier));
  }
  return t;
}

u32 start_frame_cap(game::GpuTier tier, const std::optional<GraphicsSettings>& settings, const Options& o) {
  u32 cap = tier == game::GpuTier::Mobile ? 60 : tier == game::GpuTier::Budget ? 30 : o.fps;
  if (settings) cap = settings->fps_cap;
  if (o.fps_given) cap = o.fps;
  return cap;
}

StartGraphics start_graphics(game::GpuTier tier, const std::optional<GraphicsSettings>& settings, const Options& o,
                             u32 frame_cap, bool software) {
  struct TierPreset {
    f32 scale;
    game::GroundDetail detail;
    game::GroundShading shading;
  };
  // A software rasteriser draws the ground as a Budget machine does.
  const bool budget_ground = tier == game::GpuTier::Budget || software;
  const TierPreset preset = budget_ground ? TierPreset{0.5f, game::GroundDetail::Coarse, game::GroundShading::Budget}
                            : tier == game::GpuTier::Mobile
                                ? TierPreset{0.7f, game::GroundDetail::Medium, game::GroundShading::Mobile}
                                : TierPreset{1.0f, game::GroundDetail::Full, game::GroundShading::Full};
  StartGraphics out;
  game::GraphicsChoices& c = out.choices;
  if (!settings || o.quality_given) {
    out.quality = o.quality;
    const bool high =
        o.quality == game::QualityChoice::High || (o.quality == game::QualityChoice::Auto && tier == game::GpuTier::Pc);
    c.battle = high ? game::BattleDensity::Normal : game::BattleDensity::Sparse;
    c.models = c.shadows = c.trails = c.antialias = high;
    c.real_colours = false;
    c.render_scale = preset.scale;
    c.ground_detail = preset.detail;
    c.ground_shading = preset.shading;
  } else {
    out.quality = settings->quality;
    c.models = settings->models;
    c.shadows = settings->shadows;
    c.trails = settings->trails;
    c.antialias = settings->antialias;
    c.real_colours = settings->real_colours;
    c.battle = settings->battle;
    c.render_scale = settings->render_scale.value_or(preset.scale);
    c.ground_detail = settings->ground_detail.value_or(preset.detail);
    c.ground_shading = settings->ground_shading.value_or(preset.shading);
  }
  // Run-only: never saved.
  if (o.render_scale) c.render_scale = *o.render_scale;
  if (o.ground_detail) c.ground_detail = *o.ground_detail;
  if (o.ground_shading) c.ground_shading = *o.ground_shading;
  c.blit = o.blit.value_or(budget_ground ? game::BlitFilter::OneTap : game::BlitFilter::CatmullRom);
  c.reduced_surface = tier == game::GpuTier::Budget && !o.full_surface;
  c.frame_cap = frame_cap;
  return out;
}

bool software_rasteriser(std::string_view adapter_name) { return adapter_name.find("llvmpipe") != std::string_view::npos; }

namespace {

u8 lobby_culture_of(sim::Culture c) { return c == sim::Culture::None ? game::LOBBY_CULTURE_NONE : static_cast<u8>(c); }

}  // namespace

game::MatchChoices match_choices(const Options& o, const std::optional<LobbyPrefs>& lobby,
                                 const LobbyPrefs& lobby_again) {
  game::MatchChoices m;
  m.name = o.name;
  m.match_minutes = o.match_minutes;
  m.seed = o.seed;
  m.infinite_gold = o.infinite_gold;
  m.instant_research = o.instant_research;
  m.cultures = o.cultures_given ? o.cultures : lobby_again.cultures;
  m.deal = lobby_again.deal3;
  if (lobby) {
    m.map = lobby->map;
    m.tribes = lobby->bots;
    m.nations = lobby->nations;
    // The command line's sides and start grace apply either way, as its mode does.
    m.sides = o.vs_ai ? game::Sides::HumansVsAi : o.teams != 0 ? game::Sides::Teams : lobby->sides;
    m.team_count = o.teams != 0 ? o.teams : lobby->teams;
    m.starting_protection = o.early_grace || lobby->early_grace;
    m.strength = o.strength.value_or(lobby->strength);
    m.peace_on_arrival = o.peace_on_arrival || lobby->peace;
    m.resolution = lobby->res;
    m.extra_win = o.hegemony || lobby->extra_win == 1;
    m.difficulty = lobby->difficulty;
    m.mode = o.mode != sim::Mode::Classic ? o.mode : lobby->mode;
    m.culture = o.culture ? lobby_culture_of(*o.culture) : lobby->culture;
    m.arrival_minute = o.arrival.value_or(lobby->arrival);
    m.arrival_secs = o.arrival_secs;
  } else {
    m.map = o.map;
    m.tribes = o.bots;
    m.nations = o.nations;
    m.sides = o.vs_ai ? game::Sides::HumansVsAi : o.teams != 0 ? game::Sides::Teams : game::Sides::FreeForAll;
    m.team_count = o.teams;
    m.starting_protection = o.early_grace;
    m.strength = o.strength.value_or(sim::Strength::Scaled);
    m.peace_on_arrival = o.peace_on_arrival;
    m.resolution = o.res;
    m.extra_win = o.hegemony;
    m.difficulty = o.difficulty;
    m.mode = o.mode;
    m.culture = o.culture ? lobby_culture_of(*o.culture) : lobby_again.culture;
    m.arrival_minute = o.arrival.value_or(15);
    m.arrival_secs = o.arrival_secs;
  }
  // The player's team and the AI's side in a team match (the window seats one
  // player: the first team of `--team-of` is theirs).
  if (!o.team_of.empty()) m.your_team = o.team_of.front();
  m.ai_on_own = o.ai_teams == sim::AiTeams::Own;
  return m;
}

std::string frames_line(render::gpu::PresentMode mode, u32 match_cap, u32 menu_cap) {
  auto cap = [](u32 c) { return c == 0 ? std::string("uncapped") : fmt::format("at most {} a second", c); };
  return fmt::format("frames: present mode {}; a match {}; the menus and the lobby {}",
                     render::gpu::present_mode_name(mode), cap(match_cap), cap(menu_cap));
}

// ---- outside services

bool automated_run(const Options& o) { return o.capture || o.window_shot || o.headless; }

bool board_fetch_allowed(const Options& o) {
  const bool off = env_is_one("WQ_NO_BOARD");
  const bool staged = o.capture || o.capture_lobby || o.capture_front || o.capture_screen || o.capture_mode ||
                      o.headless || o.window_shot || o.board_file || o.board_state;
  return !staged && !off;
}

std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !is_utf8(v)) return std::nullopt;
  return std::string(v);
}

namespace {

std::optional<std::string> trimmed_not_empty(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view t = trim(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

}  // namespace

std::optional<std::string> update_address_from_options(const Options& o, const std::optional<std::string>& setting) {
  if (auto given = platform::update_address(o.update_url, env_text("WQ_UPDATE_URL"))) return given;
  if (automated_run(o) || o.playtest) return std::nullopt;
  return trimmed_not_empty(setting);
}

}  // namespace wq::app
