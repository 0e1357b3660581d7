#pragma once
// What the HUD frame may read of this frame, built by the draw pass on the
// stack: the match, the selection, the view's lists and the camera's footprint.
// The frame and every panel read it and never change it; its lists are borrowed.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::view {
struct StartView;
struct NeighbourMarks;
}

namespace wq::hud {

struct StartPins;
struct CultureMark;  // wq_hud/panels/culture_chips.h

// The minimap's RGBA picture and its generation.
struct MinimapPicture {
  std::span<const u8> pixels;
  u64 width = 0;
  u64 height = 0;
  u64 generation = 0;
};

// A map point on the front between an attacker and its target.
struct FrontPoint {
  u16 attacker = 0;
  u16 target = 0;
  f32 x = 0, y = 0;
  friend bool operator==(const FrontPoint&, const FrontPoint&) = default;
};
// How an attack is going: "STALLED", "STEADY" or "FAST".
struct PaceWord {
  u32 attack = 0;
  std::string_view word;
};

// A realm's label point on the screen (the chosen start tile in the start phase).
struct RealmAnchor {
  f32 x = 0;
  u16 realm = 0;
  f32 y = 0;
};
// The troop label of one front: its troops at its place on the screen.
struct FrontLabel {
  f64 troops = 0;
  f32 x = 0, y = 0;
  u16 attacker = 0, target = 0;
  bool retreating = false;  // the attack on that target is pulling back
};
struct CountdownMark {
  f32 kind = 0;  // not read by the overlay
  f32 seconds = 0;
  f32 x = 0, y = 0;
};
// An aimed laser satellite on the screen: the ticks until it fires, where its
// aim lies (screen points) and its owner.
struct LaserAim {
  u32 ticks = 0;
  f32 x = 0;
  u32 owner = 0;
  f32 y = 0;
};
// A pointer at a realm: a screen point, the realm it points at and the
// direction it points in (radians, screen axes).
struct RealmPointer {
  f32 x = 0, y = 0;
  u16 realm = 0;
  f32 angle = 0;
};
struct CaptionMark {
  f32 x = 0, y = 0;
  f32 age = 0;  // seconds
  u8 flag = 0;
};
// A number rising where gold or troops were won or lost; `age` runs 0 to 1.
struct WorldFloater {
  f64 value = 0;
  f32 x = 0, y = 0;
  f32 age = 0;
};
struct LossBox {
  f64 value = 0;
  f32 x = 0, y = 0;
  u16 realm = 0;
  f32 opacity = 1;
};
// A warship on the screen: its unit slot, health (0..1) and the point its bar sits 11 above.
struct ShipMark {
  u32 slot = 0;
  f32 health = 0;
  f32 x = 0, y = 0;
};
// A building with a path, placed on the screen by the view.
struct PickMarker {
  u32 fuse_lit = 0;   // non-zero while its charge burns down
  u32 secs_left = 0;  // whole seconds until it blows
  u32 tile = 0;
  ui::Pos2 at;
  u16 owner = 0;
  u8 pick = 0;  // the `sim::PickKind`
};
// What a path just did, at its place on the screen, with its age in seconds.
struct PickFloater {
  u32 kind = 0;
  u32 value = 0;
  f64 amount = 0;
  f32 age = 0;
  f32 x = 0, y = 0;
  u8 tone = 2;  // 0 good, 1 bad, else neutral
};

// A realm's buildings of one kind pulsing on the map from a HUD time on.
struct BuildingBlink {
  f32 start = 0;
  u16 realm = 0;
  u8 kind = 0;  // a `UnitKind` number
  friend bool operator==(const BuildingBlink&, const BuildingBlink&) = default;
};
// A unit or structure on the screen, as the view places it for its map tag.
struct UnitMark {
  f32 progress_shown = 0;  // non-zero: the next level's building bar shows
  f32 progress = 0;        // 0..1 of the building time passed
  u32 slot = 0;            // at or past the unit list's end: the unit is gone
  u32 level = 0;           // a stronghold's pips to fill
  f32 x = 0, y = 0;
  u16 owner = 0;
  bool quiet = true;  // false while the structure is being built
};
// A Wanderburg on the screen with what its tag shows.
struct WanderburgMark {
  u32 scuttling = 0;        // 1 with a scuttle tick set
  u32 scuttle_seconds = 0;  // to that tick, rounded up
  std::optional<std::string_view> state_text;  // "ASSEMBLING" or "REFITTING"
  u32 state_ticks = 0;                         // to the later hold tick
  u32 slot = 0;
  f32 health = 0;  // over its full health
  f32 x = 0, y = 0;
  u16 owner = 0;
  bool guns_cold = false;
  i8 trend = 0;  // -1 damaged, +1 repairing
};
// A leader on the screen with its safety.
struct LeaderMark {
  u32 slot = 0;
  f32 safety = 1;         // nearest threat within 30 tiles over 30; 1 with none
  u32 safe_ticks = 0;     // to the end of its protection
  u32 threat_tiles = 0;   // 30, 20, 10 or 0
  f32 x = 0, y = 0;
  u16 owner = 0;
  bool sister = false;
  bool in_bunker = false;
};

// A group of warheads in flight by one launcher, placed on the screen.
struct NukeTag {
  u32 count = 0;  // warheads in the group
  f32 eta = 0;    // the earliest arrival, seconds
  std::pair<f32, f32> target_point{0, 0};
  u16 launcher = 0;
  u8 at_us = 0;  // aimed at the viewer's side
  u8 near = 0;
  std::pair<f32, f32> screen_point{0, 0};
};

// A boxed tag over something in flight or in trouble, placed on the screen.
struct WorldTag {
  struct Landing {
    f64 troops = 0;
    u32 ticks_left = 0;
    u32 flight_ticks = 0;
  };
  struct Hub {};
  struct Floating {
    std::string text;
    f32 age = 0, life = 1;
    u8 role = 0;  // 1: the colours of the two realms swap
  };
  struct Alert {
    std::string text;
  };
  struct Troops {
    bool landing_known = false;
    u32 ticks_left = 0;
    bool cut_shown = false;
    u32 cut = 0;  // percent
    f64 troops = 0;
  };
  std::variant<Landing, Hub, Floating, Alert, Troops> kind;
  f32 x = 0, y = 0;  // the anchor on the screen
  f32 radius = 0;    // of the marker under it
  i16 realm_a = 0;   // the owner
  i16 realm_b = 0;   // the realm it is aimed at
};

// The running lesson's place of the map as the window projects it: a circle on
// the screen, in points.
struct LessonWorldSpot {
  ui::Pos2 centre;
  f32 radius = 0;
  friend bool operator==(const LessonWorldSpot&, const LessonWorldSpot&) = default;
};

// What the screen of a jammed realm shows: its name, how far the veil has come
// (0 until the last 100 ticks of the jam, then evenly up to 1 at its end), and
// whether the realm is Greek.
struct JamVeil {
  std::string name;
  f32 fraction = 0;
  bool greek = false;
  friend bool operator==(const JamVeil&, const JamVeil&) = default;
};

struct HudInput {
  std::optional<u32> selected_unit;  // slot of the selected unit or structure
  const sim::Match* match = nullptr;
  std::span<const u32> selected_ships;  // unit ids of the selected warships
  std::span<const TourStageMarker> tour_markers;
  std::optional<MinimapPicture> minimap;
  std::pair<f32, f32> camera_offset{0, 0};
  std::optional<ui::Rect> drag_box;
  std::array<std::pair<f32, f32>, 4> view_footprint{};  // all zero: none
  std::optional<std::pair<f32, f32>> marked_point;     // a point marked on the minimap, in tiles
  std::optional<std::pair<f32, f32>> local_anchor;
  std::optional<u16> local_realm;
  std::optional<u16> highlighted_realm;  // the realm whose card is open
  f32 anim_time = 0;  // the HUD clock (seconds since the window opened)
  std::optional<JamVeil> jam_veil;  // the local realm's, while it is jammed
  f32 camera_distance = 0;
  std::optional<LessonWorldSpot> lesson_world_spot;
  bool replay_playing = false;
  bool replay_available = false;  // a replay of this match can be watched
  // The touch bar's top strip (Menu, Realms, Research) stays away this frame:
  // while a replay plays its bar takes the top centre.
  bool hide_touch_strip = false;
  const view::StartView* start_view = nullptr;  // the spawn phase's start layout, while it shows
  std::span<const FrontPoint> front_points;
  std::span<const PaceWord> attack_pace_words;
  // Where two realms meet, for an ordered pair (a realm, the local realm): a world point (x, z).
  struct RealmPairPoint {
    u16 realm = 0;
    u16 local = 0;
    std::pair<f32, f32> point{0, 0};
  };
  std::span<const RealmPairPoint> realm_pair_points;
  // The marks over the map, projected and culled by the view.
  std::span<const RealmAnchor> realm_anchors;
  std::span<const FrontLabel> front_labels;
  std::span<const CountdownMark> countdown_marks;
  std::span<const CaptionMark> caption_marks;
  std::span<const LaserAim> laser_aims;
  std::span<const RealmPointer> realm_pointers;
  std::span<const WorldFloater> gain_floaters, loss_floaters;
  std::span<const LossBox> loss_boxes;
  std::span<const ShipMark> ship_marks;  // the warships on the screen, for their health bars
  std::span<const PickMarker> pick_markers;
  std::span<const PickFloater> pick_floaters;
  std::span<const UnitMark> unit_marks;
  std::span<const BuildingBlink> building_blinks;
  std::span<const WanderburgMark> wanderburg_marks;
  std::span<const LeaderMark> leader_marks;
  std::span<const u32> marked_tiles;  // tiles whose foreign units name their kind
  std::span<const WorldTag> world_tags;  // planes, hubs, troops, floating texts and alerts
  std::span<const NukeTag> nuke_tags;    // the warheads in flight by launcher
  const StartPins* start_pins = nullptr;  // the dealt starts' pins, while they show
  // The culture marks over the world this frame (the culture effects layer's).
  std::span<const CultureMark> culture_marks;
  const view::NeighbourMarks* neighbour_marks = nullptr;  // the neighbours' labels and arrows on the screen
  // The beam notice over the whole screen while it runs: whose name it calls out
  // and how far it has come (0 to 1).
  struct BeamNotice {
    std::string name;
    f32 progress = 0;
    bool shown = false;
  };
  std::optional<BeamNotice> beam_notice;
  // Online (orders take time to reach the match): the picks of the local
  // realm's path orders sent and not yet applied by a turn.
  bool online_match = false;
  std::span<const u8> picks_in_flight;
  // A test's record of the frame's steps, in the order they ran ("1" to "31", "18b").
  std::vector<std::string_view>* step_log = nullptr;
};

// The drag box of two pointer points: each coordinate the lesser or greater of
// the two (a NaN coordinate takes the second point's); none without both points.
std::optional<ui::Rect> drag_box_of(std::optional<ui::Pos2> a, std::optional<ui::Pos2> b);

}  // namespace wq::hud
