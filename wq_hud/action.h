#pragma once
// What the HUD asks of the window: the interface never changes the match, the
// window, the camera or the online session itself; it appends `HudAction`s to
// the frame's list, and the window applies them in order after the interface
// pass (`apply_hud_action`). A quit or an error stops the list there; the rest
// is dropped unapplied.
//
// The 30 kinds keep their numbers: the variant's index is the kind's number.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_game/setup/match_setup.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

struct LobbyRequest;

namespace hud_action {
// 0: an order of the local realm, handed to the simulation at the next tick.
struct Order {
  sim::Action action;
};
// 1: the online session marks the orders still waiting in its queue.
struct FlushOrders {};
// 2: the set-up page's record taken over, and a new match started from it.
struct StartMatch {
  game::MatchSetup setup;
};
// 3: a campaign chapter opened from the campaign page.
struct OpenChapter {
  std::string chapter;
};
// 4: the campaign scene: steps 0 and 1 carry a chapter; 2 the scene ended, 3 play it.
struct CampaignScene {
  u8 step = 0;
  std::string chapter;
};
// 5: the flag map highlights a realm (on) or stops highlighting it.
struct HighlightRealm {
  bool on = false;
  u16 realm = 0;
};
// 6: the selected unit, none clearing the selection.
struct Select {
  std::optional<u32> unit;
};
// 7: the game speed (1/2 to 8); lifts the pause.
struct SetSpeed {
  f32 speed = 1.0f;
};
// 8
struct TogglePause {};
// 9: ends the event loop: the window closes.
struct Quit {};
// 10: leaves the match for the front end.
struct LeaveMatch {};
// 11: the camera looks at a world point.
struct LookAt {
  f32 x = 0;
  f32 z = 0;
};
// 12: a ping mark at a world point in a realm's colour.
struct PingMark {
  f32 x = 0;
  f32 z = 0;
  u16 realm = 0;
};
// 13: the multiplayer form's connect.
struct GoOnline {};
// 14: a request to the online lobby, carried out by the lobby controller
// (wq_hud/front/lobby/lobbyctl.h holds the request and `lobby_hud_action`).
struct Lobby {
  std::shared_ptr<const LobbyRequest> request;
};
// 15: the glossary opened at an entry.
struct OpenGlossary {
  std::string entry;
};
// 16: the running match's replay watched from a tick.
struct WatchReplay {
  bool from = false;
  u32 tick = 0;
};
// 17: the realm a replay is watched as.
struct WatchRealm {
  bool present = false;
  u16 realm = 0;
};
// 18: the culture pick saved into the lobby file.
struct SaveCulturePick {};
// 19: a tap on the world at a screen point (GUI points).
struct TapAt {
  f32 x = 0;
  f32 y = 0;
};
// 20: an interface sound: the 32-bit value (a pan), the cue kind and its argument.
struct Sound {
  u32 value = 0;
  u8 kind = 0;
  u8 argument = 0;
};
// 21: the touch aim point acted on as a click: share 0.01 (0), the HUD's share (1), all (other).
struct TouchFire {
  u8 share_mode = 0;
};
// 22: the window's back step (as Escape).
struct Back {};
// 23: the touch aim let go.
struct TouchAimReleased {};
// 24: the camera on the local realm, or turned north.
struct CentreCamera {
  bool face_north = false;
};
// 25: the camera fitted to the map.
struct FitCamera {};
// 26: every warship of the local realm selected.
struct SelectWarships {};
// 27: the path chooser of a building kind.
struct ChoosePath {
  u8 kind = 0;
};
// 28: full screen on or off.
struct SetFullScreen {
  bool full_screen = false;
};
// 29: leaves the match for the front end's home page.
struct QuitToHome {};
}  // namespace hud_action

// The variant of the kinds, so that the window visits it and the HUD reads it
// as one; its copies, moves and destruction are compiled once (action.cpp):
// inline, a variant of thirty kinds cost every translation unit that copied
// one about two seconds of compile time.
struct HudAction
    : std::variant<hud_action::Order, hud_action::FlushOrders, hud_action::StartMatch, hud_action::OpenChapter,
                   hud_action::CampaignScene, hud_action::HighlightRealm, hud_action::Select, hud_action::SetSpeed,
                   hud_action::TogglePause, hud_action::Quit, hud_action::LeaveMatch, hud_action::LookAt,
                   hud_action::PingMark, hud_action::GoOnline, hud_action::Lobby, hud_action::OpenGlossary,
                   hud_action::WatchReplay, hud_action::WatchRealm, hud_action::SaveCulturePick, hud_action::TapAt,
                   hud_action::Sound, hud_action::TouchFire, hud_action::Back, hud_action::TouchAimReleased,
                   hud_action::CentreCamera, hud_action::FitCamera, hud_action::SelectWarships,
                   hud_action::ChoosePath, hud_action::SetFullScreen, hud_action::QuitToHome> {
  HudAction() = default;
  // Placed by its type, as an order's action.
  template <sim::detail::AlternativeOf<variant> T>
  HudAction(T&& v) : variant(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(v)) {}
  HudAction(const HudAction&);
  HudAction(HudAction&&) noexcept;
  HudAction& operator=(const HudAction&);
  HudAction& operator=(HudAction&&) noexcept;
  ~HudAction();
};
static_assert(std::variant_size_v<HudAction::variant> == 30);
using HudActions = std::vector<HudAction>;

}  // namespace wq::hud
