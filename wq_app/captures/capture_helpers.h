#pragma once
// Small questions that the capture run and its staged scenes ask of a match:
// which realm leads a live attack to follow, the largest research factor of a
// list of projects; and the capture's small services: a fighter wing put into
// the match, the view's line widths for the capture's size, the instance line,
// the holdings text, the labelled shot names, the mending spot of a hull and
// the update banner's press.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_render/camera.h"
#include "wq_sim/game/match.h"

namespace wq::view {
struct View;
}
namespace wq::hud {
struct Hud;
}
namespace wq::audio {
struct SoundMixer;
}

namespace wq::app {

// The first (realm, attack id) of an unfinished attack with at least 1.0 troops
// on a realm other than Nobody, led by `realm` when given, else by the first
// seated, living realm of the stretch that leads one; none when none does.
std::optional<std::pair<u16, u32>> first_live_push(const sim::Match& match, std::optional<u16> realm,
                                                    std::span<const sim::Realm> stretch);

// The camera shots of a chapter's cutscene as the window and the capture run
// step them. A distance is the whole map's framing distance or a given one.
struct CutsceneDistance {
  bool whole_map = false;
  f32 distance = 0;
};
struct CutsceneShot {
  bool no_camera = false;
  f32 seconds = 0;
  std::optional<CutsceneDistance> from;  // none: the shot leaves the camera alone
  CutsceneDistance to;
};
struct CutsceneState {
  std::vector<CutsceneShot> shots;
  usize current = 0;
  f64 elapsed = 0;  // seconds into the current shot
  f32 x = 0, z = 0;  // the point the shots look at
};

// Moves the camera along the current shot: onto the shots' point at the
// ground height there, yaw 0, its distance eased (smoothstep) from the shot's
// start to its end over the shot's length. False, the camera left alone, for
// a shot without a camera or a start, or no current shot.
bool cutscene_camera(render::Camera& camera, const std::function<render::Vec3(f32, f32)>& ground, f32 map_width,
                     f32 map_height, const CutsceneState& state);

// A fraction: numerator over denominator.
struct Fraction {
  u64 num = 1;
  u64 den = 1;
  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The largest of `start` and the factors of the projects: 9/10 for project 4,
// 3/1 for project 6 when `byte` is 4 or 9, 1/1 for every other. Fractions are
// compared by cross-multiplication.
Fraction largest_research_factor(std::span<const u8> projects, u8 byte, Fraction start);

// A fighter wing appended to the match for a staged air scene: on the tile under
// the start point (tile 0 off the map), at home on the realm's first live
// Airport, else its start tile, else its own tile; 600 ticks aloft. Its slot
// and a copy of its state.
std::pair<u32, sim::UnitData::Fighter> stage_flight(sim::Match& match, u16 realm, f64 x, f64 z, u32 count,
                                                    sim::FighterJob mission, f64 to_x, f64 to_z);

// The view's line widths and flags for the capture's size: with the touch
// layout (`--touch`, a page that follows the interface size and fewer than 1000
// points) u × 3s and u × s with s = max(d × the size factor, 0.75), else u ×
// 2.5 and u, u being the camera's world units a pixel; the leader marks'
// figure 0.1, the Budget flag and the touch flag.
void view_render_scale(view::View& view, const render::Camera& camera, const Options& options, game::GpuTier tier);

// "instances: {} drawn, {} structure discs, {} for the picks, anti-aliasing {},
// models {}" of the view's last prepared frame.
std::string instance_line(const view::View& view);

// A collection's name and how many entries it holds.
using CountedName = std::pair<std::string, u64>;
// The HUD's collections with their counts.
std::vector<CountedName> hud_holdings(const hud::Hud& hud);
// The sound mixer's collections with their counts, appended to `entries`.
void mixer_holdings(const audio::SoundMixer& mixer, std::vector<CountedName>& entries);
// Each entry as "{} {}" (name, count), joined with ", "; empty for no entry.
std::string join_counted_names(std::span<const CountedName> entries);
// Every collection of the view, the HUD and the sound mixer with its count, as
// "NAME COUNT" joined with ", ".
std::string holdings_text(const view::View& view, const hud::Hud& hud, const audio::SoundMixer& mixer);

// The quiet spot by one of the realm's cities (nearest the tile first) where a
// mending hull stands: 12 tiles off in one of eight directions (east first), on
// the realm's land, with no front tile of an attack on the realm and no tile of
// a realm it attacks within 30 tiles; none when no city offers one.
std::optional<u32> mend_site(const sim::Match& match, u16 realm, u32 tile);

// The update banner's Update now, pressed once the capture is written: its
// line. Nothing is pressed without a banner, over the phone's drawn download
// or where the banner offers Download (no installation's launcher); else the
// launcher takes the banner's version ("started Velmora.exe for Velmora {};
// the game quits"), or the banner shows "Could not start the update.".
std::string press_update_now(hud::Hud& hud);

}  // namespace wq::app
