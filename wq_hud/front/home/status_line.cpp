#include "wq_hud/front/home/status_line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

// A fade as an alpha byte: cut, held to 0..255.
u8 fade_byte(f32 f) {
  const f32 a = f * 255.0f;
  return std::isnan(a) ? 0 : static_cast<u8>(std::clamp(a, 0.0f, 255.0f));
}

ui::Color32 status_at_alpha(ui::Color32 c, u8 a) { return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, a); }

constexpr ui::Color32 SHADOW_INK{18, 20, 28, 255};

}  // namespace

f32 message_fade(f32 age) {
  if (!(age > 0)) return 0;
  if (age < 0.4f) return age / 0.4f;
  if (age < 5.4f) return 1;
  // Gone from 6.2 s on, whatever the rounding of the fade-out.
  if (age >= 6.2f) return 0;
  return std::clamp(1 - (age - 5.4f) / 0.8f, 0.0f, 1.0f);
}

ui::LayoutJob faded_runs_job(std::span<const ColouredRun> runs, f32 size, f32 fade, std::optional<ui::Color32> ink) {
  const u8 a = fade_byte(fade);
  ui::LayoutJob job;
  for (const ColouredRun& run : runs)
    job.append(run.text, 0, ui::TextFormat::simple(ui::body_font(size), status_at_alpha(ink ? *ink : run.colour, a)));
  job.wrap.max_width = std::numeric_limits<f32>::infinity();
  job.break_on_newline = true;
  job.halign = ui::Align::Min;
  return job;
}

void shadowed_text(ui::Painter& painter, ui::Pos2 at, std::span<const ColouredRun> runs, f32 size, f32 fade) {
  const auto shadow = painter.ctx().layout(faded_runs_job(runs, size, 0.85f * fade, SHADOW_INK));
  if (!shadow->rows.empty()) painter.galley({at.x + 1, at.y + 1}, shadow, SHADOW_INK);
  const auto text = painter.ctx().layout(faded_runs_job(runs, size, fade));
  if (!text->rows.empty()) painter.galley(at, text, ui::LIGHT_TEXT);
}

void fading_message_right(ui::Painter& painter, f32 right, f32 centre_y, const StatusMessage& message, f32 size) {
  const f32 f = message_fade(message.age);
  if (!(f > 0)) return;
  const ui::Vec2 extent = painter.ctx().layout(faded_runs_job(message.runs, size, f))->size();
  shadowed_text(painter, {right - extent.x, centre_y - extent.y / 2}, message.runs, size, f);
}

std::string mock_battle_text(const BackdropStatus& status, bool show_clock) {
  std::string text = "MOCK BATTLE";
  if (status.name.empty()) return text;
  text += " \u00b7 " + status.name;
  if (show_clock) {
    const f64 whole = std::floor(std::max<f64>(status.elapsed, 0.0));
    const u64 seconds = static_cast<u64>(std::min(whole, 4294967295.0));
    text += fmt::format(" \u00b7 {:02}:{:02}", seconds / 60, seconds % 60);
  }
  return text;
}

u8 mock_battle_pulse(f64 clock) {
  const f32 wave = static_cast<f32>(std::cos(2 * std::numbers::pi * clock)) * 0.25f + 0.75f;
  return fade_byte(wave);
}

void mock_battle_line(ui::Painter& painter, f32 left, f32 centre_y, const BackdropStatus& status, f64 clock, f32 size,
                      bool show_clock, bool show_message) {
  painter.circle_filled({left + 3, centre_y}, 3, status_at_alpha(STATUS_INK, mock_battle_pulse(clock)));
  const auto line = painter.layout_no_wrap(mock_battle_text(status, show_clock), ui::body_font(size), STATUS_INK);
  const f32 x = left + 12;
  painter.galley({x, centre_y - line->size().y / 2}, line, STATUS_INK);
  if (!show_message || !status.message) return;
  const f32 f = message_fade(status.message->age);
  if (!(f > 0)) return;
  const ui::Color32 dot = status_at_alpha(STATUS_INK, fade_byte(f));
  const auto separator = painter.layout_no_wrap(" \u00b7 ", ui::body_font(size), dot);
  const f32 sx = x + line->size().x;
  painter.galley({sx, centre_y - separator->size().y / 2}, separator, dot);
  const f32 h = painter.ctx().layout(faded_runs_job(status.message->runs, size, f))->size().y;
  shadowed_text(painter, {sx + separator->size().x, centre_y - h / 2}, status.message->runs, size, f);
}

}  // namespace wq::hud
