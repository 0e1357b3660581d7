#include "wq_hud/phone/realm_sheet.h"

#include <cmath>

#include "wq_hud/cards/drag_bar.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/toggles.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 SHEET_TROOPS_BAR = ui::Color32::from_rgb(50, 110, 220);

// Element kinds of the sheet's controls.
constexpr u8 SHEET_TROOPS_SLIDER = 38;
constexpr u8 SHEET_KEEP_ROW = 39;
constexpr u8 SHEET_CHAT_FIELD = 40;
constexpr u8 SHEET_CHAT_SEND = 41;

}  // namespace

bool wholly_inside(ui::Rect rect, ui::Rect clip) {
  const ui::Rect spared = clip.expand(0.5f);
  return spared.contains(rect.min) && spared.contains(rect.max);
}

std::optional<std::string> take_chat_send(std::string& text) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  const usize first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::nullopt;
  const usize last = text.find_last_not_of(blanks);
  std::string out = text.substr(first, last - first + 1);
  text.clear();
  return out;
}

void chat_line(ui::Ui& ui, std::vector<GuideAnchor>& elements, std::string& text, f32 s, f32 width, HudActions& actions) {
  const ui::Rect clip = ui.clip_rect();
  bool send = false;
  const ui::Response field = ui::text_field(ui, text,
                                            {.touch = true,
                                             .scale = s,
                                             .id = ui::Id::make("phone_chat"),
                                             .hint = "say something\u2026",
                                             .char_limit = 64,
                                             .width = std::max(width - 96 * s, 120.0f)});
  if (field.lost_focus() && enter_pressed(ui.ctx())) send = true;
  const ui::Response button = ui::lit_button(ui, {.scale = s, .label = "Send"});
  if (button.clicked()) send = true;
  if (wholly_inside(field.rect(), clip)) elements.push_back({SHEET_CHAT_FIELD, 0, 0, 0, field.rect()});
  if (wholly_inside(button.rect(), clip)) elements.push_back({SHEET_CHAT_SEND, 0, 0, 0, button.rect()});
  if (!send) return;
  if (std::optional<std::string> line = take_chat_send(text))
    actions.push_back(hud_action::Order{sim::Action{sim::actions::Emote{std::move(*line)}}});
}

void realm_sheet_body(ui::Ui& ui, const RealmSheetRefs& r) {
  Hud& hud = r.hud;
  const f32 s = r.s;
  realm_panel(ui, hud, r.input, r.actions);
  ui.add_space(std::round(8 * s * 32) / 32);

  const bool no_slider = dock_control_hidden(hud, 0);
  const bool no_keep = dock_control_hidden(hud, 2);
  if (!no_slider || !no_keep) ui::dim_caption_label(ui, dock_text::MUSTER, true, s);
  if (!no_slider) {
    // The finger that is down: the pointer while a button is held, where it is.
    const ui::PointerState& pointer = ui.ctx().input().pointer;
    const std::optional<ui::Pos2> drag = pointer.hover_pos ? pointer.hover_pos : pointer.interact_pos;
    const TouchHold touch{pointer.any_down() && drag.has_value(), drag.value_or(ui::Pos2{})};
    const ui::Vec2 size{r.width, 44 * s};
    const ui::Pos2 at = ui.available_rect_before_wrap().min;
    if (percent_drag_bar(ui, touch, true, hud.troop_share, 0.05f, SHEET_TROOPS_BAR, dock_text::TROOPS,
                         dock_text::TROOPS_HOVER, size.x, size.y, false)) {
      r.actions.push_back(hud_action::Order{sim::Action{sim::actions::SetTroopRatio{static_cast<f64>(hud.troop_share)}}});
      hud.slider_moved = true;
    }
    const ui::Rect rect = ui::Rect::from_min_size(at, size);
    if (wholly_inside(rect, ui.clip_rect())) hud.element_list.push_back({SHEET_TROOPS_SLIDER, 0, 0, 0, rect});
  }
  if (!no_keep) {
    const bool on = r.match.players[r.realm].auto_expand;
    const ToggleTap row = toggle_row(ui, dock_text::KEEP_EXPANDING, on, s);
    // The flag changes when the order has run in the match.
    if (row.tapped) r.actions.push_back(hud_action::Order{sim::Action{sim::actions::SetAutoExpand{!on}}});
    if (wholly_inside(row.rect, ui.clip_rect())) hud.element_list.push_back({SHEET_KEEP_ROW, 0, 0, 0, row.rect});
  }
  const ui::Rect row = ui.horizontal([&](ui::Ui& line) { chat_line(line, hud.element_list, hud.chat_text, s, r.width, r.actions); })
                           .response.rect();
  r.chat_row = row;
}

}  // namespace wq::hud
