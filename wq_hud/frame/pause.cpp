#include "wq_hud/frame/pause.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wq_game/setup/mode_rules.h"
#include "wq_hud/areas/bodies.h"
#include "wq_hud/areas/hud_areas.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/mode_page.h"
#include "wq_hud/phone/pause_sheet.h"
#include "wq_sim/game/match.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

// The touch targets of "How to play" (the touch bar's Help button) and "Orbit".
constexpr u8 LIST_HOW_TO_PLAY = 4, LIST_ORBIT = 6;
constexpr u64 HELP_TARGET = 7, ORBIT_TARGET = 6;
constexpr u8 NO_CHOICE = 255;
constexpr ui::Vec2 LEAST_BUTTON{240, 32};

// To the nearest 1/32 of a point.
f32 to_thirty_seconds(f32 x) { return std::round(x * 32) / 32; }

// The phone's menu: the online status line, then the entries as touch buttons
// two to a row where they pair.
void phone_pause_list(const PausePanelInputs& in, ui::Ui& ui, Hud& hud) {
  const f32 s = in.touch_scale.value_or(1.0f);
  if (const std::optional<std::string_view> status = pause_status_line(hud)) {
    ui::touch_hint_text(ui, *status);
    ui.add_space(to_thirty_seconds(4 * s));
  }
  const PauseMenuFacts facts{.mode = in.mode,
                             .online = hud.online_status.has_value(),
                             .can_surrender = in.surrender_offered,
                             .can_play_on = in.play_on_offered};
  const std::vector<PauseChoice> choices =
      phone_pause_choices(facts, in.orbit_offered, phone_pause_button(hud), hud.surrender_armed);
  const PauseMenuLayout laid = pause_menu_layout(ui, s, choices);
  for (const auto& [kind, rect] : laid.rects) {
    if (kind == LIST_HOW_TO_PLAY) {
      ui::register_anchor_rect(ui.ctx(), "pause.how_to_play", rect);
      hud.touch_zones.push_back({HELP_TARGET, rect});
    }
    if (kind == LIST_ORBIT) {
      ui::register_anchor_rect(ui.ctx(), "pause.orbit", rect);
      hud.touch_zones.push_back({ORBIT_TARGET, rect});
    }
  }
  if (laid.chosen != NO_CHOICE && apply_phone_pause_choice(hud, laid.chosen, in.actions)) in.close = true;
}

}  // namespace

void pause_panel(const PausePanelInputs& in, ui::Ui& ui, Hud& hud) {
  if (hud.mode_rules_open) {
    // The card reads its rules for the whole frame: its own copy.
    const std::string rules(in.rules_map);
    if (in.phone) {
      // The phone's page of the mode, over the window's visible room.
      const ui::Rect room = ui.available_rect_before_wrap().intersect(ui.clip_rect());
      bool back = false;
      phone_mode_page(ui, {.width = std::max(room.width(), 1.0f),
                           .height = std::max(room.height(), 1.0f),
                           .s = in.touch_scale.value_or(1.0f),
                           .mode = in.mode,
                           .map = rules,
                           .close = back});
      if (back) hud.mode_rules_open = false;
      return;
    }
    const RulesCardOptions options{.scale = in.touch_scale.value_or(1.0f), .compact = false};
    if (mode_rules_card(ui, in.mode, rules, options)) hud.mode_rules_open = false;
    return;
  }
  if (in.phone) {
    phone_pause_list(in, ui, hud);
    return;
  }
  ui.scope([&](ui::Ui& menu) { pause_menu(menu, hud, in); });
}

std::string_view pause_host_title(const Hud& hud, u8 mode) {
  if (hud.mode_rules_open) return game::mode_name(mode);
  return hud.online_status ? PAUSE_TITLE_ONLINE : PAUSE_TITLE_OFFLINE;
}

bool host_pause_menu(ui::Context& ctx, Hud& hud, const HudInput& in, std::optional<u16> local, HudActions& actions,
                     PausePill pill) {
  if (!pause_menu_upkeep(hud) || !in.match) return false;
  const sim::Match& match = *in.match;
  const PauseMenuFacts facts = pause_menu_facts(match, local, hud.online_status.has_value());
  // Classic has no rules card of its own.
  if (facts.mode == 0) hud.mode_rules_open = false;
  const bool phone_layout = hud.layout_class == 2;
  const bool phone = phone_layout && hud.phone_hud_layout.has_value();
  bool close = false;
  const std::string map = match.map ? sim::map_key(match.map->name) : std::string();
  const PausePanelInputs inputs{.close = close,
                                .actions = actions,
                                .mode = facts.mode,
                                .touch_scale = hud.touch_scale,
                                .phone = phone,
                                .play_on_offered = facts.can_play_on,
                                .orbit_offered = hud.touch_scale && hud.orbit_flag,
                                .surrender_offered = facts.can_surrender,
                                .min_button = LEAST_BUTTON,
                                .rules_map = map,
                                .now = in.anim_time,
                                .pill = pill};
  // The keys move the host's scroll area, before it is drawn.
  if (!phone && hud.mode_rules_open)
    rules_keys_scroll_area(ctx, ui::Id::make(PAUSE_MENU_SCROLL),
                           std::max(pause_menu_room(ctx.screen_rect().height(), hud.touch_scale), PAUSE_MENU_LEAST_ROOM));
  pause_dim(ctx, phone);
  const auto body = [&](ui::Ui& ui) { pause_panel(inputs, ui, hud); };
  const std::string title(pause_host_title(hud, facts.mode));
  const bool asked = phone ? pause_menu_sheet(ctx, hud, in, local, actions, title, body)
                           : pause_floating_panel(ctx, hud, body);
  if (close || asked) {
    pause_menu_closed(ctx, hud, hud.game_speed, actions);
    // The phone's menu holds the match itself: closing it lets it go, unless the help took its place.
    if (phone && !hud.help_over_pause) hud.paused = false;
  }
  return !phone_layout;
}

}  // namespace wq::hud
