#pragma once
// The nuke trace (`--capture FILE.png --nuke-trace WORD`): one warhead flown
// from a silo west of the framed spot onto it, the world drawn at 60 frames a
// second as the window draws it, offscreen; every frame logged as a line of a
// tab-separated table (FILE_trace.tsv) with the bomb, the blast, the camera's
// shake and, past a level-3 SAM of the target's realm, the SAM's missile; the
// frames round the launch and the impact written as FILE_fN.png. The staging
// of the warhead is shared with the salvo of the measured play.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}
namespace wq::view {
struct BombEntry;
}

namespace wq::app {

struct CaptureWorld;
struct Options;

// What the word asks for: past a SAM or not, whether the SAM is to hit, and
// the warhead. "atom" and any word not below is the plain atom.
//   "mirv": a MIRV; "atom-sam", "hydrogen-sam", "mirv-sam": past a SAM that
//   hits; "atom-sam-miss": past one that misses.
struct NukeTraceSpec {
  bool sam = false;
  bool want_hit = true;
  sim::NukeKind warhead = sim::NukeKind::Atom;
  friend bool operator==(const NukeTraceSpec&, const NukeTraceSpec&) = default;
};
NukeTraceSpec parse_nuke_trace_word(std::string_view word);

// Where a staged launch stands: status 0 without a SAM, 1 with one, 2 when the
// framed spot is off the map (nothing else set).
struct NukeStaging {
  u8 status = 0;
  u32 sam_tile = 0;
  u32 silo_tile = 0;
  u32 target_tile = 0;
  u16 attacker = 0;
  u16 target_realm = 0;
  sim::NukeKind warhead = sim::NukeKind::Atom;
  friend bool operator==(const NukeStaging&, const NukeStaging&) = default;
};
// The geometry for the framed tile (x, y): the target is the framed tile moved
// to land (for a MIRV or past a SAM, unowned land gives way to the owned land
// nearest it); its owner (realm 1 for nobody) the target realm; the attacker
// the lowest other realm that is no friend of it (the target realm itself
// when none is); the silo in the target's row 150 columns west for an Atom,
// 250 for a Hydrogen, 450 for a MIRV (column 2 at the least), moved to land.
// Past a SAM: the target realm's land nearest a point 20 columns west and 40
// rows south of the target (the target's column and 30 rows for a MIRV, the
// row at most height − 2) within 20 columns and rows of it.
NukeStaging stage_nuke_geometry(const sim::Match& match, i64 x, i64 y, const NukeTraceSpec& ask);
// Puts the staging into the match: the attacker's silo on its tile, the bomb
// on it launching 20 ticks from now, every SAM Launcher switched off when
// `sams_off`, and with a SAM the target realm's level-3 launcher on its tile
// (what stood there switched off). The launch tick.
u32 stage_nuke_launch(const NukeStaging& staging, sim::Match& match, bool sams_off);

// The salvo of the measured play round the tile (x, y): a MIRV past a SAM and
// an atom past a SAM at it, atoms at (x + 40, y + 30) and (x − 30, y − 40),
// each launched when its spot lies on the map, no SAM switched off. How many
// were launched.
u32 perf_nuke_salvo(sim::Match& match, i64 x, i64 y);

// The view's bombs by unit id, at their positions.
std::map<u32, render::Vec3> bomb_positions_by_id(std::span<const view::BombEntry> bombs);

// The frames of a trace: at most 2400 (40 seconds at 60 a second).
inline constexpr u32 NUKE_TRACE_FRAMES = 2400;

// What one played frame showed, for the rules of which frames are written
// and when the run stops.
struct TraceFrameFacts {
  f32 t = 0;          // seconds since the first frame
  u32 tick = 0;       // the match's tick
  bool on_target = false;  // the camera is the target's
  std::optional<f32> way;  // the tracked bomb's share of the way from the silo to the target
  bool blast = false;      // the view holds a blast
  bool sam_shown = false;  // the SAM's missile is in the air
  std::optional<f32> sam_burst;  // when the SAM's missile burst
  bool split = false;      // the MIRV has split
};
// The moments the run met so far, each the first time it was seen.
struct TraceMoments {
  std::optional<f32> impact, split, sam_seen, sam_burst;
  friend bool operator==(const TraceMoments&, const TraceMoments&) = default;
};
void note_trace_moments(TraceMoments& moments, const TraceFrameFacts& facts);
// Whether frame i is written as a picture.
bool nuke_trace_frame_written(const NukeTraceSpec& ask, u32 launch_tick, const TraceMoments& moments,
                              const TraceFrameFacts& facts, u32 frame);
// Whether the run has shown enough at the time t: 2.5 s after the impact;
// past a SAM that is to hit 3.2 s after its missile burst; for "mirv-sam" 3 s
// after the split.
bool nuke_trace_done(const NukeTraceSpec& ask, const TraceMoments& moments, f32 t);
// The frames played one after another (`play`), each written when the rule
// says so (`write`), until the run has shown enough or after the last frame:
// the number of frames played, or the first error.
Result<u32> run_trace_frames(const NukeTraceSpec& ask, u32 launch_tick,
                             const std::function<Result<TraceFrameFacts>(u32)>& play,
                             const std::function<Result<void>(u32)>& write);

// The run itself, on the framed world: the staging (the dice rolled past a
// SAM so that its first shot comes out as asked), its cameras and the
// interface with `--hud`, the frames, the table written at the end. Fails
// with "the framed spot is off the map", or with a frame's or the table's
// write error.
Result<void> run_nuke_trace(const Options& options, CaptureWorld& world, const std::filesystem::path& path);
// The trace's table beside the capture path: "{stem}_trace.tsv".
std::filesystem::path nuke_trace_table_path(const std::filesystem::path& path);

}  // namespace wq::app
