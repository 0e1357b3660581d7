#include "wq_app/window/touch_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "wq_app/settings/config.h"
#include "wq_app/window/app.h"
#include "wq_app/window/demos.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/session.h"
#include "wq_app/window/touch_targets.h"
#include "wq_base/log.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/cultures/hand_state.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/target_state.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/map.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_view/view.h"

namespace wq::app {

namespace script {

namespace {

constexpr std::array<std::string_view, 43> BUTTON_NAMES{
    "Cancel",   "Lock",      "GhostPick", "Menu",       "Realms",     "Research", "Orbit",      "Help",
    "Home",     "Compass",   "ShipsTool", "AllShips",   "CallBack",   "CallOff",  "CallOffAll", "Retaliate",
    "BoardMore", "Minimap",  "StartNow",  "Pause",      "Speed",      "Strip",    "Standings",  "FeedGo",
    "Goal",     "Build",     "Arms",      "Share",      "ShareDone",  "War",      "Tile",       "Commit",
    "Hold",     "Patrol",    "SheetClose", "Unfold",    "RealmGo",    "RealmRow", "Muster",     "KeepExpanding",
    "ChatField", "ChatSend", "Other"};

constexpr std::array<std::string_view, 13> ANCHOR_NAMES{"Shot", "ByLand", "BySea",    "Commit",   "ShareChip",
                                                        "Preset", "Slider", "Less",   "More",     "Tag",
                                                        "AirFocus", "Release", "ShareOpen"};

bool button_has_field(TouchButton b) {
  switch (b) {
    case TouchButton::CallOff:
    case TouchButton::Retaliate:
    case TouchButton::Speed:
    case TouchButton::Tile:
    case TouchButton::RealmGo:
    case TouchButton::RealmRow:
    case TouchButton::Other: return true;
    default: return false;
  }
}

}  // namespace

std::string touch_button_name(TouchButton button, u64 field) {
  const std::string_view name = BUTTON_NAMES[static_cast<usize>(button)];
  return button_has_field(button) ? fmt::format("{}({})", name, field) : std::string(name);
}

std::string anchor_key_name(HudAnchorKey key, u64 field) {
  const std::string_view name = ANCHOR_NAMES[static_cast<usize>(key)];
  return key == HudAnchorKey::Shot || key == HudAnchorKey::Preset ? fmt::format("{}({})", name, field)
                                                                   : std::string(name);
}

std::optional<ui::Rect> find_touch_button(const hud::Hud& hud, TouchButton button, u64 field) {
  const u64 code = static_cast<u64>(button);
  const bool fielded = button_has_field(button);
  // The touch bar's regions carry their field above the low byte.
  for (const hud::TouchZone& z : hud.touch_zones)
    if ((z.kind & 0xFF) == code && (!fielded || z.kind >> 8 == field)) return z.rect;
  // The phone HUD's elements carry it by its width.
  for (const hud::GuideAnchor& e : hud.element_list) {
    if (e.code != code) continue;
    if (!fielded) return e.rect;
    const u64 value = button == TouchButton::CallOff                                ? e.value32
                      : button == TouchButton::Speed || button == TouchButton::Tile ? e.index
                                                                                    : e.value16;
    if (value == field) return e.rect;
  }
  return std::nullopt;
}

namespace {

// A little builder of steps.
struct Steps {
  std::vector<TouchStep> list;
  void add(f64 at, TouchAction a) { list.push_back({at, std::move(a)}); }
  void act(f64 at, Act kind) { add(at, {.kind = kind}); }
  void finger(f64 at, u8 phase, u64 id, ui::Pos2 p) { add(at, {.kind = Act::Finger, .phase = phase, .finger = id, .point = p}); }
  void found(f64 at, Act kind, u8 phase, u64 id) { add(at, {.kind = kind, .phase = phase, .finger = id}); }
  void tap(f64 at, f64 lift, Act kind, u64 id) {
    found(at, kind, PRESS, id);
    found(lift, kind, LIFT, id);
  }
  void shot(f64 at, std::string_view label) { add(at, {.kind = Act::SaveShot, .text = label}); }
  void text(f64 at, Act kind, std::string_view t) { add(at, {.kind = kind, .text = t}); }
  void anchor(f64 at, u8 phase, u64 id, HudAnchorKey key, u64 field = 0) {
    add(at, {.kind = Act::FingerAnchor, .phase = phase, .finger = id, .key = key, .field = field});
  }
  void anchor_tap(f64 at, f64 lift, u64 id, HudAnchorKey key, u64 field = 0) {
    anchor(at, PRESS, id, key, field);
    anchor(lift, LIFT, id, key, field);
  }
  void button_tap(f64 at, f64 lift, u64 id, TouchButton b) {
    add(at, {.kind = Act::FingerButton, .phase = PRESS, .finger = id, .button = b});
    add(lift, {.kind = Act::FingerButton, .phase = LIFT, .finger = id, .button = b});
  }
  void card(f64 at, u8 phase, u64 id, f32 f) { add(at, {.kind = Act::FingerCardPath, .phase = phase, .finger = id, .fraction = f}); }
};

ui::Pos2 along(ui::Pos2 a, ui::Pos2 b, f32 t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

}  // namespace

std::vector<TouchStep> touch_demo_script(f32 w, f32 h) {
  Steps s;
  const f32 cx = w / 2, cy = h / 2;
  constexpr f32 pi = std::numbers::pi_v<f32>;
  s.act(0.00, Act::Begin);
  // One finger drags the view.
  const ui::Pos2 a{0.58f * w, 0.62f * h}, b{0.42f * w, 0.48f * h};
  s.finger(1.00, PRESS, 1, a);
  for (int k = 1; k <= 12; ++k) s.finger(1.00 + 0.04 * k, MOVE, 1, along(a, b, static_cast<f32>(k) / 12));
  s.finger(1.60, LIFT, 1, b);
  s.act(1.90, Act::CameraHome);
  // A two-finger spread.
  s.finger(2.20, PRESS, 2, {cx - 60, cy});
  s.finger(2.22, PRESS, 3, {cx + 60, cy});
  for (int m = 1; m <= 12; ++m) {
    const f32 d = 60 + 10 * static_cast<f32>(m);
    s.finger(2.22 + 0.04 * m, MOVE, 2, {cx - d, cy});
    s.finger(2.22 + 0.04 * m, MOVE, 3, {cx + d, cy});
  }
  s.finger(2.80, LIFT, 2, {cx - 180, cy});
  s.finger(2.82, LIFT, 3, {cx + 180, cy});
  // A twist.
  s.finger(3.30, PRESS, 4, {cx + 120, cy});
  s.finger(3.32, PRESS, 7, {cx + 120 * std::cos(pi), cy + 120 * std::sin(pi)});
  for (int k = 1; k <= 12; ++k) {
    const f32 an = static_cast<f32>(k) / 12 * pi / 6;
    s.finger(3.32 + 0.04 * k, MOVE, 4, {cx + 120 * std::cos(an), cy + 120 * std::sin(an)});
    s.finger(3.32 + 0.04 * k, MOVE, 7, {cx + 120 * std::cos(an + pi), cy + 120 * std::sin(an + pi)});
  }
  s.finger(3.90, LIFT, 4, {cx + 103.92305f, cy + 60});
  s.finger(3.92, LIFT, 7, {cx - 103.92305f, cy - 60});
  // A second drag.
  const ui::Pos2 d{0.36f * w, 0.34f * h}, e{0.60f * w, 0.64f * h};
  s.finger(4.20, PRESS, 8, d);
  for (int k = 1; k <= 12; ++k) s.finger(4.20 + 0.04 * k, MOVE, 8, along(d, e, static_cast<f32>(k) / 12));
  s.finger(4.80, LIFT, 8, e);
  // Pinch, pan and twist at once.
  s.finger(5.10, PRESS, 9, {cx - 90, cy + 60});
  s.finger(5.12, PRESS, 10, {cx + 90, cy + 60});
  for (int l = 1; l <= 12; ++l) {
    const f32 f = static_cast<f32>(l) / 12;
    const ui::Pos2 mid{cx - 160 * f, cy + 60 - 110 * f};
    const f32 r = 90 + 60 * f, g = f * pi / 12;
    s.finger(5.12 + 0.04 * l, MOVE, 9, {mid.x - r * std::cos(g), mid.y - r * std::sin(g)});
    s.finger(5.12 + 0.04 * l, MOVE, 10, {mid.x + r * std::cos(g), mid.y + r * std::sin(g)});
  }
  s.finger(5.70, LIFT, 9, {cx - 160 - 144.889f, cy - 50 - 38.8229f});
  s.finger(5.72, LIFT, 10, {cx - 160 + 144.889f, cy - 50 + 38.8229f});
  // A two-finger pan that ends as a one-finger drag.
  s.finger(6.00, PRESS, 11, {cx - 120, cy});
  s.finger(6.02, PRESS, 12, {cx + 120, cy});
  for (int k = 1; k <= 6; ++k) {
    const f32 f = static_cast<f32>(k);
    s.finger(6.02 + 0.04 * k, MOVE, 11, {cx - 120 + 10 * f, cy + 5 * f});
    s.finger(6.02 + 0.04 * k, MOVE, 12, {cx + 120 + 10 * f, cy + 5 * f});
  }
  s.finger(6.40, LIFT, 11, {cx - 60, cy + 30});
  for (int j = 1; j <= 10; ++j) {
    const f32 f = static_cast<f32>(j);
    s.finger(6.45 + 0.04 * j, MOVE, 12, {cx + 180 + 15 * f, cy + 30 - 9 * f});
  }
  s.finger(7.00, LIFT, 12, {cx + 330, cy - 60});
  s.shot(7.30, "moved");
  // A tap and a hold beside the border: the ring.
  s.tap(7.60, 7.68, Act::FingerBorder, 5);
  s.found(8.70, Act::FingerBorder, PRESS, 6);
  s.add(9.30, {.kind = Act::SlideRing, .phase = MOVE, .finger = 6, .index = 1});
  s.shot(9.60, "ring_card");
  s.found(9.80, Act::FingerBorder, MOVE, 6);
  s.found(9.90, Act::FingerBorder, LIFT, 6);
  s.shot(10.25, "ring");
  s.act(10.45, Act::CloseRing);
  // The top culture card: tapped, tapped again, dragged onto the realm.
  s.act(10.60, Act::FindCards);
  s.card(11.00, PRESS, 13, 0);
  s.card(11.08, LIFT, 13, 0);
  s.text(11.50, Act::LogCard, "tapped once");
  s.shot(11.60, "card_armed");
  s.card(12.00, PRESS, 14, 0);
  s.card(12.08, LIFT, 14, 0);
  s.text(12.40, Act::LogCard, "tapped again");
  s.card(12.80, PRESS, 15, 0);
  for (int k = 1; k <= 12; ++k) s.card(12.80 + 0.04 * k, MOVE, 15, static_cast<f32>(k) / 12);
  s.text(13.40, Act::LogCard, "dragged onto the realm");
  s.shot(13.50, "card_drag");
  s.card(13.80, LIFT, 15, 1);
  s.text(14.40, Act::LogCard, "let go over the realm");
  // The attack row on open land, worked through its controls.
  s.tap(14.80, 14.88, Act::FingerOpenLand, 16);
  s.anchor(14.95, PRESS, 36, HudAnchorKey::ShareChip);
  s.shot(15.50, "attack_row_open");
  s.anchor(15.60, LIFT, 36, HudAnchorKey::ShareChip);
  s.shot(16.00, "target_open");
  s.act(16.60, Act::AimEnemyLand);
  s.tap(17.00, 17.08, Act::FingerAim, 17);
  s.shot(17.60, "target_aimed");
  s.anchor_tap(18.00, 18.08, 19, HudAnchorKey::Tag);
  s.shot(18.50, "attack_row");
  s.anchor_tap(18.80, 18.88, 20, HudAnchorKey::Shot, 0);
  s.anchor_tap(19.20, 19.28, 21, HudAnchorKey::BySea);
  s.anchor_tap(19.60, 19.68, 22, HudAnchorKey::ShareOpen);
  s.anchor_tap(20.00, 20.08, 23, HudAnchorKey::Preset, 2);
  s.shot(20.40, "attack_row_share");
  s.button_tap(20.70, 20.78, 29, TouchButton::ShareDone);
  s.shot(21.10, "attack_row_after");
  // A pan and a pinch from the target tag.
  s.add(21.40, {.kind = Act::PanFromTag, .phase = PRESS, .finger = 34, .fraction = 0});
  for (int p = 1; p <= 8; ++p)
    s.add(21.40 + 0.04 * p, {.kind = Act::PanFromTag, .phase = MOVE, .finger = 34, .fraction = static_cast<f32>(p) / 8});
  s.add(21.80, {.kind = Act::PanFromTag, .phase = LIFT, .finger = 34, .fraction = 1});
  s.text(22.00, Act::LogHud, "after the pan");
  s.add(22.05, {.kind = Act::PinchFromTag, .phase = PRESS, .finger = 40, .second = 41, .fraction = 0});
  for (int q = 1; q <= 4; ++q)
    s.add(22.05 + 0.025 * q,
          {.kind = Act::PinchFromTag, .phase = MOVE, .finger = 40, .second = 41, .fraction = static_cast<f32>(q) / 4});
  s.add(22.17, {.kind = Act::PinchFromTag, .phase = LIFT, .finger = 40, .second = 41, .fraction = 1});
  s.text(22.25, Act::LogHud, "after the pinch");
  s.anchor_tap(22.30, 22.38, 42, HudAnchorKey::Tag);
  s.anchor_tap(22.60, 22.68, 37, HudAnchorKey::Release);
  s.text(22.80, Act::LogHud, "after X");
  s.tap(22.90, 22.98, Act::FingerAim, 38);
  s.tap(23.40, 23.48, Act::FingerAim, 18);
  s.shot(23.70, "target_sent");
  s.act(26.40, Act::Back);
  s.text(26.70, Act::LogHud, "after Back");
  s.add(27.00, {.kind = Act::QuickAttack, .on = true});
  s.tap(27.20, 27.28, Act::FingerAim, 39);
  s.shot(27.60, "quick");
  s.add(27.90, {.kind = Act::QuickAttack, .on = false});
  // A double tap, a two-finger tap and a fling.
  s.act(28.20, Act::CameraHome);
  s.text(28.50, Act::LogCamera, "before the double tap");
  s.tap(28.60, 28.65, Act::FingerQuietLand, 24);
  s.tap(28.80, 28.85, Act::FingerQuietLand, 25);
  s.text(29.60, Act::LogCamera, "after the double tap");
  s.finger(29.80, PRESS, 26, {cx - 70, cy});
  s.finger(29.82, PRESS, 27, {cx + 70, cy});
  s.finger(29.95, LIFT, 26, {cx - 70, cy});
  s.finger(29.97, LIFT, 27, {cx + 70, cy});
  s.text(30.80, Act::LogCamera, "after the two-finger tap");
  const ui::Pos2 g{0.35f * w, 0.55f * h};
  s.finger(31.00, PRESS, 28, g);
  for (int y = 1; y <= 6; ++y) s.finger(31.00 + 0.016 * y, MOVE, 28, {g.x + 50 * static_cast<f32>(y), g.y});
  s.finger(31.10, LIFT, 28, {g.x + 300, g.y});
  s.text(31.12, Act::LogCamera, "as the finger lifts");
  s.text(32.60, Act::LogCamera, "after the fling");
  // A City armed, locked and cancelled; the menu opened and closed.
  s.act(33.00, Act::ArmCity);
  s.shot(33.80, "armed");
  s.button_tap(34.20, 34.28, 30, TouchButton::Lock);
  s.shot(34.80, "armed_lock");
  s.button_tap(35.20, 35.28, 31, TouchButton::Cancel);
  s.text(35.80, Act::LogCard, "after X");
  s.button_tap(36.20, 36.28, 32, TouchButton::Menu);
  s.shot(36.90, "menu");
  s.act(37.30, Act::Back);
  s.text(37.90, Act::LogCard, "after Back");
  return std::move(s.list);
}

std::vector<TouchStep> touch_match_script() {
  Steps s;
  const u8 city = static_cast<u8>(sim::UnitKind::City);
  s.act(0.00, Act::Begin);
  s.tap(1.50, 1.58, Act::FingerSpawn, 40);
  s.shot(2.50, "spawn");
  s.button_tap(3.00, 3.08, 41, TouchButton::StartNow);
  s.act(3.50, Act::WaitPlaying);
  s.act(5.50, Act::CameraHome);
  s.shot(6.10, "playing");
  s.tap(6.50, 6.58, Act::FingerOpenLand, 42);
  s.shot(7.20, "attack_open");
  s.act(7.60, Act::AimEnemyLand);
  s.tap(8.00, 8.08, Act::FingerAim, 43);
  s.shot(8.70, "attack_aimed");
  s.tap(9.10, 9.18, Act::FingerAim, 44);
  s.shot(9.80, "attack_sent");
  s.found(10.20, Act::FingerAim, PRESS, 45);
  s.found(10.90, Act::SlideRingFirst, MOVE, 45);
  s.shot(11.30, "ring_card");
  s.found(11.50, Act::SlideRingFirst, LIFT, 45);
  s.shot(12.10, "ring_chosen");
  s.act(12.50, Act::FindCards);
  s.card(12.90, PRESS, 46, 0);
  s.card(12.98, LIFT, 46, 0);
  s.text(13.50, Act::LogCard, "tapped");
  s.shot(13.60, "card_armed");
  s.card(14.00, PRESS, 47, 1);
  s.card(14.08, LIFT, 47, 1);
  s.text(14.80, Act::LogCard, "the realm tapped");
  s.shot(15.00, "card_played");
  s.add(15.40, {.kind = Act::WaitGold, .structure = city});
  s.act(15.90, Act::CameraHome);
  s.button_tap(16.10, 16.18, 52, TouchButton::Build);
  s.add(16.30, {.kind = Act::WaitDock, .structure = city});
  s.add(16.50, {.kind = Act::FingerDock, .phase = PRESS, .finger = 48, .structure = city});
  s.add(16.58, {.kind = Act::FingerDock, .phase = LIFT, .finger = 48, .structure = city});
  s.shot(17.00, "build_armed");
  s.tap(17.40, 17.48, Act::FingerQuietLand, 49);
  s.shot(18.00, "build_aimed");
  s.tap(18.40, 18.48, Act::FingerQuietLand, 50);
  s.shot(19.20, "built");
  s.button_tap(19.60, 19.68, 51, TouchButton::Menu);
  s.shot(20.30, "menu");
  s.act(20.70, Act::Back);
  s.shot(21.30, "menu_closed");
  s.button_tap(21.70, 21.78, 53, TouchButton::Realms);
  s.shot(22.40, "standings");
  // The tap away from the sheet: at the open land's point, or beside the sheet on its row.
  s.add(22.80, {.kind = Act::FingerOpenLand, .phase = PRESS, .finger = 54, .on = true});
  s.add(22.88, {.kind = Act::FingerOpenLand, .phase = LIFT, .finger = 54, .on = true});
  s.shot(23.50, "standings_tapped_away");
  s.button_tap(23.90, 23.98, 55, TouchButton::Menu);
  s.button_tap(24.40, 24.48, 56, TouchButton::Help);
  s.shot(25.10, "help");
  s.act(25.50, Act::Back);
  s.shot(26.10, "help_closed");
  s.act(26.40, Act::OpenSettings);
  s.shot(27.00, "settings");
  s.act(27.30, Act::Back);
  s.shot(27.80, "settings_closed");
  s.button_tap(28.20, 28.28, 57, TouchButton::Research);
  s.shot(28.90, "research");
  s.text(29.20, Act::ChooseResearch, "Rocketry");
  s.shot(29.90, "research_sheet");
  s.act(30.20, Act::Back);
  s.shot(30.70, "research_sheet_closed");
  s.act(30.90, Act::Back);
  s.shot(31.50, "research_closed");
  s.text(31.70, Act::LogCard, "the match's script done");
  return std::move(s.list);
}

void run_due_steps(TouchScript& script, std::span<const TouchStep> steps, f64 now, const WaitHolds& holds,
                   const std::function<void(const TouchStep&)>& perform) {
  while (script.cursor < steps.size()) {
    const TouchStep& step = steps[script.cursor];
    const f64 due = script.time_zero + step.at;
    if (due > now) return;
    const Act k = step.action.kind;
    if (k == Act::WaitDock || k == Act::WaitGold || k == Act::WaitPlaying) {
      if (holds(step, due)) return;
      script.time_zero = now - step.at;
    }
    ++script.cursor;
    perform(step);
  }
}

}  // namespace script

namespace {

using script::Act;
using script::TouchAction;
using script::TouchScript;

// A float as the log writes a coordinate: always with a decimal point.
std::string coordinate(f32 v) {
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}
std::string touch_point_text(std::optional<ui::Pos2> p) {
  return p ? fmt::format("Some(({}, {}))", coordinate(p->x), coordinate(p->y)) : "None";
}

ui::touch::TouchPhase phase_of(u8 phase) {
  return phase == script::PRESS  ? ui::touch::TouchPhase::Started
         : phase == script::MOVE ? ui::touch::TouchPhase::Moved
                                 : ui::touch::TouchPhase::Ended;
}

// The distance a running glide heads for, else the camera's.
f32 camera_distance(const WindowState& w) { return w.camera_motion.zoom_target.value_or(w.camera.distance); }

void cancel_glide(WindowState& w) {
  w.camera_motion.zoom_target.reset();
  w.camera_motion.zoom_anchor.reset();
  w.camera_motion.focus.reset();
}

struct Runner {
  WindowState& w;
  TouchScript& s;
  MatchSession& session;
  std::optional<u16> seat;
  f64 now = 0;
  u32 width = 1, height = 1;
  std::vector<ui::Event>& extra;
  bool back = false;
  bool deal = false;

