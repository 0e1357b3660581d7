#pragma once
// The scripted fingers of `--touch-demo` and `--touch-match`: a timed list of
// finger presses, moves and lifts at fixed or found points, direct actions,
// waits, log lines and review frames. The window runs the due steps once a
// frame, after the match advance and before the interface pass; the fingers go
// through the same touch queue as real touches, and the primary finger also
// drives the interface's pointer.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/input.h"

namespace wq::hud {
struct Hud;
}

namespace wq::app {

struct WindowState;

namespace script {

// The touch controls the HUD draws, as the runner names them.
enum class TouchButton : u8 {
  Cancel, Lock, GhostPick, Menu, Realms, Research, Orbit, Help, Home, Compass, ShipsTool, AllShips, CallBack,
  CallOff, CallOffAll, Retaliate, BoardMore, Minimap, StartNow, Pause, Speed, Strip, Standings, FeedGo, Goal,
  Build, Arms, Share, ShareDone, War, Tile, Commit, Hold, Patrol, SheetClose, Unfold, RealmGo, RealmRow, Muster,
  KeepExpanding, ChatField, ChatSend, Other,
};

// The HUD's anchors of the touch aim (the target tag, its row and the share chip).
enum class HudAnchorKey : u8 { Shot, ByLand, BySea, Commit, ShareChip, Preset, Slider, Less, More, Tag, AirFocus, Release, ShareOpen };

// A key's name as the log writes it, with its field where it has one: Shot(0),
// Preset(2), StartNow, Speed(1).
std::string touch_button_name(TouchButton button, u64 field);
std::string anchor_key_name(HudAnchorKey key, u64 field);

// The rectangle of a touch button drawn by the last interface pass (its field
// compared where the button has one); none when it was not drawn.
std::optional<ui::Rect> find_touch_button(const hud::Hud& hud, TouchButton button, u64 field);

// The kinds of step.
enum class Act : u8 {
  Begin, CameraHome, Finger, FingerBorder, FingerCardPath, CloseRing, FindCards, LogCard, SaveShot,
  FingerOpenLand, AimEnemyLand, FingerAim, FingerAnchor, FingerQuietLand, SlideRing, ArmCity, FingerButton, Back,
  ChooseResearch, OpenSettings, LogCamera, FingerSpawn, WaitPlaying, WaitGold, FingerDock, WaitDock,
  SlideRingFirst, PanFromTag, PinchFromTag, LogHud, QuickAttack,
};

inline constexpr u8 PRESS = 0, MOVE = 1, LIFT = 2;

// One step's action: its kind and the fields that kind reads (a finger's phase
// and id, a second finger, a fixed point, a fraction of a path, a wedge index,
// a text, a structure kind, an anchor key or button with its field, a switch).
struct TouchAction {
  Act kind = Act::Begin;
  u8 phase = PRESS;
  u64 finger = 0, second = 0;
  ui::Pos2 point;
  f32 fraction = 0;
  u64 index = 0;
  std::string_view text;
  u8 structure = 0;
  HudAnchorKey key = HudAnchorKey::Tag;
  TouchButton button = TouchButton::Cancel;
  u64 field = 0;
  bool on = false;  // QuickAttack: on or off; FingerOpenLand: the tap away from an open sheet
};

// A step: due `at` seconds after the script's time zero.
struct TouchStep {
  f64 at = 0;
  TouchAction action;
};

// The runner's state, kept by the window while `--touch-demo` or `--touch-match`
// is given; the steps are built again every frame, only this persists.
struct TouchScript {
  bool running = false;
  f64 time_zero = 0;  // window-clock seconds
  u64 cursor = 0;
  std::optional<std::filesystem::path> pending_shot;
  std::vector<std::pair<u64, std::optional<std::pair<f32, f32>>>> fingers_down;
  std::optional<ui::Pos2> border_target, open_land, spawn_point;
  std::optional<u32> aim_target, quiet_land;
  bool card_path = false;
  ui::Pos2 card_point, realm_point;
  std::optional<ui::Pos2> anchor_point;
  bool pan_armed = false;
  f32 pan_from[3] = {0, 0, 0};
  bool pinch_armed = false;
  f32 pinch_distance = 0;
  ui::Pos2 pinch_centre;
  bool match_script = false;
};

// The gesture script of `--touch-demo` for a screen of `width` by `height` points.
std::vector<TouchStep> touch_demo_script(f32 width, f32 height);
// The match script of `--touch-match` (79 steps, the same on any screen).
std::vector<TouchStep> touch_match_script();

// Whether a wait holds at `now` for its step due at `due`.
using WaitHolds = std::function<bool(const TouchStep& step, f64 due)>;
// Runs the steps due at `now` in order from the cursor: stops at a step not yet
// due or a wait that holds; a wait that passes re-times the rest (time zero
// becomes now − its `at`); every other step is handed to `perform`.
void run_due_steps(TouchScript& script, std::span<const TouchStep> steps, f64 now, const WaitHolds& holds,
                   const std::function<void(const TouchStep&)>& perform);

}  // namespace script

// Once a frame while the script is present: runs its due steps; the pointer
// events of its fingers go to `extra`, the interface's input of this frame.
void run_touch_script(WindowState& w, std::vector<ui::Event>& extra);

}  // namespace wq::app
