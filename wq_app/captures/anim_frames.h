#pragma once
// The animation strip after a capture's closing line: `--anim N` plays the
// match on and writes FILE_f1.png, FILE_f2.png and so on, each a run of ticks
// (or a share of one, with `--anim-split`) after the one before, with the
// interface when the capture drew it. A staged warning shot is followed frame
// by frame, a real Bomber Wing sortie must end in a shoot-down or a hit that
// did something, and the staged Wanderburgs report on every frame. The strip
// ends with its frame profile.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_view/view.h"

namespace wq::ui {
class Context;
class GuiRenderer;
}  // namespace wq::ui

namespace wq::app {

struct CaptureFrameInputs;

// The view time the capture's own frame was drawn at; the strip's frames follow it.
inline constexpr f32 ANIM_VIEW_BASE = 5.0f;
// The most ticks a frame of the warning shot waits for its moment.
inline constexpr u32 WARNING_FRAME_TICKS = 400;

// The strip's settings: its frames (`--anim`, else 60 for the drop sheet of
// `--picks-demo`), the ticks a run plays, the frames drawn for each run and the
// view seconds between frames.
struct AnimSettings {
  u32 frames = 0;
  u32 ticks = 1;
  u32 split = 1;
  f32 step = 0.15f;
  friend bool operator==(const AnimSettings&, const AnimSettings&) = default;
};
AnimSettings anim_settings(const Options& options);

// Frame `number` (from 1) of the strip: its place in its run of ticks, its view
// time, the ticks played before it (none for the later frames of a run) and the
// share of the way to the next tick it is drawn at.
struct AnimFrame {
  u32 sub = 0;
  f32 view_time = ANIM_VIEW_BASE;
  u32 ticks = 0;
  f32 fraction = 1;
  friend bool operator==(const AnimFrame&, const AnimFrame&) = default;
};
AnimFrame anim_frame(const AnimSettings& settings, u32 number);
// The time since the main frame of tick `j` (from 1) of frame `number`'s run:
// ((number − 1) + j / ticks) × step.
f32 anim_tick_clock(const AnimSettings& settings, u32 number, u32 j);

// What a real Bomber Wing must be seen doing in the strip: shot down
// ("bomber-down") or striking ("bomber-sortie").
enum class RealWingCheck : u8 { ShootDown, Impact };
std::optional<RealWingCheck> real_wing_check_kind(std::string_view state);
// The earliest tick a realm's air strike is due at, of those under way.
std::optional<u32> earliest_due(const std::map<u16, sim::AirStrikeState>& strikes);
// One tick's events scanned for the check: "real Wing shoot-down t{}: {}" or
// "real Wing impact t{}: {}" for each, which sets `seen`; an impact that killed,
// levelled and destroyed nothing ends the run with "capture requires a
// consequential real hit".
Result<void> scan_real_wing(RealWingCheck kind, std::span<const sim::Event> events, u32 tick, bool& seen,
                            const std::function<void(std::string_view)>& say);
// After the strip: with an arrival tick reached and no outcome seen, "required
// real Wing outcome did not occur".
Result<void> real_wing_outcome(std::optional<u32> arrival, u32 tick, bool seen);

// "hull {} of {}: plating {:.1}%, {}, cold until t{}, fuse {}" for each live
// Wanderburg that is not in its yard, in unit order.
std::vector<std::string> hull_fate_lines(const sim::Match& match);
// The walk of every marching Wanderburg at the share of the tick, over the
// view's ground at its model scale.
std::vector<std::string> route_walk_lines(const view::View& view, const sim::Match& match, f32 fraction);
// The Wanderburgs' status (their aim and what it holds) at the share of the tick.
std::vector<std::string> wanderburg_status_lines(const view::View& view, const sim::Match& match, f32 fraction);
// The lines a frame of the strip reports, each led by the tick counter: the
// marching hulls' walk at the frame's share of the tick, the laser's toll,
// the Wanderburgs' aim, the feed's new news of flattened and downgraded
// buildings (remembered in `printed`), the spearhead's and the breach's tallies and the hulls'
// fates, as the options ask.
std::vector<std::string> anim_frame_lines(const CaptureWorld& world, const Options& options, f32 fraction,
                                          std::set<std::string>& printed);

// The interface the capture drew, for the frames to draw it again.
struct AnimInterface {
  CaptureFrameInputs* inputs = nullptr;
  ui::Context* gui = nullptr;
  ui::GuiRenderer* painter = nullptr;
  f32 pixels_per_point = 1;
};
// The strip of the capture at `path`, with its closing lines; nothing without
// frames. A frame that cannot be written ends it with its error (the frames
// before stay), as do the real Wing checks.
Result<void> write_anim_strip(CaptureWorld& world, const Options& options, const std::filesystem::path& path,
                              const AnimInterface* interface);

}  // namespace wq::app