  TouchScreen screen() const {
    return {.width = width, .height = height, .gui = w.gui.get(), .pointer_busy = w.gui_pass.gui_uses_pointer};
  }

  // The finger at a point: a touch point, and for the pointer's fingers the pointer's events.
  void inject(u64 finger, u8 phase, ui::Pos2 p) {
    w.touch.pending.push_back({.id = finger, .pos = p, .time = now, .phase = phase_of(phase)});
    constexpr std::array<u64, 5> SECOND_FINGERS{3, 7, 10, 12, 27};
    if (std::ranges::find(SECOND_FINGERS, finger) != SECOND_FINGERS.end()) return;
    using ui::event::PointerButton;
    if (phase == script::PRESS) {
      extra.emplace_back(std::in_place_type<ui::event::PointerMoved>, p);
      extra.emplace_back(std::in_place_type<PointerButton>, p, ui::PointerButton::Primary, true, ui::Modifiers{});
    } else if (phase == script::MOVE) {
      extra.emplace_back(std::in_place_type<ui::event::PointerMoved>, p);
    } else {
      extra.emplace_back(std::in_place_type<PointerButton>, p, ui::PointerButton::Primary, false, ui::Modifiers{});
      extra.emplace_back(std::in_place_type<ui::event::PointerGone>);
    }
  }
  void inject(const TouchAction& a, std::optional<ui::Pos2> p) {
    if (p) inject(a.finger, a.phase, *p);
  }

