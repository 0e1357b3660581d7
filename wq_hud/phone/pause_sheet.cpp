#include "wq_hud/phone/pause_sheet.h"

#include <cmath>
#include <memory>

#include "wq_hud/cards/card_layout.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone/pieces.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr u8 PAUSE_KIND_BACK = 0, PAUSE_KIND_EXTRA = 1, PAUSE_KIND_EXTRA_OFF = 2, PAUSE_KIND_PLAY_ON = 3,
             PAUSE_KIND_HOW_TO_PLAY = 4, PAUSE_KIND_MODE = 5, PAUSE_KIND_ORBIT = 6, PAUSE_KIND_SETTINGS = 7,
             PAUSE_KIND_SURRENDER = 8, PAUSE_KIND_LEAVE = 9, PAUSE_KIND_QUIT = 10;
constexpr u8 PHONE_PAUSE_ORBIT_PANEL = 3, PHONE_PAUSE_HELP_PANEL = 4, PHONE_PAUSE_SETTINGS_PANEL = 5;

// To the nearest 1/32 of a point.
f32 thirty_seconds(f32 x) { return std::round(x * 32) / 32; }

}  // namespace

std::optional<PhonePauseButton> phone_pause_button(const Hud& hud) {
  if (!hud.online_status || !hud.net || !hud.net->pause_marks.button.text) return std::nullopt;
  const PauseButton& b = hud.net->pause_marks.button;
  return PhonePauseButton{*b.text, b.order.has_value()};
}

std::vector<PauseChoice> phone_pause_choices(const PauseMenuFacts& facts, bool orbit,
                                             const std::optional<PhonePauseButton>& button, bool surrender_armed) {
  std::vector<PauseChoice> out{{PAUSE_KIND_BACK, "Back to the game"}};
  if (facts.online && button) out.push_back({button->has_order ? PAUSE_KIND_EXTRA : PAUSE_KIND_EXTRA_OFF, button->text});
  if (facts.can_play_on) out.push_back({PAUSE_KIND_PLAY_ON, "Continue playing"});
  out.push_back({PAUSE_KIND_HOW_TO_PLAY, "How to play"});
  out.push_back({PAUSE_KIND_SETTINGS, "Settings"});
  if (facts.mode != 0) out.push_back({PAUSE_KIND_MODE, "How this mode works"});
  if (orbit) out.push_back({PAUSE_KIND_ORBIT, "Orbit"});
  if (!facts.online) out.push_back({PAUSE_KIND_LEAVE, "Leave and set up"});
  if (facts.can_surrender) out.push_back({PAUSE_KIND_SURRENDER, surrender_armed ? "Tap again to surrender" : "Surrender"});
  out.push_back({PAUSE_KIND_QUIT, "Quit to home screen"});
  return out;
}

PauseMenuLayout pause_menu_layout(ui::Ui& ui, f32 s, std::span<const PauseItem> items) {
  PauseChoiceState state{.scale = s};
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing.y = thirty_seconds(4 * s);
  ui.set_style(std::move(style));
  const f32 width = ui.available_width();
  const f32 pair = (width - 8 * s) / 2;
  std::vector<u8> kinds;
  for (const PauseChoice& c : items) kinds.push_back(c.kind);
  for (const std::vector<usize>& row : pause_menu_rows(kinds)) {
    if (row.size() == 1) {
      pause_choice_button(state, ui, items[row[0]], width);
      continue;
    }
    ui.horizontal([&](ui::Ui& line) { pause_choice_pair_row(line, 8 * s, items[row[0]], items[row[1]], pair, state); });
  }
  return {state.chosen.value_or(255), std::move(state.rects)};
}

bool apply_phone_pause_choice(Hud& hud, u8 kind, HudActions& actions) {
  switch (kind) {
    case PAUSE_KIND_BACK: return true;
    case PAUSE_KIND_EXTRA:
      // The button may have lost its order since it was drawn: nothing then.
      if (!hud.net || !hud.net->pause_marks.button.order) return false;
      actions.push_back(hud_action::Order{*hud.net->pause_marks.button.order});
      return true;
    case PAUSE_KIND_EXTRA_OFF: return false;
    case PAUSE_KIND_PLAY_ON: actions.push_back(hud_action::Order{sim::Action{sim::actions::PlayOn{}}}); return true;
    case PAUSE_KIND_HOW_TO_PLAY:
      // The help stands in the menu's place; the match stays paused.
      hud.open_sheet = PHONE_PAUSE_HELP_PANEL;
      hud.help_over_pause = true;
      return true;
    case PAUSE_KIND_MODE: hud.mode_rules_open = true; return false;
    case PAUSE_KIND_ORBIT:
      if (hud.open_sheet == PHONE_PAUSE_ORBIT_PANEL) {
        hud.open_sheet = 0;
        hud.panel_scroll = 0;
      } else {
        hud.open_sheet = PHONE_PAUSE_ORBIT_PANEL;
      }
      return true;
    case PAUSE_KIND_SETTINGS: hud.open_sheet = PHONE_PAUSE_SETTINGS_PANEL; return true;
    case PAUSE_KIND_SURRENDER:
      if (!hud.surrender_armed) {
        hud.surrender_armed = true;
        return false;
      }
      actions.push_back(hud_action::Order{sim::Action{sim::actions::Surrender{}}});
      return true;
    case PAUSE_KIND_LEAVE: actions.push_back(hud_action::LeaveMatch{}); return true;
    case PAUSE_KIND_QUIT: actions.push_back(hud_action::QuitToHome{}); return true;
    default: return false;
  }
}

bool pause_menu_sheet(ui::Context& ctx, Hud& hud, const HudInput& input, std::optional<u16> local, HudActions& actions,
                      std::string_view title, const std::function<void(ui::Ui&)>& body) {
  const f32 s = hud.touch_scale.value_or(1.0f);
  const ui::Rect screen = ctx.screen_rect();
  const PhoneHudLayout layout = hud.phone_hud_layout.value_or(phone_hud_layout(screen, s, false));
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("pause")};
  ui::Ui root(ctx, layer, layer.id, screen);
  PhonePieces pieces{root, hud, input, local, actions, layout};
  phone_sheet(pieces, "pause", title, body, pause_menu_body_width(true, s, hud.mode_rules_open));
  // Its window's close button or swipe closes the menu as "Back to the game" does.
  return take_panel_close(ctx);
}

}  // namespace wq::hud
