#include "wq_hud/areas/hud_areas.h"

#include <algorithm>

#include "wq_hud/areas/bodies.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/areas/framed.h"
#include "wq_hud/cards/orbit_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/clock_buttons.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/panels/start_strip.h"
#include "wq_hud/screens/end_lines.h"
#include "wq_hud/screens/end_screen.h"
#include "wq_hud/screens/match_summary.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

bool pause_floating_panel(ui::Context& ctx, const Hud& hud, const std::function<void(ui::Ui&)>& body) {
  const std::optional<f32> touch = hud.touch_scale;
  // In the touch layout the menu hangs from the top, else it stands in the centre.
  const ui::Area area = ui::Area(ui::Id::make("pause"))
                            .order(ui::Order::Foreground)
                            .anchor(touch ? ui::Align2::center_top() : ui::Align2::center_center(),
                                    {0, touch ? 8 * *touch : 0.0f})
                            .sense(ui::Sense::hover());
  const f32 available = pause_menu_room(ctx.screen_rect().height(), touch);
  pause_area(area, ctx, [&](ui::Ui& ui) {
    // A rules card taller than the screen scrolls within it, so that its Back stays in reach.
    if (!touch && hud.mode_rules_open) {
      pause_menu_host(ui, available, std::nullopt, true, body);
      return;
    }
    pause_area_body(ui, touch.has_value(), available, hud.mode_rules_open, body);
  });
  return take_back_request(ctx) == true;
}

void draw_net_banner(ui::Context& ctx, Hud& hud, bool spawn_phase, HudActions& actions) {
  const std::optional<BannerLook> look = hud_banner_look(hud);
  if (!look) return;
  const ui::Area area = ui::Area(ui::Id::make("net_banner"))
                            .order(ui::Order::Middle)
                            .anchor(ui::Align2::center_top(), {0, banner_top(spawn_phase, hud.touch_scale)});
  net_banner_area(area, ctx, look->red_outline, [&](ui::Ui& ui) {
    net_banner_body(ui, [&](ui::Ui& column) { net_banner_card(column, look->detail, look->title, look->red_title ? ui::ALERT_RED : ui::LIGHT_TEXT,
                                                   look->leave, actions); });
  });
}

void replay_bar_and_end_card(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  const sim::Match& m = *in.match;
  if (in.replay_playing) {
    const ui::Area area = hud_pinned_area(ctx, "replay_bar", ui::Align2::center_top(), {0, 10}, ui::Order::Foreground);
    const ui::Rect rect =
        replay_bar_area(area, ctx, [&](ui::Ui& ui) {
      replay_area_body(ui, [&](ui::Ui& row) {
        replay_bar_body(row, static_cast<u16>(std::min<usize>(m.players.size(), 0xFFFF)), in.local_realm,
                        replay_watched_name(m, in.local_realm), actions);
      });
    });
    ui::register_anchor_rect(ctx, "replay_bar", rect);
  }
  if (hud.end_card_dismissed || hud.campaign_run) return;
  const std::optional<EndCardText> card = end_card_text(m, in.local_realm);
  if (!card) return;
  const ui::Area area = hud_pinned_area(ctx, "end", ui::Align2::center_center(), {0, 0}, ui::Order::Foreground);
  const ui::Rect rect = end_area(area, ctx, std::nullopt, [&](ui::Ui& ui) {
    end_area_body(ui, [&](ui::Ui& column) {
      end_card_heading(column, *card, m);
      const ui::Rect screen = ctx.screen_rect();
      const EndColumnShape shape{.phone = hud.layout_class == 2 && hud.touch_scale.has_value(),
                                 .screen_width = screen.width(),
                                 .screen_height = screen.height(),
                                 .scale = hud.touch_scale.value_or(1)};
      const std::optional<f32> scale = shape.phone ? hud.touch_scale : std::nullopt;
      // Before the match is decided (an elimination, a surrender) only the buttons follow.
      end_screen_lower_column(
          column, shape,
          [&](ui::Ui& story) {
            if (m.winner) match_summary_body(story, card->title, card->line, scale, m, in, hud, actions);
          },
          [&](ui::Ui& row) { end_buttons(row, hud, in, m, scale, actions); });
    });
  });
  ui::register_anchor_rect(ctx, "end", rect);
  // The summary's close button puts the card away, as "Keep watching" does.
  if (take_match_summary_close(ctx)) hud.end_card_dismissed = true;
}

SpawnStripPlace spawn_strip_place(ui::Rect screen, ui::Vec2 strip, f32 narrowest, std::optional<ui::Rect> realm,
                                  std::optional<ui::Rect> clock, f32 top) {
  constexpr f32 GAP = 12;
  // Whether a panel stands beside the strip in the top band.
  const auto beside = [&](const std::optional<ui::Rect>& panel) {
    return panel && panel->min.y < top + strip.y && panel->max.y > top;
  };
  const f32 left = beside(realm) ? realm->max.x + GAP : screen.min.x + GAP;
  const f32 right = beside(clock) ? clock->min.x - GAP : screen.max.x - GAP;
  const f32 centre = screen.center().x;
  const f32 room = right - left;
  if (room >= strip.x) return {{std::clamp(centre, left + strip.x / 2, right - strip.x / 2), top}, std::nullopt};
  if (room >= narrowest) return {{(left + right) / 2, top}, room - SPAWN_STRIP_FRAME};
  // Too little room even narrowed: the top centre, over the panels' inner
  // edges rather than down over the map where the start is clicked.
  return {{centre, top}, std::nullopt, true};
}