  void fixed_finger(const TouchAction& a) {
    const std::optional<std::pair<f32, f32>> ground = ground_point_under(w.camera, width, height, a.point);
    if (a.phase == script::PRESS) {
      s.fingers_down.emplace_back(a.finger, ground);
    } else if (a.phase == script::LIFT) {
      const auto it = std::ranges::find_if(s.fingers_down, [&](const auto& f) { return f.first == a.finger; });
      if (it != s.fingers_down.end()) {
        const std::optional<std::pair<f32, f32>> took = it->second;
        s.fingers_down.erase(it);
        if (took && ground)
          log::info(LOG_WINDOW, "touch demo: finger {} lifted {:.2f} tiles from the ground it took (yaw {:.2f}, distance {:.0f})",
                    a.finger, std::hypot(ground->first - took->first, ground->second - took->second), w.camera.yaw,
                    w.camera.distance);
      }
    }
    inject(a.finger, a.phase, a.point);
  }

  std::optional<ui::Pos2> tile_point(u32 tile) const {
    return tile_centre_point(session, w.camera, width, height, tile);
  }

  // The HUD's touch-aim anchors of the last pass, as an anchor list.
  std::optional<ui::Rect> hud_anchor(script::HudAnchorKey key, u64 field) const {
    const std::vector<AnchorEntry> anchors = hud::hud_anchor_list(w.hud.target);
    AnchorKey wanted{.kind = static_cast<u8>(key)};
    if (key == script::HudAnchorKey::Shot) wanted.sub = static_cast<u8>(field);
    if (key == script::HudAnchorKey::Preset) wanted.object = field;
    return find_ui_anchor(anchors, wanted);
  }

