#include "wq_hud/touchaim/share_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr std::array<f32, 4> SHARE_ROW_PRESETS{0.1f, 0.25f, 0.5f, 1.0f};
constexpr f32 SHARE_TRACK_INSET = 12;
constexpr ui::Color32 SHARE_ROW_TRACK = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 SHARE_FILLED = ui::Color32::from_rgb(92, 196, 255);
constexpr ui::Color32 SHARE_KNOB = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 SHARE_KNOB_TEXT = ui::Color32::from_rgb(16, 20, 34);

std::string share_row_percent(f32 share) { return fmt::format("{:.0f}%", static_cast<f64>(share) * 100); }

ui::ButtonSpec share_row_spec(std::string label, f32 min_w, f32 h, bool lit, f32 s) {
  return {.scale = s,
          .label = std::move(label),
          .size = ui::button_size::MinWidth{min_w, h},
          .kind = lit ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
}

ui::Response share_row_button(ui::Ui& ui, std::string label, f32 min_w, f32 h, bool lit, f32 s) {
  return ui::lit_button(ui, share_row_spec(std::move(label), min_w, h, lit, s));
}

ui::Vec2 share_row_button_size(ui::Ui& ui, std::string label, f32 min_w, f32 h, f32 s) {
  return ui::button_metrics(ui.painter(), ui.ctx(), share_row_spec(std::move(label), min_w, h, false, s)).alloc_size;
}

}  // namespace

void paint_share_slider(ui::Painter& p, ui::Rect rect, f32 share, f32 s) {
  const f32 left = rect.min.x + SHARE_TRACK_INSET, right = rect.max.x - SHARE_TRACK_INSET;
  const f32 mid = rect.center().y, half = 4 * s;
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(half));
  p.rect_filled(ui::Rect{{left, mid - half}, {right, mid + half}}, round, SHARE_ROW_TRACK);
  const f32 knob = left + (right - left) * std::clamp(share, 0.0f, 1.0f);
  p.rect_filled(ui::Rect{{left, mid - half}, {knob, mid + half}}, round, SHARE_FILLED);
  p.circle_filled({knob, mid}, 13 * s, SHARE_KNOB);
  p.text({knob, mid}, ui::Align2::center_center(), fmt::format("{:.0f}", static_cast<f64>(share) * 100),
         ui::body_font(11 * s), SHARE_KNOB_TEXT);
}

bool share_preset_lit(f32 share, f32 preset) { return std::abs(share - preset) < 0.005f; }

ui::Vec2 share_presets_size(ui::Ui& ui, f32 w, f32 h, f32 gap) {
  ui::Vec2 size{0, 0};
  for (usize i = 0; i < SHARE_ROW_PRESETS.size(); ++i) {
    const ui::Vec2 b = share_row_button_size(ui, share_row_percent(SHARE_ROW_PRESETS[i]), 1.2f * w, h, w / 48);
    size = {size.x + b.x + (i ? gap : 0), std::max(size.y, b.y)};
  }
  return size;
}

ui::Vec2 share_stepper_size(ui::Ui& ui, f32 w, f32 s, f32 gap) {
  const ui::Vec2 less = share_row_button_size(ui, "-10", w, 52 * s, s);
  const ui::Vec2 more = share_row_button_size(ui, "+10", w, 52 * s, s);
  return {less.x + gap + 4 * w + gap + more.x, std::max({less.y, more.y, 52 * s})};
}

f32 share_slider_value(f32 x, f32 left, f32 right) {
  const f32 a = left + SHARE_TRACK_INSET, b = right - SHARE_TRACK_INSET;
  if (b <= a) return x < a ? 0.0f : 1.0f;
  return std::clamp((x - a) / (b - a), 0.0f, 1.0f);
}

void share_presets_body(ui::Ui& ui, f32 share, f32 w, f32 h, std::vector<HudTarget>& targets,
                        std::optional<f32>& share_out) {
  const f32 s = w / 48;
  for (const f32 preset : SHARE_ROW_PRESETS) {
    const ui::Response r = share_row_button(ui, share_row_percent(preset), 1.2f * w, h, share_preset_lit(share, preset), s);
    targets.push_back({HudTargetKind::Preset, std::nullopt, preset, r.rect()});
    if (r.clicked()) share_out = preset;
  }
}

void share_stepper_body(ui::Ui& ui, f32 w, f32 s, std::vector<HudTarget>& targets, std::optional<f32>& share_out,
                        f32 share, std::optional<f32> pointer_x) {
  const ui::Response less = share_row_button(ui, "-10", w, 52 * s, false, s);
  targets.push_back({HudTargetKind::Less, std::nullopt, std::nullopt, less.rect()});
  if (less.clicked()) share_out = share - 0.1f;

  const auto [track, slider] = ui.allocate_exact_size({4 * w, 52 * s}, ui::Sense::click_and_drag());
  targets.push_back({HudTargetKind::Slider, std::nullopt, std::nullopt, track});
  if ((slider.is_pointer_button_down_on() || slider.dragged() || slider.clicked()) && pointer_x)
    share_out = share_slider_value(*pointer_x, track.min.x, track.max.x);
  slider.widget_info(ui::WidgetInfo::slider(true, share, "Attack share"));
  paint_share_slider(ui.painter(), track, share, s);

  const ui::Response more = share_row_button(ui, "+10", w, 52 * s, false, s);
  targets.push_back({HudTargetKind::More, std::nullopt, std::nullopt, more.rect()});
  if (more.clicked()) share_out = share + 0.1f;
}

}  // namespace wq::hud
