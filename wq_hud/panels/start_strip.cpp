#include "wq_hud/panels/start_strip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/starts.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 STRIP_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 STRIP_TRACK = ui::Color32::from_rgb(8, 10, 18);
constexpr ui::Color32 STRIP_FILL = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 STRIP_SECONDS = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Vec2 STRIP_BAR{380, 6};
constexpr f32 STRIP_TITLE_SIZE = 20;
constexpr u64 START_NOW_TARGET = 18;

}  // namespace

std::string start_choice_title(const sim::Match& m, std::optional<u16> local) {
  return your_start_text(m, local).value_or("CHOOSE WHERE TO BEGIN");
}

std::string start_choice_message(const sim::Match& m, std::optional<u16> local, bool marked, bool touch) {
  std::string_view text = "Click land. Coast gives you landing boats and trade; neighbours give you wars.";
  const std::optional<std::string> dealt = dealt_starts_hint(m, local);
  if (dealt) text = *dealt;
  else if (marked)
    text = "Your realm is marked. Click other land to move it.";
  return ui::touch_wording(touch, text).into_string();
}

std::optional<f32> start_bar_fraction(f32 remaining, f32 total) {
  const f32 f = remaining / total;
  if (!std::isfinite(f) || !(f > 0)) return std::nullopt;
  return std::min(f, 1.0f);
}

std::string start_seconds_text(f32 remaining) {
  return fmt::format("{:.0f} s", static_cast<f64>(std::max(remaining, 0.0f)) / 10.0);
}

bool start_now_offered(const sim::Match& m, std::optional<u16> local, bool replay_playing) {
  if (!local || *local >= m.players.size() || replay_playing) return false;
  if (m.players[*local].kind != sim::RealmKind::Player) return false;
  usize players = 0;
  for (usize id = 1; id < m.players.size(); ++id)
    if (m.players[id].kind == sim::RealmKind::Player) ++players;
  return players == 1;
}

bool start_now_allowed(const sim::Match& m, std::optional<u16> local, std::optional<u32> pressed_at, bool pause_open,
                       bool replay_playing) {
  if (!start_now_offered(m, local, replay_playing) || !m.players[*local].start || pause_open) return false;
  return pressed_at != m.tick;
}

f32 start_choice_narrowest(ui::Context& ctx, const sim::Match& m, std::optional<u16> local) {
  return ctx.layout_no_wrap(start_choice_title(m, local), ui::display_font(STRIP_TITLE_SIZE), STRIP_TEXT)->size().x;
}

void start_choice_panel(ui::Ui& ui, const StartChoice& in) {
  const f32 width = std::min(in.width.value_or(STRIP_BAR.x), STRIP_BAR.x);
  const std::string title = start_choice_title(in.match, in.local);
  ui::Label(ui::LayoutJob::simple_singleline(title, ui::display_font(STRIP_TITLE_SIZE), STRIP_TEXT)).ui(ui);
  ui::Label(ui::LayoutJob::simple(start_choice_message(in.match, in.local, in.marked, in.touch), ui::body_font(13),
                                  STRIP_TEXT, width))
      .ui(ui);
  ui.add_space(6);
  const auto [bar, resp] = ui.allocate_exact_size({width, STRIP_BAR.y}, ui::Sense::hover());
  const ui::CornerRadius round = ui::CornerRadius::same(ui::box_radius_byte(STRIP_BAR.y / 2));
  ui.painter().rect_filled(bar, round, STRIP_TRACK);
  if (const std::optional<f32> f = start_bar_fraction(in.remaining, in.total))
    ui.painter().rect_filled({bar.min, {bar.min.x + bar.width() * *f, bar.max.y}}, round, STRIP_FILL);
  ui::Label(ui::LayoutJob::simple_singleline(start_seconds_text(in.remaining), ui::body_font(12), STRIP_SECONDS)).ui(ui);
  if (!in.show_button) return;
  ui.add_space(4);
  const f32 s = in.phone_scale.value_or(1);
  // The row is as wide as the bar above it.
  start_now_strip(ui, width + 28 * s + 3, s, in);
}

f32 start_now_content_width(f32 outer_width, f32 scale) { return outer_width - 28 * scale - 3; }

void start_now_button(ui::Ui& ui, const StartChoice& in) {
  ui::Response r;
  if (!in.button_enabled) ui.disable();
  if (in.phone_scale) {
    const f32 s = *in.phone_scale;
    r = ui::lit_button(ui, {.scale = s, .label = "Start now", .size = ui::button_size::MinWidth{144 * s, 44 * s},
                            .kind = in.button_enabled ? ui::ButtonKind::Gold : ui::ButtonKind::Muted});
    if (in.touch_zones) in.touch_zones->push_back({START_NOW_TARGET, r.rect()});
  } else {
    r = ui::lit_button(ui, {.label = "Start now",
                            .hotkey = "Enter",
                            .kind = in.button_enabled ? ui::ButtonKind::Primary : ui::ButtonKind::Muted});
  }
  r = ui::hover_text(r, "Begin at once. Computer realms that have not chosen are placed now.");
  if (!r.clicked()) return;
  if (in.pressed_at) *in.pressed_at = in.match.tick;
  in.actions.push_back(hud_action::Order{sim::Action{sim::actions::StartNow{}}});
}

void start_now_strip(ui::Ui& ui, f32 outer_width, f32 scale, const StartChoice& in) {
  const f32 width = std::max(start_now_content_width(outer_width, scale), 0.0f);
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  const ui::Rect row = ui::Rect::from_min_size(at, {width, ui.spacing().interact_size.y});
  ui.allocate_ui_at_rect(row, [&](ui::Ui& inner) {
    inner.horizontal([&](ui::Ui& line) { start_now_button(line, in); });
  });
}

}  // namespace wq::hud