  std::optional<ui::Rect> dock_tile(u8 kind) const {
    for (const auto& [k, rect] : w.hud.phone_build_tiles)
      if (k == kind) return rect;
    return std::nullopt;
  }

  // The ring's wedge `index` (modulo the count) on the screen.
  std::optional<ui::Pos2> wedge_point(u64 index) const {
    const hud::RingTarget& ring = *w.hud.click_prompt;
    const usize n = std::max<usize>(hud::build_bar_entry_count(session.match, *seat, ring, false), 1);
    const f32 z = std::max(ui::hud_zoom(*w.gui), 0.1f);
    const hud::RingPlace place = hud::ring_place(w.hud, ui::hud_screen_rect(*w.gui), {ring.x * z, ring.y * z});
    const hud::RingGeometry& g = place.ring;
    const ui::Pos2 c = place.centre;
    const f32 radius = (g.inner + g.outer) / 2;
    const f32 angle = 2 * std::numbers::pi_v<f32> / static_cast<f32>(n) * (static_cast<f32>(index % n) + 0.5f) -
                      std::numbers::pi_v<f32> / 2;
    return ui::Pos2{(c.x + radius * std::cos(angle)) / z, (c.y + radius * std::sin(angle)) / z};
  }

  void camera_home() {
    if (!seat) return;
    const std::optional<std::pair<f32, f32>> label = realm_label_point(session, *seat);
    if (!label) return;
    w.camera.target = view::ground_height_at(session.view, label->first, label->second);
    w.camera.distance = 600;
    cancel_glide(w);
  }

