#pragma once
// The pause menu of the phone layout: a phone sheet over a dimmed screen
// holding the menu's choices as a list of touch entries (the orbit view among
// them while the orbit flag is set, and the surrender's second tap).

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/panels/chip_rows.h"
#include "wq_hud/screens/pause_menu.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The online pause's button as the list sees it: its text, and whether it carries an order.
struct PhonePauseButton {
  std::string text;
  bool has_order = false;
};

// The online pause's button of the moment; none offline or without a text.
std::optional<PhonePauseButton> phone_pause_button(const Hud& hud);

// The list's choices in their order for the facts, the orbit flag, the online
// pause's button and the armed surrender.
std::vector<PauseChoice> phone_pause_choices(const PauseMenuFacts& facts, bool orbit,
                                             const std::optional<PhonePauseButton>& button, bool surrender_armed);

// The menu's choices laid out in rows (the order of `pause_menu_rows`): a
// whole row, or two side by side at half the width less 8 s. The kind chosen
// this frame (255 none) and each button's kind and rectangle in drawing order.
struct PauseMenuLayout {
  u8 chosen = 255;
  std::vector<std::pair<u8, ui::Rect>> rects;
};
// One entry of the menu as the layout takes it: the pause menu's choice.
using PauseItem = PauseChoice;
PauseMenuLayout pause_menu_layout(ui::Ui& ui, f32 s, std::span<const PauseItem> items);

// What a chosen kind does; returns whether the menu closes.
bool apply_phone_pause_choice(Hud& hud, u8 kind, HudActions& actions);

// The host of the menu in the phone layout: the HUD panel window "pause" in
// the phone sheet, titled `title`, with `body` in its scroll area. True when
// its close button or a swipe asked to close the menu.
bool pause_menu_sheet(ui::Context& ctx, Hud& hud, const HudInput& input, std::optional<u16> local, HudActions& actions,
                      std::string_view title, const std::function<void(ui::Ui&)>& body);

}  // namespace wq::hud
