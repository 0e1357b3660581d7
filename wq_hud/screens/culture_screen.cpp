#include "wq_hud/screens/culture_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/fan.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr f64 IDLE_REPAINT = 0.033;
constexpr std::string_view KEYS_HINT = "Left and Right move, Enter takes";

void check_index(const std::optional<usize>& i, const CultureChoiceState& s, std::string_view what) {
  if (i && *i >= s.deal.size()) panic(fmt::format("the culture screen's {} lies outside its deal", what));
}

}  // namespace

std::string culture_card_name(u8 card) {
  if (card == RANDOM_CARD) return "Random";
  return std::string(sim::culture_name(card));
}

std::string culture_footer_message(const CultureChoiceState& s) {
  if (s.chosen) return fmt::format("{} taken.", culture_card_name(s.deal[s.chosen->first]));
  if (s.focus) {
    const std::string name = culture_card_name(s.deal[*s.focus]);
    if (s.timed) return fmt::format("Click a card, or Enter for {}. With none taken in time, {}.", name, name);
    return fmt::format("Click a card to begin, or Enter for {}.", name);
  }
  if (!s.timed) return "Click a card to begin.";
  if (std::find(s.deal.begin(), s.deal.end(), RANDOM_CARD) != s.deal.end())
    return "Click a card. With none taken in time, Random.";
  return "Click a card. With none taken in time, one of these at random.";
}

std::vector<std::string> culture_footer_lines(const CultureChoiceState& s, std::optional<std::string_view> extra) {
  std::string message = culture_footer_message(s);
  if (extra) return {message, std::string(*extra)};
  while (!message.empty() && message.back() == '.') message.pop_back();
  message += " \u00b7 ";
  message += s.timed ? "The host turns cultures off" : "Turn cultures off in the lobby or in Settings";
  return {message};
}

void settle_culture_screen(CultureChoiceState& s, u8 culture, f64 now) {
  const auto it = std::find(s.deal.begin(), s.deal.end(), culture);
  const usize at = it == s.deal.end() ? 0 : static_cast<usize>(it - s.deal.begin());
  s.focus = at;
  s.chosen = {{at, now}};
  s.from_last_choice = false;
}

CultureScreenResult culture_choice_screen(ui::Ui& ui, CultureScreenState& s, std::optional<std::string_view> extra) {
  ui::Context& ctx = ui.ctx();
  CulturePagerOutcome result;
  check_index(s.focus, s, "focus");
  check_index(s.hovered, s, "hovered card");
  if (s.chosen) check_index(s.chosen->first, s, "chosen card");
  // 1. Clock.
  const f64 now = ctx.input().time;
  if (!s.opened_at) s.opened_at = now;
  const f32 dt = s.last_frame_at ? static_cast<f32>(now - *s.last_frame_at) : 0.0F;
  s.last_frame_at = now;
  // 2. Layout and, for a new card size, the content fit.
  const ui::Rect screen = ui.max_rect();
  const CultureScreenLayout l = culture_screen_layout(screen, s.deal.size());
  if (s.measured_size != rounded_card_size(l.slots[0].rect.size())) fit_card_contents(ctx, s, l.slots[0].rect.size());
  // 3. Hover.
  const ui::PointerState& pointer = ctx.input().pointer;
  std::optional<usize> hit;
  if (!s.chosen && pointer.hover_pos) hit = card_at_point(l.slots, *pointer.hover_pos, s.hovered);
  if (hit && hit != s.hovered) result.hover_card = hit;
  s.hovered = hit;
  if (s.hovered) ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
  // 4. Click.
  std::optional<usize> clicked;
  if (pointer.button_released(ui::PointerButton::Primary) && pointer.interact_pos)
    clicked = card_at_point(l.slots, *pointer.interact_pos, s.hovered);
  // 5. Arrow keys.
  const ui::CultureKeys keys = ui::culture_keys(ctx);
  const usize n = s.deal.size();
  if (!s.chosen && n > 0) {
    if (keys.right) {
      s.focus = s.focus ? (*s.focus + 1) % n : 0;
      s.from_last_choice = false;
    } else if (keys.left) {
      s.focus = s.focus ? (*s.focus + n - 1) % n : n - 1;
      s.from_last_choice = false;
    }
  }
  // 6. Enter takes the focused card while no widget holds the keyboard focus.
  const bool widget_focus = !no_keyboard_focus(ctx);
  if (!widget_focus && !clicked && keys.enter) clicked = s.focus;
  // 7. Take.
  if (clicked && !s.chosen) {
    s.chosen = {{*clicked, now}};
    s.focus = *clicked;
    s.from_last_choice = false;
    result.taken = s.deal[*clicked];
  }
  // 8. Selection.
  const std::optional<usize> selected = s.hovered ? s.hovered : s.chosen ? std::optional<usize>(s.chosen->first) : s.focus;
  const bool keyboard = ui::keyboard_mode_get(ctx);
  const bool active = s.hovered || s.chosen || (keyboard && !widget_focus && s.focus);
  // 9. Fan, rules panel, footer.
  const FanFrame frame{.now = now,
                       .dt = dt,
                       .selected = selected,
                       .active = active,
                       .pointer = pointer.hover_pos,
                       .focus_ring = keyboard && !s.hovered && !widget_focus && !s.chosen};
  const bool moving = update_fan(s, l, frame);
  paint_fan(ui.painter(), s, l, frame, screen);
  const std::optional<usize> shown = active ? selected : s.focus;
  paint_rules_panel(ui.painter(), l.rules_panel, s.deal, shown);

  ui::Ui row = ui.child_ui_with_id(l.footer, ui::Layout::left_to_right(ui::Align::Center), ui.id().with("culture_footer"));
  const ui::Response back = culture_back_row(row, s.timed, s.chosen.has_value(), result.leave);
  // The button's hint names Esc: the key presses it.
  if (keys.escape) result.leave = true;
  const auto hint = ctx.layout_no_wrap(std::string(KEYS_HINT), ui::body_font(12), ui::SOFT_OUTLINE);
  ui::Painter& painter = ui.painter();
  const f32 band_cy = l.footer.center().y;
  painter.galley({l.footer.max.x - hint->size().x, band_cy - hint->size().y / 2}, hint, ui::SOFT_OUTLINE);
  const f32 reach = back.rect().max.x - l.footer.min.x;
  const f32 wrap = std::max(80.0F, l.footer.width() - 2 * (16 + std::max(hint->size().x, reach)));
  std::vector<std::shared_ptr<const ui::Galley>> lines;
  f32 stack = 0;
  for (const std::string& line : culture_footer_lines(s, extra)) {
    ui::LayoutJob job = ui::LayoutJob::simple(line, ui::body_font(12), ui::SOFT_OUTLINE, wrap);
    job.halign = ui::Align::Center;
    lines.push_back(ctx.layout(std::move(job)));
    stack += lines.back()->size().y;
  }
  f32 y = band_cy - stack / 2;
  for (const auto& g : lines) {
    painter.galley({l.footer.center().x, y}, g, ui::SOFT_OUTLINE);
    y += g->size().y;
  }
  // 10. Confirmation.
  if (s.chosen && !s.timed && !s.confirmed && now - s.chosen->second >= CONFIRM_DELAY) {
    s.confirmed = true;
    result.confirmed = s.deal[s.chosen->first];
  }
  // 11. Repaint.
  if (moving || (s.chosen && !s.confirmed)) ctx.request_repaint();
  else ctx.request_repaint_after(IDLE_REPAINT);
  return result;
}

}  // namespace wq::hud
