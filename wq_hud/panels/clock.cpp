#include "wq_hud/panels/clock.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_hud/panels/clock_buttons.h"
#include "wq_hud/sides/land_chart.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/panels/standings.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/toggles.h"

namespace wq::hud {

namespace {

// Touch regions of the clock's buttons.
constexpr u64 PAUSE_BUTTON_TAG = 19;
constexpr u64 SPEED_BUTTON_TAG = 20;
constexpr u64 MINIMAP_TAG = 17;

// Under the clock online: the session's own lines, then one line of the other
// players' ping times ("…" for a time not measured yet).
void online_status_panel(const ClockInputs& in, ui::Ui& ui) {
  const OnlineStatus& status = *in.hud.online_status;
  for (const std::string& line : status.lines)
    ui::Label(ui::LayoutJob::simple_singleline(line, ui::body_font(12), ui::DIM_TEXT)).ui(ui);
  if (status.peers.empty()) return;
  std::string pings;
  for (const OnlineStatus::Peer& p : status.peers) {
    if (!pings.empty()) pings += " \u00b7 ";
    pings += p.measured ? fmt::format("{} ms", p.ping_ms) : std::string("\u2026");
  }
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("peers {}", pings), ui::body_font(12), ui::DIM_TEXT)).ui(ui);
}
// The second row of buttons; its width.
f32 clock_buttons_row(const ClockInputs& in, ui::Ui& ui) {
  return ui.horizontal([&](ui::Ui& row) { clock_buttons_body(row, in.match, in.input.local_realm, in.hud); }).response.rect().width();
}
// The minimap under the clock, as wide as the panel and at least 40 points tall.
void minimap_body(const ClockInputs& in, ui::Ui& ui) {
  const std::optional<ui::TextureId> texture = ui.ctx().textures().id_of(MINIMAP_TEXTURE);
  if (!texture || !in.input.match) return;
  const sim::TileMap& map = *in.match.map;
  const bool touch = in.hud.touch_scale.has_value();
  const f32 pad = touch ? *in.hud.touch_scale * 8 : 0;
  const f32 height =
      std::max(static_cast<f32>(map.height) * in.width / std::max(static_cast<f32>(map.width), 1.0f), 40.0f);
  auto [outer, response] = ui.allocate_exact_size({in.width + 2 * pad, height + 2 * pad},
                                                  touch ? ui::Sense::hover() : ui::Sense::click_and_drag());
  const ui::Rect inner = outer.shrink(pad);
  if (touch) {
    response = ui.interact(outer, ui.id().with("minimap_touch"), ui::Sense::click_and_drag());
    in.hud.touch_zones.push_back({MINIMAP_TAG, inner});
  }
  ui::register_guide_target(ui.ctx(), "clock.minimap", inner);
  draw_minimap(ui, in.hud, in.input, *texture, inner, response, in.actions);
}

}  // namespace

std::string clock_text(u32 tick) {
  const u32 seconds = sat_cast<u32>(std::trunc(static_cast<f64>(tick) / 10.0));
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

std::string online_text(const OnlineStatus& status) {
  std::optional<u32> ms;
  for (const OnlineStatus::Peer& p : status.peers)
    if (p.measured && p.ping_ms != 0) {
      ms = p.ping_ms;
      break;
    }
  if (!ms) ms = status.own_ping_ms;
  return ms ? fmt::format("online \u00b7 {} ms", *ms) : std::string("online");
}

std::string speed_label(f32 speed) { return fmt::format("{:.0f}", static_cast<f64>(speed)); }

void clock_row(const ClockInputs& in, ui::Ui& ui) {
  const Hud& hud = in.hud;
  ui::Label(ui::LayoutJob::simple_singleline(clock_text(in.match.tick), ui::display_font(in.mouse ? 20 : 22),
                                             ui::LIGHT_TEXT))
      .ui(ui);
  if (!in.offline) {
    ui::Label(ui::LayoutJob::simple_singleline(online_text(*hud.online_status), ui::body_font(12), ui::DIM_TEXT)).ui(ui);
    return;
  }
  const bool touch = hud.touch_scale.has_value();
  const f32 size = touch ? 44 * *hud.touch_scale : 26;
  // The buttons sit at the row's right end.
  const f32 spacing = ui.spacing().item_spacing.x;
  const f32 buttons = 4 * size + 4 * spacing;
  ui.add_space(std::max(0.0f, ui.available_width() - buttons));

  const ui::Response pause = ui::circle_toggle_button(ui, PAUSE_LABEL, hud.paused, size);
  ui::hover_text(pause, PAUSE_HOVER);
  ui::register_guide_target(ui.ctx(), "clock.pause", pause.rect());
  if (touch) in.hud.touch_zones.push_back({PAUSE_BUTTON_TAG, pause.rect()});
  if (pause.clicked()) in.actions.push_back(hud_action::TogglePause{});

  ui::Rect speeds = ui::Rect::nothing();
  for (f32 speed : CLOCK_SPEEDS) {
    const ui::Response b = ui::circle_toggle_button(ui, speed_label(speed), hud.game_speed == speed && !hud.paused, size);
    ui::hover_text(b, SPEED_HOVER);
    speeds = speeds.union_with(b.rect());
    if (touch) in.hud.touch_zones.push_back({SPEED_BUTTON_TAG + 256 * static_cast<u64>(speed), b.rect()});
    if (b.clicked()) in.actions.push_back(hud_action::SetSpeed{speed});
  }
  ui::register_guide_target(ui.ctx(), "clock.speed", speeds);
}

void clock_panel_body(const ClockInputs& in, ui::Ui& ui) {
  const ui::Rect top = ui.available_rect_before_wrap();
  const f32 row_height = std::max(ui.spacing().interact_size.y, 30.0f);
  const ui::Rect row_rect = ui::Rect::from_min_size(top.min, {in.width, row_height});
  ui::Ui row = ui.child_ui(row_rect, ui::Layout::left_to_right(ui::Align::Center));
  clock_row(in, row);
  const ui::Rect used = row.min_rect().union_with(row_rect);
  ui.allocate_rect(used, ui::Sense::hover());
  if (in.offline && in.clock_rect_out) *in.clock_rect_out = used;

  const Hud& hud = in.hud;
  if (hud.online_status && !(hud.online_status->peers.empty() && hud.online_status->lines.empty()))
    online_status_panel(in, ui);
  const f32 buttons_width = hud.touch_scale ? 0 : clock_buttons_row(in, ui);
  minimap_body(in, ui);
  const bool tall_limit = hud.touch_scale && (hud.layout_class == 1 || hud.layout_class == 2);
  const bool compact = ui.ctx().screen_rect().height() < (tall_limit ? 1000.0f : 800.0f);
  // The touch layouts keep the corner below the clock for the target tag's side slot.
  if (!hud.touch_scale) {
    standings_panel(ui, in.input, in.actions, compact, std::max({used.width(), buttons_width, in.width}));
    // The chart gives its room to a war board that finds none between the
    // stack and the dock.
    if (in.input.match && !hud.land_chart_yields)
      land_history_chart(ui, *in.input.match, hud.feed_state.chronicle_samples);
  }
}

}  // namespace wq::hud
