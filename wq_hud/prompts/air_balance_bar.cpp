#include "wq_hud/prompts/air_balance_bar.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 BAR_INK = ui::Color32::from_rgb(18, 20, 28);
constexpr ui::Color32 BAR_RIM = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 BAR_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 BAR_RED = ui::Color32::from_rgb(255, 92, 92);

bool focused_on(const sim::Match& match, u16 from, u16 to) {
  return from < match.players.size() && match.players[from].air_focus == to;
}

}  // namespace

f32 air_balance_share(const sim::Match& match, u16 a, u16 b, u32 front) {
  f64 value = 0;
  if (const auto it = match.air->air_balance.find(front); it != match.air->air_balance.end()) value = it->second;
  if (std::isnan(value)) value = 0;
  const bool seated = a != 0 && b != 0;
  const f64 upper = seated && focused_on(match, a, b) ? 1.5 : 1.0;
  const f64 lower = seated && focused_on(match, b, a) ? -1.5 : -1.0;
  const f64 v = std::clamp(value, lower, upper);
  const f64 divisor = std::max(v >= 0 ? upper : -lower, 1e-9);
  return static_cast<f32>(v / divisor);
}

void paint_air_balance_bar(ui::Painter& painter, ui::Rect rect, f32 share, bool local_is_a) {
  const ui::CornerRadius round = ui::CornerRadius::same(4);
  painter.rect_filled(rect, round, BAR_INK);
  const f32 u = std::clamp(share, -1.0f, 1.0f);
  const f32 mid = rect.center().x;
  const f32 reach = std::abs(u) * rect.width() / 2;
  if (reach > 0) {
    const ui::Rect fill = u >= 0 ? ui::Rect::from_min_max({mid, rect.min.y}, {mid + reach, rect.max.y})
                                 : ui::Rect::from_min_max({mid - reach, rect.min.y}, {mid, rect.max.y});
    painter.rect_filled(fill, round, (u >= 0) == local_is_a ? BAR_GREEN : BAR_RED);
  }
  painter.rect_stroke(rect, round, ui::Stroke{1, BAR_RIM});
}

void air_balance_bar(ui::Ui& ui, const sim::Match& match, u16 a, u16 b, u16 local, u32 front) {
  const auto [rect, response] = ui.allocate_exact_size(AIR_BALANCE_BAR_SIZE, ui::Sense::hover());
  (void)response;
  paint_air_balance_bar(ui.painter(), rect, air_balance_share(match, a, b, front), a == local);
}

}  // namespace wq::hud