  void find_cards() {
    const u16 realm = seat.value_or(0);
    const std::optional<hud::CulturePowerState> power = hud::culture_power_state(session.match, realm);
    if (!power) {
      log::info(LOG_WINDOW, "touch demo: no culture card in this match (--cultures on --culture NAME)");
      return;
    }
    const u8 held = power->charges;
    if (held == 0) deal = true;
    const u64 n = held == 0 ? 1 : held;
    const hud::HandLayout layout = hud::hand_layout(w.hud, w.gui->screen_rect(), power->max_charges);
    const ui::Pos2 card = hud::fan_pose(layout, n, n - 1, false).centre;
    ui::Pos2 realm_point{static_cast<f32>(width) / 2, static_cast<f32>(height) / 2};
    if (const std::optional<std::pair<f32, f32>> label = realm_label_point(session, realm)) {
      const render::Vec3 at = view::ground_height_at(session.view, label->first, label->second);
      if (const auto p = render::project_to_screen(w.camera, width, height, at)) realm_point = {p->x, p->y};
    }
    s.card_path = true;
    s.card_point = card;
    s.realm_point = realm_point;
    log::info(LOG_WINDOW, "touch demo: the cards, {} in hand, the top one at {:.0f},{:.0f}", n, card.x, card.y);
  }

