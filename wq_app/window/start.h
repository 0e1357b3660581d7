#pragma once
// The windowed game's start state, as rules the window's creation applies once:
// the window's size and full screen, the tier in force, the frame cap, the
// graphics choices, the first screen's match choices, and the addresses of the
// outside services. Each rule is a function of what it reads, so that the window
// and the tests apply the same rule.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wq_app/cli/options.h"
#include "wq_app/settings/graphics.h"
#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/window/quality/tier.h"
#include "wq_game/setup/match_setup.h"
#include "wq_render/gpu/surface.h"

namespace wq::app {

// ---- the window

// The window's inner size in pixels: `--size`, or with `--phone` the phone's pixels
// shrunk (never grown) to fit 90 % of the monitor's width and 85 % of its height.
// `monitor` is the full rectangle's size of the primary monitor, none when the
// system lists no monitor.
std::pair<u32, u32> window_size(const Options& options, std::optional<std::pair<u32, u32>> monitor);
// The line that says why a `--phone` window is smaller than the phone's pixels
// (the monitor is too small for them); none when the window takes them whole.
std::optional<std::string> phone_fit_note(const Options& options, std::optional<std::pair<u32, u32>> monitor);

// The window's least inner size in points: none with `--phone`; 960 x 540, or
// the size `--size` asked for where it is smaller, so a narrow window can be
// opened on purpose (the home page's narrow form needs one under 900 points).
std::optional<std::pair<u32, u32>> window_min_size(const Options& options);

// The phone's size in pixels: round(W x D) by round(H x D), saturated.
std::pair<u32, u32> phone_pixels(const PhoneScreen& phone);

// With `--phone`, the window's pixels per point: the phone's dp scale kept when the
// window was shrunk to fit.
f32 phone_pixels_per_point(u32 inner_width, const PhoneScreen& phone);
// The pixels per point a phone draws its own screen with (offscreen, where no
// window shrinks it): min(max(D, 1), max(1, min(round(W × D) / 1280,
// round(H × D) / 720))).
f32 phone_pixel_scale(const PhoneScreen& phone);

// Whether the window opens in full screen: the settings want it (or there are
// none), and no option of a test, a demo, a capture or a windowed run is given.
bool opens_full_screen(const Options& options, const std::optional<GraphicsSettings>& settings);

// The surface's format: the first sRGB format offered, else the first offered.
render::gpu::TextureFormat surface_format(const render::gpu::SurfaceCapabilities& caps);

// ---- the start state

// The tier in force: the detected one, or the settings' Mobile or Budget when the
// machine was detected as one of those and `--machine` was not given (then the
// line "tier: {} (chosen in Settings; the phone itself says {})" is logged).
struct TierInForce {
  game::GpuTier tier = game::GpuTier::Pc;
  game::GpuTier detected = game::GpuTier::Pc;
  std::string reason;
  std::optional<game::GpuTier> settings_tier;  // when it was used
};
TierInForce tier_in_force(const TierChoice& detected, const std::optional<GraphicsSettings>& settings,
                          bool machine_given);

// The frame cap: 60 on Mobile, 30 on Budget, `--fps` on the PC tiers; the
// settings' cap replaces that default; a given `--fps` wins.
u32 start_frame_cap(game::GpuTier tier, const std::optional<GraphicsSettings>& settings, const Options& options);

struct StartGraphics {
  game::GraphicsChoices choices;
  game::QualityChoice quality = game::QualityChoice::Auto;
};
// The quality choice and the graphics choices from the tier's preset (without
// settings, or with `--quality`) or from the settings, then the run-only options
// (`--render-scale`, `--ground-detail`, `--ground-shading`, `--blit`,
// `--full-surface`), with the frame cap. On a `software` rasteriser the preset's
// scale, ground detail, shading and blit are the Budget tier's (0.5, coarse,
// budget, one tap) whatever the tier.
StartGraphics start_graphics(game::GpuTier tier, const std::optional<GraphicsSettings>& settings,
                             const Options& options, u32 frame_cap, bool software = false);

// An adapter that draws on the processor: its name holds "llvmpipe".
bool software_rasteriser(std::string_view adapter_name);

// The first screen's match choices, from the lobby state (none when the command
// line chose the match) and the command line. `lobby_again` is the second read of
// `lobby.json` for cultures, the deal of three and (without a lobby state) the
// culture.
game::MatchChoices match_choices(const Options& options, const std::optional<LobbyPrefs>& lobby,
                                 const LobbyPrefs& lobby_again);

// "frames: present mode {}; a match {}; the menus and the lobby {}".
std::string frames_line(render::gpu::PresentMode mode, u32 match_cap, u32 menu_cap);

// ---- outside services

// A run with `--capture`, `--window-shot` or `--headless`.
bool automated_run(const Options& options);

// Whether the window may fetch the leaderboard: never in a capture, a headless
// run, a window shot or with a staged board; never with WQ_NO_BOARD exactly "1".
bool board_fetch_allowed(const Options& options);

// The update check's address: `--update-url`, else WQ_UPDATE_URL (each trimmed,
// empty counting as not set), else, in a run that saves no picture and is neither
// headless nor a playtest, the player's own from the settings (`setting`). None when none
// gives one: there is no built-in update website, so then no check is made.
std::optional<std::string> update_address_from_options(const Options& options, const std::optional<std::string>& setting);
// An environment variable that is set and valid text; none otherwise.
std::optional<std::string> env_text(const char* name);

}  // namespace wq::app
