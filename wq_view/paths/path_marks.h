#pragma once
// The building paths in the world: the models on Defense Posts and SAM
// Launchers, the Battery's turning gun, works and tarp marks, reach bands, the
// lamp of a burning fuse, gold hints on buildings that can take a path now,
// flashes of one kind of building, and the short-lived marks the tick's path
// events leave (mine blasts, fuses put out, cut cables and trenches, flak, the
// posts' and coast batteries' shots, value labels). The events are taken in by
// `note_mark_events`; `draw_path_marks` turns the match's pick map and these
// records into instances once per frame, with the screen tags the labels use.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_sim/event.h"
#include "wq_sim/kinds.h"
#include "wq_view/shots/shot_records.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::view {

// Positions are map units (a tile's centre is column + 0.5, row + 0.5); `born`
// is the view's frame clock in seconds, `tick` the match's tick at birth.
struct MineBlast {
  f32 x = 0, z = 0;
  f64 lost = 0;  // the troops the attack lost, handed to the cue
  f32 born = 0;
  u32 tick = 0;
  u8 relation = 2;  // 0 the viewer's mined land, 1 the viewer attacked, 2 neither
};
struct FuseMark {
  f32 x = 0, z = 0;
  f32 born = 0;
  u32 tick = 0;
};
struct CutMark {
  std::vector<std::pair<f32, f32>> points;
  f32 born = 0;
  u32 tick = 0;
};
struct FlakBurst {
  f32 x = 0, z = 0;
  f32 born = 0;
  u32 tick = 0;
  u32 seed = 0;
};
struct CoastShot {
  u32 from = 0, to = 0;  // the battery's tile and the tile it fired at
  f32 born = 0;
  u32 tick = 0;
};
struct MarkLabel {
  u32 kind = 0, detail = 0;
  f64 value = 0;
  f32 x = 0, z = 0;
  f32 born = 0;
  u32 tick = 0;
  u8 relation = 2;  // 0 the viewer's own side, 1 the viewer on the other side, 2 neither
};
struct KindFlash {
  bool stamped = false;  // its start is fixed by the first pass that sees it
  f32 start = 0;
  u32 start_tick = 0;
  f32 delay = 0;  // seconds, at least 0
  u16 realm = 0;
  sim::UnitKind kind = sim::UnitKind::City;
};
struct PickMark {
  bool timer = false;  // the fuse lamp is drawn: the countdown and share mean something
  u32 countdown = 0;   // whole seconds left
  f32 share = 0;       // of the fuse still to burn, 0..1
  u32 tile = 0;
  f32 x = 0, z = 0;
  u16 owner = 0;
  sim::PickKind kind = sim::PickKind::Bastion;
  friend bool operator==(const PickMark&, const PickMark&) = default;
};
// Label kinds: 0 a post's damage, 3 sheltered, 4 cracked, 5 mended, 6 an
// airlift cut, 7 a coast battery's shot, 8 troops delivered, 9 salvaged; cue
// kinds add 1 a mine blast and 2 a fuse put out.
struct MarkCue {
  u32 kind = 0, detail = 0;
  f64 value = 0;
  f32 age = 0;
  f32 x = 0, z = 0;
  u8 relation = 2;
};
// An airport whose airlift plane the view shows away: from its launch until
// the view lets the flight go (41 ticks after its drop).
struct AwayPlane {
  u32 airport = 0;
  u32 since = 0;  // the tick of the launch
  u32 until = 0;  // the tick from which the plane is home again
  friend bool operator==(const AwayPlane&, const AwayPlane&) = default;
};
// A Battery's gun: where it wants to point, where it points, and when it last looked.
struct GunAim {
  f32 target = 0, shown = 0;
  u32 tick = 0;
};

