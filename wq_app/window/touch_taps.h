#pragma once
// The touch layout's fingers on the world: the frame's gestures from the
// recogniser (taps, the held press, pans, pinches, the two-finger tap that
// zooms out, the reticle drag, the box round warships) turned into the same
// camera moves, clicks and selections as the mouse's, and a tap on the map
// decided in its fixed order: the phone sheet put away, the match's refusal,
// the target tag, a second tap that sends the armed target, a double-tap zoom,
// else an aim, a pick or an order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::app {

struct WindowState;

// What the tap handler found, step by step; the first that takes the tap ends it.
enum class MapTapStep : u8 {
  Ignored,       // taps blocked, or no match
  SheetAway,     // a phone sheet was open
  Refused,       // the match is paused or waits for its start
  TagStrip,      // the tag's AIR strip took it (nothing to do, a message or an order)
  TagAttackRow,  // the attack tag: its row opened or shut
  TagCard,       // the realm tag: that realm's card
  TagOther,      // a tag of another kind
  SendArmed,     // the second tap on the armed target
  Zoom,          // a double tap nothing else used
  World,         // a tap on the world
};

// The facts the decision reads, gathered by the window.
struct MapTapFacts {
  bool blocked = false;
  bool sheet_open = false;
  bool refused = false;
  bool strip_hit = false;  // the AIR strip under the tap
  bool on_tag = false;     // the touch layout, a visible tag whose rectangle holds the tap
  u8 tag_kind = 0;         // 0 the realm tag, 1 the attack tag
  std::optional<std::string> tag_realm;  // the realm tag's realm, by name
  bool row_open = false;                 // the attack row's state before the tap
  bool armed_target_near = false;        // not the cable, armed, within 40 × scale
  bool double_tap = false;
  bool handled_before = false;  // a tap of this frame was used already
};

struct MapTapDecision {
  MapTapStep step = MapTapStep::Ignored;
  std::vector<std::string> lines;  // the Info lines it writes, in order
};

// The handler's order of decisions, with the line each writes.
MapTapDecision map_tap_decision(const MapTapFacts& facts);

// The second tap reaches the armed target within 40 points (times the touch
// layout's scale).
bool second_tap_reaches(ui::Pos2 target, ui::Pos2 tap, f32 scale);

// What a tap on the map may change, taken before and after the click it makes:
// the selected unit (a slot), the HUD's notice (its time while one is shown),
// the orders waiting and the armed tool with its argument.
struct TapSnapshot {
  std::optional<u32> selected;
  std::optional<f32> notice_time;
  usize orders = 0;
  u8 tool = 0;
  u8 argument = 0;
};
TapSnapshot tap_snapshot(const WindowState& w);
// Whether the tap did something: orders were added; a unit is selected that
// was not before; the tool's kind changed, or the argument of the build or the
// bomb tool; a notice was set anew (its time changed), came or went.
bool tap_had_effect(const TapSnapshot& before, const TapSnapshot& after);

// How a tap on the world came out.
enum class WorldTapOutcome : u8 { Aimed, SentAtOnce, PickedArmedOrRefused, NothingToDo };
// "touch: tapped {label} ({armed kind}): ..." for the outcome.
std::string world_tap_log(std::string_view label, u8 armed_kind, WorldTapOutcome outcome);

// A tap (or the second of a double tap) on the map at a point in GUI points.
void handle_map_tap(WindowState& w, ui::Pos2 at, bool double_tap);

// The touch aim's screen point for the HUD (and the HUD's pointer), kept in step
// with the camera before the interface pass.
void touch_aim_upkeep(WindowState& w);

// After the interface pass: the recogniser's gestures of this frame, handled in
// order.
void apply_touch_gestures(WindowState& w);

}  // namespace wq::app