void spawn_strip_desktop(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  const sim::Match& m = *in.match;
  // A replay's watcher chooses no start: the replay bar stands at the top.
  if (!m.spawn_phase || hud.layout_class == 2 || in.replay_playing) return;
  const std::optional<u16> local = in.local_realm && *in.local_realm < m.players.size() ? in.local_realm : std::nullopt;
  const u32 total = m.settings.spawn_phase_ticks;
  const bool touch = hud.touch_scale.has_value();
  StartChoice choice{.match = m,
                           .local = local,
                           .marked = local && m.players[*local].start.has_value(),
                           .remaining = static_cast<f32>(m.tick < total ? total - m.tick : 0),
                           .total = static_cast<f32>(total),
                           .show_button = start_now_offered(m, local, in.replay_playing),
                           .button_enabled =
                               start_now_allowed(m, local, hud.start_now_pressed_at, hud.pause_open, in.replay_playing),
                           .pressed_at = &hud.start_now_pressed_at,
                           .touch = touch,
                           .phone_scale = std::nullopt,
                           .actions = actions,
                           .touch_zones = &hud.touch_zones};
  const f32 down = touch ? 60 * *hud.touch_scale : 14.0f;
  // At the top centre, kept clear of the realm panel and the clock panel as
  // they stood last frame.
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  ui::Vec2 offset{0, down};
  bool over_panels = false;
  if (const std::optional<ui::Rect> last = ui::remembered_area(ctx, "spawn_strip")) {
    // Measured at its full width: the strip's own height and width decide.
    const ui::Vec2 full{std::max(last->width(), SPAWN_STRIP_FULL_WIDTH), last->height()};
    const f32 narrowest = start_choice_narrowest(ctx, m, local) + SPAWN_STRIP_FRAME;
    const SpawnStripPlace place = spawn_strip_place(screen, full, narrowest, ui::remembered_area(ctx, "realm"),
                                                    ui::remembered_area(ctx, "clock"), screen.min.y + down);
    offset = {place.at.x - screen.center().x, place.at.y - screen.min.y};
    choice.width = place.width;
    over_panels = place.over_panels;
  }
  const ui::Area area = hud_pinned_area(ctx, "spawn_strip", ui::Align2::center_top(), offset, ui::Order::Middle);
  // Over the panels' inner edges its title and its line are read whole.
  if (over_panels) ctx.move_to_top(area.layer());
  const ui::Rect rect = spawn_strip_area(area, ctx, [&](ui::Ui& ui) {
    // A narrowed text column keeps the column's own 40 around it.
    const std::optional<f32> column = choice.width ? std::optional<f32>(*choice.width + 40) : std::nullopt;
    spawn_strip_body(ui, [&](ui::Ui& column_ui) { start_choice_panel(column_ui, choice); }, column);
  });
  ui::register_anchor_rect(ctx, "spawn_strip", rect);
}

void orbit_panel_body(ui::Ui& ui, Hud& hud, const std::vector<u32>& satellites, const sim::Match& match, u16 realm,
                      HudActions& actions) {
  orbit_card({.satellites = satellites, .match = match, .local = realm, .aim_mode = hud.aim_mode,
              .jam_start_cache = hud.jam_start_cache, .actions = actions},
             ui);
}

void orbit_layer(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  if (!input.local_realm || !input.match) return;
  const sim::Match& match = *input.match;
  const u16 realm = *input.local_realm;
  const std::vector<u32> satellites = realm_satellites(match, realm);
  const ui::Rect screen = ctx.screen_rect();
  // Under the clock's stack in the top-right corner once the frame has placed it.
  const ui::Rect& stack = hud.top_right_stack;
  const f32 top_bar_bottom = stack.width() > 0 ? stack.max.y : screen.min.y;
  const ui::Pos2 corner = orbit_layer_corner(screen.max.x, top_bar_bottom);
  const ui::Area area = hud_pinned_area(ctx, "orbit_layer", ui::Align2::left_top(),
                                        {corner.x - screen.min.x, corner.y - screen.min.y}, ui::Order::Foreground);
  const ui::Rect rect = orbit_layer_area(area, ctx, ORBIT_LAYER_WIDTH, [&](ui::Ui& ui) {
    orbit_panel_body(ui, hud, satellites, match, realm, actions);
  });
  ui::register_anchor_rect(ctx, "orbit_layer", rect);
  ui::register_anchor_rect(ctx, "orbit", rect);
}

}  // namespace wq::hud
