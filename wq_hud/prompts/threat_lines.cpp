#include "wq_hud/prompts/threat_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {
constexpr f32 BADGE_KNOB = 13;
// The knob's figure at the default layout size (28).
constexpr f32 BADGE_TEXT_DEFAULT = 28.0f / 44.0f * 12.0f;
}  // namespace

void sam_threat_lines(const std::vector<SamThreat>& sams, std::vector<ThreatLine>& out) {
  for (const SamThreat& s : sams) out.push_back({sam_threat_line(s), PROMPT_RED});
}

void silo_threat_lines(const std::vector<SiloThreat>& silos, std::vector<ThreatLine>& out) {
  for (const SiloThreat& s : silos) out.push_back({silo_threat_line(s), PROMPT_RED});
}

void progress_badge(ui::Context& ctx, ui::Painter& p, ui::Rect rect, f32 fraction) {
  const f32 ym = (rect.min.y + rect.max.y) / 2;
  const ui::Rect bar{{rect.min.x + 12, ym - 5}, {rect.max.x - 12, ym + 5}};
  const auto radius = static_cast<u8>(std::clamp(std::round(bar.height() * 0.5f), 0.0f, 255.0f));
  const ui::CornerRadius r = ui::CornerRadius::same(radius);
  p.rect_filled(bar, r, ui::Color32::from_rgb(8, 10, 18));
  const f32 xk = bar.min.x + std::clamp(fraction, 0.0f, 1.0f) * bar.width();
  p.rect_filled({bar.min, {xk, bar.max.y}}, r, ui::Color32::from_rgb(214, 80, 64));
  p.rect_stroke(bar, r, {1, ui::Color32::from_rgb(58, 68, 92)});
  p.circle_filled({xk, ym}, BADGE_KNOB, ui::Color32::from_rgb(255, 205, 82));
  p.circle_stroke({xk, ym}, BADGE_KNOB, {1, ui::Color32::from_rgba_unmultiplied(11, 13, 18, 160)});
  const auto metrics = ui::ui_metrics(ctx);
  const f32 size = metrics ? metrics->interact_height / 44 * 12 : BADGE_TEXT_DEFAULT;
  p.text({xk, ym}, ui::Align2::center_center(), fmt::format("{:.0f}", fraction * 100), ui::body_font(size),
         ui::Color32::from_rgb(18, 20, 28));
}

}  // namespace wq::hud