struct EventMarks {
  std::vector<MineBlast> mine_blasts;
  std::vector<FuseMark> fuse_marks;
  std::vector<CutMark> cuts;
  std::vector<PostShell> post_shells;  // the newest 96
  std::vector<FlakBurst> flak_bursts;
  std::vector<CoastShot> coast_shots;  // the newest 96
  std::vector<MarkLabel> labels;
  std::vector<KindFlash> kind_flashes;
  std::vector<u32> flashed_tiles;                     // this frame's
  std::vector<PickMark> path_tags;                     // this frame's
  std::vector<MarkCue> cues;                          // this frame's
  std::optional<u32> hover;                           // the tile under the pointer
  std::map<u32, GunAim> aims;                         // by the post's tile
  std::map<u32, std::pair<f32, u32>> fresh_defences;  // the viewer's new posts and SAMs: (seconds, tick) built
  std::map<u16, AwayPlane> away_planes;               // the overlays': each realm's airlift plane out, by realm
  bool clock_started = false;
  f32 last_seconds = 0;
  u32 last_tick = 0;
  u32 aim_refreshes = 0;
  u64 late_instances = 0;   // appended by the other path layers in the last pass
  u64 instances_drawn = 0;  // appended by the whole last pass
};

inline constexpr usize MARK_SHOTS_KEPT = 96;

// What the instance builder hands in every frame.
struct PathMarkFrame {
  std::optional<u32> selected;  // the unit whose card is open (by id)
  std::function<f32(f32, f32)> ground;
  std::optional<u16> viewer;
  f32 unit_scale = 1;   // S
  f32 far_fade = 0;     // the models fade out as this goes from 0.5 to 1
  f32 stroke = 1;       // W: the width unit of bands and rings
  f32 thin_stroke = 1;  // the width of faint bands
  f32 now = 0;          // the frame clock, seconds
  f32 tick_share = 0;   // of the next tick already gone
  bool detailed = false;
  bool real_time = false;  // marks age by the clock, else by ticks
  bool show_all_reach = false;
};
// The same frame as the pick marks of the building paths take it.
using PickView = PathMarkFrame;

// The overlays' own intake of the tick's events into their fields of the
// marks: an airlift that takes off marks its airport's plane away until 41
// ticks after its drop (as long as the airlift drawing shows the flight); one
// that comes home before its drop brings the plane back at once. Marks whose
// time is over go, and so do all of them when the tick went back.
void note_overlay_events(EventMarks& marks, const sim::Match& match, std::span<const sim::Event> events, f32 now,
                         std::optional<u16> viewer);
// The airport's airlift plane is away in the view's own marks.
bool plane_away_in_view(const EventMarks& marks, u32 airport);

// Takes the tick's events into the marks (the overlays' intake first): new defences of the viewer, labels,
// mine blasts, fuses put out, cuts, the posts' shells (turning the Battery to
// its shot at once), flak bursts of Flak SAMs and the coast batteries' shots.
void note_mark_events(EventMarks& marks, const sim::Match& match, std::span<const sim::Event> events, f32 now,
                      std::optional<u16> viewer);

// Pushes a flash of every building of the kind of the realm, after `delay` seconds.
void queue_kind_flash(EventMarks& marks, u16 realm, sim::UnitKind kind, f32 delay);

// One frame of the building paths' marks, with the other path layers (models,
// cables, shots) in their place; rebuilds the tags, cues and flashed tiles.
void draw_path_marks(EventMarks& marks, const sim::Match& match, const PathMarkFrame& frame,
                     std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

// The realm's building of the kind that should take a path next: of its live,
// finished buildings of the kind without a path (a post: not a camp on
// trial), the highest level (ties to the lower tile). Before the research
// for the kind's paths, only those that could take the culture's own path of
// the kind but for the gold; none when the culture has no such path.
std::optional<u32> pick_hint_site(const sim::Match& match, u16 realm, sim::UnitKind kind);

// How ready a SAM Launcher is, 0 to 1: 1 with its full load (or when it is no
// plain structure); else the share done of the reload that ends soonest (its
// hold counting as a reload still running).
f32 sam_readiness(const sim::Match& match, const sim::Unit& sam);

}  // namespace wq::view
