#pragma once
// The bodies of the touch bar's panels: the silo row, the tools, the armed
// panel, the strip and the attack row's panel. A body draws one horizontal row
// and changes nothing: it reports each control it drew as a (tag, rectangle)
// region and each control tapped this frame as a tag; the touch bar turns the
// taps into actions after the panel.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/hud.h"
#include "wq_hud/target_state.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/touchaim/aim_prompt.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct HudInput;

// The tags of the touch controls: one tag space for the touch regions of a frame.
enum class PhoneTag : u64 {
  PutAway = 0,
  Lock = 1,
  PostPath = 2,
  MenuButton = 3,
  RealmsButton = 4,
  ResearchButton = 5,
  Home = 8,
  North = 9,
  SelectShips = 10,
  AllShips = 11,
  CallBack = 12,
  Minimap = 17,
  StartNowButton = 18,
  PauseButton = 19,
  Act = 31,
  Hold = 32,
  Patrol = 33,
};

// A region of this frame's touch controls with a tag.
inline void add_region(std::vector<TouchZone>& regions, PhoneTag tag, ui::Rect rect) {
  regions.push_back({static_cast<u64>(tag), rect});
}

// An area the bar's panels take on screen, by kind (3: the armed panel's action button).
struct BarZone {
  u8 kind = 0;
  ui::Rect rect;
  friend bool operator==(const BarZone&, const BarZone&) = default;
};

// A panel's frame body: `gap` across and none down between the items, the
// contents in one row centred vertically.
void touch_row_frame(ui::Ui& ui, f32 gap, const std::function<void(ui::Ui&)>& contents);

// The silo row: the waiting bomb's text in red and "Call back".
struct SiloBody {
  std::string text;
  f32 s = 1, w = 48, h = 44;
  std::optional<ui::Rect> call_back;  // written
  bool clicked = false;               // written
};
void touch_silo_body(ui::Ui& ui, SiloBody& body);

// The tools: "SELECT SHIPS" and "ALL SHIPS {}" while the realm has warships,
// "HOME" (held: the long press) and the compass.
struct ToolsBody {
  u32 warships = 0;
  f32 w = 48, h = 44;
  bool box_select = false;
  std::vector<TouchZone>& regions;
  std::vector<PhoneTag>& taps;
  bool& long_press;
  ui::Context& ctx;
  Hud& hud;
  f32 yaw = 0;
};
void touch_tools_body(ui::Ui& ui, ToolsBody& body);
// The compass of the tools: a square as high as the row, its needle turned by
// the camera's yaw.
ui::Response compass_button_body(ui::Ui& ui, f32 height, f32 camera_yaw);

// The armed panel: the put-away button while something is held, the caption,
// the action button and the lock.
struct ArmedBody {
  bool holds = false;
  f32 w = 48, h = 44;
  std::vector<TouchZone>& regions;
  std::vector<PhoneTag>& taps;
  std::optional<std::string_view> action;  // the tool's action label
  f32 action_width = 0;
  bool reticle_live = false;
  std::vector<BarZone>& zones;
  bool show_lock = false;
  bool locked = false;
  const AimPrompt& caption;
};
void touch_armed_body(ui::Ui& ui, ArmedBody& body);

// The strip: Menu, the Realms button (with the count of attacks when not 0) and
// Research.
struct StripBody {
  f32 w = 48, h = 44;
  const Hud& hud;
  std::vector<TouchZone>& regions;
  std::vector<PhoneTag>& taps;
  usize attacks = 0;
  bool researching = false;
  f32 s = 1;
  std::function<void(ui::Ui&, ui::Rect)> marks;  // drawn over the Research button
};
void touch_strip_body(ui::Ui& ui, StripBody& body);

// The attack row's button sizes as the row is handed them: the cancel, the
// three route cells, 1%, ALL, SEND, the share and the gap between groups.
inline constexpr AttackRowWidths TOUCH_ATTACK_WIDTHS = PHONE_ROW_WIDTHS;

// The attack row itself and the rule that keeps the release of the hold that
// opened it from sending: the phone's bottom bar draws the same row, and the
// frame hands both in.
struct AttackRowDrawing {
  void (*row)(ui::Ui& ui, const Hud& hud, const HudInput& input, ui::Rect rect, f32 info_height, f32 s,
              const AttackRowWidths& widths, std::vector<HudTarget>& targets, std::vector<HudTarget>& taps) = nullptr;
  bool (*send_allowed)(std::optional<f32> press_at, std::optional<f64> row_opened_at) = nullptr;
};

// The attack panel's body: exactly `width` by `height`, however much room the
// panel offers, with the attack row in it.
void touch_attack_body(ui::Ui& ui, f32 width, f32 height, const Hud& hud, const HudInput& input, f32 s,
                       const AttackRowDrawing& drawing, std::vector<HudTarget>& targets, std::vector<HudTarget>& taps);

}  // namespace wq::hud