  void log_card(std::string_view label) const {
    const hud::HandState& h = w.hud.hand;
    const std::string_view held = h.drag.kind == hud::HandDragKind::Dragging ? "held by the finger"
                                  : w.hud.armed_item != 2                    ? "held up for a tap on the map"
                                                                             : "in the hand";
    const std::string_view played = h.burst_label != hud::BurstLabel::None ? ", played" : "";
    const std::string_view flying = h.return_from ? ", flying back" : "";
    log::info(LOG_WINDOW, "touch demo: card {}: {}{}{}", label, held, played, flying);
  }

  void save_shot(std::string_view label) {
    if (w.options.window_shot) s.pending_shot = touch_shot_path(*w.options.window_shot, label);
    log::info(LOG_WINDOW, "touch demo: {}; camera distance {:.0f}, yaw {:.2f}, ring {}", label, w.camera.distance,
              w.camera.yaw, w.hud.click_prompt.has_value());
  }

  void perform(const script::TouchStep& step) {
    const TouchAction& a = step.action;
    const sim::Match& m = session.match;
    switch (a.kind) {
      case Act::Begin:
        log::info(LOG_WINDOW, "touch demo: begins, the camera over {:.0f},{:.0f} from {:.0f}", w.camera.target.x,
                  w.camera.target.z, w.camera.distance);
        break;
      case Act::CameraHome:
        log::info(LOG_WINDOW, "touch demo: dragged, the camera over {:.0f},{:.0f}", w.camera.target.x, w.camera.target.z);
        camera_home();
        log::info(LOG_WINDOW, "touch demo: home, the camera over {:.0f},{:.0f}", w.camera.target.x, w.camera.target.z);
        break;
      case Act::Finger: fixed_finger(a); break;
      case Act::FingerBorder:
        if (!s.border_target) {
          s.border_target = border_target(session, w.camera, screen());
          log::info(LOG_WINDOW, "touch demo: target {}", touch_point_text(s.border_target));
        }
        inject(a, s.border_target);
        break;
      case Act::FingerCardPath:
        if (s.card_path) inject(a, script::along(s.card_point, s.realm_point, a.fraction));
        break;
      case Act::CloseRing:
        w.hud.click_prompt.reset();
        w.hud.ring_press.reset();
        break;
      case Act::FindCards: find_cards(); break;
      case Act::LogCard: log_card(a.text); break;
      case Act::SaveShot: save_shot(a.text); break;
      case Act::FingerOpenLand:
        if (!s.open_land) {
          s.open_land = open_land(session, w.camera, screen());
          log::info(LOG_WINDOW, "touch demo: open land at {}", touch_point_text(s.open_land));
        }
        if (a.on) {
          // A tap away from an open sheet lands beside it, never on it.
          if (a.phase == script::PRESS) {
            s.anchor_point = s.open_land ? tap_away_point(screen(), *s.open_land) : std::nullopt;
            if (s.open_land && s.anchor_point != s.open_land)
              log::info(LOG_WINDOW, "touch match: the open land lies under the interface; the tap away goes to {}",
                        touch_point_text(s.anchor_point));
          }
          inject(a, s.anchor_point);
          break;
        }
        inject(a, s.open_land);
        break;
      case Act::AimEnemyLand:
        s.aim_target = aim_enemy_land(session);
        if (s.aim_target) {
          const sim::TileMap& map = *m.map;
          const f32 x = static_cast<f32>(map.x_of(*s.aim_target)) + 0.5f, z = static_cast<f32>(map.y_of(*s.aim_target)) + 0.5f;
          w.camera.target = view::ground_height_at(session.view, x, z);
          cancel_glide(w);
          log::info(LOG_WINDOW, "touch demo: the camera over the land of {}, at {:.0f},{:.0f}",
                    m.players[m.tile_owner[*s.aim_target]].name, x, z);
        } else {
          log::info(LOG_WINDOW, "touch demo: no land of a nation or a human to aim at");
        }
        break;
      case Act::FingerAim:
        if (s.aim_target) inject(a, tile_point(*s.aim_target));
        break;
      case Act::FingerAnchor:
        if (a.phase == script::PRESS) {
          const std::optional<ui::Rect> r = hud_anchor(a.key, a.field);
          s.anchor_point = r ? std::optional(r->center()) : std::nullopt;
          if (!r) log::info(LOG_WINDOW, "touch demo: no {} on screen", script::anchor_key_name(a.key, a.field));
        }
        inject(a, s.anchor_point);
        break;
      case Act::FingerQuietLand:
        if (!s.quiet_land) {
          s.quiet_land = find_quiet_land(session);
          const std::string text =
              s.quiet_land ? fmt::format("Some(({}, {}))", m.map->x_of(*s.quiet_land), m.map->y_of(*s.quiet_land)) : "None";
          log::info(LOG_WINDOW, "touch demo: your quiet land at {}", text);
        }
        if (s.quiet_land) inject(a, tile_point(*s.quiet_land));
        break;
      case Act::SlideRing:
        if (!w.hud.click_prompt || !seat) {
          log::info(LOG_WINDOW, "touch demo: no ring open for a finger to slide on");
          break;
        }
        inject(a, wedge_point(a.index));
        break;
      case Act::SlideRingFirst: {
        std::vector<hud::RingWedge> wedges;
        if (w.hud.click_prompt && seat) wedges = hud::ring_wedges(m, *seat, *w.hud.click_prompt);
        const auto first = std::ranges::find_if(wedges, [](const hud::RingWedge& e) { return e.enabled; });
        if (first == wedges.end()) {
          log::info(LOG_WINDOW, "touch match: no ring open with a wedge to choose");
          break;
        }
        if (a.phase == script::MOVE) {
          std::string list;
          for (const hud::RingWedge& e : wedges)
            list += fmt::format("{}{}{}", list.empty() ? "" : ", ", e.label, e.enabled ? "" : " (no)");
          log::info(LOG_WINDOW, "touch match: the ring: {}; sliding to {}", list, first->label);
        }
        inject(a, wedge_point(static_cast<u64>(first - wedges.begin())));
        break;
      }
      case Act::ArmCity:
        on_tool_key(w, TOOL_BUILD, static_cast<u8>(sim::UnitKind::City));
        log::info(LOG_WINDOW, "touch demo: a City armed");
        break;
      case Act::FingerButton:
        if (a.phase == script::PRESS) {
          const std::optional<ui::Rect> r = script::find_touch_button(w.hud, a.button, a.field);
          s.anchor_point = r ? std::optional(r->center()) : std::nullopt;
          if (!r) log::info(LOG_WINDOW, "touch demo: no {} on screen", script::touch_button_name(a.button, a.field));
        }
        inject(a, s.anchor_point);
        break;
      case Act::Back: back = true; break;
      case Act::ChooseResearch:
        for (u8 i = 0; i < sim::TECH_COUNT; ++i)
          if (sim::research_project_info(static_cast<sim::TechId>(i)).name == a.text) w.hud.research.selected = static_cast<i8>(i);
        break;
      case Act::OpenSettings: w.hud.open_sheet = 5; break;
      case Act::LogCamera:
        log::info(LOG_WINDOW, "touch demo: {}: the camera over {:.0f},{:.0f} from {:.0f}", a.text, w.camera.target.x,
                  w.camera.target.z, camera_distance(w));
        break;
      case Act::FingerSpawn:
        if (!s.spawn_point) {
          s.spawn_point = find_spawn_point(session, w.camera, screen());
          log::info(LOG_WINDOW, "touch match: the spawn tap at {}", touch_point_text(s.spawn_point));
        }
        inject(a, s.spawn_point);
        break;
      case Act::WaitPlaying:
        log::info(LOG_WINDOW, "touch match: playing at tick {}, {} tiles, as {}", m.tick,
                  seat ? m.players[*seat].tiles : 0, seat ? m.players[*seat].name : std::string{});
        break;
      case Act::WaitGold: {
        const u16 realm = seat.value_or(0);
        const auto kind = static_cast<sim::UnitKind>(a.structure);
        log::info(LOG_WINDOW, "touch match: {:.0f} gold at tick {} for a {} at {:.0f}", m.players[realm].gold, m.tick,
                  game::unit_kind_display_name(kind), sim::build_price(m, realm, kind));
        break;
      }
      case Act::FingerDock:
        if (a.phase == script::PRESS) {
          const std::optional<ui::Rect> r = dock_tile(a.structure);
          s.anchor_point = r ? std::optional(r->center()) : std::nullopt;
          if (!r)
            log::info(LOG_WINDOW, "touch match: no {} tile on the dock",
                      game::unit_kind_display_name(static_cast<sim::UnitKind>(a.structure)));
        }
        inject(a, s.anchor_point);
        break;
      case Act::WaitDock:
        log::info(LOG_WINDOW, "touch match: the {} tile is {}",
                  game::unit_kind_display_name(static_cast<sim::UnitKind>(a.structure)),
                  dock_tile(a.structure) ? "on the dock" : "still not drawn");
        break;
      case Act::PanFromTag: {
        if (a.phase == script::PRESS) {
          s.anchor_point = w.hud.target_tag_rect ? std::optional(w.hud.target_tag_rect->center()) : std::nullopt;
          if (!s.anchor_point) log::info(LOG_WINDOW, "touch demo: no tag on screen to pan from");
          s.pan_armed = true;
          s.pan_from[0] = w.camera.target.x;
          s.pan_from[1] = w.camera.target.y;
          s.pan_from[2] = w.camera.target.z;
        }
        if (s.anchor_point)
          inject(a, ui::Pos2{s.anchor_point->x + a.fraction * 120, s.anchor_point->y + a.fraction * 40});
        if (a.phase == script::LIFT && s.pan_armed) {
          s.pan_armed = false;
          const f32 dx = w.camera.target.x - s.pan_from[0], dy = w.camera.target.y - s.pan_from[1],
                    dz = w.camera.target.z - s.pan_from[2];
          log::info(LOG_WINDOW, "touch demo: a pan from the tag moved the camera {:.1f} tiles",
                    std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        break;
      }
      case Act::PinchFromTag: {
        if (a.phase == script::PRESS) {
          s.pinch_armed = w.hud.target_tag_rect.has_value();
          if (s.pinch_armed) {
            s.pinch_centre = w.hud.target_tag_rect->center();
            s.pinch_distance = camera_distance(w);
          } else {
            log::info(LOG_WINDOW, "touch demo: no tag on screen to pinch from");
          }
        }
        if (!s.pinch_armed) break;
        const ui::Pos2 c = s.pinch_centre;
        inject(a.finger, a.phase, {c.x - 60 * a.fraction, c.y});
        inject(a.second, a.phase, {c.x + 100 + 60 * a.fraction, c.y});
        if (a.phase == script::LIFT) {
          s.pinch_armed = false;
          log::info(LOG_WINDOW, "touch demo: a pinch from the tag zoomed the camera from {:.0f} to {:.0f}",
                    s.pinch_distance, camera_distance(w));
        }
        break;
      }
      case Act::LogHud:
        log::info(LOG_WINDOW, "touch demo: {}: reticle {}, tag {}, attack row {}", a.text,
                  w.hud.touch_aim ? "on" : "gone", w.hud.target_tag_rect ? "up" : "down",
                  w.hud.target.attack_row_open ? "open" : "shut");
        break;
      case Act::QuickAttack:
        w.quick_attack = a.on;
        w.hud.quick_attack = a.on;
        log::info(LOG_WINDOW, "touch demo: Quick attack {}", a.on ? "on" : "off");
        break;
    }
  }

  bool wait_holds(const script::TouchStep& step, f64 due, bool seat_had_land) const {
    const TouchAction& a = step.action;
    const sim::Match& m = session.match;
    switch (a.kind) {
      case Act::WaitDock: return now < due + 3.0 && !dock_tile(a.structure);
      case Act::WaitGold: {
        const u16 realm = seat.value_or(0);
        return m.players[realm].gold < sim::build_price(m, realm, static_cast<sim::UnitKind>(a.structure)) &&
               now < due + 150.0;
      }
      case Act::WaitPlaying: return (m.spawn_phase || !seat_had_land) && now < due + 120.0;
      default: return false;
    }
  }

  void after_loop() {
    if (back)
      if (auto done = apply_hud_action(w, hud::hud_action::Back{}); !done)
        log::warn(LOG_WINDOW, "touch demo: Back failed: {}", done.error().message());
    if (!deal || w.online || !w.session || !seat) return;
    sim::item_charges(w.session->match.players[*seat]) = 1;
    if (session.replay_writer) {
      const std::optional<std::filesystem::path> path = session.replay_path;
      finish_replay_recording(session);
      std::error_code ignored;
      if (path) std::filesystem::remove(*path, ignored);
      log::info(LOG_WINDOW, "replay: not kept, the match was changed outside its orders");
    }
    log::info(LOG_WINDOW, "touch demo: one card dealt for the demo (a local match, no replay kept)");
  }
};

u32 points_of(u32 pixels, f32 per_point) {
  const f64 v = std::round(static_cast<f64>(pixels) / std::max(per_point, 0.1f));
  const u32 out = static_cast<u32>(std::clamp(v, 0.0, 4294967295.0));
  return out == 0 ? 1 : out;
}

}  // namespace

void run_touch_script(WindowState& w, std::vector<ui::Event>& extra) {
  if (!w.touch_script) return;
  TouchScript& s = *w.touch_script;
  const f32 per_point = w.gui->pixels_per_point();
  const u32 width = points_of(w.surface_config.width, per_point), height = points_of(w.surface_config.height, per_point);
  if (!w.session) return;
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - w.frame.started_at).count();
  const f64 now =
      static_cast<f64>(static_cast<f32>(since / 1'000'000'000) + static_cast<f32>(since % 1'000'000'000) / 1.0e9f);
  MatchSession& session = *w.session;
  const sim::Match& m = session.match;
  std::optional<u16> seat = session.local_realm;
  if (seat && *seat >= m.players.size()) seat.reset();
  if (w.frame.front_end_shown) return;
  const bool seat_has_land = seat && m.players[*seat].tiles > 0;
  std::vector<script::TouchStep> steps;
  if (!s.match_script) {
    if (!seat || !seat_has_land || m.spawn_phase) return;
    if (!s.running) {
      s.running = true;
      s.time_zero = now + 2.0;
    }
    steps = script::touch_demo_script(static_cast<f32>(width), static_cast<f32>(height));
  } else {
    if (!s.running) {
      s.running = true;
      s.time_zero = now + 1.0;
    }
    steps = script::touch_match_script();
  }
  Runner r{.w = w, .s = s, .session = session, .seat = seat, .now = now, .width = width, .height = height, .extra = extra};
  script::run_due_steps(
      s, steps, now, [&](const script::TouchStep& step, f64 due) { return r.wait_holds(step, due, seat_has_land); },
      [&](const script::TouchStep& step) { r.perform(step); });
  r.after_loop();
}

}  // namespace wq::app
